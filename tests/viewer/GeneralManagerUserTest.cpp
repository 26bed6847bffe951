/*
 * Checks what opening a stored layout does to the viewer: floor scale, camera limits, floor
 * picture, settings and panel buttons. The tests serialize a SaveData, put the bytes in the store,
 * sometimes with a picture, open the viewer on them and read the manager's state. Touches and keys
 * are fed in first and frames run afterwards, so expectations follow a frame or a UserHands
 * action. A record that cannot be read must leave map width and camera limits at zero instead of a
 * half-applied layout.
 */
#include "tests/viewer/ViewerFixture.h"
#include "services/localization/LocalizationManager.h"
#include "services/localization/LocalizedText.h"
#include "services/messages/MessageManager.h"
#include "services/messages/WindowPopupInfo.h"
#include "engine/ui/Text.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/look/WindowStyle.h"
#include "engine/ui/Toggle.h"

#include <cmath>

namespace {

// Bytes that truly decode, made by the engine's own encoder. The tests ask only whether a picture
// is there and how it wraps.
std::vector<std::uint8_t> Png(int w = 8, int h = 4)
{
    Texture t(w, h);
    return t.EncodePNG();
}

// Leaves alpha out, so colours that differ only in transparency count as the same.
bool SameColor(const Color& a, const Color& b)
{
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f;
}

// Holds the key for one frame and releases it for the next. The release has to be seen before
// another press of the same key, as with M below, can count as new.
void PressKey(KeyCode key, const std::function<void()>& frame)
{
    Input::feed().SetKey(key, true);
    frame();
    Input::feed().SetKey(key, false);
    frame();
}

} // namespace

