#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Component;
class GameObject;
class Transform;
class SceneLoadOperation;

// The runtime's shared state: the loaded scenes, the components that take
// part in the frame, pending starts and destructions, routines and scene
// loads. One per process; Reset() brings it back to a fresh start.
class EngineState {
public:
    static EngineState& Get();

    // Destroys every object (running their hooks), forgets registered
    // scenes, routines and time. For tests and for the end of a run.
    void Reset();

    Scene& activeScene() { return *_active; }
    Scene& persistentScene() { return *_persistent; }
    // The scene new root objects go to: the one being built, else the active one.
    Scene& targetScene() { return _buildingScene ? *_buildingScene : *_active; }
    bool building() const { return _building; }
    bool inFrame() const { return _inFrame; }
    bool inEndOfFrame() const { return _inEndOfFrame; }
    RoutineScheduler& scheduler() { return _scheduler; }

    // Lifecycle, called by GameObject, Component and Transform.
    void ComponentAdded(Component* component);
    void HierarchyActivated(GameObject* object);
    void HierarchyDeactivated(GameObject* object);
    void ComponentEnabledChanged(Component* component);
    // Puts an awake behaviour into the update list or takes it out.
    void ReceivesUpdatesChanged(Component* component);
    void Forget(Component* component);

    void RequestDestroy(GameObject* object, float delaySeconds);
    void RequestDestroy(Component* component, float delaySeconds);
    void DestroyNow(GameObject* object);
    void DestroyNow(Component* component);

    // Scenes.
    void RegisterScene(const std::string& name, std::function<void()> builder);
    bool HasScene(const std::string& name) const;
    void LoadScene(const std::string& name);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    void MakePersistent(GameObject* object);
    int framesPerLoad = 3;

    // Visits every live object of the loaded scenes, active scene first,
    // parents before children. Return false from the visitor to stop.
    void VisitObjects(const std::function<bool(GameObject*)>& visitor, bool includeInactive);

    // Frame steps, called by FrameLoop in this order.
    void BeginFrame();
    void RunStarts();
    void RunUpdates();
    void AdvanceSceneLoads();
    void RunRoutines();
    void RunLateUpdates();
    void RunEndOfFrame();
    void EndFrame();

    // Calls a hook, logging whatever it throws; returns false if it threw.
    static bool CallHook(Component* component, void (Component::*hook)(), const char* hookName);

    // Pure bookkeeping used by the hierarchy code.
    static std::unique_ptr<GameObject> TakeOut(GameObject* object);

private:
    EngineState();
    void WakeComponent(Component* c);
    void SleepComponent(Component* c);
    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);
    // Builds the scene aside and lets it replace the active one only when its
    // builder succeeded; a failed build leaves the active scene untouched.
    bool ActivateScene(const std::string& name);
    void DestroyRoots(Scene& scene);

    void ProcessDestroyQueue(bool all);
    struct PendingDestroy;
    // Asks for the memory of the entries a few places after `i`.
    static void PrefetchAhead(const std::vector<PendingDestroy>& list, std::size_t i);

    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    bool _building = false;
    Scene* _buildingScene = nullptr;
    bool _inFrame = false;
    bool _inEndOfFrame = false;

    std::vector<Component*> _updatables;
    std::vector<Component*> _startQueue;
    bool _updatablesDirty = false;

    struct PendingDestroy {
        engine_detail::LifeHandle life;
        Object* object;
        bool isGameObject;
        std::int64_t dueMicros;
    };
    std::vector<PendingDestroy> _destroyQueue;
    std::vector<PendingDestroy> _destroyDue; // scratch of ProcessDestroyQueue
    struct Dying {
        GameObject* object;
        bool active; // active in the hierarchy until now
    };
    // Scratch of DestroyNow, kept from call to call; a destruction started
    // from a hook of another makes lists of its own.
    std::vector<Dying> _dyingOrder;
    std::vector<Dying> _dyingStack;
    std::vector<GameObject*> _markStack; // scratch of RequestDestroy

    std::map<std::string, std::function<void()>> _builders;
    std::vector<std::shared_ptr<SceneLoadOperation>> _loads;
    std::string _pendingImmediateLoad;

    RoutineScheduler _scheduler;
};
