/*
 * Feeds pointer, wheel and key state into the shared input feed and checks where the editor camera
 * ends up. Setup stores a small layout and opens it, so the tests work on the camera of a running
 * editor. Fed input takes effect when a frame runs and stays in the feed until it is changed, so a
 * test must release what it holds before the next step. Results are read from the camera's
 * transform or by casting a ray onto the floor.
 */
#include "tests/editor/EditorFixture.h"

#include "editor/GridOverlay.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

#include <cmath>

// The editor camera driven by pointer, wheel and keys, on a stored 10 x 10 map.
class CameraEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        SaveData d;
        d.blockLength = 12;
        d.blocksPerRack = d.rackLevels = d.rackRows = 1;
        d.mapWidth = d.mapHeight = 10;
        Point(kMiddle);
        manager = &Open(Store(SerializeSaveData(d)));
        camera = manager->cameraEditor.get();
        Point(kMiddle);
        Frame();
    }

    // Over the floor, clear of the item panel near x 100 and of the panning edge near x 1910, so a
    // pointer resting here neither blocks the wheel nor moves the camera.
    static constexpr Vector2 kMiddle{1100.0f, 540.0f};

    void Point(Vector2 p) { Input::feed().pointer = p; }
    void Scroll(float notches)
    {
        Input::feed().scroll = Vector2(0.0f, notches);
        Frame(0.02f);
        Input::feed().scroll = Vector2(0.0f);
    }
    // One frame down and one frame up, so a second press of the same key counts as a new press.
    void Key(KeyCode key)
    {
        Input::feed().SetKey(key, true);
        Frame(0.02f);
        Input::feed().SetKey(key, false);
        Frame(0.02f);
    }
    Transform* Perspective() { return camera->perspectiveCamera->transform(); }
    // The floor point under the screen point, through the active camera.
    Vector3 FloorUnder(Vector2 p)
    {
        RaycastHit hit;
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value:
        // a miss fails the test, but the helper still returns.
        EXPECT_TRUE(Physics::Raycast(camera->currentActiveCamera->ScreenPointToRay(Vector3(p, 0.0f)), hit,
                                     Physics::INFINITY_DISTANCE, Layers::GetMask({"CameraMoveFloor"})));
        return hit.point;
    }

    GeneralManager* manager = nullptr;
    CameraEditor* camera = nullptr;
};

TEST_F(CameraEditorTest, PerspectiveZoomMovesTowardTheCursorAndRefusesTheLimits)
{
    const Vector3 start = Perspective()->position();
    Scroll(1);
    const Vector3 in = Perspective()->position();
    EXPECT_LT(in.y, start.y);
    // Out again.
    Scroll(-1);
    EXPECT_GT(Perspective()->position().y, in.y);

    // Over empty sky nothing moves.
    Perspective()->SetEulerAngles(Vector3(-30.0f, 0.0f, 0.0f));
    Frame();
    const Vector3 sky = Perspective()->position();
    Scroll(3);
    EXPECT_EQ(Perspective()->position(), sky);

    // Near the floor a scroll-in is ignored.
    Perspective()->SetPosition(Vector3(0.0f, 1.6f, 0.0f));
    Perspective()->SetEulerAngles(Vector3(89.0f, 0.0f, 0.0f));
    Frame();
    Scroll(10);
    // Exact equality: the ten notches must be dropped whole, not shortened to stop at the limit.
    EXPECT_EQ(Perspective()->position(), Vector3(0.0f, 1.6f, 0.0f));

    // Over a UI element nothing moves.
    Perspective()->SetPosition(start);
    // A notch was accepted from this height at the top of the test, so the refusal here cannot
    // come from the height limit.
    Perspective()->SetEulerAngles(Vector3(45.0f, 0.0f, 0.0f));
    Point(Vector2(100.0f, 500.0f)); // the item panel
    Frame();
    Scroll(1);
    EXPECT_EQ(Perspective()->position(), start);
}

