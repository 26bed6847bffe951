/*
 * Takes the two windows through the same two passes, activation at once and initialisation after
 * the end of the frame, then hands them to the session gate. ForEachWindow serves both passes, so
 * their order cannot drift apart.
 */
#include "windows/canvas/WindowCanvasViewer.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"
#include "services/session/CheckSession.h"
#include "windows/canvas/UiTemplates.h"
#include "windows/login/WindowLogin.h"
#include "windows/viewer/WindowViewConfiguration.h"

void WindowCanvasViewer::Awake()
{
    if (!executeScript)
        return;
    if (Managers* hub = Managers::instance.get())
        cachedLocalization = hub->localization;
    ForEachWindow(true);
    StartCoroutine(StartUp());
}

// A missing login also leaves the list untouched, while a missing list is noticed only after login
// has been handled.
bool WindowCanvasViewer::ForEachWindow(bool activate)
{
    if (!windowLogin) {
        Log::Warning("WindowCanvas no asignado windowLogin");
        return false;
    }
    if (activate)
        windowLogin->gameObject()->SetActive(true);
    else
        windowLogin->InitializeWindow();
    if (!windowViewConfigurationReference) {
        Log::Warning("WindowCanvas no asignado windowViewConfigurationReference");
        return false;
    }
    if (activate)
        windowViewConfigurationReference->gameObject()->SetActive(true);
    else
        windowViewConfigurationReference->InitializeWindow();
    return true;
}

Routine WindowCanvasViewer::StartUp()
{
    co_await EndOfFrame();
    UiTemplates::HideAll(uiTemplatesReference.get());
    // The result is ignored, so start-up goes on after a missing window; its warning then appears
    // twice, once for each pass.
    ForEachWindow(false);
    if (cachedLocalization)
        cachedLocalization->PopulateLocalization();
    Managers* hub = Managers::instance.get();
    if (CheckSession* gate = hub ? hub->checkSession.get() : nullptr)
        gate->InitializeViewer(windowLogin.get(), windowViewConfigurationReference.get());
    else
        Log::Warning("WindowCanvas no asignado checkSession"); // no gate: nothing would ever show
    SetEnabled(false);
}
