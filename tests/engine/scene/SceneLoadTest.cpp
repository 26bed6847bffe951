/*
 * Covers how SceneManager replaces the active scene: at once, in the background, during a frame,
 * and when the scene is unknown or its builder throws. SetUp registers scenes A and B, each with
 * one Marker, and the markers record waking, disabling and destruction in a global list. From that
 * list the tests read that the old scene goes before the new one wakes, and that a failed load
 * touches neither. Objects given to DontDestroyOnLoad must outlast the changes.
 */
#include "engine/scene/Behaviour.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

// OnEnable is not recorded, so it is missing from the expected lists although the markers are
// enabled.
class Marker : public Behaviour {
public:
    explicit Marker(std::string t = "") : tag(std::move(t)) {}
    std::string tag;

protected:
    void OnDisable() override { g_events.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(tag + ".OnDestroy"); }
    void Awake() override { g_events.push_back(tag + ".Awake"); }
};

class SceneLoadTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        g_events.clear();
        SceneManager::RegisterScene("A", [] { GameObject::Create("a")->AddComponent<Marker>("a"); });
        SceneManager::RegisterScene("B", [] { GameObject::Create("b")->AddComponent<Marker>("b"); });
    }
};

TEST_F(SceneLoadTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed)
{
    SceneManager::LoadScene("A");
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Marker>("keeper");
    DontDestroyOnLoad(keeper);
    // Drops the Awake calls of A and the keeper, leaving only what the change of scene causes.
    g_events.clear();

    auto op = SceneManager::LoadSceneAsync("B");
    op->allowSceneActivation = false;
    std::vector<float> progress;
    // Six frames give the load time to reach its hold. Progress may pause there but must not fall
    // back.
    for (int i = 0; i < 6; ++i) {
        Frame();
        progress.push_back(op->progress());
    }
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i], progress[i - 1]);

    op->allowSceneActivation = true;
    // One frame after permission is enough to finish. The old scene is taken down before b wakes,
    // and the keeper leaves no event.
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "b.Awake"}));
    EXPECT_NE(FindObjectOfType<Marker>(), nullptr);
    EXPECT_TRUE(FindGameObject("keeper") != nullptr);
    EXPECT_TRUE(FindGameObject("a") == nullptr);
}

// A window scene prepares itself at the end of its first frame and expects
// every behaviour of the scene to have started by then.
TEST_F(SceneLoadTest, AScenesBehavioursStartBeforeTheEndOfItsFirstFrame)
{
    struct Label : Behaviour {
        bool started = false;
        void Start() override { started = true; }
    };
    struct Preparer : Behaviour {
        Ref<Label> label;
        bool labelStartedAtEndOfFrame = false;
        bool ran = false;
        // The coroutine starts in Awake, before any Start has run, and waits for the end of the
        // frame. By then the label's Start must have been called.
        void Awake() override { StartCoroutine(Prepare()); }
        Routine Prepare()
        {
            co_await EndOfFrame();
            ran = true;
            // An unset or vanished label counts as not started, so the test fails without
            // following an empty reference.
            labelStartedAtEndOfFrame = label && label->started;
        }
    };
    SceneManager::RegisterScene("Windows", [] {
        Label* label = GameObject::Create("label")->AddComponent<Label>();
        GameObject::Create("canvas")->AddComponent<Preparer>()->label = label;
    });
    SceneManager::LoadScene("A");
    auto op = SceneManager::LoadSceneAsync("Windows");
    while (!op->isDone())
        Frame();
    // Activation may use up the last frame of the loop, so one more makes sure that the new scene
    // has had a whole frame.
    Frame();
    Preparer* preparer = FindObjectOfType<Preparer>();
    ASSERT_NE(preparer, nullptr);
    EXPECT_TRUE(preparer->ran);
    EXPECT_TRUE(preparer->labelStartedAtEndOfFrame);
}

