#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GameObject;
class LoadingAnimation;
class SceneLoadOperation;

// The hub's scene loader and its shared waiting panel.
//
// A scene change covers the screen with the loading canvas (which also
// catches the pointer), switches UI input off, loads the scene in the
// background with its activation held, switches UI input back on once the
// load reaches 90 %, and lets the scene in at the end of the current cycle
// of the loading animation (the first change of the run also waits for the
// logo to play once). The canvas goes 1 s after the new scene is active.
// One change at a time: a LoadScene while one runs is ignored with a warning.
//
// The loader decides whether a change can happen before it touches
// anything: a scene name that is not registered leaves the current scene,
// its input and its canvases as they were, and the user gets a notice. A
// scene whose builder fails is built aside by the runtime, so the current
// scene stays too; the loader then lowers its canvas at once and shows a
// notice. The program goes on in the current scene either way.
//
// The waiting panel is counted: every raise needs a lowering; it shows
// while the count is above 0 and the count never goes below 0.
class LoaderManager : public Behaviour {
public:
    Ref<GameObject> LoadingCanvasReference;
    Ref<GameObject> waitingPanelReference;
    Ref<LoadingAnimation> loadingAnimationReference;
    std::string loadSceneName;
    std::shared_ptr<SceneLoadOperation> async;
    int waitPanelCounter = 0;
    // Every raise and every lowering of the waiting panel so far (a lowering
    // at 0 counts too), for checks that each raise is lowered once.
    std::uint64_t waitPanelRaises = 0;
    std::uint64_t waitPanelLowers = 0;

    // Notices of a scene change that cannot happen.
    static constexpr int kSceneNotAvailableMessage = 530;
    static constexpr int kSceneFailedMessage = 531;

    // Starts a change to `sceneName`. When the change does not happen (the
    // name is not registered, another change runs, there is no loading
    // canvas, or the scene fails to build) `onNotChanged` runs once, at
    // once or when the failure is known, for the caller to undo what it did
    // in view of the change.
    void LoadScene(const std::string& sceneName, std::function<void()> onNotChanged = {});
    // True from LoadScene until the new scene is active or the change failed.
    bool changing() const;

    // `name` is the caller's object name, for the reader of the code only.
    void ActivateWaitingPanel(const std::string& name);
    void DeactivateWaitingPanel(const std::string& name);

protected:
    void Awake() override;

private:
    Routine LoadingRoutine();
    Routine HideCanvasRoutine(std::shared_ptr<SceneLoadOperation> operation);
    void ChangeScene();
    void NotChanged(int messageCode);

    bool _changing = false;
    std::function<void()> _onNotChanged;
    std::shared_ptr<SceneLoadOperation> _activating;
    RoutineHandle _hideRoutine;
};
