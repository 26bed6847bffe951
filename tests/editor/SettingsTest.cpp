/*
 * Checks the path from the settings panel to the stored record. Values enter through the
 * GeneralManager setters, SetMap derives the floor, grid and zoom limits from them, and a
 * confirmed save writes the serialized layout to the configuration. Without a stored layout there
 * is nothing to cancel back to and no warning before the save.
 */
#include "tests/editor/EditorFixture.h"
#include "tests/support/SampleLayout.h"

#include "editor/GridOverlay.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"

#include <cmath>
#include <limits>

namespace {

// Gives the rack fields accepted values, so that width and height decide a test's outcome. It only
// sets the fields; the caller still has to apply or save them.
void Valid(GeneralManager& m, float w, float h)
{
    m.BlockLength(12);
    m.BlocksPerRack(4);
    m.RackLevels(3);
    m.RackRows(10);
    m.MapWidth(w);
    m.MapHeight(h);
}

} // namespace

TEST_F(EditorTest, SetMapScalesTheFloorGridAndZoomLimits)
{
    struct Case {
        float w, h, ortho, perspective, startX, startZ;
        std::size_t lines;
    };
    GeneralManager& m = Open(Store(std::nullopt));
    // The grid starts at minus half of each side and has a line on both borders, so a side of n
    // metres needs n + 1 lines: 11 + 11 for 10 x 10, 11 + 26 for 25 x 10.
    for (const Case& c : {Case{10, 10, 44.5f, 100, -5, -5, 22}, Case{2000, 2000, 215, 500, -1000, -1000, 4002},
                          Case{25, 10, 48.25f, 100, -12.5f, -5, 37}}) {
        SCOPED_TRACE(c.w);
        Valid(m, c.w, c.h);
        m.SetMap();
        EXPECT_FLOAT_EQ(m.cameraEditor->zoomMaxLimitOrtographic, c.ortho);
        EXPECT_FLOAT_EQ(m.cameraEditor->zoomMaxLimitPerspective, c.perspective);
        EXPECT_FLOAT_EQ(m.grid->startX, c.startX);
        EXPECT_FLOAT_EQ(m.grid->startZ, c.startZ);
        EXPECT_FLOAT_EQ(m.floor->transform()->localScale.x, c.w);
        Camera* camera = m.grid->gameObject()->GetComponent<Camera>();
        // Draw appends to the camera's list, so lines already there would spoil the count.
        camera->postRenderLines.Clear();
        m.grid->Draw(*camera);
        EXPECT_EQ(camera->postRenderLines.size(), c.lines);
    }
    // 25 x 10: 11 lines along x first, then 26 along z.
    Camera* camera = m.grid->gameObject()->GetComponent<Camera>();
    // These lines come from the last case, so 25 x 10 has to stay last in the table. Index 10 is
    // the eleventh line, at z -5 + 10 = 5.
    const auto& lines = camera->postRenderLines.lines();
    EXPECT_FLOAT_EQ(lines[10].from.z, 5.0f);
    EXPECT_FLOAT_EQ(lines[11].from.x, -12.5f);
    EXPECT_FLOAT_EQ(lines[0].from.y, 0.03f);
}

TEST_F(EditorTest, OutOfRangeSettingsKeepThePanelOpen)
{
    GeneralManager& m = Open(Store(std::nullopt));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // SetMap takes 2000 above, so 2000.5 lies just past the limit. NaN compares false with every
    // number, so testing only for too small or too large would let it through.
    for (float w : {2000.5f, nan, inf}) {
        Valid(m, w, 20);
        m.CloseSettingsPanel(true);
        EXPECT_TRUE(m.settingsPanel->activeSelf()) << w;
        m.CloseSettingsPanel(false);
        EXPECT_TRUE(m.settingsPanel->activeSelf()) << w;
    }
    m.MapWidth(0.5f);
    EXPECT_FLOAT_EQ(m.MapWidth(), 1.0f);
}

TEST_F(EditorTest, TheFirstConfirmationWritesAnEmptyTableAndUnlocksCancel)
{
    Configuracion stored = Store(std::nullopt);
    GeneralManager& m = Open(stored);
    // The record holds whole metres with the fraction dropped: 40.7 is saved as 40, where rounding
    // would give 41.
    Valid(m, 40.7f, 20);
    m.SaveSettingsPanelButton();
    EXPECT_FALSE(m.settingsPanel->activeSelf());
    EXPECT_FALSE(m.settingsWarningPanel->activeSelf());
    EXPECT_TRUE(m.settingsPanelCancelButton->IsInteractable());
    SaveData saved = DeserializeSaveData(*Stored(stored).binario_escena);
    EXPECT_EQ(saved.mapWidth, 40);
    EXPECT_FALSE(saved.itemSaveDictionary.EverHeldEntry());

    // Now there is a record: the warning comes first.
    m.settingsPanel->SetActive(true);
    m.SaveSettingsPanelButton();
    EXPECT_TRUE(m.settingsWarningPanel->activeSelf());
    EXPECT_TRUE(m.settingsPanel->activeSelf());
}

TEST_F(EditorTest, CancelRestoresTheRecord)
{
    SaveData d = SampleLayout(40, 20);
    GeneralManager& m = Open(Store(SerializeSaveData(d)));
    m.settingsPanel->SetActive(true);
    Valid(m, 300, 300);
    m.CloseSettingsPanel(false);
    EXPECT_FLOAT_EQ(m.MapWidth(), 40.0f);
    EXPECT_FLOAT_EQ(m.floor->transform()->localScale.x, 40.0f);
}

TEST_F(EditorTest, AFailedSaveKeepsThePanelAndThePreviousBytes)
{
    Configuracion stored = Store(std::nullopt);
    GeneralManager& m = Open(stored);
    data().Connection()->Execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Configuracion BEGIN SELECT RAISE(ABORT, 'refused'); END");
    LogCapture log;
    Valid(m, 40, 20);
    m.SaveSettingsPanelButton();
    EXPECT_TRUE(log.Contains("could not be saved"));
    EXPECT_TRUE(m.settingsPanel->activeSelf());
    EXPECT_FALSE(m.settingsPanelCancelButton->IsInteractable());
    EXPECT_FALSE(sessions().CurrentConfiguracion()->binario_escena.has_value());
    // The copies in memory must not take the refused values either, or the editor would go on as
    // if they were saved.
    EXPECT_EQ(m.saveData.mapWidth, 0);
    EXPECT_FALSE(Stored(stored).binario_escena.has_value());

    data().Connection()->Execute("DROP TRIGGER refuse");
    // The panel is not filled in again: the entries from the failed try are still there and get
    // saved.
    m.SaveSettingsPanelButton();
    EXPECT_FALSE(m.settingsPanel->activeSelf());
    EXPECT_EQ(DeserializeSaveData(*Stored(stored).binario_escena).mapWidth, 40);
}
