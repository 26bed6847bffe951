/*
 * Destroys objects, whole scenes and the event system while the pointer rests on them or while one
 * of their handlers is running. It checks that no handler hears an event once its object's
 * destruction has been requested, and that the objects left over still get theirs. Build sets up a
 * fresh runtime with a few watched boxes, a test acts on them, and Wander then sends the pointer
 * over the places again. The watchers write to two global logs, which Build empties; tests clear
 * the main log once more before comparing an exact sequence.
 */
#include "engine/scene/Destroy.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventInterfaces.h"
#include "tests/engine/ui/UiFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Every event a Watcher hears, in order, as object name and event, such as "item:click".
std::vector<std::string> g_log;
// Events that reached an object after its destruction had been asked for.
std::vector<std::string> g_late;

// Logs "<name>:<event>" and runs the hook set for that event. A hook may
// destroy this very component, so nothing here touches it after the hook.
class Watcher : public UIBehaviour,
                public IPointerEnterHandler,
                public IPointerExitHandler,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IPointerClickHandler {
public:
    std::function<void(Watcher&)> onEnter, onExit, onClick;

    void OnPointerEnter(PointerEventData&) override { Note("enter", onEnter); }
    void OnPointerExit(PointerEventData&) override { Note("exit", onExit); }
    void OnPointerDown(PointerEventData&) override { Note("down", {}); }
    void OnPointerUp(PointerEventData&) override { Note("up", {}); }
    void OnPointerClick(PointerEventData&) override { Note("click", onClick); }

private:
    void Note(const char* what, const std::function<void(Watcher&)>& hook)
    {
        // Built before the hook runs, while the object and its name are certain to exist.
        const std::string entry = gameObject()->name + ":" + what;
        g_log.push_back(entry);
        // Checked before the hook, so a destroy requested by the hook itself does not count as
        // late. Only an event that arrives after an earlier request does.
        if (destroyRequested() || gameObject()->destroyRequested())
            g_late.push_back(entry);
        if (hook) {
            std::function<void(Watcher&)> run = hook; // the hook may free this component
            run(*this);
        }
    }
};

// Keeps a copy of the event data of the last press or release.
class Keeper : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    // A copy by value, so it outlasts the event. The object references inside it must go null by
    // themselves when their objects are destroyed.
    PointerEventData kept;
    void OnPointerDown(PointerEventData& d) override { kept = d; }
    // Overwrites the data of the press, so after a full click the copy comes from the release.
    void OnPointerUp(PointerEventData& d) override { kept = d; }
};

// The objects of one case: a panel with an item inside it, and a survivor
// elsewhere that must keep getting events whatever happened to the others.
struct Board {
    Ref<EventSystem> eventSystem;
    // These go null when their objects are destroyed, which is how the tests tell what survived.
    Ref<GameObject> panel, item, survivor;
    // Plain pointers that do not go null, and Rebind leaves them as they were when it finds no
    // such object. Use them only while the matching Ref is set.
    Watcher* itemWatcher = nullptr;
    Watcher* panelWatcher = nullptr;
};

// The item covers 100 to 200 both ways inside the panel, which covers 0 to 400, so the second
// point hits the panel without touching the item. The survivor starts at 600 across, clear of
// both.
const Vector2 kOverItem{150, 150};
const Vector2 kOverPanel{50, 50};
const Vector2 kOverSurvivor{700, 100};
const Vector2 kOverNothing{1500, 1000};

class EventSystemLifetimeTest : public UiTest {
protected:
    // A fresh runtime whose event system lives across scene changes and whose
    // canvas is built by scene "A"; the pointer rests over the item.
    Board Build()
    {
        // Comes before the logs are cleared, so anything logged while the previous board goes away
        // is dropped.
        FrameLoop::Reset();
        g_log.clear();
        g_late.clear();
        Screen::SetSize(1920, 1080);
        Board b;
        b.eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        // Scene A is loaded further down. Without this the load would take the event system away
        // with the scene it was created in.
        DontDestroyOnLoad(b.eventSystem->gameObject());
        SceneManager::RegisterScene("A", [] {
            GameObject* canvasGo = GameObject::Create("Canvas");
            RectTransform::Get(canvasGo);
            canvasGo->AddComponent<Canvas>();
            Image* panel = ImageBox("panel", canvasGo->transform(), 0, 0, 400, 400);
            panel->gameObject()->AddComponent<Watcher>();
            ImageBox("item", panel->transform(), 100, 100, 100, 100)->gameObject()->AddComponent<Watcher>();
            ImageBox("survivor", canvasGo->transform(), 600, 0, 200, 200)->gameObject()->AddComponent<Watcher>();
        });
        SceneManager::RegisterScene("B", [] {
            GameObject* canvasGo = GameObject::Create("Canvas");
            RectTransform::Get(canvasGo);
            canvasGo->AddComponent<Canvas>();
            // Same name and same place as in scene A, so the closing check on the survivor works
            // whichever scene is active.
            ImageBox("survivor", canvasGo->transform(), 600, 0, 200, 200)->gameObject()->AddComponent<Watcher>();
        });
        SceneManager::LoadScene("A");
        Rebind(b);
        // The item has already been entered when a case starts. A case that needs a new enter
        // event must first move the pointer away.
        MoveTo(kOverItem);
        return b;
    }

