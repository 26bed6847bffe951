/*
 * Feeds hand-made SDL events into SDL's own queue, runs frames with Step() and checks what Input
 * and Screen then report. Small builders fill in one event each and Push queues it; what is pushed
 * before a Step is meant for that frame, unless an earlier event in the queue closes the frame
 * first, so the order of pushes is part of each test. Most tests use the plain window fixture,
 * while two derived fixtures change a single start option: touches made from the mouse, or a
 * window that is shown. SDL counts y downwards from the top and Input counts it upwards from the
 * bottom, so expected heights are flipped.
 */
#include "tests/engine/platform/sdl/SdlWindowTest.h"

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "tests/engine/platform/sdl/TestPanel.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace {

// SDL_PushEvent copies the event, so a caller may change and push the same variable again. It
// returns 1 only when the event was queued; a failed assertion leaves Push alone, not the test
// that called it.
void Push(SDL_Event e)
{
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode)
{
    SDL_Event e{};
    e.type = type;
    // The state follows from the type, so anything but SDL_KEYDOWN makes a release.
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    return e;
}

SDL_Event Text(const char* text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the array holds; the zeroed event supplies the terminator.
    // Longer text is cut by bytes, which may split a UTF-8 character.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The buttons are a mask of those held during the move, 0 for none. The relative fields stay zero,
// so the movement the tests expect has to come from successive positions.
SDL_Event Motion(int x, int y, Uint32 buttons)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = buttons;
    return e;
}

// Takes x and y as fractions of the window from its top-left corner, 0 to 1, not as pixels. The
// event's own deltas stay zero.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

using SdlGlInputTest = SdlWindowTest;

TEST_F(SdlGlInputTest, KeysTextMouseAndWheelReachTheFrame)
{
    Push(Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A));
    Push(Key(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL));
    Push(Text("hé"));
    // Window pixel (40, 30) from the top-left is (40, 210) from the bottom-left.
    Push(Motion(40, 30, 0));
    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 40, 30));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    Push(wheel);
    Push(Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN)); // last: it closes the frame's events
    Step();

    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::RETURN));
    EXPECT_TRUE(Input::GetKey(KeyCode::LEFT_CONTROL));
    EXPECT_EQ(Input::inputString(), "hé");
    EXPECT_EQ(Input::mousePosition().x, 40.0f);
    EXPECT_EQ(Input::mousePosition().y, static_cast<float>(kHeight - 30));
    // SDL's right button is number 3, but Input's is index 1.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetButton("Mouse1"));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Two notches give 0.2, so one notch is worth 0.1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);

    Push(Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A));
    Push(Motion(50, 30, SDL_BUTTON_RMASK));
    Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 50, 30));
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::RETURN)); // still held
    // Typed text lasts one frame, unlike the held Return key.
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f); // 10 pixels
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);

    // Losing the focus lets go of held keys; leaving the window hides the pointer.
    SDL_Event window{};
    // One variable serves for both events, as the queue already holds a copy of the first when the
    // second is filled in.
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(window);
    window.window.event = SDL_WINDOWEVENT_LEAVE;
    Push(window);
    Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::RETURN));
    EXPECT_FALSE(Input::mousePresent());
}

// Typing "ab", Tab, "cd", Return, "e" faster than frames come: each part
// reaches the frame in which its field has the focus.
TEST_F(SdlGlInputTest, TextTypedAfterTabOrReturnWaitsForTheNextFrame)
{
    Push(Text("ab"));
    Push(Key(SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB));
    Push(Text("cd"));
    Push(Key(SDL_KEYUP, SDLK_TAB, SDL_SCANCODE_TAB));
    // The keypad's Enter has to close a frame just as Return does, or "e" would join "cd".
    Push(Key(SDL_KEYDOWN, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER));
    Push(Text("e"));
    // Takes "ab" and the Tab press and stops there; the other four events stay queued.
    Step();
    EXPECT_EQ(Input::inputString(), "ab");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::TAB));
    // Takes "cd", the release of Tab and the Enter press. A release closes nothing, otherwise
    // Enter would use up the third frame and "e" would come a frame late.
    Step();
    EXPECT_EQ(Input::inputString(), "cd");
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::TAB));
    Step();
    EXPECT_EQ(Input::inputString(), "e");
}

