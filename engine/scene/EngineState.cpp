/*
 * Runs the life of components, objects and scenes. Waking or sleeping a component calls its hooks
 * and enters it in, or takes it out of, the lists that the frame functions walk. Destruction
 * requests wait in a queue that EndFrame works off through DestroyNow. A new scene is built
 * asleep, replaces the active one and is woken last. Hooks may call back into this class, so flags
 * are set before hooks run, lists are walked by index or from snapshots, and update slots are
 * blanked at first and compacted in EndFrame.
 */
#include "engine/scene/EngineState.h"

#include "engine/core/Prefetch.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace {

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its result with malloc, so it is released with free once copied; on
    // failure the pointer is null, which free accepts.
    std::free(demangled);
    return out;
}

// Destroying a long list of objects waits on memory, not on work: a large
// scene is far larger than the caches, and each object's parts lie apart.
// So the list is read ahead in three steps, each finding in the cache what
// the one before asked for: the object and its life entry; then its
// component list and its transform; then its components and its children's
// list.
constexpr std::size_t kObjectAhead = 24;
constexpr std::size_t kListsAhead = 16;
constexpr std::size_t kPartsAhead = 8;

} // namespace

EngineState& EngineState::Get()
{
    // Never freed: components still ask for it while the process tears down.
    static EngineState* state = new EngineState();
    return *state;
}

// The active scene starts as an empty one without a name, so _active can be dereferenced before
// the first load.
EngineState::EngineState()
    : _active(std::make_unique<Scene>("")), _persistent(std::make_unique<Scene>("DontDestroyOnLoad"))
{
}

void EngineState::Reset()
{
    _scheduler.StopAll();
    _loads.clear();
    _pendingImmediateLoad.clear();
    // The roots go before the lists below are cleared: putting a component to sleep writes to its
    // slot in _updatables, which must still exist. Requests that destruction hooks add to the
    // queue meanwhile are dropped with it.
    DestroyRoots(*_active);
    DestroyRoots(*_persistent);
    _destroyQueue.clear();
    _startQueue.clear();
    _updatables.clear();
    _builders.clear();
    _active = std::make_unique<Scene>("");
    _building = false;
    _buildingScene = nullptr;
    _inFrame = false;
    _inEndOfFrame = false;
    framesPerLoad = 3;
    Time::Reset();
}

// Runs one hook and turns an exception into a log entry, so that a failing hook does not keep the
// other components from getting theirs. The state flags are set before the call, so a failed Awake
// is not tried again and OnEnable still follows it.
bool EngineState::CallHook(Component* component, void (Component::*hook)(), const char* hookName)
{
    try {
        (component->*hook)();
        return true;
    } catch (const std::exception& e) {
        Log::Error(TypeName(typeid(*component)) + "." + hookName + " on '" + component->name() +
                   "' failed: " + e.what());
    } catch (...) {
        Log::Error(TypeName(typeid(*component)) + "." + hookName + " on '" + component->name() +
                   "' failed with an unknown exception");
    }
    return false;
}

// ---- lifecycle ----------------------------------------------------------

namespace {
// While a scene is being built, its objects get no hooks; ActivateScene wakes them together
// afterwards. An object belonging to a different scene is not held back, even during a build.
bool Asleep(EngineState& e, GameObject* go)
{
    return e.building() && go->scene() == &e.targetScene();
}
} // namespace

void EngineState::ComponentAdded(Component* c)
{
    GameObject* go = c->gameObject();
    if (!Asleep(*this, go) && go->activeInHierarchy() && !go->destroyRequested())
        WakeComponent(c);
}