    // Finds the case's objects in the active scene.
    static void Rebind(Board& b)
    {
        // Cleared first, so an object that the active scene does not have reads as null rather
        // than keeping its old value.
        b.panel = b.item = b.survivor = nullptr;
        for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects()) {
            if (Transform* t = root->transform()->Find("panel")) {
                b.panel = t->gameObject();
                b.panelWatcher = t->gameObject()->GetComponent<Watcher>();
            }
            if (Transform* t = root->transform()->Find("panel/item")) {
                b.item = t->gameObject();
                b.itemWatcher = t->gameObject()->GetComponent<Watcher>();
            }
            if (Transform* t = root->transform()->Find("survivor"))
                b.survivor = t->gameObject();
        }
    }

    // The pointer wanders over every place, pressing and releasing on the way.
    void Wander()
    {
        for (Vector2 p : {kOverItem, kOverPanel, kOverItem}) {
            MoveTo(p);
            ClickAt(p);
        }
        Press(kOverItem);
        MoveTo(kOverSurvivor); // a press dragged off its object
        Release(kOverSurvivor);
        // Ends away from every box, so the next move onto the survivor starts with a clean enter
        // event.
        MoveTo(kOverNothing);
    }
};

TEST_F(EventSystemLifetimeTest, NoEventReachesAnObjectDestroyedUnderThePointer)
{
    struct Case {
        const char* what;
        std::function<void(Board&)> act; // from the pointer resting over the item
        bool itemSurvives;
    };
    const std::vector<Case> cases = {
        {"hovered object destroyed", [this](Board& b) {
             Destroy(b.item);
             Frame();
         }, false},
        {"hovered object destroyed at once", [](Board& b) { DestroyImmediate(b.item.get()); }, false},
        {"parent of the hovered object destroyed", [this](Board& b) {
             Destroy(b.panel);
             Frame();
         }, false},
        {"parent of the hovered object destroyed at once", [](Board& b) { DestroyImmediate(b.panel.get()); },
         false},
        {"destroyed inside its own pointer-exit handler", [this](Board& b) {
             b.itemWatcher->onExit = [](Watcher& w) { Destroy(w.gameObject()); };
             MoveTo(kOverSurvivor);
         }, false},
        {"destroyed at once inside its own pointer-exit handler", [this](Board& b) {
             // Frees the watcher while its own exit handler is still on the call stack. Note gets
             // through this because it runs a copy of the hook and touches no member afterwards.
             b.itemWatcher->onExit = [](Watcher& w) { DestroyImmediate(w.gameObject()); };
             MoveTo(kOverSurvivor);
         }, false},
        {"parent destroyed at once inside the child's pointer-exit handler", [this](Board& b) {
             Ref<GameObject> panel = b.panel;
             b.itemWatcher->onExit = [panel](Watcher&) { DestroyImmediate(panel.get()); };
             MoveTo(kOverSurvivor);
         }, false},
        {"entered object destroyed at once inside its own pointer-enter handler", [this](Board& b) {
             // Build left the pointer on the item, so it has to leave before it can enter again.
             // The hook is set only after that move.
             MoveTo(kOverNothing);
             b.itemWatcher->onEnter = [](Watcher& w) { DestroyImmediate(w.gameObject()); };
             MoveTo(kOverItem);
         }, false},
        {"parent destroyed at once inside the child's pointer-enter handler", [this](Board& b) {
             MoveTo(kOverNothing);
             Ref<GameObject> panel = b.panel;
             b.itemWatcher->onEnter = [panel](Watcher&) { DestroyImmediate(panel.get()); };
             MoveTo(kOverItem);
         }, false},
        {"whole scene replaced at once while hovered", [](Board& b) {
             SceneManager::LoadScene("B");
             Rebind(b);
         }, false},
        {"whole scene replaced by a click", [this](Board& b) {
             b.itemWatcher->onClick = [](Watcher&) { SceneManager::LoadScene("B"); };
             ClickAt(kOverItem);
             // Looks in whichever scene is active now, so the load asked for by the click must
             // have taken effect by the time ClickAt returns.
             Rebind(b);
         }, false},
        {"event system switched off and on by a click, as a scene change does", [this](Board& b) {
             Ref<EventSystem> system = b.eventSystem;
             b.itemWatcher->onClick = [system](Watcher&) {
                 // The hook stays set, so the clicks Wander makes on the item switch the system
                 // off and on again too.
                 system->SetEnabled(false);
                 system->SetEnabled(true);
             };
             ClickAt(kOverItem);
         }, true},
        {"event system switched off by an exit handler", [this](Board& b) {
             Ref<EventSystem> system = b.eventSystem;
             b.itemWatcher->onExit = [system](Watcher& w) {
                 // Clears the hook so that it acts only once: later exits from the item, including
                 // any caused by switching the system off, find nothing to run. Overwriting it
                 // while it runs is fine because Note calls a copy.
                 w.onExit = nullptr;
                 system->SetEnabled(false);
                 system->SetEnabled(true);
             };
             MoveTo(kOverSurvivor);
         }, true},
    };
    for (const Case& c : cases) {
        Board b = Build();
        // Guards the cases, which use the plain itemWatcher pointer without checking it.
        ASSERT_TRUE(b.item) << c.what;
        c.act(b);
        Wander();
        EXPECT_EQ(g_late, std::vector<std::string>{}) << c.what;
        EXPECT_EQ(static_cast<bool>(b.item), c.itemSurvives) << c.what;
        // The pointer still works on what is left.
        ASSERT_TRUE(b.survivor) << c.what;
        g_log.clear();
        MoveTo(kOverSurvivor);
        ClickAt(kOverSurvivor);
        MoveTo(kOverNothing);
        // The pointer starts over nothing, so a full visit to the survivor gives exactly these
        // five events. A missing or repeated one would mean that the earlier destruction left
        // stale hover or press state behind.
        EXPECT_EQ(g_log, (std::vector<std::string>{"survivor:enter", "survivor:down", "survivor:up",
                                                   "survivor:click", "survivor:exit"}))
            << c.what;
    }
}

