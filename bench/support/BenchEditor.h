#pragma once

// The editor scene the benchmarks of the item manager work in.

#include "editor/EditorScene.h"
#include "editor/GeneralManager.h"
#include "editor/ItemManager.h"
#include "engine/input/Screen.h"
#include "engine/loop/FrameLoop.h"
#include "services/LayoutRecord.h"

// The editor scene on a 1280 x 720 screen with the items of `layout` placed
// and its panels closed.
inline GeneralManager* BenchEditorWith(SaveData layout)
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