TEST_F(ViewerTest, TheMapSizeScalesTheFloorTheEdgesAndTheCameraLimits)
{
    struct Case {
        int w, h;
        float limitX, limitZ, topMax, perspectiveMax;
    };
    // The limits are 1.5 times half the map with the fraction cut off: 25 x 10 gives 18.75 and
    // 7.5, expected as 18 and 7. The top view's maximum fits 42 plus a quarter of the width, so 25
    // gives 48.25; for 2000 that sum would be 542, but the value stops at 215.
    const std::vector<Case> cases{
        {30, 20, 22, 15, 49.5f, 100},
        {2000, 2000, 1500, 1500, 215, 500},
        {25, 10, 18, 7, 48.25f, 100},
        {0, 0, 0, 0, 42, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        GeneralManagerUser& m = Open(Store(SerializeSaveData(Layout(c.w, c.h))));
        EXPECT_EQ(m.floor->transform()->localScale, Vector3(static_cast<float>(c.w), 1.0f, static_cast<float>(c.h)));
        EXPECT_EQ(m.subFloor->transform()->localScale, Vector3(1.5f * c.w, 1.0f, 1.5f * c.h));
        CameraViewer& camera = *m.cameraViewer;
        EXPECT_EQ(camera.cameraLimitMax(), Vector3(c.limitX, 0.0f, c.limitZ));
        EXPECT_EQ(camera.cameraLimitMin(), Vector3(-c.limitX, 0.0f, -c.limitZ));
        EXPECT_FLOAT_EQ(camera.zoomMaxLimitOrtographic, c.topMax);
        EXPECT_FLOAT_EQ(camera.zoomMaxLimitPerspective, c.perspectiveMax);

        // A drag far beyond the limits leaves the rig on them.
        Touches({ViewerTest::Finger(0, Vector2(900, 500), TouchPhase::MOVED, 1, Vector2(-50000, -50000))});
        // At 0.1 m per pixel, the rate for a camera 30 m away, 50000 px asks for about 5000 m.
        Frame();
        Touches({});
        Frame();
        const Vector3 p = camera.transform()->position();
        EXPECT_LE(std::fabs(p.x), c.limitX);
        EXPECT_LE(std::fabs(p.z), c.limitZ);
        // With limits of 0 the rig cannot leave the origin. Otherwise one axis must sit exactly on
        // its limit: a drag that was refused outright would also pass the two range checks above.
        if (c.w == 0)
            EXPECT_EQ(p, Vector3(0.0f));
        else
            EXPECT_TRUE(std::fabs(p.x) == c.limitX || std::fabs(p.z) == c.limitZ);
    }
}

TEST_F(ViewerTest, OpeningVariantsOfLayoutAndPicture)
{
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> layout;
        std::optional<std::vector<std::uint8_t>> picture;
        bool read;       // the record was read: settings and map applied
        bool pictured;   // the floor shows the picture
    };
    const std::vector<std::uint8_t> record = SerializeSaveData(Layout(30, 20));
    std::vector<std::uint8_t> broken = record;
    broken.resize(broken.size() / 2);
    const std::vector<Case> cases{
        {"no layout bytes", std::nullopt, Png(), false, false},
        {"bytes that are no record", broken, Png(), false, false},
        {"no picture", record, std::nullopt, true, false},
        {"empty picture bytes", record, std::vector<std::uint8_t>{}, true, false},
        {"a picture", record, Png(), true, true},
        {"a picture that does not decode", record, std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts before Open so that messages logged during the opening are caught.
        LogCapture log;
        GeneralManagerUser& m = Open(Store(c.layout, c.picture));
        Frames(2); // the availability check answers
        EXPECT_FALSE(m.bARSupported);
        EXPECT_EQ(m.MapWidth(), c.read ? 30.0f : 0.0f);
        // The picture depends on the record: valid PNG bytes beside a missing or broken layout
        // give no texture.
        EXPECT_EQ(m.floorTexture != nullptr, c.pictured);
        const Material& floor = *m.floorMaterial;
        if (c.read) {
            EXPECT_EQ(m.floorSetToggle->IsInteractable(), c.pictured);
            EXPECT_EQ(m.floorSetToggle->isOn(), c.pictured);
            EXPECT_TRUE(SameColor(floor.color, c.pictured ? Color::white() : m.blueFloorColor));
            EXPECT_EQ(floor.mainTexture != nullptr, c.pictured);
        }
        if (c.pictured) {
            EXPECT_EQ(m.floorTexture->wrapMode, TextureWrapMode::REPEAT);
        }

        // M flips the picture only when there is one; twice brings it back.
        auto frame = [this] { Frame(); };
        PressKey(KeyCode::M, frame);
        EXPECT_EQ(floor.mainTexture != nullptr, false);
        if (c.read)
            EXPECT_TRUE(SameColor(floor.color, m.blueFloorColor));
        PressKey(KeyCode::M, frame);
        EXPECT_EQ(floor.mainTexture != nullptr, c.pictured);
        EXPECT_EQ(m.floorSetToggle->isOn(), c.pictured);

        if (std::string(c.name) == "bytes that are no record")
            EXPECT_TRUE(log.Contains("The layout of this configuration cannot be read"));
        if (std::string(c.name) == "a picture that does not decode")
            EXPECT_TRUE(log.Contains("The floor picture of this configuration cannot be shown"));
    }
}

TEST_F(ViewerTest, AnUnreadableLayoutSkipsTheRestAndExitStillLeads)
{
    std::vector<std::uint8_t> bytes = SerializeSaveData(Layout(30, 20));
    // Only the last 7 bytes are missing, yet nothing from the intact part may be applied, nor the
    // valid picture stored beside it.
    bytes.resize(bytes.size() - 7);
    LogCapture log;
    GeneralManagerUser& m = Open(Store(bytes, Png()));
    Frames(3);
    EXPECT_EQ(m.floorTexture, nullptr);
    EXPECT_EQ(m.itemManagerUser->ItemDictionary().Count(), 0u);
    EXPECT_EQ(m.cameraViewer->cameraLimitMax(), Vector3(0.0f));
    EXPECT_FALSE(m.bARSupported);

    // Gives the exit a scene of that name to arrive at; the three seconds leave time for the
    // change.
    RegisterStandInScene("Loading");
    UserHands hands([this] { Frame(); });
    hands.Click(FindGameObject("ExitButton"));
    FrameLoop::RunFor(3.0f, kDt);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Loading");
}

TEST_F(ViewerTest, ZeroSettingsStayZeroAndEdgesToggle)
{
    SaveData d = Layout(30, 20);
    d.rackLevels = 0;
    d.blockLength = 0;
    GeneralManagerUser& m = Open(Store(SerializeSaveData(d)));
    EXPECT_EQ(m.RackLevels(), 0.0f);
    EXPECT_EQ(m.BlockLength(), 0.0f);
    // The setters keep the minimum; the opening did not use them.
    m.RackLevels(0.0f);
    EXPECT_EQ(m.RackLevels(), 1.0f);

    MeshRenderer* edges = m.subFloor->GetComponent<MeshRenderer>();
    EXPECT_TRUE(edges->enabled());
    UserHands hands([this] { Frame(); });
    hands.Click(FindGameObject("MapEdgesButton"));
    EXPECT_FALSE(edges->enabled());
    EXPECT_EQ(m.mapEdgesButton->sprite, m.hideEdgesIcon);
    hands.Click(FindGameObject("MapEdgesButton"));
    EXPECT_TRUE(edges->enabled());
    EXPECT_EQ(m.mapEdgesButton->sprite, m.showEdgesIcon);

    hands.Click(FindGameObject("InfoToggle"));
    EXPECT_TRUE(m.infoPanel->activeSelf());
    EXPECT_TRUE(FindGameObject("InfoPanel")->transform()->Find("InfoPanelMobile")->gameObject()->activeSelf());
    EXPECT_FALSE(FindGameObject("InfoPanel")->transform()->Find("InfoPanelPC")->gameObject()->activeSelf());
    hands.Click(FindGameObject("InfoToggle"));
    EXPECT_FALSE(m.infoPanel->activeSelf());

    // The AR button is shown; the measuring panel takes its touch layout.
    EXPECT_NE(FindGameObject("ARToggle"), nullptr);
    // F enters measuring and brings up the panel. Its sizes are multiples of the style's grid
    // step, so the expectations follow that step.
    hands.Press(KeyCode::F);
    RectTransform* panel = RectTransform::Of(FindGameObject("MeasurePanel"));
    EXPECT_FLOAT_EQ(panel->offsetMin().x, 34 * WindowStyle::kGrid);
    EXPECT_FLOAT_EQ(panel->sizeDelta.y, 12 * WindowStyle::kGrid);
}

namespace {

// Where AR is not supported, the AR toggle says so at every switch and ends off.
TEST_F(ViewerTest, TheARToggleSaysWhyNotWhereARIsUnsupported)
{
    GeneralManagerUser& m = Open(Store(SerializeSaveData(Layout(30, 20))));
    Frames(3);
    ASSERT_FALSE(m.bARSupported);
    GameObject* ar = FindGameObject("ARToggle");
    ASSERT_TRUE(ar && ar->activeInHierarchy());
    WindowPopupInfo* notice = hub->messages->windowPopupInfoReference.get();
    UserHands hands([this] { Frame(); });
    // The second round shows that the toggle fell back to off: had it stayed on, this click would
    // switch it off instead of trying again.
    for (int click = 0; click < 2; ++click) {
        hands.Click(ar);
        EXPECT_TRUE(notice->gameObject()->activeInHierarchy()) << click;
        EXPECT_EQ(notice->confirmationMessageReference->text(), hub->localization->GetLocalizedValue("vesk_arunsupported"));
        EXPECT_FALSE(ar->GetComponent<Toggle>()->isOn()) << click;
        // The accept reference sits on a child; the object to click is its parent.
        hands.Click(notice->buttonAccept->transform()->parent()->gameObject());
        EXPECT_FALSE(notice->gameObject()->activeInHierarchy()) << click;
    }
}

} // namespace