TEST_F(EventSystemLifetimeTest, EventDataKeptByAHandlerForgetsDestroyedObjects)
{
    Board b = Build();
    Keeper* keeper = b.item->AddComponent<Keeper>();
    ClickAt(kOverItem);
    ASSERT_EQ(keeper->kept.pointerEnter.get(), b.item.get());
    ASSERT_EQ(keeper->kept.pointerPress.get(), b.item.get());
    // Copied out before the destroy, because the keeper sits on the item and is freed together
    // with the panel.
    PointerEventData kept = keeper->kept;
    DestroyImmediate(b.panel.get());
    EXPECT_EQ(kept.pointerEnter.get(), nullptr);
    EXPECT_EQ(kept.pointerPress.get(), nullptr);
    Wander();
    EXPECT_EQ(g_late, std::vector<std::string>{});
}

TEST_F(EventSystemLifetimeTest, AHandlerThatDestroysItsObjectStopsTheOtherHandlersOfThatEvent)
{
    Board b = Build();
    // Added after Build had looked up itemWatcher, which therefore still points to the first
    // watcher. This second one has no hook and would only log.
    b.item->AddComponent<Watcher>();
    b.itemWatcher->onClick = [](Watcher& w) { DestroyImmediate(w.gameObject()); };
    ClickAt(kOverItem);
    // The first watcher's click destroyed the object: the second one heard nothing of it.
    const std::vector<std::string> clicks = [] {
        std::vector<std::string> out;
        for (const std::string& e : g_log)
            if (e == "item:click")
                out.push_back(e);
        return out;
    }();
    // Both watchers would log the same "item:click" entry, so a count of 2 would mean that the
    // second one was still called.
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(b.item);
    Wander();
    EXPECT_EQ(g_late, std::vector<std::string>{});
}

TEST_F(EventSystemLifetimeTest, AnEventSystemDestroyedByAClickRoutesNothingMore)
{
    Board b = Build();
    Ref<EventSystem> system = b.eventSystem;
    // Destroys the object that is delivering this very click, so the dispatch has to stop without
    // going back to the event system.
    b.itemWatcher->onClick = [system](Watcher&) { DestroyImmediate(system->gameObject()); };
    ClickAt(kOverItem);
    EXPECT_FALSE(b.eventSystem);
    g_log.clear();
    Wander();
    // With no event system left, the whole tour of moves and clicks must reach nobody, not even
    // the boxes that are still there.
    EXPECT_EQ(g_log, std::vector<std::string>{});
    // A new event system takes over.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    MoveTo(kOverSurvivor);
    ClickAt(kOverSurvivor);
    // There is no exit entry because the pointer is still on the survivor when the log is
    // compared.
    EXPECT_EQ(g_log, (std::vector<std::string>{"survivor:enter", "survivor:down", "survivor:up", "survivor:click"}));
}

} // namespace
