/*
 * Checks that a transaction or a delayed action raises the shared waiting panel once and lowers it
 * once, however it ends. The loader keeps a counter of holders and the panel stays visible while
 * that counter is above zero. Beginning a transaction raises the counter at once, but ending one
 * only clears a flag that a later poll notices, so the tests run frames between the call and the
 * check. Hiding or destroying the worker has to give its hold back as well.
 */
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "services/loader/LoaderManager.h"
#include "tests/support/EngineTest.h"
#include "windows/common/TransactionBehaviour.h"

namespace {

// Adds nothing, so what the tests see is the behaviour of the base class alone.
class Worker : public TransactionBehaviour {};

// A loader whose waiting panel another holder keeps raised once, so that a
// second lowering by a transaction would show as a count below 1.
class TransactionBehaviourTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        GameObject* hub = GameObject::Create("Hub");
        panel = GameObject::Create("WaitingPanel", hub->transform());
        panel->SetActive(false);
        loader = hub->AddComponent<LoaderManager>();
        loader->waitingPanelReference = panel;
        // Takes the counter from 0 to 1, the level to which the tests return after a worker's own
        // raise and lower.
        loader->ActivateWaitingPanel("other");
        worker = NewWorker("Worker");
    }
    // Workers made here share one loader, so their holds add up in the same counter.
    Worker* NewWorker(const std::string& name)
    {
        Worker* w = GameObject::Create(name)->AddComponent<Worker>();
        w->waitingPanelLoader = loader;
        return w;
    }

    GameObject* panel = nullptr;
    LoaderManager* loader = nullptr;
    Worker* worker = nullptr;
};

TEST_F(TransactionBehaviourTest, TheFlagHoldsThePanelUntilClearedThenItIsLoweredOnce)
{
    worker->BeginTransaction();
    EXPECT_EQ(loader->waitPanelCounter, 2); // raised at once
    Frames(5);
    EXPECT_EQ(loader->waitPanelCounter, 2);
    worker->EndTransaction(); // the answer handler, success or failure alike
    Frame();
    EXPECT_EQ(loader->waitPanelCounter, 1);
    // Further frames would reveal a poll that went on after lowering: the counter would fall from
    // 1 to 0 and hide the panel under its other holder.
    Frames(3);
    EXPECT_EQ(loader->waitPanelCounter, 1);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(TransactionBehaviourTest, AFlagClearedAtOnceStillCostsOneRaiseAndOneLower)
{
    worker->BeginTransaction();
    worker->EndTransaction();
    // Clearing the flag does not touch the counter; the lowering is left to the poll even when the
    // flag is already down.
    EXPECT_EQ(loader->waitPanelCounter, 2);
    Frame(0.001f); // before the first poll is due
    EXPECT_EQ(loader->waitPanelCounter, 2);
    Frame();
    EXPECT_EQ(loader->waitPanelCounter, 1);
}

TEST_F(TransactionBehaviourTest, HidingOrDestroyingTheWindowWhileItWaitsLowersThePanelOnce)
{
    Worker* hidden = worker;
    Worker* destroyed = NewWorker("Destroyed");
    hidden->BeginTransaction();
    destroyed->BeginTransaction();
    Frames(2);
    // One hold from the other holder and one from each worker: 1 + 1 + 1 = 3.
    EXPECT_EQ(loader->waitPanelCounter, 3);
    hidden->gameObject()->SetActive(false);
    // Deactivation lowers at once, with no frame in between, whereas the destroyed worker is
    // checked after a frame.
    EXPECT_EQ(loader->waitPanelCounter, 2);
    Destroy(destroyed->gameObject());
    Frame();
    EXPECT_EQ(loader->waitPanelCounter, 1);
    // The late answer clears the flag of a hidden window: nothing more is lowered.
    hidden->EndTransaction();
    // Showing the window again must not revive the old wait, which has already given its hold
    // back.
    hidden->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_EQ(loader->waitPanelCounter, 1);
    loader->DeactivateWaitingPanel("other");
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TransactionBehaviourTest, OverlappingTransactionsKeepThePanelUpUntilTheLastEnds)
{
    // Drops the other holder so that the counter starts at 0 and the panel's visibility depends on
    // the two workers alone: up at 2, still up at 1, down at 0.
    loader->DeactivateWaitingPanel("other");
    Worker* second = NewWorker("Second");
    worker->BeginTransaction();
    second->BeginTransaction();
    Frames(2);
    worker->EndTransaction();
    Frames(2);
    EXPECT_TRUE(panel->activeSelf());
    second->EndTransaction();
    Frame();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(loader->waitPanelCounter, 0);
}

TEST_F(TransactionBehaviourTest, TheActionWaitRunsItsWorkOnceInALaterFrameAndLowersThePanel)
{
    int runs = 0;
    worker->StartActionWait([&] { ++runs; });
    // The panel is raised within the call but the work is put off, so the count of runs is still 0
    // while the counter is already 2.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(loader->waitPanelCounter, 2);
    Frame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(loader->waitPanelCounter, 1);
    Frames(2);
    EXPECT_EQ(runs, 1);

    worker->StartActionWait([&] { ++runs; });
    worker->gameObject()->SetActive(false); // stopped before its work: the panel still goes down once
    Frames(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(loader->waitPanelCounter, 1);
}

} // namespace
