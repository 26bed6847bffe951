#include "engine/input/Input.h"
#include "tests/support/EngineTest.h"

namespace {

class InputTest : public EngineTest {};

TEST_F(InputTest, EdgesFollowTheHeldState)
{
    Input::feed().SetKey(KeyCode::A, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    Input::feed().SetKey(KeyCode::A, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

// A quick tap on a touchpad, or a click sent by a tool, presses and
// releases between two frames: the press must not be lost.
TEST_F(InputTest, APressReleasedBeforeTheFrameIsSeenDownThenUp)
{
    Input::feed().SetMouseButton(0, true);
    Input::feed().SetMouseButton(0, false);
    Input::feed().SetKey(KeyCode::RETURN, true);
    Input::feed().SetKey(KeyCode::RETURN, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::RETURN));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RETURN));
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// A tool (or a fast hand) sends Ctrl down, then in the next interval A down,
// A up and Ctrl up: the frame that sees A go down must see Ctrl held, and a
// Ctrl+click likewise; Ctrl's release shows one frame later.
TEST_F(InputTest, AModifierLetGoBeforeTheFrameStillMakesTheChord)
{
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, true);
    Frame();
    Input::feed().SetKey(KeyCode::A, true);
    Input::feed().SetKey(KeyCode::A, false);
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::LEFT_CONTROL));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LEFT_CONTROL));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LEFT_CONTROL));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));

    Input::feed().SetKey(KeyCode::LEFT_CONTROL, true);
    Frame();
    Input::feed().SetMouseButton(0, true);
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKey(KeyCode::LEFT_CONTROL));
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::LEFT_CONTROL));

    // A key let go with nothing pressed after it is up in the next frame.
    Input::feed().SetKey(KeyCode::LEFT_SHIFT, true);
    Frame();
    Input::feed().SetKey(KeyCode::LEFT_SHIFT, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LEFT_SHIFT));
}

TEST_F(InputTest, NamedButtonsAndAxes)
{
    Input::feed().pointer = Vector2(100, 100);
    Frame();
    Input::feed().pointer = Vector2(130, 90);
    Input::feed().SetMouseButton(1, true);
    Input::feed().scroll = Vector2(0, 2);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Mouse1"));
    EXPECT_FALSE(Input::GetButton("Mouse2"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f); // the wheel is per frame
}

} // namespace