void EngineState::WakeComponent(Component* c)
{
    GameObject* go = c->gameObject();
    if (c->destroyRequested())
        return;
    // Marked before the hook, so a nested wake caused by Awake cannot run it twice. Awake may also
    // destroy or deactivate its own object, hence the second check; if it merely disables the
    // component, the _enabled test below skips OnEnable.
    if (!c->_awoken) {
        c->_awoken = true;
        CallHook(c, &Component::Awake, "Awake");
        if (c->destroyRequested() || go->destroyRequested() || !go->activeInHierarchy())
            return;
    }
    if (c->_enabled && !c->_enableCalled) {
        // Flag and registration come before OnEnable, so if the hook disables its own component,
        // SleepComponent finds everything in place and can undo it.
        c->_enableCalled = true;
        Register(c);
        QueueStart(c);
        CallHook(c, &Component::OnEnable, "OnEnable");
    }
}

void EngineState::SleepComponent(Component* c)
{
    if (!c->_enableCalled)
        return;
    // Cleared before the hook runs, so a nested call made from OnDisable returns at the check
    // above and OnDisable is not repeated.
    c->_enableCalled = false;
    Unregister(c);
    CallHook(c, &Component::OnDisable, "OnDisable");
}

void EngineState::Unregister(Component* c)
{
    if (c->_updateSlot < 0)
        return;
    // The slot is blanked, not erased, so a running update loop and the slots of other components
    // stay valid. With A, B, C in slots 0, 1, 2, removing B leaves A, null, C; EndFrame then
    // closes the gap and gives C slot 1.
    _updatables[static_cast<std::size_t>(c->_updateSlot)] = nullptr;
    c->_updateSlot = -1;
    _updatablesDirty = true;
}

void EngineState::ReceivesUpdatesChanged(Component* c)
{
    // A component that is asleep needs no registration here: the flag is already stored, and
    // WakeComponent registers it later.
    if (!c->_receivesUpdates)
        Unregister(c);
    else if (c->_enableCalled)
        Register(c);
}

void EngineState::Register(Component* c)
{
    // The slot check keeps a component from being listed twice, which would update it twice a
    // frame.
    if (!c->_isBehaviour || !c->_receivesUpdates || c->_updateSlot >= 0)
        return;
    c->_updateSlot = static_cast<long>(_updatables.size());
    _updatables.push_back(c);
}

void EngineState::QueueStart(Component* c)
{
    // Start runs once in a component's life, so one that has started, or is already waiting, is
    // not queued again when re-enabled.
    if (!c->_isBehaviour || c->_started || c->_startQueued)
        return;
    c->_startQueued = true;
    c->_startSlot = static_cast<long>(_startQueue.size());
    _startQueue.push_back(c);
}

void EngineState::HierarchyActivated(GameObject* go)
{
    if (Asleep(*this, go) || go->destroyRequested() || !go->activeInHierarchy())
        return;
    // Walked by index with the size read again each round, because a hook may add components and
    // reallocate the list. One added that way was already woken by ComponentAdded, and waking it
    // again here does nothing.
    for (std::size_t i = 0; i < go->_components.size(); ++i) {
        WakeComponent(go->_components[i].get());
        // An object switched off or destroyed from inside a hook wakes no further part.
        if (go->destroyRequested() || !go->activeInHierarchy())
            return;
    }
    Transform* t = go->transform();
    // Hooks may destroy, add or move children, so the walk uses a copy of the list made of Refs. A
    // child that is gone reads as null, and one that now has another parent is skipped.
    std::vector<Ref<GameObject>> children;
    children.reserve(t->_children.size());
    t->_children.ForEach([&](GameObject* child) { children.emplace_back(child); });
    for (const Ref<GameObject>& ref : children) {
        GameObject* child = ref.get();
        if (!child || child->transform()->parent() != t)
            continue;
        HierarchyActivated(child);
        if (go->destroyRequested() || !go->activeInHierarchy())
            return;
    }
}

