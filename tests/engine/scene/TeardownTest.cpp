/*
 * Tears game objects down by deferred and immediate destroys, scene loads, a runtime reset and the
 * release of a detached owner, and checks which hooks run, in what order and how often. Part
 * components write to a global call list and to per-tag counters as their hooks and destructors
 * run, and the tests compare those records with what they expect. The records outlive a single
 * test, so the fixture clears them in SetUp and the case table clears them again for each case. A
 * deferred Destroy shows its effect only once a frame has run, so the tests step a frame before
 * they check it.
 */
#include "engine/scene/Behaviour.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTest.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// One entry per hook call, tag first, such as "a.OnDisable", in the order the calls ran. Tests
// clear it after building their objects, so that what remains comes from the teardown alone.
std::vector<std::string> g_calls;
// How often each tag's hooks and destructor ran.
std::map<std::string, int> g_destroyed, g_disabled, g_freed;
// Refs read from inside a destructor that did not read as null.
std::vector<std::string> g_liveInDestructor;

// Records its hooks and its destructor under its tag. The counters are keyed by that tag, so tags
// must be distinct within a case: two parts sharing one would count to 2 and fail the check for
// exactly 1.
class Part : public Behaviour {
public:
    explicit Part(std::string t) : tag(std::move(t)) {}
    ~Part() override
    {
        // Members are destroyed only after this body ends, so the tag and both Refs can still be
        // read here.
        ++g_freed[tag];
        // Whatever this part's object and its parent are, their destruction
        // has begun: no Ref may hand them out any more.
        if (self)
            g_liveInDestructor.push_back(tag + " self");
        if (parent)
            g_liveInDestructor.push_back(tag + " parent");
    }
    std::string tag;
    // Filled in by Awake. The parent stays null for a root, so the parent check in the destructor
    // matters only for children.
    Ref<GameObject> self, parent;
    std::function<void(Part&)> onDestroy;

protected:
    // The parent is read once, here. Make hands it to Create before adding the Part, so the link
    // already exists by now; moving the object later would not update the Ref.
    void Awake() override
    {
        self = gameObject();
        if (Transform* p = transform()->parent())
            parent = p->gameObject();
    }
    void OnDisable() override
    {
        g_calls.push_back(tag + ".OnDisable");
        ++g_disabled[tag];
    }
    void OnDestroy() override
    {
        g_calls.push_back(tag + ".OnDestroy");
        ++g_destroyed[tag];
        // Runs after the entry is logged, so whatever the action tears down is listed after this
        // part's own OnDestroy.
        if (onDestroy)
            onDestroy(*this);
    }
};

// The object's name and its Part's tag are the same string. Tests rely on this when they use a
// name as a key into the counters.
GameObject* Make(const std::string& tag, Transform* parent = nullptr)
{
    GameObject* go = GameObject::Create(tag, parent);
    go->AddComponent<Part>(tag);
    return go;
}

Part* PartOf(GameObject* go) { return go->GetComponent<Part>(); }

using Calls = std::vector<std::string>;

class TeardownTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Comes after the base set-up, so hooks that run during that set-up leave nothing in the
        // records.
        Clear();
    }
    static void Clear()
    {
        g_calls.clear();
        g_destroyed.clear();
        g_disabled.clear();
        g_freed.clear();
        g_liveInDestructor.clear();
    }
};