TEST_F(CameraEditorTest, TopViewZoomStaysWithinTheMapLimits)
{
    Key(KeyCode::K);
    ASSERT_EQ(camera->currentActiveCamera.get(), camera->topCamera.get());
    EXPECT_EQ(camera->viewpointButton->sprite, camera->ortographicIcon);
    // One oversized scroll out must stop at the far limit for this 10 x 10 map; the loop then
    // scrolls in 60 x 3 = 180 notches to reach the near one.
    Scroll(-50);
    EXPECT_FLOAT_EQ(camera->topCamera->orthographicSize, 44.5f);
    for (int i = 0; i < 60; ++i)
        Scroll(3);
    EXPECT_FLOAT_EQ(camera->topCamera->orthographicSize, camera->zoomMinLimitOrtographic);
}

TEST_F(CameraEditorTest, ADragKeepsTheAnchoredFloorPointUnderTheCursor)
{
    const Vector2 from(1000.0f, 500.0f), to(1300.0f, 650.0f);
    Point(from);
    const Vector3 anchor = FloorUnder(from);
    Input::feed().SetMouseButton(0, true);
    Frame(0.02f);
    for (int i = 1; i <= 5; ++i) {
        Point(from + (to - from) * (static_cast<float>(i) / 5.0f));
        // Zero-length frames: the camera has to follow the anchor itself, as a speed multiplied by
        // time would give no movement.
        Frame(0.0f);
    }
    const Vector3 under = FloorUnder(to);
    EXPECT_NEAR(under.x, anchor.x, 1e-3f);
    EXPECT_NEAR(under.z, anchor.z, 1e-3f);
    Input::feed().SetMouseButton(0, false);
    Frame(0.02f);

    // A press over the sky clears the anchor: a later drag does not jump.
    Perspective()->SetEulerAngles(Vector3(-30.0f, 0.0f, 0.0f));
    Input::feed().SetMouseButton(0, true);
    Frame(0.02f);
    EXPECT_EQ(camera->moveAnchorPoint, CameraEditor::nullVector);
    Input::feed().SetMouseButton(0, false);
    Frame(0.02f);
}

TEST_F(CameraEditorTest, FreeLookClampsThePitch)
{
    // Pitch is in degrees: looking down is above 0 and looking up reads back below 360, so 330
    // means 30 degrees up.
    struct Case {
        float startPitch, mouseYPixels, expected;
    };
    // Only the last case stays inside the limits: 25 pixels turn 30 into 35, or 0.2 degrees a
    // pixel. At that rate 75 + 10 = 85 stops at 80, and 330 - 20 = 310 stops at 315.
    for (const Case& c : {Case{75.0f, 50.0f, 80.0f}, Case{330.0f, -100.0f, 315.0f}, Case{30.0f, 25.0f, 35.0f}}) {
        SCOPED_TRACE(c.startPitch);
        Point(kMiddle);
        Frame(0.0f);
        Perspective()->SetEulerAngles(Vector3(c.startPitch, 0.0f, 0.0f));
        Input::feed().SetKey(KeyCode::LEFT_ALT, true);
        Input::feed().SetMouseButton(0, true);
        // The press gets its own frame with the pointer still, so the turn measured comes from the
        // move that follows.
        Frame(0.02f);
        Point(kMiddle + Vector2(0.0f, c.mouseYPixels));
        Frame(0.02f);
        EXPECT_NEAR(Perspective()->eulerAngles().x, c.expected, 1e-3f);
        Input::feed().SetMouseButton(0, false);
        Input::feed().SetKey(KeyCode::LEFT_ALT, false);
        Frame(0.02f);
    }
}

