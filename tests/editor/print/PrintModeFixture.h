/*
 * Gives the print tests an editor whose folder dialog is scripted and whose exports go to a
 * temporary folder of their own. The dialog and the manager's cache are set before the base set-up
 * runs, and they are undone after the base tear-down. The helpers act through clicks on the
 * controls, and find the panel's buttons by name next to the logo toggle.
 */
#pragma once

#include "editor/print/Print3DManager.h"
#include "editor/print/PrintCoverWorldButtonBehaviour.h"
#include "engine/io/FileDialog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/editor/PlacementFixture.h"
#include "tests/editor/print/StlReadBack.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

// The editor opened on a layout, with print mode reached through its toggle
// in the top bar and a scripted folder dialog for the export.
class PrintModeTest : public PlacementTest {
protected:
    void SetUp() override
    {
        dialog = std::make_shared<ScriptedFileDialog>();
        FileDialog::SetCurrent(dialog);
        Print3DManager::ResetCache();
        PlacementTest::SetUp();
        // Two random numbers in the name keep test processes that run side by side out of each
        // other's folder.
        std::random_device random;
        folder = std::filesystem::temp_directory_path()
            / ("print-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        PlacementTest::TearDown();
        Print3DManager::ResetCache();
        FileDialog::Reset();
        // With an error code the removal does not throw, so a leftover folder cannot break the
        // tear-down.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    Print3DManager& Print() { return *Print3DManager::Instance(); }
    void SwitchPrint() { Hands().Click(Items().print3DToggle->gameObject()); }
    void ClosePanel() { Hands().Click(FindIn(Print().logoVeskToggle->transform()->parent(), "ClosePrint3DButton")); }
    // Null when no such child exists, so a caller can assert on it.
    GameObject* FindIn(Transform* t, const std::string& name)
    {
        Transform* found = t->Find(name);
        return found ? found->gameObject() : nullptr;
    }
    GameObject* ExportButton() { return FindIn(Print().logoVeskToggle->transform()->parent(), "ExportSTLButton"); }
    // Clicks a horizontal slider at `fraction` of its length.
    void ClickSlider(Slider* slider, float fraction)
    {
        // Corners 0 and 2 are taken as opposite ones. With x from 100 to 300, a fraction of 0.75
        // clicks at 250, halfway up.
        Vector3 corners[4]; // of the area the handle travels
        RectTransform::Of(slider->handleRect->transform()->parent()->gameObject())->GetWorldCorners(corners);
        Hands().ClickAt(Vector2(corners[0].x + fraction * (corners[2].x - corners[0].x),
                                (corners[0].y + corners[2].y) * 0.5f));
    }
    std::filesystem::path ExportedFile() const { return folder / Print3DManager::kFileName; }

    std::shared_ptr<ScriptedFileDialog> dialog;
    std::filesystem::path folder;
};
