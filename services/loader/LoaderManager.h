#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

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

    void LoadScene(const std::string& sceneName);
    // True from LoadScene until the new scene is active.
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

    bool _changing = false;
    std::shared_ptr<SceneLoadOperation> _activating;
    RoutineHandle _hideRoutine;
};
