#include "windows/login/LoginTabViewer.h"

#include "windows/login/WindowLogin.h"

void LoginTabViewer::Start()
{
    BuildRing(windowLogin.get());
    _started = true;
    StartCoroutine(FocusFirst());
}

void LoginTabViewer::OnEnable()
{
    // The first enabling comes before Start, which focuses by itself.
    if (_started)
        StartCoroutine(FocusFirst());
}

Routine LoginTabViewer::FocusFirst()
{
    co_await NextFrame();
    _currentActiveItemIndex = 0;
    Focus(0);
}