void EngineState::HierarchyDeactivated(GameObject* go)
{
    for (std::size_t i = 0; i < go->_components.size(); ++i) {
        Component* c = go->_components[i].get();
        SleepComponent(c);
        // Done for disabled behaviours as well: switching a behaviour off leaves its routines
        // running, so they may still have some when the object goes inactive.
        if (c->_isBehaviour)
            _scheduler.StopOwnedBy(static_cast<Behaviour*>(c));
    }
    Transform* t = go->transform();
    std::vector<Ref<GameObject>> children;
    children.reserve(t->_children.size());
    t->_children.ForEach([&](GameObject* child) { children.emplace_back(child); });
    // Every child, also one that a handler above switched off during this
    // walk: its own SetActive found the hierarchy already inactive and put
    // nobody to sleep. Children that were off before have nobody awake.
    for (const Ref<GameObject>& ref : children)
        if (GameObject* child = ref.get(); child && child->transform()->parent() == t)
            HierarchyDeactivated(child);
}

void EngineState::ComponentEnabledChanged(Component* c)
{
    GameObject* go = c->gameObject();
    if (c->_enabled) {
        if (!Asleep(*this, go) && go->activeInHierarchy() && !go->destroyRequested())
            WakeComponent(c);
    } else {
        SleepComponent(c);
    }
}

// Called from the component's destructor. The update and start lists hold plain pointers, so its
// entries are blanked here; otherwise the next walk would follow a pointer to freed memory.
void EngineState::Forget(Component* c)
{
    if (c->_updateSlot >= 0 && static_cast<std::size_t>(c->_updateSlot) < _updatables.size()) {
        _updatables[static_cast<std::size_t>(c->_updateSlot)] = nullptr;
        _updatablesDirty = true;
    }
    c->_updateSlot = -1;
    if (c->_startQueued && c->_startSlot >= 0 && static_cast<std::size_t>(c->_startSlot) < _startQueue.size())
        _startQueue[static_cast<std::size_t>(c->_startSlot)] = nullptr;
    c->_startQueued = false;
    // A behaviour's routines were stopped by its own destructor, while it
    // still was one.
}

// ---- destruction ---------------------------------------------------------

void EngineState::RequestDestroy(GameObject* go, float delaySeconds)
{
    if (go->_dying)
        return;
    // Only a request without delay marks the hierarchy at once. With a delay, the object goes on
    // as usual and destroyRequested stays unaffected by this request until the time is up.
    std::int64_t due = Time::timeMicros() + (delaySeconds > 0 ? Time::ToMicros(delaySeconds) : 0);
    if (delaySeconds <= 0) {
        // No hook runs while marking, so the one scratch list will do. The
        // components read the mark from their object.
        std::vector<GameObject*>& stack = _markStack;
        stack.push_back(go);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->_destroyRequested = true;
            g->transform()->_children.ForEach([&](GameObject* child) { stack.push_back(child); });
        }
    }
    // The life entry is stored beside the pointer because the object may be destroyed by other
    // means first; the queue asks Alive before it uses the pointer.
    _destroyQueue.push_back({go->life(), go, true, due});
}

void EngineState::RequestDestroy(Component* c, float delaySeconds)
{
    // Other code here dereferences an object's transform without a check, so a transform may not
    // go before its object.
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("A transform cannot be destroyed on its own; destroy its game object instead ('" + c->name() + "')");
        return;
    }
    std::int64_t due = Time::timeMicros() + (delaySeconds > 0 ? Time::ToMicros(delaySeconds) : 0);
    if (delaySeconds <= 0)
        c->_destroyRequested = true;
    _destroyQueue.push_back({c->life(), c, false, due});
}