TEST_F(SdlGlInputTest, TouchesKeepTheirPhasesAcrossFramesAndCountTaps)
{
    Push(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::BEGAN);
    // SDL's id 7 becomes finger 0: Input hands out small numbers of its own.
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_FLOAT_EQ(t.position.x, 0.25f * kWidth);
    // 0.75 down from the top is 0.25 up from the bottom.
    EXPECT_FLOAT_EQ(t.position.y, 0.25f * kHeight);
    EXPECT_EQ(t.tapCount, 1);

    // No event arrives for the finger, yet its touch must live on as STATIONARY.
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::STATIONARY);

    Push(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.75f));
    Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::MOVED);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 0.25f * kWidth);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::BEGAN);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.75f));
    Push(Finger(SDL_FINGERUP, 8, 0.9f, 0.1f));
    // Lifted fingers are still counted in the frame that reports ENDED and are gone in the next
    // one.
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::ENDED);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::ENDED);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);

    // A quick second tap where the last one ended counts two; a tap that
    // begins and ends between two frames is seen beginning, then ending.
    Push(Finger(SDL_FINGERDOWN, 9, 0.9f, 0.1f));
    Push(Finger(SDL_FINGERUP, 9, 0.9f, 0.1f));
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::BEGAN);
    // The first tap here was made by SDL finger 8 and this one by finger 9, so taps are matched by
    // place and not by SDL's id.
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::ENDED);
}

class SdlGlTouchFromMouseTest : public SdlWindowTest {
protected:
    SdlGlOptions Options() override
    {
        SdlGlOptions o = SdlWindowTest::Options();
        o.touchFromMouse = true;
        return o;
    }
};

TEST_F(SdlGlTouchFromMouseTest, TheLeftButtonActsAsAFinger)
{
    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 40));
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::BEGAN);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, static_cast<float>(kHeight - 40));
    EXPECT_TRUE(Input::GetMouseButton(0)); // still a mouse too

    Push(Motion(120, 40, SDL_BUTTON_LMASK));
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::MOVED);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 20.0f);

    // The mask is 0 although no release was pushed: the touch stays where it was, at x = 120, and
    // only the release below ends it.
    Push(Motion(130, 40, 0)); // moving without the button is no touch
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::STATIONARY);

    Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 40));
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::ENDED);
    // A right press without a drag makes no touch, and the left button's ended touch has gone by
    // now.
    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 130, 40));
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

