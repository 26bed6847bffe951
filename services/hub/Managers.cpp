#include "services/hub/Managers.h"

#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

std::string Managers::DatabaseFileName() { return isViewer ? "veskConfiguratorViewer.db" : "veskConfigurator.db"; }

std::string Managers::WindowSceneName() { return isViewer ? "UI-Windows-Viewer" : "UI-Windows"; }

void Managers::ResetStatics()
{
    instance = nullptr;
    isViewer = false;
}

void Managers::Awake()
{
    if (!instance) {
        instance = this;
    } else if (instance.get() != this) {
        // Switching the object off first keeps the duplicate's other
        // components from waking up and starting routines of their own.
        gameObject()->SetActive(false);
        Destroy(gameObject());
        return;
    }
    DontDestroyOnLoad(gameObject());
}