// Tears a hierarchy down in stages: mark everything, run OnDisable on the awake parts, run
// OnDestroy on those that ever woke, then unlink the top object and free it. A nested call for an
// object already marked returns at once, so hooks cannot start its teardown a second time.
void EngineState::DestroyNow(GameObject* go)
{
    if (go->_dying)
        return;
    // Mark the whole hierarchy first, so that hooks that run below see it
    // going, and note which objects are awake, parents before children.
    std::vector<Dying> order;
    std::vector<Dying> stack;
    // The scratch lists are swapped out of the members, so a nested DestroyNow from a hook works
    // on other lists than this call.
    order.swap(_dyingOrder);
    stack.swap(_dyingStack);
    order.clear();
    stack.clear();
    stack.push_back({go, go->activeInHierarchy()});
    while (!stack.empty()) {
        Dying e = stack.back();
        stack.pop_back();
        GameObject* g = e.object;
        // Pushed with its parent's state and its memory asked for; its own
        // switch is read now, when that memory has come.
        e.active = e.active && g->activeSelf();
        order.push_back(e);
        g->_dying = true;
        g->_destroyRequested = true;
        for (auto& c : g->_components) {
            c->_dying = true;
            c->_destroyRequested = true;
        }
        const std::size_t mark = stack.size();
        g->transform()->_children.ForEach([&](GameObject* child) {
            Prefetch(child, sizeof(GameObject));
            stack.push_back({child, e.active});
        });
        // The stack pops from its end, so the children just pushed are reversed to come out in
        // their own order. Children A, B are stored as B, A; A is popped first, and its children
        // before B.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
    }
    // OnDisable for every awake part, in hierarchy order, then OnDestroy.
    for (const Dying& e : order) {
        // Nothing on an inactive object is enabled, so there is no OnDisable to run. Its routines
        // are stopped in the next loop, which covers all objects in the list.
        if (!e.active)
            continue;
        GameObject* g = e.object;
        for (std::size_t i = 0; i < g->_components.size(); ++i) {
            Component* c = g->_components[i].get();
            SleepComponent(c);
            if (c->_isBehaviour)
                _scheduler.StopOwnedBy(static_cast<Behaviour*>(c));
        }
    }
    for (const Dying& e : order) {
        GameObject* g = e.object;
        for (std::size_t i = 0; i < g->_components.size(); ++i) {
            Component* c = g->_components[i].get();
            if (c->_isBehaviour)
                _scheduler.StopOwnedBy(static_cast<Behaviour*>(c));
            if (c->_awoken) {
                c->_awoken = false; // OnDestroy once
                CallHook(c, &Component::OnDestroy, "OnDestroy");
            }
        }
    }
    // For a detached hierarchy TakeOut returns null, so nothing is freed here and that remains
    // with its owner.
    std::unique_ptr<GameObject> owned = TakeOut(go);
    owned.reset();
    // The larger buffer is kept for the next call. Its entries now point at freed objects, which
    // is why the lists are cleared before use above.
    if (order.capacity() > _dyingOrder.capacity())
        order.swap(_dyingOrder);
    if (stack.capacity() > _dyingStack.capacity())
        stack.swap(_dyingStack);
}

void EngineState::DestroyNow(Component* c)
{
    if (c->_dying)
        return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("A transform cannot be destroyed on its own; destroy its game object instead ('" + c->name() + "')");
        return;
    }
    c->_dying = true;
    c->_destroyRequested = true;
    SleepComponent(c);
    if (c->_isBehaviour)
        _scheduler.StopOwnedBy(static_cast<Behaviour*>(c));
    if (c->_awoken)
        CallHook(c, &Component::OnDestroy, "OnDestroy");
    GameObject* go = c->gameObject();
    auto& list = go->_components;
    // Looked up after the hooks have run, since they may have changed the list and with it the
    // component's position.
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        // The component leaves the list before it is freed, so code running in its destructor no
        // longer finds it on the object.
        list.erase(it);
        owned->MarkGone();
    }
}