TEST_F(SceneLoadTest, PersistentRoutinesSurviveASceneChange)
{
    SceneManager::LoadScene("A");
    Marker* keeper = GameObject::Create("keeper")->AddComponent<Marker>();
    DontDestroyOnLoad(keeper->gameObject());
    int ticks = 0;
    // The coroutine reaches its captures through the lambda object, so that object needs a name
    // and has to live as long as the routine is resumed. A temporary lambda would be gone after
    // the first suspension.
    auto ticker = [&]() -> Routine {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    };
    keeper->StartCoroutine(ticker());
    SceneManager::LoadScene("B");
    Frames(3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(SceneLoadTest, LoadSceneDuringAFrameHappensAtItsEnd)
{
    SceneManager::LoadScene("A");
    Marker* m = FindObjectOfType<Marker>();
    struct Loader : Behaviour {
        void Update() override
        {
            SceneManager::LoadScene("B");
            // Read right after the request: the name must still be the old one, because the change
            // waits for the end of the frame.
            seenDuringFrame = SceneManager::GetActiveScene().name();
        }
        std::string seenDuringFrame;
    };
    GameObject* host = GameObject::Create("host");
    DontDestroyOnLoad(host);
    Loader* loader = host->AddComponent<Loader>();
    // Watches A's marker, so its removal can be checked without touching the raw pointer.
    Ref<Marker> ref = m;
    Frame();
    EXPECT_EQ(loader->seenDuringFrame, "A");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
    EXPECT_FALSE(ref);
}

TEST_F(SceneLoadTest, UnknownScenesAreReportedAndChangeNothing)
{
    LogCapture log;
    SceneManager::LoadScene("A");
    SceneManager::LoadScene("Nope");
    auto op = SceneManager::LoadSceneAsync("Nope");
    // No frame is needed: the operation comes back already finished and failed. Each of the two
    // calls logs one error.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// The new scene is built aside: a builder that throws leaves the active scene
// running as it was, and the objects it made so far are gone unwoken.
TEST_F(SceneLoadTest, ABuilderThatThrowsLeavesTheActiveSceneAsItWas)
{
    SceneManager::RegisterScene("Broken", [] {
        GameObject::Create("half")->AddComponent<Marker>("half");
        throw std::runtime_error("no floor model");
    });
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        // Starts each round from a fresh A, so the second does not depend on what the first left
        // behind.
        SceneManager::LoadScene("A");
        Ref<Marker> a = FindObjectOfType<Marker>();
        ASSERT_TRUE(a);
        g_events.clear();
        LogCapture log;
        if (background) {
            auto op = SceneManager::LoadSceneAsync("Broken");
            // The frame limit turns a load that never finishes into a failed check instead of a
            // hang.
            for (int i = 0; i < 10 && !op->isDone(); ++i)
                Frame();
            EXPECT_TRUE(op->isDone());
            EXPECT_TRUE(op->failed());
        } else {
            SceneManager::LoadScene("Broken");
        }
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isActiveAndEnabled());
        EXPECT_TRUE(g_events.empty()); // nothing of A went, nothing of the half-built scene woke
        EXPECT_EQ(FindGameObject("half"), nullptr);
        EXPECT_TRUE(FindGameObject("keeper") != nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no floor model"));
        EXPECT_FALSE(log.Contains(LogLevel::Info, "Scene 'Broken' is active"));
    }
    // A later load still works after the failures. The list was cleared in the last round, so it
    // holds exactly A going and B waking.
    SceneManager::LoadScene("B");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "b.Awake"}));
}

// A builder's own request for another scene waits until its build is over.
TEST_F(SceneLoadTest, ABuilderThatLoadsAnotherSceneGetsItAfterItsOwnBuild)
{
    SceneManager::RegisterScene("Hop", [] {
        GameObject::Create("hop")->AddComponent<Marker>("hop");
        SceneManager::LoadScene("B");
        GameObject::Create("hop2");
    });
    SceneManager::LoadScene("Hop");
    // LoadScene returns with Hop complete, including the object created after the inner request. B
    // replaces it in the next frame.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Hop");
    EXPECT_TRUE(FindGameObject("hop2") != nullptr);
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
    EXPECT_EQ(g_events, (std::vector<std::string>{"hop.Awake", "hop.OnDisable", "hop.OnDestroy", "b.Awake"}));
}

TEST_F(SceneLoadTest, FindSkipsInactiveObjectsUnlessAsked)
{
    GameObject* go = GameObject::Create("hidden");
    go->AddComponent<Marker>("m");
    go->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    // The argument true includes inactive objects in the search.
    EXPECT_NE(FindObjectOfType<Marker>(true), nullptr);
    go->SetActive(true);
    EXPECT_NE(FindObjectOfType<Marker>(), nullptr);
}

TEST_F(SceneLoadTest, ActiveSceneIsLogged)
{
    LogCapture log;
    SceneManager::LoadScene("A");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Scene 'A' is active"));
}

} // namespace
