#include "engine/platform/Program.h"
#include "engine/platform/Screen.h"

#include <utility>

namespace {
struct AppState {
    std::function<void(int)> quitAction;
    bool quitRequested = false;
    int exitCode = 0;
    bool mobile = false;
    int width = 1920;
    int height = 1080;
    bool fullScreen = false;
    std::function<void(bool)> fullScreenListener;
    bool keyboardVisible = false;
};
AppState& A()
{
    static AppState s;
    return s;
}
} // namespace

void Program::Quit(int exitCode)
{
    if (A().quitAction) {
        A().quitAction(exitCode);
        return;
    }
    A().quitRequested = true;
    A().exitCode = exitCode;
}

void Program::SetQuitAction(std::function<void(int)> action) { A().quitAction = std::move(action); }
bool Program::quitRequested() { return A().quitRequested; }
int Program::exitCode() { return A().exitCode; }

void Program::Reset()
{
    A().quitAction = nullptr;
    A().quitRequested = false;
    A().exitCode = 0;
    A().mobile = false;
}

bool Program::isMobilePlatform() { return A().mobile; }
void Program::SetMobilePlatform(bool mobile) { A().mobile = mobile; }

int Screen::width() { return A().width; }
int Screen::height() { return A().height; }
bool Screen::fullScreen() { return A().fullScreen; }

void Screen::SetFullScreen(bool fullScreen)
{
    A().fullScreen = fullScreen;
    if (A().fullScreenListener)
        A().fullScreenListener(fullScreen);
}

void Screen::SetSize(int width, int height)
{
    A().width = width;
    A().height = height;
}

void Screen::SetFullScreenListener(std::function<void(bool)> listener) { A().fullScreenListener = std::move(listener); }

void TouchScreenKeyboard::Reset() { A().keyboardVisible = false; }

void Screen::Reset()
{
    A().width = 1920;
    A().height = 1080;
    A().fullScreen = false;
    A().fullScreenListener = nullptr;
}

bool TouchScreenKeyboard::visible() { return A().keyboardVisible; }
void TouchScreenKeyboard::SetVisible(bool visible) { A().keyboardVisible = visible; }