// Moves ownership of the object from its parent's child list, or from its scene's root list, to
// the caller, and clears the matching back pointer. Dropping the result destroys the object.
std::unique_ptr<GameObject> EngineState::TakeOut(GameObject* go)
{
    Transform* t = go->transform();
    if (Transform* parent = t->_parent) {
        std::unique_ptr<GameObject> owned = parent->_children.Take(go);
        t->_parent = nullptr;
        return owned;
    }
    if (Scene* scene = go->_rootScene) {
        std::unique_ptr<GameObject> owned = scene->_roots.Take(go);
        go->_rootScene = nullptr;
        return owned;
    }
    return nullptr; // a detached hierarchy is owned by whoever made it
}

// Each call looks at three distances. Entry 24 has its object asked for when i is 0, its lists
// when i is 8 and its parts when i is 16, and is destroyed when i is 24. The later steps read the
// object itself, so they check Alive first: a hook may have destroyed it in between.
void EngineState::PrefetchAhead(const std::vector<PendingDestroy>& list, std::size_t i)
{
    if (i + kObjectAhead < list.size()) {
        const PendingDestroy& ahead = list[i + kObjectAhead];
        Prefetch(ahead.object, ahead.isGameObject ? sizeof(GameObject) : 64);
        Prefetch(&engine_detail::g_lives[ahead.life.slot], sizeof(engine_detail::LifeEntry));
    }
    if (i + kListsAhead < list.size()) {
        const PendingDestroy& ahead = list[i + kListsAhead];
        if (ahead.isGameObject && engine_detail::Alive(ahead.life)) {
            const auto* go = static_cast<const GameObject*>(ahead.object);
            Prefetch(go->_components.data(), go->_components.size() * sizeof(go->_components[0]));
            Prefetch(go->_transform, sizeof(Transform));
        }
    }
    if (i + kPartsAhead < list.size()) {
        const PendingDestroy& ahead = list[i + kPartsAhead];
        if (ahead.isGameObject && engine_detail::Alive(ahead.life)) {
            const auto* go = static_cast<const GameObject*>(ahead.object);
            for (const auto& c : go->_components)
                if (c.get() != go->_transform)
                    Prefetch(c.get(), 64);
            go->_transform->_children.Prefetch();
        }
    }
}

void EngineState::DestroyRoots(Scene& scene)
{
    // A root's destruction hooks may destroy or move later roots.
    std::vector<PendingDestroy> roots;
    roots.reserve(scene._roots.size());
    scene._roots.ForEach([&](GameObject* root) { roots.push_back({root->life(), root, true, 0}); });
    for (std::size_t i = 0; i < roots.size(); ++i) {
        PrefetchAhead(roots, i);
        auto* root = static_cast<GameObject*>(engine_detail::Alive(roots[i].life));
        // A root that a hook moved elsewhere, for example through MakePersistent, has another
        // _rootScene by now and survives.
        if (root && root->_rootScene == &scene)
            DestroyNow(root);
    }
}

void EngineState::ProcessDestroyQueue(bool all)
{
    // Destruction hooks may ask for more destruction; those due now are done
    // in this same pass.
    // The scratch list keeps its room from frame to frame: freeing a large
    // block in the middle of a mass teardown costs the allocator a pass over
    // everything just freed.
    std::vector<PendingDestroy> due;
    due.swap(_destroyDue);
    // Each round takes what became due through the hooks of the round before. The limit ends the
    // loop even if hooks keep asking for more; what is left stays queued for a later call.
    for (int guard = 0; guard < 64; ++guard) {
        const std::int64_t now = Time::timeMicros();
        // Split in one pass, both parts in request order.
        due.clear();
        std::size_t kept = 0;
        // Entries that stay are moved down over the gaps. For due, later, due, later, the entries
        // 0 and 2 go to the due list, 1 moves to 0 and 3 to 1, and kept ends at 2. The comparison
        // avoids moving an entry onto itself.
        for (std::size_t i = 0; i < _destroyQueue.size(); ++i) {
            PendingDestroy& p = _destroyQueue[i];
            if (all || p.dueMicros <= now)
                due.push_back(std::move(p));
            else if (kept++ != i)
                _destroyQueue[kept - 1] = std::move(p);
        }
        _destroyQueue.resize(kept);
        if (due.empty())
            break;
        for (std::size_t i = 0; i < due.size(); ++i) {
            PrefetchAhead(due, i);
            PendingDestroy& p = due[i];
            // An earlier entry of the same batch may have taken this one along, as when a parent
            // and its child were both requested.
            if (engine_detail::Alive(p.life)) {
                if (p.isGameObject)
                    DestroyNow(static_cast<GameObject*>(p.object));
                else
                    DestroyNow(static_cast<Component*>(p.object));
            }
        }
    }
    due.clear();
    if (due.capacity() > _destroyDue.capacity())
        due.swap(_destroyDue);
}

