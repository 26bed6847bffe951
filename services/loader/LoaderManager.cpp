#include "services/loader/LoaderManager.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "services/loader/LoadingAnimation.h"

void LoaderManager::Awake()
{
    waitPanelCounter = 0;
    if (waitingPanelReference)
        waitingPanelReference->SetActive(false);
}

bool LoaderManager::changing() const { return _changing && !(_activating && _activating->isDone()); }

void LoaderManager::LoadScene(const std::string& sceneName)
{
    if (changing()) {
        Log::Warning("LoaderManager: a change to scene '" + loadSceneName + "' is running; '" + sceneName +
                     "' is ignored");
        return;
    }
    if (!LoadingCanvasReference || !loadingAnimationReference) {
        Log::Warning("LoaderManager no asignado LoadingCanvasReference");
        return;
    }
    _changing = true;
    _activating = nullptr;
    StopCoroutine(_hideRoutine);
    LoadingCanvasReference->SetActive(true);
    loadSceneName = sceneName;
    StartCoroutine(LoadingRoutine());
}

Routine LoaderManager::LoadingRoutine()
{
    Ref<EventSystem> eventSystem = EventSystem::current();
    if (eventSystem)
        eventSystem->SetEnabled(false);
    async = SceneManager::LoadSceneAsync(loadSceneName);
    async->allowSceneActivation = false;
    while (async->progress() < 0.9f)
        co_await NextFrame();
    loadingAnimationReference->SetLoadingAnimationCallback([this] { ChangeScene(); });
    if (eventSystem)
        eventSystem->SetEnabled(true);
}

void LoaderManager::ChangeScene()
{
    std::shared_ptr<SceneLoadOperation> operation = std::move(async);
    async = nullptr;
    if (!operation)
        return;
    operation->allowSceneActivation = true;
    _activating = operation;
    _hideRoutine = StartCoroutine(HideCanvasRoutine(operation));
}

Routine LoaderManager::HideCanvasRoutine(std::shared_ptr<SceneLoadOperation> operation)
{
    // Counted from the moment the new scene is in, so never earlier than 1 s after it.
    co_await operation;
    co_await WaitForSeconds(1.0f);
    if (LoadingCanvasReference)
        LoadingCanvasReference->SetActive(false);
}

void LoaderManager::ActivateWaitingPanel(const std::string&)
{
    ++waitPanelCounter;
    if (waitingPanelReference)
        waitingPanelReference->SetActive(true);
}

void LoaderManager::DeactivateWaitingPanel(const std::string&)
{
    --waitPanelCounter;
    if (waitPanelCounter <= 0) {
        waitPanelCounter = 0;
        if (waitingPanelReference)
            waitingPanelReference->SetActive(false);
    }
}
