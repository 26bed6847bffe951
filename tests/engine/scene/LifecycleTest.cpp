/*
 * Pins down the order in which the engine calls a behaviour's hooks: on creation, through frames,
 * on activation changes and on destruction. Recorder writes each hook call as "tag.Hook" into one
 * global list, and a test compares that list with the exact sequence it expects. Take empties the
 * list as it reads it, so an expectation covers just the calls since the previous one. Callbacks
 * on Recorder let a test act from inside Awake or Update, where the engine is in the middle of its
 * own pass.
 */
#include "engine/scene/Behaviour.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Shared by the recorders of a test, so calls from different objects keep their relative order.
// SetUp empties it, since it outlives a single test.
std::vector<std::string> g_calls;

// The hook is logged before the callback runs, so calls that the callback causes appear after it
// in the list.
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string tag = "") : tag(std::move(tag)) {}
    std::string tag;
    std::function<void(Recorder&)> onAwake, onUpdate;

protected:
    void Awake() override
    {
        Log("Awake");
        if (onAwake)
            onAwake(*this);
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override
    {
        Log("Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook) { g_calls.push_back(tag + "." + hook); }
};

using Calls = std::vector<std::string>;

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        g_calls.clear();
    }
    // The exchange hands over the list and leaves an empty one. Called without using the result,
    // it discards the calls of the setup.
    Calls Take() { return std::exchange(g_calls, {}); }
};