TEST_F(CameraEditorTest, ScreenEdgesPanOnlyInsideTheWindowAndWithoutControl)
{
    struct Case {
        const char* name;
        Vector2 pointer;
        bool present;
        bool control;
        bool moves;
    };
    // The top bar lines the top edge: a pointer resting on it (say after a
    // click on one of its buttons) is over the UI.
    const float h = static_cast<float>(Screen::height());
    const Vector2 onTopBar(1100.0f, h - 5.0f);
    ASSERT_TRUE(EventSystem::IsPointerOverUI(onTopBar));
    for (const Case& c : {Case{"right edge", {1910, 540}, true, false, true},
                          Case{"outside the window", {2100, 540}, true, false, false},
                          Case{"pointer gone", {1910, 540}, false, false, false},
                          Case{"with LeftControl", {1910, 540}, true, true, false},
                          Case{"top edge on the top bar", onTopBar, true, false, false}}) {
        SCOPED_TRACE(c.name);
        // The right edge case moves the camera, so each case starts again from the reset pose.
        camera->ResetCamera();
        Point(c.pointer);
        Input::feed().pointerPresent = c.present;
        Input::feed().SetKey(KeyCode::LEFT_CONTROL, c.control);
        const Vector3 start = Perspective()->position();
        Frames(3, 0.1f);
        EXPECT_EQ(glm::distance(Perspective()->position(), start) > 0.01f, c.moves);
        Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
        Input::feed().pointerPresent = true;
    }
}

TEST_F(CameraEditorTest, LockLeavesOnlyZoomAndTheSwitch)
{
    Key(KeyCode::C);
    ASSERT_TRUE(camera->locked());
    const Vector3 start = Perspective()->position();
    Point(Vector2(1910.0f, 540.0f));
    Input::feed().SetKey(KeyCode::D, true);
    Frames(3);
    Input::feed().SetKey(KeyCode::D, false);
    EXPECT_EQ(Perspective()->position(), start);
    Point(kMiddle);
    Frame();
    Scroll(1);
    EXPECT_NE(Perspective()->position(), start);
    // start is the pose a reset returns to, so still being away from it after the zoom shows that
    // Space was ignored.
    Key(KeyCode::SPACE);
    EXPECT_NE(Perspective()->position(), start); // no reset while locked
    Key(KeyCode::K);
    EXPECT_EQ(camera->currentActiveCamera.get(), camera->topCamera.get());
}

TEST_F(CameraEditorTest, ResetAndSwitchRestorePosesAndRetargetTheGrid)
{
    const Vector3 start = Perspective()->position();
    Input::feed().SetKey(KeyCode::D, true);
    Frames(3);
    Input::feed().SetKey(KeyCode::D, false);
    ASSERT_NE(Perspective()->position(), start);
    Key(KeyCode::SPACE);
    EXPECT_EQ(Perspective()->position(), start);

    manager->EnableGrid(true);
    // Kept to compare addresses: the switch puts a different overlay on the other camera, so do
    // not dereference this pointer afterwards.
    GridOverlay* before = manager->grid.get();
    Key(KeyCode::K);
    GridOverlay* after = manager->grid.get();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->gameObject(), camera->topCamera->gameObject());
    EXPECT_TRUE(after->enabled());
    EXPECT_EQ(after->gridSizeX, 10);
    // The map is 10 units deep and centred on the origin, so the grid starts at -10 / 2 = -5.
    EXPECT_FLOAT_EQ(after->startZ, -5.0f);
    Key(KeyCode::K);
    EXPECT_EQ(camera->currentActiveCamera.get(), camera->perspectiveCamera.get());
    EXPECT_EQ(camera->viewpointButton->sprite, camera->perspectiveIcon);
}

TEST_F(CameraEditorTest, KeysAreQuietWhileATextFieldHasFocus)
{
    // Sets the focus state directly instead of clicking into a field; the wheel is silenced along
    // with the keys.
    manager->UIFocused(true);
    Key(KeyCode::K);
    EXPECT_EQ(camera->currentActiveCamera.get(), camera->perspectiveCamera.get());
    const Vector3 start = Perspective()->position();
    Scroll(1);
    EXPECT_EQ(Perspective()->position(), start);
}