TEST_F(TeardownTest, EveryWayOfTearingDownRunsEachHookOnceInOrder)
{
    struct Case {
        const char* what;
        // Builds, tears down, and returns the tags that must be gone.
        std::function<std::vector<std::string>()> run;
        Calls expected; // empty: only counted, not compared
    };
    const std::vector<Case> cases = {
        {"scene replaced",
         [] {
             SceneManager::RegisterScene("Old", [] {
                 GameObject* a = Make("a");
                 Make("a1", a->transform());
                 Make("b");
             });
             SceneManager::RegisterScene("New", [] {});
             SceneManager::LoadScene("Old");
             g_calls.clear();
             // No frame is run between this load and the comparison of the calls, so the load
             // itself has to finish tearing the old scene down.
             SceneManager::LoadScene("New");
             return std::vector<std::string>{"a", "a1", "b"};
         },
         {"a.OnDisable", "a1.OnDisable", "a.OnDestroy", "a1.OnDestroy", "b.OnDisable", "b.OnDestroy"}},
        {"Destroy of a parent with many children",
         [] {
             GameObject* p = Make("p");
             std::vector<std::string> gone{"p"};
             // The tags run from c0 to c499, which makes 501 with the parent. The order is left to
             // a separate test; this case only asks that each hook ran once per tag.
             for (int i = 0; i < 500; ++i)
                 gone.push_back(Make("c" + std::to_string(i), p->transform())->name);
             g_calls.clear();
             Destroy(p);
             FrameLoop::RunFrame(0.1f);
             return gone;
         },
         {}},
        {"many Destroy calls in one frame, last first, some twice, some of a destroyed parent",
         [] {
             std::vector<GameObject*> roots;
             for (int i = 0; i < 300; ++i)
                 roots.push_back(Make("r" + std::to_string(i)));
             GameObject* child = Make("child", roots[0]->transform());
             g_calls.clear();
             std::vector<std::string> gone{"child"};
             for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
                 Destroy(*it);
                 Destroy(*it);
                 // Reading the name after two Destroy calls is valid because a deferred destroy
                 // leaves the object alive until the frame runs.
                 gone.push_back((*it)->name);
             }
             // By now the child is due to go twice over, through its parent roots[0] and through
             // this request. Its counters must still end at 1.
             Destroy(child);
             FrameLoop::RunFrame(0.1f);
             return gone;
         },
         {}},
        {"destroy during OnDestroy, deferred and at once",
         [] {
             GameObject* a = Make("a");
             GameObject* b = Make("b");
             GameObject* c = Make("c");
             GameObject* d = Make("d", a->transform());
             Ref<GameObject> refB = b, refC = c, refA = a;
             PartOf(a)->onDestroy = [refB, refC](Part&) {
                 // The deferred request waits until the tree of a is finished, so b comes last in
                 // the expected calls, though still within the same frame. The immediate destroy
                 // of c happens inside this hook, so its two entries land between a.OnDestroy and
                 // d.OnDestroy.
                 Destroy(refB);
                 DestroyImmediate(refC.get());
             };
             // Destroying its own parent from inside OnDestroy changes nothing.
             PartOf(d)->onDestroy = [refA](Part&) { DestroyImmediate(refA.get()); };
             g_calls.clear();
             Destroy(a);
             FrameLoop::RunFrame(0.1f);
             return std::vector<std::string>{"a", "b", "c", "d"};
         },
         {"a.OnDisable", "d.OnDisable", "a.OnDestroy", "c.OnDisable", "c.OnDestroy", "d.OnDestroy",
          "b.OnDisable", "b.OnDestroy"}},
        {"scene replaced while a root's OnDestroy destroys a later root at once",
         [] {
             SceneManager::RegisterScene("Old", [] {
                 GameObject* first = Make("first");
                 GameObject* second = Make("second");
                 Make("third");
                 Ref<GameObject> refSecond = second;
                 // Takes a root out of the scene while the scene's roots are being torn down. The
                 // third root must still get its turn, and the second must not get another.
                 PartOf(first)->onDestroy = [refSecond](Part&) { DestroyImmediate(refSecond.get()); };
             });
             SceneManager::RegisterScene("New", [] {});
             SceneManager::LoadScene("Old");
             g_calls.clear();
             SceneManager::LoadScene("New");
             return std::vector<std::string>{"first", "second", "third"};
         },
         {"first.OnDisable", "first.OnDestroy", "second.OnDisable", "second.OnDestroy", "third.OnDisable",
          "third.OnDestroy"}},
        {"runtime reset",
         [] {
             GameObject* a = Make("a");
             Make("a1", a->transform());
             DontDestroyOnLoad(Make("kept"));
             g_calls.clear();
             // DontDestroyOnLoad protects against scene loads, not against a reset: the kept
             // object goes too, after the objects of the scene.
             FrameLoop::Reset();
             return std::vector<std::string>{"a", "a1", "kept"};
         },
         {"a.OnDisable", "a1.OnDisable", "a.OnDestroy", "a1.OnDestroy", "kept.OnDisable", "kept.OnDestroy"}},
    };
    for (const Case& c : cases) {
        // Reset tears down whatever the previous case left alive, and those hooks write to the
        // records. Clear must therefore come after it.
        FrameLoop::Reset();
        Clear();
        std::vector<std::string> gone = c.run();
        if (!c.expected.empty()) {
            EXPECT_EQ(g_calls, c.expected) << c.what;
        }
        for (const std::string& tag : gone) {
            // Indexing the map adds a missing tag with the value 0, so a hook that never ran fails
            // this check just as one that ran twice does.
            EXPECT_EQ(g_disabled[tag], 1) << c.what << ": " << tag;
            EXPECT_EQ(g_destroyed[tag], 1) << c.what << ": " << tag;
            EXPECT_EQ(g_freed[tag], 1) << c.what << ": " << tag;
        }
        EXPECT_EQ(g_liveInDestructor, std::vector<std::string>{}) << c.what;
        // Nothing runs again in later frames.
        const std::size_t calls = g_calls.size();
        Frames(2);
        EXPECT_EQ(g_calls.size(), calls) << c.what;
    }
}

