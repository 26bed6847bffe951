/*
 * Walks one ordered table of windows twice: at once to activate them, and after the end of the
 * frame to initialise them. Each pass has Steps build the table anew from the current references,
 * so both keep the same order and a new window needs just one entry there. StartUp then publishes
 * the texts and passes control to the session gate.
 */
#include "windows/canvas/WindowCanvas.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"
#include "services/session/CheckSession.h"
#include "windows/canvas/UiTemplates.h"
#include "windows/configuration/WindowClientFolder.h"
#include "windows/configuration/WindowConfiguration.h"
#include "windows/configuration/WindowZoneFolder.h"
#include "windows/customlines/WindowCustomLinesManagement.h"
#include "windows/dialogs/WindowConfigurationInfo.h"
#include "windows/dialogs/WindowCreateConfiguration.h"
#include "windows/edit/WindowEditConfiguration.h"
#include "windows/login/WindowLogin.h"
#include "windows/management/WindowManagement.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct Step {
    // Used for the null test and to reach the object; it lives only as long as one walk over the
    // table.
    Component* window;
    const char* warning; // the field as the warning names it
    std::function<void()> initialize;
};

template <class T>
Step MakeStep(const Ref<T>& field, const char* shown)
{
    // The closure keeps its own copy of the reference and tests it again when called. It also
    // remembers the window's type, so the windows need no common base for InitializeWindow.
    Ref<T> window = field;
    return {field.get(), shown, [window] {
                if (T* t = window.get())
                    t->InitializeWindow();
            }};
}

std::vector<Step> Steps(const WindowCanvas& c)
{
    return {
        MakeStep(c.windowLoginReference, "windowLoginReference"),
        MakeStep(c.windowEditConfigurationReference, "windowEditConfigurationReference"),
        MakeStep(c.windowCustomLineReference, "windowCustomLineReference"),
        MakeStep(c.windowManagementReference, "windowManagementReference"),
        MakeStep(c.windowConfigurationInfo, "windowConfigurationInfo"),
        MakeStep(c.windowCreateConfiguration, "windowCreateConfiguration"),
        MakeStep(c.windowConfigurationReference, "windowConfigurationReference"),
        MakeStep(c.windowZoneFolderReference, "windowZoneFolderReference"),
        // The warning names this field by its older name, as the log has always shown it.
        MakeStep(c.windowClientFolderReference, "windowPeopleFolderReference"),
    };
}

} // namespace

void WindowCanvas::Awake()
{
    if (!executeScript)
        return;
    // Without a hub the field keeps what it held, and StartUp publishes nothing if that is empty.
    if (Managers* hub = Managers::instance.get())
        cachedLocalization = hub->localization;
    ActivateWindows();
    StartCoroutine(StartUp());
}

void WindowCanvas::ActivateWindows()
{
    for (const Step& step : Steps(*this)) {
        if (!step.window) {
            Log::Warning(std::string("WindowCanvas no asignado ") + step.warning);
            // Ends the walk, so the windows after this one in the table are not activated either.
            return;
        }
        step.window->gameObject()->SetActive(true);
    }
}

void WindowCanvas::InitializeWindows()
{
    for (const Step& step : Steps(*this)) {
        if (!step.window) {
            Log::Warning(std::string("WindowCanvas no asignado ") + step.warning);
            return;
        }
        step.initialize();
    }
}

Routine WindowCanvas::StartUp()
{
    co_await EndOfFrame();
    UiTemplates::HideAll(uiTemplatesReference.get());
    InitializeWindows();
    if (cachedLocalization)
        cachedLocalization->PopulateLocalization();
    Managers* hub = Managers::instance.get();
    // Either window passed on may be null, since a missing one only cut the walks short.
    if (CheckSession* gate = hub ? hub->checkSession.get() : nullptr)
        gate->InitializeSession(windowLoginReference.get(), windowConfigurationReference.get());
    else
        Log::Warning("WindowCanvas no asignado checkSession"); // no gate: nothing would ever show
    // Disables this component only; the object and its windows stay active.
    SetEnabled(false);
}