// The touches of a frame, ordered by finger id.
std::vector<Touch> Snapshot()
{
    std::vector<Touch> touches = Input::touches();
    // The gestures are compared finger by finger by index, so both lists need the same order.
    std::sort(touches.begin(), touches.end(), [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
    return touches;
}

TEST_F(SdlGlTouchFromMouseTest, TheRightButtonHoldsTwoFingersMirroredAboutItsPress)
{
    // The same gesture twice: two real fingers, then a right-drag about (200, 60).
    const float w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
    struct At {
        int x, y; // the pointer's finger; the other one mirrored about (200, 60)
    };
    const std::vector<At> path{{220, 60}, {240, 60}, {240, 80}, {230, 90}};
    std::vector<std::vector<Touch>> real, mouse;

    for (std::size_t i = 0; i < path.size(); ++i) {
        const At& s = path[i];
        const Uint32 type = i == 0 ? SDL_FINGERDOWN : SDL_FINGERMOTION;
        Push(Finger(type, 1, s.x / w, s.y / h));
        // Mirroring about (200, 60) is (2 * 200 - x, 2 * 60 - y): the pointer at (220, 60) puts
        // the other finger at (180, 60).
        Push(Finger(type, 2, (400 - s.x) / w, (120 - s.y) / h));
        Step();
        real.push_back(Snapshot());
    }
    Push(Finger(SDL_FINGERUP, 1, 230 / w, 90 / h));
    Push(Finger(SDL_FINGERUP, 2, 170 / w, 30 / h));
    Step();
    // The first Step reports ENDED, the second clears the touches, so the mouse gesture starts
    // from none.
    Step();
    ASSERT_EQ(Input::touchCount(), 0);

    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 200, 60));
    Push(Motion(204, 60, SDL_BUTTON_RMASK)); // within the start radius: no touch yet
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    // The first point lies 20 px from the press, beyond the start radius, so both fingers begin
    // there, in step with the real ones' SDL_FINGERDOWN.
    for (const At& s : path) {
        Push(Motion(s.x, s.y, SDL_BUTTON_RMASK));
        Step();
        mouse.push_back(Snapshot());
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(real[i].size(), 2u);
        ASSERT_EQ(mouse[i].size(), 2u);
        for (std::size_t f = 0; f < 2; ++f) {
            EXPECT_EQ(mouse[i][f].phase, real[i][f].phase);
            // The real fingers went through a division by the window size and back, so positions
            // match only within rounding.
            EXPECT_NEAR(glm::length(mouse[i][f].position - real[i][f].position), 0.0f, 0.01f);
            EXPECT_NEAR(glm::length(mouse[i][f].deltaPosition - real[i][f].deltaPosition), 0.0f, 0.01f);
            EXPECT_EQ(mouse[i][f].tapCount, 1);
        }
    }
    // Apart by 40 px on the second frame: a pinch of 20 px; then a quarter turn.
    EXPECT_NEAR(glm::length(mouse[1][0].position - mouse[1][1].position), 80.0f, 0.01f);
    EXPECT_NEAR(mouse[1][0].deltaPosition.x, 20.0f, 0.01f);
    EXPECT_NEAR(mouse[1][1].deltaPosition.x, -20.0f, 0.01f);

    Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 230, 90));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::ENDED);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::ENDED);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonUp(1) || !Input::GetMouseButton(1)); // still a mouse too
}

TEST_F(SdlGlInputTest, ResizingTheWindowResizesTheScreenAndTheCanvasScale)
{
    Step();
    EXPECT_EQ(Screen::width(), kWidth);
    EXPECT_EQ(Screen::height(), kHeight);
    float before = TestCanvasScale();
    backend->ResizeWindow(640, 480);
    Step();
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 480);
    // The height doubles from 240 to 480, and the canvas scale must follow it.
    EXPECT_NEAR(TestCanvasScale(), before * 2.0f, 1e-4f);
    // The picture read back must have the new size too, not only the numbers Screen reports.
    Texture frame = backend->ReadFrame();
    EXPECT_EQ(frame.Width(), 640);
    EXPECT_EQ(frame.Height(), 480);
    // Desktops show no on-screen keyboard.
    EXPECT_FALSE(TouchScreenKeyboard::visible());
}

class SdlGlShownWindowTest : public SdlWindowTest {
protected:
    SdlGlOptions Options() override
    {
        SdlGlOptions o = SdlWindowTest::Options();
        o.hidden = false;
        return o;
    }
};

TEST_F(SdlGlShownWindowTest, FullScreenFillsTheDisplayAndBack)
{
    // The X server applies the switch on its own time: give it up to 2 s.
    auto settle = [&](int width) {
        // At most 100 rounds of 20 ms, each with a Step so that the window's events are handled.
        // Running out of rounds fails nothing here; the checks after the call do that.
        for (int i = 0; i < 100 && Screen::width() != width; ++i) {
            SDL_Delay(20);
            Step();
        }
    };
    Step();
    Screen::SetFullScreen(true);
    settle(1280);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(Screen::width(), 1280); // the private display's size
    EXPECT_EQ(Screen::height(), 1024);
    Screen::SetFullScreen(false);
    settle(kWidth);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(Screen::width(), kWidth);
    EXPECT_EQ(Screen::height(), kHeight);
}

} // namespace
