#pragma once

// The editor scene the benchmarks measure, built headless.

#include "editor/EditorScene.h"
#include "editor/GeneralManager.h"
#include "editor/ItemManager.h"
#include "engine/input/Screen.h"
#include "engine/loop/FrameLoop.h"
#include "services/LayoutRecord.h"

#include <utility>

// The editor scene at 1280 x 720 with the items of `layout` placed and its
// settings panel and lock closed, after its first frames.
inline GeneralManager* EditorWithLayout(SaveData layout)
{
    Screen::SetSize(1280, 720);
    BuildEditorScene();
    FrameLoop::RunFrame(0.0f);
    GeneralManager* manager = GeneralManager::Instance();
    manager->settingsPanel->SetActive(false);
    manager->lockEditorPanel->SetActive(false);
    manager->saveData = std::move(layout);
    manager->LoadValuesFromSavedData();
    manager->itemManager->SpawnLoadedItems(0, 0, 0, 0, 0, 0, manager->saveData.itemSaveDictionary);
    FrameLoop::RunFrame(0.0f);
    return manager;
}