// Disabling goes through the whole tree before the first OnDestroy. With 50 children that gives 1
// + 50 disables followed by 1 + 50 destroys, 102 entries in all, with siblings in the order they
// were created.
TEST_F(TeardownTest, AParentsHooksRunBeforeItsChildrensInHierarchyOrder)
{
    GameObject* p = Make("p");
    Calls expected{"p.OnDisable"};
    std::vector<Ref<GameObject>> children;
    for (int i = 0; i < 50; ++i) {
        GameObject* c = Make("c" + std::to_string(i), p->transform());
        children.emplace_back(c);
        expected.push_back(c->name + ".OnDisable");
    }
    expected.push_back("p.OnDestroy");
    for (int i = 0; i < 50; ++i)
        expected.push_back("c" + std::to_string(i) + ".OnDestroy");
    g_calls.clear();
    Destroy(p);
    Frame();
    EXPECT_EQ(g_calls, expected);
    for (const Ref<GameObject>& c : children)
        EXPECT_FALSE(c);
}

TEST_F(TeardownTest, SiblingsKeepTheirOrderWhenSomeOfThemAreDestroyed)
{
    GameObject* p = GameObject::Create("p");
    std::vector<GameObject*> children;
    for (int i = 0; i < 10; ++i)
        children.push_back(GameObject::Create(std::to_string(i), p->transform()));
    // Covers the first child, two neighbours in the middle and the last one, so gaps open at both
    // ends and side by side.
    for (int i : {0, 3, 4, 9})
        Destroy(children[static_cast<std::size_t>(i)]);
    Frame();
    // Index 6 refers to the test's own vector, which keeps its original numbering. The frame left
    // 1, 2, 5, 6, 7, 8 under the parent, and this takes out 6 with no further frame.
    DestroyImmediate(children[6]);
    std::vector<std::string> names;
    for (int i = 0; i < p->transform()->childCount(); ++i) {
        Transform* t = p->transform()->GetChild(i);
        EXPECT_EQ(t->GetSiblingIndex(), i);
        names.push_back(t->gameObject()->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "5", "7", "8"}));
    // Moving one still works on the closed-up list.
    children[8]->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0)->gameObject()->name, "8");
    EXPECT_EQ(children[8]->transform()->GetSiblingIndex(), 0);
    // The list is now 8, 1, 2, 5, 7, so the former fourth entry has moved down to the last index,
    // 4.
    EXPECT_EQ(children[7]->transform()->GetSiblingIndex(), 4);

    // The same for the roots of a scene.
    std::vector<GameObject*> roots;
    for (int i = 0; i < 5; ++i)
        roots.push_back(GameObject::Create("root" + std::to_string(i)));
    DestroyImmediate(roots[1]);
    DestroyImmediate(roots[3]);
    std::vector<std::string> rootNames;
    for (GameObject* r : SceneManager::GetActiveScene().GetRootGameObjects())
        rootNames.push_back(r->name);
    // The parent from the first half is itself a root and was created before the others, so it
    // leads the list and root4 ends up at index 3.
    EXPECT_EQ(rootNames, (std::vector<std::string>{"p", "root0", "root2", "root4"}));
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 4);
    EXPECT_EQ(roots[4]->transform()->GetSiblingIndex(), 3);
}