// ---- scenes --------------------------------------------------------------

void EngineState::RegisterScene(const std::string& name, std::function<void()> builder)
{
    // Registering a name again replaces its builder.
    _builders[name] = std::move(builder);
}

bool EngineState::HasScene(const std::string& name) const { return _builders.contains(name); }

// A load asked for during a frame or a build is kept until EndFrame. There is room for one name,
// so the last request wins.
void EngineState::LoadScene(const std::string& name)
{
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    // A builder that asks for another scene gets it once its own build is over.
    if (_inFrame || _building)
        _pendingImmediateLoad = name;
    else
        ActivateScene(name);
}

std::shared_ptr<SceneLoadOperation> EngineState::LoadSceneAsync(const std::string& name)
{
    auto op = std::make_shared<SceneLoadOperation>(name);
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        // The operation is returned already finished and failed, so a caller waiting for it to be
        // done does not wait forever.
        op->_failed = true;
        op->_done = true;
        op->_progress = 1.0f;
        return op;
    }
    _loads.push_back(op);
    return op;
}

void EngineState::AdvanceSceneLoads()
{
    // Background loads run one after the other, like a real loader would.
    if (_loads.empty())
        return;
    std::shared_ptr<SceneLoadOperation> op = _loads.front();
    ++op->_frames;
    // With framesPerLoad at 3 the progress goes 0.3, 0.6, 0.9. It then stays at 0.9 until
    // allowSceneActivation is set, and the loads behind it wait as well.
    op->_progress = op->_frames >= framesPerLoad
                        ? 0.9f
                        : 0.9f * static_cast<float>(op->_frames) / static_cast<float>(framesPerLoad);
    if (op->_progress >= 0.9f && op->allowSceneActivation) {
        // Removed before activation, because hooks run by ActivateScene may add loads to the list;
        // op itself keeps the operation alive.
        _loads.erase(_loads.begin());
        op->_failed = !ActivateScene(op->sceneName);
        op->_progress = 1.0f;
        op->_done = true;
    }
}

bool EngineState::ActivateScene(const std::string& name)
{
    // Copied, so the running builder stays intact even if it registers its own name again.
    std::function<void()> builder = _builders.at(name);
    // The new scene's objects sleep in a scene of their own while the builder
    // runs; the old scene goes only once the build is complete.
    auto next = std::make_unique<Scene>(name);
    _buildingScene = next.get();
    _building = true;
    bool built = false;
    std::string failure;
    try {
        builder();
        built = true;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "an unknown exception";
    }
    _building = false;
    _buildingScene = nullptr;
    if (!built) {
        DestroyRoots(*next);
        Log::Error("Building scene '" + name + "' failed: " + failure + "; scene '" + _active->name()
                   + "' stays active");
        return false;
    }
    // The old scene is destroyed while it is still the active one. The new scene takes its place
    // before it is woken, so its first hooks already find it active.
    DestroyRoots(*_active);
    _active = std::move(next);
    Log::Info("Scene '" + name + "' is active");
    std::vector<Ref<GameObject>> roots;
    roots.reserve(_active->_roots.size());
    _active->_roots.ForEach([&](GameObject* root) { roots.emplace_back(root); });
    for (const Ref<GameObject>& ref : roots)
        if (GameObject* root = ref.get(); root && root->_rootScene == _active.get())
            HierarchyActivated(root);
    return true;
}