TEST_F(LifecycleTest, HooksOfOneObjectRunInComponentOrder)
{
    GameObject* go = GameObject::Create("o");
    go->AddComponent<Recorder>("a");
    go->AddComponent<Recorder>("b");
    // Outside a scene build, AddComponent wakes and enables the behaviour before it returns, so a
    // is finished before b exists.
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    Frame();
    // Each phase runs over both behaviours before the next begins. Start belongs to the first
    // frame alone and is absent from the second.
    EXPECT_EQ(Take(), (Calls{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Calls{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, SceneObjectsWakeAfterTheBuildParentsFirst)
{
    SceneManager::RegisterScene("S", [] {
        GameObject* parent = GameObject::Create("p");
        GameObject* child = GameObject::Create("c", parent->transform());
        // The child's behaviour is added first on purpose: the expected order shows that waking
        // follows the hierarchy and not the order of creation. "built" comes before every hook,
        // and "second", added after it, waits its turn as well.
        child->AddComponent<Recorder>("child");
        parent->AddComponent<Recorder>("parent");
        g_calls.push_back("built");
        GameObject::Create("second")->AddComponent<Recorder>("second");
    });
    SceneManager::LoadScene("S");
    EXPECT_EQ(Take(), (Calls{"built", "parent.Awake", "parent.OnEnable", "child.Awake", "child.OnEnable",
                             "second.Awake", "second.OnEnable"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "S");
}

TEST_F(LifecycleTest, ActivationAndEnablingFollowTheHierarchy)
{
    struct Case {
        const char* what;
        std::function<void(GameObject* parent, GameObject* child, Recorder* r)> act;
        Calls expected;
    };
    // Each case starts with an active parent and an inactive child whose recorder has not woken. A
    // behaviour wakes when its object and the parents above it are active; whether it is enabled
    // decides only about OnEnable.
    const std::vector<Case> cases = {
        {"inactive child wakes with SetActive",
         [](GameObject*, GameObject* child, Recorder*) { child->SetActive(true); },
         {"r.Awake", "r.OnEnable"}},
        {"inactive parent keeps the child asleep",
         [](GameObject* parent, GameObject* child, Recorder*) {
             parent->SetActive(false);
             child->SetActive(true);
         },
         {}},
        {"parent activation wakes the active child",
         [](GameObject* parent, GameObject* child, Recorder*) {
             parent->SetActive(false);
             child->SetActive(true);
             parent->SetActive(true);
         },
         {"r.Awake", "r.OnEnable"}},
        {"disabled behaviour still wakes but is not enabled",
         [](GameObject*, GameObject* child, Recorder* r) {
             r->SetEnabled(false);
             child->SetActive(true);
         },
         {"r.Awake"}},
        {"deactivating runs OnDisable once",
         [](GameObject* parent, GameObject* child, Recorder*) {
             child->SetActive(true);
             parent->SetActive(false);
             parent->SetActive(false);
         },
         {"r.Awake", "r.OnEnable", "r.OnDisable"}},
    };
    for (const Case& c : cases) {
        // The reset gives each case an empty world. The list is cleared after it, so hooks
        // recorded during the reset don't count towards the case.
        FrameLoop::Reset();
        g_calls.clear();
        GameObject* parent = GameObject::Create("p");
        GameObject* child = GameObject::Create("c", parent->transform());
        // Has to come before AddComponent, which would otherwise wake the recorder at once.
        child->SetActive(false);
        Recorder* r = child->AddComponent<Recorder>("r");
        c.act(parent, child, r);
        EXPECT_EQ(Take(), c.expected) << c.what;
    }
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdateEvenAfterReenabling)
{
    Recorder* r = GameObject::Create("o")->AddComponent<Recorder>("r");
    Frame();
    // Off and on between two frames gives one OnDisable and one OnEnable, but no second Awake or
    // Start.
    r->SetEnabled(false);
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (Calls{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate", "r.OnDisable",
                             "r.OnEnable", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ABehaviourOutOfTheUpdatesStaysEnabledAndComesBackWhenAsked)
{
    GameObject* o = GameObject::Create("o");
    Recorder* r = o->AddComponent<Recorder>("r");
    // Leaving the updates does not hold back Start, which still runs in the first frame.
    r->SetReceivesUpdates(false);
    Frame();
    EXPECT_EQ(Take(), (Calls{"r.Awake", "r.OnEnable", "r.Start"}));
    EXPECT_TRUE(r->isActiveAndEnabled());

    r->SetReceivesUpdates(true);
    Frame();
    EXPECT_EQ(Take(), (Calls{"r.Update", "r.LateUpdate"}));

    // Left out from inside its own Update: this frame's LateUpdate goes too.
    r->onUpdate = [](Recorder& self) { self.SetReceivesUpdates(false); };
    Frame();
    // The second frame adds nothing: after the one Update the behaviour has left both passes.
    Frame();
    EXPECT_EQ(Take(), (Calls{"r.Update"}));

    // Switching it on while the object is inactive waits for the activation;
    // a disabled round trip keeps the choice.
    o->SetActive(false);
    // The callback must go first, or the next Update would take the behaviour out again.
    r->onUpdate = nullptr;
    r->SetReceivesUpdates(true);
    Frame();
    o->SetActive(true);
    Frame();
    r->SetReceivesUpdates(false);
    r->SetEnabled(false);
    r->SetEnabled(true);
    Frame();
    // The frame spent inactive leaves no trace. Activation brings OnEnable and one full frame; the
    // last disable and enable bring their two hooks, and the frame after them stays silent because
    // updates were switched off before.
    EXPECT_EQ(Take(), (Calls{"r.OnDisable", "r.OnEnable", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnEnable"}));
}

TEST_F(LifecycleTest, ACopyKeepsItsOriginalOutOfTheUpdates)
{
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>("r")->SetReceivesUpdates(false);
    Recorder* copy = Instantiate(o)->GetComponent<Recorder>();
    Frame();
    EXPECT_FALSE(copy->receivesUpdates());
    // The original woke before it was copied, so its pair of hooks comes first. Both start in the
    // same frame, and neither is updated.
    EXPECT_EQ(Take(), (Calls{"r.Awake", "r.OnEnable", "r.Awake", "r.OnEnable", "r.Start", "r.Start"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame)
{
    Recorder* r = GameObject::Create("o")->AddComponent<Recorder>("first");
    r->onUpdate = [](Recorder& self) {
        // Clearing the callback limits this to one new component; otherwise the second frame would
        // add another.
        self.onUpdate = nullptr;
        self.gameObject()->AddComponent<Recorder>("late");
    };
    Frame();
    Frame();
    // "late" wakes inside the Update of "first" but sits out the rest of that frame, LateUpdate
    // included. In the second frame its Start comes before any Update.
    EXPECT_EQ(Take(), (Calls{"first.Awake", "first.OnEnable", "first.Start", "first.Update", "late.Awake",
                             "late.OnEnable", "first.LateUpdate", "late.Start", "first.Update", "late.Update",
                             "first.LateUpdate", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame)
{
    GameObject* go = GameObject::Create("o");
    GameObject* child = GameObject::Create("c", go->transform());
    Recorder* r = child->AddComponent<Recorder>("r");
    Ref<GameObject> refObject = go;
    Ref<Recorder> refChild = r;
    Take();
    // The checks sit in the callback because this state exists only between the request and the
    // end of the frame.
    r->onUpdate = [go](Recorder& self) {
        Destroy(go);
        // Still there until the frame ends, but read as going: the object,
        // its child and the child's parts, which lookups no longer find.
        EXPECT_TRUE(self.gameObject() != nullptr);
        EXPECT_TRUE(go->destroyRequested());
        EXPECT_TRUE(self.gameObject()->destroyRequested());
        EXPECT_TRUE(self.destroyRequested());
        EXPECT_TRUE(self.transform()->destroyRequested());
        EXPECT_EQ(self.gameObject()->GetComponent<Recorder>(), nullptr);
    };
    Frame();
    EXPECT_FALSE(refObject);
    EXPECT_FALSE(refChild);
    // The destroyed behaviour still gets the LateUpdate of the running frame; OnDisable and
    // OnDestroy follow at its end.
    EXPECT_EQ(Take(), (Calls{"r.Start", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForFrameTime)
{
    GameObject* go = GameObject::Create("o");
    Recorder* r = go->AddComponent<Recorder>("r");
    Ref<GameObject> ref = go;
    Destroy(go, 0.25f);
    // A frame lasts 0.1 s here: two frames reach 0.2 and stay below the delay of 0.25, the third
    // reaches 0.3 and the object goes.
    Frames(2); // 0.2 s
    EXPECT_TRUE(ref);
    // Nothing reads as going before its time.
    EXPECT_FALSE(go->destroyRequested());
    EXPECT_FALSE(r->destroyRequested());
    EXPECT_EQ(go->GetComponent<Recorder>(), r);
    Frame();
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyImmediateAndComponentDestroy)
{
    GameObject* go = GameObject::Create("o");
    Recorder* a = go->AddComponent<Recorder>("a");
    go->AddComponent<Recorder>("b");
    Take();
    Ref<Recorder> refA = a;
    // Outside a frame the request is deferred too, so the reference holds until the next Frame.
    // Only the component goes; its object and b stay.
    Destroy(a);
    EXPECT_TRUE(refA);
    Frame();
    EXPECT_FALSE(refA);
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
    Take();
    Ref<GameObject> refGo = go;
    // No frame passes between this call and the check: the object is gone when the call returns.
    DestroyImmediate(go);
    EXPECT_FALSE(refGo);
    EXPECT_EQ(Take(), (Calls{"b.OnDisable", "b.OnDestroy"}));
}

TEST_F(LifecycleTest, ObjectDeactivatedInItsOwnAwakeRunsNoFurtherHooks)
{
    for (bool destroy : {false, true}) {
        FrameLoop::Reset();
        g_calls.clear();
        SceneManager::RegisterScene("S", [destroy] {
            GameObject* go = GameObject::Create("dup");
            Recorder* first = go->AddComponent<Recorder>("first");
            go->AddComponent<Recorder>("second");
            GameObject::Create("c", go->transform())->AddComponent<Recorder>("child");
            // Setting the callback after AddComponent is early enough, because inside a scene
            // build Awake waits until the builder has returned.
            first->onAwake = [destroy](Recorder& self) {
                if (destroy)
                    Destroy(self.gameObject());
                else
                    self.gameObject()->SetActive(false);
            };
        });
        SceneManager::LoadScene("S");
        Frame();
        // Neither way lets "first" reach OnEnable, nor "second" or "child" reach Awake. On
        // destruction only "first" gets OnDestroy, since it alone had woken, and there is no
        // OnDisable because it was never enabled.
        Calls expected = destroy ? Calls{"first.Awake", "first.OnDestroy"} : Calls{"first.Awake"};
        EXPECT_EQ(Take(), expected) << (destroy ? "destroyed" : "deactivated");
    }
}

TEST_F(LifecycleTest, AnExceptionInOneUpdateDoesNotStopTheOthers)
{
    LogCapture log;
    Recorder* bad = GameObject::Create("bad")->AddComponent<Recorder>("bad");
    GameObject::Create("good")->AddComponent<Recorder>("good");
    // The exception costs the behaviour only the rest of that one call: it still gets LateUpdate
    // and is updated again in the next frame. Two frames therefore log two errors.
    bad->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    Take();
    Frames(2);
    EXPECT_EQ(Take(), (Calls{"bad.Start", "good.Start", "bad.Update", "good.Update", "bad.LateUpdate",
                             "good.LateUpdate", "bad.Update", "good.Update", "bad.LateUpdate", "good.LateUpdate"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Update on 'bad' failed: boom"));
}

} // namespace

namespace {

// Hides an object of its own when it is disabled (as a tab bar hides its
// panel when the bar goes).
class HidesOnDisable : public Behaviour {
public:
    Ref<GameObject> target;

protected:
    void OnDisable() override
    {
        if (target)
            target->SetActive(false);
    }
};

TEST_F(LifecycleTest, AChildHiddenWhileItsParentGoesIsDisabledToo)
{
    GameObject* root = GameObject::Create("Root");
    GameObject* bar = GameObject::Create("Bar", root->transform());
    GameObject* panel = GameObject::Create("Panel", root->transform());
    GameObject* inner = GameObject::Create("Inner", panel->transform());
    bar->AddComponent<HidesOnDisable>()->target = panel;
    panel->AddComponent<Recorder>("panel");
    inner->AddComponent<Recorder>("inner");
    Frame();
    Take();
    // Switching off the root disables the bar, whose OnDisable then switches off the panel while
    // the root's own change is still under way. Panel and inner must each get OnDisable once,
    // neither missed nor doubled.
    root->SetActive(false);
    EXPECT_EQ(Take(), (Calls {"panel.OnDisable", "inner.OnDisable"}));
    EXPECT_FALSE(panel->GetComponent<Recorder>()->isActiveAndEnabled());
    EXPECT_FALSE(inner->GetComponent<Recorder>()->isActiveAndEnabled());
    // Shown again with the panel: it wakes once, as any hidden object does.
    panel->SetActive(true);
    // The panel was switched off by itself, so both calls are needed: its own activation wakes
    // nothing while the root is inactive, and the hooks come when the root returns.
    root->SetActive(true);
    EXPECT_EQ(Take(), (Calls {"panel.OnEnable", "inner.OnEnable"}));
}

} // namespace
