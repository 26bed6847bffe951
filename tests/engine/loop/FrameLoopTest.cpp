/*
 * Checks the order in which a frame and a Reset run their parts. Registered steps, a Recorder
 * component and a coroutine all write names into one list through Mark, and each test compares
 * that list with the expected sequence. The fixture points the global list at its own vector for
 * the length of a test and removes the steps it registered. The last test instead looks at the
 * state of Input, Screen and Program before and after a Reset.
 */
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Program.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Steps = std::vector<std::string>;

// Set only while a test runs. Component callbacks and steps have no access to the fixture, so they
// reach its list through this pointer.
Steps* g_steps = nullptr;

void Mark(const std::string& step)
{
    if (g_steps)
        g_steps->push_back(step);
}

class Recorder : public Behaviour {
public:
    void Start() override { Mark("start"); }
    void Update() override { Mark("update"); }
    void LateUpdate() override { Mark("late update"); }
    void OnDestroy() override { Mark("destroy"); }
};

// Registers steps for one test and takes them out again afterwards, so that
// the process-wide registry holds only what the program's folders add.
class FrameLoopTest : public EngineTest {
protected:
    Steps steps;
    // Ids of ordinary and reset steps alike; a step that is registered without going through Add
    // must be pushed here too, or it stays for later tests.
    std::vector<int> added;

    void SetUp() override
    {
        EngineTest::SetUp();
        g_steps = &steps;
    }
    void TearDown() override
    {
        for (int id : added)
            FrameLoop::RemoveStep(id);
        // The pointer is cleared after the base teardown, so marks made during it still reach a
        // living vector. It must be cleared before the fixture and its vector go away.
        EngineTest::TearDown();
        g_steps = nullptr;
    }
    void Add(FrameStage stage, const std::string& name)
    {
        // The name is captured by value because the step runs long after this call has returned.
        added.push_back(FrameLoop::AddStep(stage, name, [name] { Mark(name); }));
    }
};

TEST_F(FrameLoopTest, RegisteredStepsRunAtTheirStageOfTheFrame)
{
    // Added out of frame order: the stage decides where a step runs; within
    // one stage, the order of adding.
    Add(FrameStage::CONTACTS, "contacts");
    Add(FrameStage::TRANSFERS, "transfers");
    Add(FrameStage::INPUT, "input");
    Add(FrameStage::TRANSFERS, "transfers 2");
    auto* recorder = GameObject::Create("recorder")->AddComponent<Recorder>();
    // A coroutine made from a lambda reads its captures through the lambda object, so that object
    // is kept in a named local that outlives the frame.
    auto routine = [&]() -> Routine {
        co_await NextFrame();
        Mark("routine");
    };
    recorder->StartCoroutine(routine());

    Frame();
    // Input comes before the components, and transfers and contacts come between Update and the
    // resumed routine, which in turn precedes LateUpdate.
    EXPECT_EQ(steps, (Steps{"input", "start", "update", "transfers", "transfers 2", "contacts", "routine",
                            "late update"}));
}

TEST_F(FrameLoopTest, AThrowingStepIsLoggedByNameAndTheFrameGoesOn)
{
    LogCapture log;
    added.push_back(FrameLoop::AddStep(FrameStage::TRANSFERS, "failing transfer",
                                       [] { throw std::runtime_error("connection pool gone"); }));
    Add(FrameStage::TRANSFERS, "next transfer");
    GameObject::Create("recorder")->AddComponent<Recorder>();

    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Frame step 'failing transfer' failed: connection pool gone"));
    // The failing step marks nothing, yet the next step of the same stage and the rest of the
    // frame still run.
    EXPECT_EQ(steps, (Steps{"start", "update", "next transfer", "late update"}));
}

TEST_F(FrameLoopTest, StepsOutliveResetUntilRemoved)
{
    Add(FrameStage::INPUT, "kept");
    Add(FrameStage::INPUT, "removed");
    FrameLoop::Reset();
    // The last id added belongs to "removed". TearDown passes the same id to RemoveStep a second
    // time.
    FrameLoop::RemoveStep(added.back());
    Frame();
    Frame();
    EXPECT_EQ(steps, (Steps{"kept", "kept"}));
}

TEST_F(FrameLoopTest, AStepAddedWhileItsStageRunsStartsInTheNextFrame)
{
    added.push_back(FrameLoop::AddStep(FrameStage::INPUT, "adder", [this] {
        Mark("adder");
        // While the first frame runs, the list holds only the id of "adder", so the second step is
        // added once. From then on the size is 2 and the condition fails.
        if (added.size() == 1)
            Add(FrameStage::INPUT, "late comer");
    }));
    Frame();
    Frame();
    EXPECT_EQ(steps, (Steps{"adder", "adder", "late comer"}));
}

TEST_F(FrameLoopTest, ResetStepsRunAfterTheObjectsAreDestroyed)
{
    added.push_back(FrameLoop::AddResetStep([] { Mark("reset step"); }));
    GameObject::Create("recorder")->AddComponent<Recorder>();
    Frame();
    // Drops the marks of the ordinary frame, so that only what Reset does is compared.
    steps.clear();
    FrameLoop::Reset();
    EXPECT_EQ(steps, (Steps{"destroy", "reset step"}));
}

// The folders above the loop register their own steps: a frame takes the
// input snapshot and Reset forgets the input, the screen and the program.
TEST_F(FrameLoopTest, InputScreenAndProgramTakePartThroughTheirRegisteredSteps)
{
    Input::feed().SetKey(KeyCode::A, true);
    // The feed alone changes nothing for readers; the key becomes visible when a frame takes its
    // snapshot.
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));

    // Every value set here differs from the one expected after Reset, so a part that is not reset
    // shows up.
    Screen::SetSize(640, 480);
    Screen::SetFullScreen(true);
    TouchScreenKeyboard::SetVisible(true);
    Program::SetMobilePlatform(true);
    Program::Quit(3);
    ASSERT_TRUE(Program::quitRequested());

    FrameLoop::Reset();
    // A key still held in the feed would come back with this snapshot, so the frame shows that the
    // feed was cleared as well.
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_FALSE(TouchScreenKeyboard::visible());
    EXPECT_FALSE(Program::isMobilePlatform());
    EXPECT_FALSE(Program::quitRequested());
    EXPECT_EQ(Program::exitCode(), 0);
}

} // namespace
