/*
 * Checks that the availability check moves the session state from unasked through checking to
 * unsupported, with a coroutine waiting on the answer. The state is shared by the whole runtime,
 * so the order of the steps matters: it outlives a session's Reset and goes back only with
 * FrameLoop::Reset.
 */
#include "engine/ar/ARSession.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

namespace {

class Waiter : public Behaviour {
public:
    bool resumed = false;
    ARSessionState seen = ARSessionState::NONE;
    Routine Check()
    {
        co_await ARSession::CheckAvailability();
        resumed = true;
        // Recorded at the moment of resuming, so the test learns what a waiting caller sees.
        seen = ARSession::state();
    }
};

using ARSessionTest = EngineTest;

TEST_F(ARSessionTest, TheAvailabilityCheckAnswersUnsupportedOnTheNextFrame)
{
    EXPECT_EQ(ARSession::state(), ARSessionState::NONE);
    Waiter* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    waiter->StartCoroutine(waiter->Check());
    EXPECT_FALSE(waiter->resumed);
    EXPECT_EQ(ARSession::state(), ARSessionState::CHECKING_AVAILABILITY);
    EXPECT_EQ(ARSession::CheckAvailability(), ARSession::CheckAvailability()); // one check
    Frames(2);
    EXPECT_TRUE(waiter->resumed);
    EXPECT_EQ(waiter->seen, ARSessionState::UNSUPPORTED);

    // A reset session keeps the answer; a fresh runtime starts unasked.
    GameObject::Create("Session")->AddComponent<ARSession>()->Reset();
    EXPECT_EQ(ARSession::state(), ARSessionState::UNSUPPORTED);
    FrameLoop::Reset();
    EXPECT_EQ(ARSession::state(), ARSessionState::NONE);
}

} // namespace
