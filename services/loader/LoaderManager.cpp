/*
 * Runs one scene change at a time behind the loading canvas, and keeps a counted waiting panel
 * that has no part in that change. LoadScene checks its needs and starts LoadingRoutine, which
 * loads with activation held and arms the loading animation with ChangeScene. ChangeScene releases
 * the activation and leaves HideCanvasRoutine to await the result and lower the canvas. The
 * operation passes from async to _activating, where changing() reads it to tell when the change is
 * over.
 */
#include "services/loader/LoaderManager.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "services/hub/Managers.h"
#include "services/loader/LoadingAnimation.h"
#include "services/messages/MessageManager.h"

#include <exception>

void LoaderManager::Awake()
{
    waitPanelCounter = 0;
    if (waitingPanelReference)
        waitingPanelReference->SetActive(false);
}

// _changing is cleared only on failure; after a success it stays true and the finished _activating
// operation is what makes this false. A new change is therefore accepted during the last second in
// which the old canvas still shows.
bool LoaderManager::changing() const { return _changing && !(_activating && _activating->isDone()); }

void LoaderManager::LoadScene(const std::string& sceneName, std::function<void()> onNotChanged)
{
    if (changing()) {
        Log::Warning("LoaderManager: a change to scene '" + loadSceneName + "' is running; '" + sceneName +
                     "' is ignored");
        if (onNotChanged)
            onNotChanged();
        return;
    }
    if (!LoadingCanvasReference || !loadingAnimationReference) {
        Log::Warning("LoaderManager no asignado LoadingCanvasReference");
        if (onNotChanged)
            onNotChanged();
        return;
    }
    if (!SceneManager::HasScene(sceneName)) {
        Log::Error("Scene '" + sceneName + "' couldn't be loaded because it is not registered; scene '" +
                   SceneManager::GetActiveScene().name() + "' stays active");
        _onNotChanged = std::move(onNotChanged);
        NotChanged(kSceneNotAvailableMessage);
        return;
    }
    _changing = true;
    // A finished operation left from the previous change would make changing() answer false while
    // this one loads.
    _activating = nullptr;
    _onNotChanged = std::move(onNotChanged);
    // Without this, a change started within the second after the last one would have its canvas
    // lowered by the old routine.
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
    co_await operation;
    if (operation->failed()) {
        // The runtime kept the current scene; so does the screen.
        if (LoadingCanvasReference)
            LoadingCanvasReference->SetActive(false);
        // Cleared before NotChanged so that the caller's action may itself start another
        // LoadScene.
        _changing = false;
        NotChanged(kSceneFailedMessage);
        co_return;
    }
    _onNotChanged = nullptr;
    // Counted from the moment the new scene is in, so never earlier than 1 s after it.
    co_await WaitForSeconds(1.0f);
    if (LoadingCanvasReference)
        LoadingCanvasReference->SetActive(false);
}

void LoaderManager::NotChanged(int messageCode)
{
    // Moved out before it runs, so a LoadScene made inside the action can store its own action
    // without losing it here.
    if (std::function<void()> action = std::move(_onNotChanged)) {
        _onNotChanged = nullptr;
        action();
    }
    Managers* hub = Managers::instance.get();
    MessageManager* messages = hub ? hub->messages.get() : nullptr;
    if (!messages) {
        Log::Warning("LoaderManager: no message service for notice " + std::to_string(messageCode));
        return;
    }
    try {
        messages->PopupInfo(messages->GetMessage(messageCode));
    } catch (const std::exception& e) {
        Log::Error(std::string("LoaderManager: notice ") + std::to_string(messageCode) + " could not be read: " +
                   e.what());
    }
}

void LoaderManager::ActivateWaitingPanel(const std::string&)
{
    ++waitPanelCounter;
    ++waitPanelRaises;
    if (waitingPanelReference)
        waitingPanelReference->SetActive(true);
}

void LoaderManager::DeactivateWaitingPanel(const std::string&)
{
    --waitPanelCounter;
    ++waitPanelLowers;
    // Two raises and one lowering leave 1 and the panel stays; the second lowering hides it. A
    // further one gives -1, reset to 0 so that the next raise counts as 1.
    if (waitPanelCounter <= 0) {
        waitPanelCounter = 0;
        if (waitingPanelReference)
            waitingPanelReference->SetActive(false);
    }
}
