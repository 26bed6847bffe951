#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

class GameObject;
class LocalizationManager;
class WindowLogin;
class WindowViewConfiguration;

// The start-up of the viewer edition's window scene; as WindowCanvas, with
// two windows: login, then the configuration list. Missing references log
// "WindowCanvas no asignado windowLogin" or "... windowViewConfigurationReference".
class WindowCanvasViewer : public Behaviour {
public:
    bool executeScript = false;
    Ref<WindowLogin> windowLogin;
    Ref<WindowViewConfiguration> windowViewConfigurationReference;
    Ref<GameObject> initialWindow;
    Ref<GameObject> uiTemplatesReference;
    Ref<LocalizationManager> cachedLocalization;

protected:
    void Awake() override;

private:
    // Activates (or initialises) the windows in order; false, logged, at a missing one.
    bool ForEachWindow(bool activate);
    Routine StartUp();
};
