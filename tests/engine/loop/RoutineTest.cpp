/*
 * Checks when coroutines start, resume and end. Marks carry the frame number, as in "start@0", so
 * a comparison of the list proves both the order and the frame of each step. Routines are started
 * on a Host component, advance only through Frame and Frames, and end by finishing, by throwing or
 * through their owner. Frame 0 is the time before the first Frame call, when StartCoroutine runs
 * the first part of a routine.
 */
#include "engine/core/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace {

// An empty component, needed because a coroutine is started on a behaviour and belongs to it.
class Host : public Behaviour {};

using Steps = std::vector<std::string>;

class RoutineTest : public EngineTest {
protected:
    Host* host = nullptr;
    Steps steps;
    void SetUp() override
    {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    void Mark(const std::string& s) { steps.push_back(s + "@" + std::to_string(Time::frameCount())); }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndWaitsFollowTheVirtualClock)
{
    auto routine = [this]() -> Routine {
        Mark("start");
        co_await WaitForSeconds(1.0f);
        Mark("after 1s");
        co_await NextFrame();
        Mark("next frame");
        co_await WaitForSeconds(0.005f);
        Mark("after 0.005s");
    };
    host->StartCoroutine(routine());
    EXPECT_EQ(steps, (Steps{"start@0"}));
    Frames(12); // 0.1 s frames
    // At 0.1 s a frame, one second is over in frame 10. The wait of 0.005 s is shorter than a
    // frame but still costs one, hence 12 and not 11.
    EXPECT_EQ(steps, (Steps{"start@0", "after 1s@10", "next frame@11", "after 0.005s@12"}));
}

TEST_F(RoutineTest, WaitUntilAndOperationsAreCheckedInLaterFrames)
{
    // Already true when the routine starts, yet the mark comes at frame 1: the condition is not
    // tried in the step that begins the wait.
    bool flag = true;
    struct Op : AsyncOperation {
        bool done = false;
        bool isDone() const override { return done; }
    } op;
    auto routine = [&]() -> Routine {
        co_await WaitUntil([&] { return flag; });
        Mark("flag");
        co_await op;
        Mark("op");
    };
    host->StartCoroutine(routine());
    Frame();
    EXPECT_EQ(steps, (Steps{"flag@1"}));
    Frames(3);
    // Frames 2 to 4 pass with the operation unfinished, so the routine can go on in frame 5 at the
    // earliest.
    op.done = true;
    Frame();
    EXPECT_EQ(steps, (Steps{"flag@1", "op@5"}));
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrameAfterLateUpdate)
{
    auto routine = [this]() -> Routine {
        co_await EndOfFrame();
        Mark("end");
        // This wait begins at the end of frame 1 and must not be served by that same pass, so it
        // resumes in frame 2.
        co_await EndOfFrame();
        Mark("end again");
    };
    host->StartCoroutine(routine());
    Frame();
    EXPECT_EQ(steps, (Steps{"end@1"}));
    Frame();
    EXPECT_EQ(steps, (Steps{"end@1", "end again@2"}));
}

TEST_F(RoutineTest, NestedRoutineRunsInsideItsParent)
{
    auto child = [this]() -> Routine {
        Mark("child");
        co_await NextFrame();
        Mark("child done");
    };
    auto parent = [&]() -> Routine {
        Mark("parent");
        co_await child();
        Mark("parent done");
    };
    host->StartCoroutine(parent());
    Frames(2);
    // Nesting costs no frames: the child starts in the parent's step, and the parent goes on in
    // the frame in which the child ends.
    EXPECT_EQ(steps, (Steps{"parent@0", "child@0", "child done@1", "parent done@1"}));
}

TEST_F(RoutineTest, OwnerDeactivationDestructionAndStopAllEndRoutines)
{
    // The name is taken by value, so the coroutine keeps its own copy. A reference would dangle
    // after the temporary string made from "tick" is gone.
    auto forever = [this](std::string name) -> Routine {
        for (;;) {
            co_await NextFrame();
            Mark(name);
        }
    };
    struct Case {
        const char* what;
        std::function<void(Host*)> stop;
        bool runsAgainAfterReactivation;
    };
    std::vector<Case> cases = {
        {"deactivated", [](Host* h) { h->gameObject()->SetActive(false); }, false},
        {"StopAllCoroutines", [](Host* h) { h->StopAllCoroutines(); }, false},
        {"disabled behaviour keeps running", [](Host* h) { h->SetEnabled(false); }, true},
    };
    for (auto& c : cases) {
        // Reset destroys the existing objects, the fixture's host among them, so each case creates
        // a Host of its own.
        FrameLoop::Reset();
        steps.clear();
        Host* h = GameObject::Create("h")->AddComponent<Host>();
        RoutineHandle handle = h->StartCoroutine(forever("tick"));
        Frame();
        c.stop(h);
        Frame();
        // Reactivating must not revive a routine that was ended. For the cases that never
        // deactivated the object this changes nothing.
        h->gameObject()->SetActive(true);
        Frame();
        EXPECT_EQ(handle.running(), c.runsAgainAfterReactivation) << c.what;
        // Three frames run, with the stop after the first. A routine that survives ticks three
        // times, an ended one only once.
        EXPECT_EQ(steps.size(), c.runsAgainAfterReactivation ? 3u : 1u) << c.what;
    }
    FrameLoop::Reset();
    steps.clear();
    Host* h = GameObject::Create("h")->AddComponent<Host>();
    RoutineHandle handle = h->StartCoroutine(forever("tick"));
    Destroy(h->gameObject());
    Frames(3);
    // The handle is asked after its owner has been destroyed and has to give an answer even then.
    EXPECT_FALSE(handle.running());
    EXPECT_EQ(steps.size(), 1u); // the step of the frame whose end destroyed it
}

TEST_F(RoutineTest, ARoutineThatThrowsIsLoggedAndEnds)
{
    LogCapture log;
    auto bad = [this]() -> Routine {
        Mark("before");
        co_await NextFrame();
        throw std::runtime_error("broken step");
    };
    RoutineHandle handle = host->StartCoroutine(bad());
    // The throw comes in frame 1, inside Frame. The second frame shows that the exception did not
    // leave the loop.
    Frames(2);
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken step"));
}

TEST_F(RoutineTest, ARoutineMayStopItsOwnOwner)
{
    auto self = [this]() -> Routine {
        co_await NextFrame();
        // The routine ends its own owner while it is running. The current step still finishes, and
        // the next co_await is where it stops for good.
        host->gameObject()->SetActive(false);
        Mark("still finishing the step");
        co_await NextFrame();
        Mark("never");
    };
    host->StartCoroutine(self());
    Frames(3);
    EXPECT_EQ(steps, (Steps{"still finishing the step@1"}));
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines)
{
    LogCapture log;
    host->gameObject()->SetActive(false);
    auto r = [this]() -> Routine {
        Mark("ran");
        // Makes the lambda a coroutine; without a co_ keyword in its body it would be an ordinary
        // function.
        co_return;
    };
    RoutineHandle handle = host->StartCoroutine(r());
    EXPECT_FALSE(handle.running());
    // The first part of a routine normally runs at once, so an empty list shows that the start was
    // refused before any of it ran.
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

} // namespace
