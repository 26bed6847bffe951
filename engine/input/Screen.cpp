/*
 * Holds the screen size, the full-screen flag with its listener, and the on-screen keyboard's
 * visibility in one ScreenState behind S(). A reset step registered during static initialization
 * puts both classes back to their defaults.
 */
#include "engine/input/Screen.h"

#include "engine/loop/FrameLoop.h"

#include <utility>

namespace {

struct ScreenState {
    int width = 1920;
    int height = 1080;
    bool fullScreen = false;
    std::function<void(bool)> fullScreenListener;
    bool keyboardVisible = false;
};

ScreenState& S()
{
    static ScreenState s;
    return s;
}

[[maybe_unused]] const bool g_resetRegistered = [] {
    FrameLoop::AddResetStep([] {
        Screen::Reset();
        TouchScreenKeyboard::Reset();
    });
    return true;
}();

} // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
bool Screen::fullScreen() { return S().fullScreen; }

void Screen::SetFullScreen(bool fullScreen)
{
    // Stored before the listener runs, so a listener that reads fullScreen() sees the new value.
    // The listener is called even when the value has not changed.
    S().fullScreen = fullScreen;
    if (S().fullScreenListener)
        S().fullScreenListener(fullScreen);
}

void Screen::SetSize(int width, int height)
{
    S().width = width;
    S().height = height;
}

void Screen::SetFullScreenListener(std::function<void(bool)> listener) { S().fullScreenListener = std::move(listener); }

void Screen::Reset()
{
    S().width = 1920;
    S().height = 1080;
    S().fullScreen = false;
    // The listener goes too, so its owner has to set it again after a reset.
    S().fullScreenListener = nullptr;
}

bool TouchScreenKeyboard::visible() { return S().keyboardVisible; }
void TouchScreenKeyboard::SetVisible(bool visible) { S().keyboardVisible = visible; }
void TouchScreenKeyboard::Reset() { S().keyboardVisible = false; }