void EngineState::MakePersistent(GameObject* go)
{
    // The whole hierarchy moves, whichever of its objects was passed. A root without a scene is
    // left alone, since it is owned by whoever made it.
    GameObject* root = go->transform()->root()->gameObject();
    if (root->_rootScene == _persistent.get() || !root->_rootScene)
        return;
    std::unique_ptr<GameObject> owned = TakeOut(root);
    root->_rootScene = _persistent.get();
    _persistent->_roots.PushBack(std::move(owned));
}

// Walks the active scene, then the persistent one, parents before children. A false from the
// visitor ends the entire walk through the shared go flag. An object skipped as inactive or marked
// for destruction hides everything below it too.
void EngineState::VisitObjects(const std::function<bool(GameObject*)>& visitor, bool includeInactive)
{
    bool go = true;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        if (!go || g->destroyRequested())
            return;
        if (!includeInactive && !g->activeSelf())
            return;
        if (!visitor(g)) {
            go = false;
            return;
        }
        Transform* t = g->transform();
        for (int i = 0; go && i < t->childCount(); ++i)
            walk(t->GetChild(i)->gameObject());
    };
    for (Scene* scene : {_active.get(), _persistent.get()})
        for (GameObject* root : scene->GetRootGameObjects())
            walk(root);
}

// ---- the frame -----------------------------------------------------------

void EngineState::BeginFrame() { _inFrame = true; }

void EngineState::RunStarts()
{
    // The size is read each round, so components queued by a Start hook get their own Start in
    // this same pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i];
        if (!c)
            continue;
        // Cleared even if Start is not run now: a component that is disabled at this moment can
        // then be queued again when it is next enabled.
        c->_startQueued = false;
        c->_startSlot = -1;
        _startQueue[i] = nullptr;
        if (!c->_started && c->isActiveAndEnabled()) {
            c->_started = true;
            CallHook(c, &Component::Start, "Start");
        }
    }
    _startQueue.clear();
}

void EngineState::RunUpdates()
{
    // The count is fixed up front, so behaviours registered during the loop are left out of it.
    // The _started test holds back those whose Start has not run yet.
    const std::size_t n = _updatables.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _updatables[i];
        if (c && c->_started && c->_enableCalled)
            CallHook(c, &Component::Update, "Update");
    }
}

void EngineState::RunRoutines() { _scheduler.RunDue(); }

void EngineState::RunLateUpdates()
{
    // Counted anew, so a behaviour that had already started and was switched on again during
    // Update gets its LateUpdate in this frame.
    const std::size_t n = _updatables.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _updatables[i];
        if (c && c->_started && c->_enableCalled)
            CallHook(c, &Component::LateUpdate, "LateUpdate");
    }
}

void EngineState::RunEndOfFrame()
{
    _inEndOfFrame = true;
    _scheduler.RunEndOfFrame();
    _inEndOfFrame = false;
}

void EngineState::EndFrame()
{
    // Destruction comes first, so the slots it blanks are removed by the compaction below.
    ProcessDestroyQueue(false);
    if (_updatablesDirty) {
        std::erase(_updatables, nullptr);
        for (std::size_t i = 0; i < _updatables.size(); ++i)
            _updatables[i]->_updateSlot = static_cast<long>(i);
        _updatablesDirty = false;
    }
    _inFrame = false;
    if (!_pendingImmediateLoad.empty()) {
        // Taken out before activation, so a scene that the builder asks for is stored afresh and
        // loaded at the next EndFrame.
        std::string name = std::move(_pendingImmediateLoad);
        _pendingImmediateLoad.clear();
        ActivateScene(name);
    }
}