TEST_F(TeardownTest, ADetachedHierarchyReadsAsGoneAsSoonAsItsOwnerFreesIt)
{
    auto model = GameObject::CreateDetached("model");
    GameObject* part = GameObject::Create("part", model->transform());
    part->AddComponent<Part>("part");
    Ref<GameObject> refPart = part;
    // The smart pointer owns the detached tree, so letting go of it frees the child as well. No
    // frame runs before the checks.
    model.reset();
    EXPECT_FALSE(refPart);
    EXPECT_EQ(g_freed["part"], 1);
    EXPECT_EQ(g_liveInDestructor, std::vector<std::string>{});
}

TEST_F(TeardownTest, ARefToAFreedObjectStaysNullWhenLaterObjectsTakeItsPlace)
{
    GameObject* gone = Make("gone");
    Ref<GameObject> refGone = gone;
    Ref<Part> refGonePart = PartOf(gone);
    Destroy(gone);
    Frame();
    ASSERT_FALSE(refGone);
    // New objects reuse the memory and bookkeeping the freed ones had.
    std::vector<Ref<GameObject>> later;
    // Making many objects after the free makes it likely that one lands at the old address. A Ref
    // that compared nothing but addresses would then seem to come back to life.
    for (int i = 0; i < 50; ++i)
        later.emplace_back(Make("later" + std::to_string(i)));
    EXPECT_FALSE(refGone);
    EXPECT_FALSE(refGonePart);
    EXPECT_EQ(refGone.get(), nullptr);
    for (int i = 0; i < 50; ++i) {
        // Stops the test before the next line can dereference a null Ref.
        ASSERT_TRUE(later[static_cast<std::size_t>(i)]);
        EXPECT_EQ(later[static_cast<std::size_t>(i)]->name, "later" + std::to_string(i));
    }
}

// Far larger than a usual component because of its 4096-byte payload. The constructor fills it
// with 7, so reading the last byte later shows that the storage reaches the end of the array.
class Bulky : public Behaviour {
public:
    // Inside the initializer's parentheses the name means the parameter, outside them the member.
    // The body leaves the tag alone, because there the name would mean the moved-from parameter.
    explicit Bulky(std::string tag) : tag(std::move(tag)) { payload.fill(7); }
    ~Bulky() override { g_freed[tag]++; }
    std::string tag;
    std::array<unsigned char, 4096> payload{};

protected:
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// Asks for 64-byte alignment, more than ordinary allocation promises on common platforms. Storage
// for components must therefore follow the alignment of the type.
class alignas(64) Aligned : public Behaviour {
public:
    explicit Aligned(std::string tag) : tag(std::move(tag)) {}
    ~Aligned() override { g_freed[tag]++; }
    std::string tag;
    float lanes[16] = {};

protected:
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

TEST_F(TeardownTest, ComponentsOfAnySizeAndAlignmentAreMadeAndFreedLikeOthers)
{
    GameObject* go = Make("small");
    Bulky* bulky = go->AddComponent<Bulky>("bulky");
    Aligned* aligned = go->AddComponent<Aligned>("aligned");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
    EXPECT_EQ(bulky->payload[4095], 7);
    Ref<Bulky> refBulky = bulky;
    Ref<Aligned> refAligned = aligned;
    Frame();
    g_calls.clear();
    Destroy(go);
    Frame();
    EXPECT_FALSE(refBulky);
    EXPECT_FALSE(refAligned);
    // OnDestroy follows the order in which the components were added. There is one OnDisable entry
    // because Part is the only one of the three types that logs that hook.
    EXPECT_EQ(g_calls, (Calls{"small.OnDisable", "small.OnDestroy", "bulky.OnDestroy", "aligned.OnDestroy"}));
    EXPECT_EQ(g_freed["small"], 1);
    EXPECT_EQ(g_freed["bulky"], 1);
    EXPECT_EQ(g_freed["aligned"], 1);
}

} // namespace
