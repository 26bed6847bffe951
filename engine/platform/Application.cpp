/*
 * Holds the process's quit request, device kind, screen size and mode and keyboard visibility in
 * one static record, which the static methods read and write without locking. A quit goes to the
 * installed action if there is one, and otherwise stays as a flag and exit code to be polled.
 * Screen changes are only stored, except for full screen, which is also passed to a listener.
 */
#include "engine/platform/Application.h"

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
// The record is built on the first call, so code running during static initialisation can use it
// whatever the order of the files.
AppState& A()
{
    static AppState s;
    return s;
}
} // namespace

void Application::Quit(int exitCode)
{
    // An action replaces the default handling: this method then leaves the flag and exit code
    // untouched, so quitRequested() stays false unless something else sets it.
    if (A().quitAction) {
        A().quitAction(exitCode);
        return;
    }
    A().quitRequested = true;
    A().exitCode = exitCode;
}

void Application::SetQuitAction(std::function<void(int)> action) { A().quitAction = std::move(action); }
bool Application::quitRequested() { return A().quitRequested; }
int Application::exitCode() { return A().exitCode; }

void Application::Reset()
{
    A().quitAction = nullptr;
    A().quitRequested = false;
    A().exitCode = 0;
    A().mobile = false;
    A().keyboardVisible = false;
    // This also drops the full-screen listener, which has to be set again after a reset.
    Screen::Reset();
}

bool Application::isMobilePlatform() { return A().mobile; }
void Application::SetMobilePlatform(bool mobile) { A().mobile = mobile; }

int Screen::width() { return A().width; }
int Screen::height() { return A().height; }
bool Screen::fullScreen() { return A().fullScreen; }

void Screen::SetFullScreen(bool fullScreen)
{
    // The value is stored first, so a listener that reads fullScreen() sees the new one. The
    // listener runs even when the value did not change.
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

void Screen::Reset()
{
    A().width = 1920;
    A().height = 1080;
    A().fullScreen = false;
    A().fullScreenListener = nullptr;
}

bool TouchScreenKeyboard::visible() { return A().keyboardVisible; }
void TouchScreenKeyboard::SetVisible(bool visible) { A().keyboardVisible = visible; }
