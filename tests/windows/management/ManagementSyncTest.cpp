/*
 * Drives the management tab through its checks: each check logs in again, synchronises and, for a
 * client, fetches that client's list. The tests set up server state with Seed and MoveOnServer and
 * device state with StoreCopy. They then reopen the tab and read the outcome from the listed
 * names, the recorded notices and the proxy's hit counts. Most expectations are differences
 * between counts, so the baseline has to be taken after earlier traffic has settled and before the
 * click under test.
 */
#include "tests/windows/management/ManagementFixture.h"

namespace {

class ManagementSyncTest : public ManagementTest {
protected:
    // Leaves for the edit tab (which synchronises too) and comes back
    // after `meanwhile`.
    void ReopenServerTab(const std::function<void()>& meanwhile = {})
    {
        // Showing the tab is what starts a check, so it has to be left first. Settling here lets
        // the edit tab's own traffic finish before `meanwhile` changes anything.
        ClickTab("WindowConfiguration/Body/Tabs/TabBar/TabEdit");
        Settle();
        if (meanwhile)
            meanwhile();
        ClickTab("WindowConfiguration/Body/Tabs/TabBar/TabManagement");
        // A check that took a copy away stops at a notice, while the others simply go quiet, so
        // either state ends the wait. A failed ASSERT returns from this helper only; the calling
        // test goes on.
        ASSERT_TRUE(Until([&] { return NoticeShown() || Quiet(); }));
        Run(0.3f);
    }
    // Members rather than locals: the case lambdas are built before the loop seeds anything and
    // read these ids through `this` when they run.
    Configuracion copyOnServer;
    Configuracion serverOnly;
};

TEST_F(ManagementSyncTest, TheTabCheckTellsWhenTheSynchronisationTookAConfigurationFromTheClient)
{
    struct Case {
        const char* what;
        // Runs on the server and the device between two checks; returns
        // the names the list shows afterwards.
        std::function<std::vector<std::string>()> change;
        // Whether notice 511 is expected. It is true only where the device held a copy of the
        // configuration that left the client; a loss on the server alone or an addition stays
        // silent.
        bool removed;
    };
    const std::vector<Case> cases {
        {"nothing changed", [] { return std::vector<std::string> {"Copy", "Server only"}; }, false},
        {"a local copy moved to another client",
         [this] {
             MoveOnServer({copyOnServer.id}, kClient, kOtherClient);
             return std::vector<std::string> {"Server only"};
         },
         true},
        {"a configuration only added",
         [this] {
             const Configuracion added = Seed("Added");
             StoreCopy(added, 1);
             return std::vector<std::string> {"Added", "Copy", "Server only"};
         },
         false},
        {"a server configuration without local copy moved away",
         [this] {
             MoveOnServer({serverOnly.id}, kClient, kOtherClient);
             return std::vector<std::string> {"Copy"};
         },
         false},
    };
    LogIn();
    OpenServerTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        copyOnServer = Seed("Copy");
        StoreCopy(copyOnServer, 1);
        serverOnly = Seed("Server only");
        // The first check takes in the seeded state, so that the second one can report nothing but
        // the case's own change. Its notices are cleared below for the same reason.
        ReopenServerTab();
        ASSERT_EQ(Names(), (std::vector<std::string> {"Copy", "Server only"}));
        notices.clear();
        std::vector<std::string> expected;
        ReopenServerTab([&] { expected = c.change(); }); // one check
        EXPECT_EQ(Count(notices, Message(511)), c.removed ? 1 : 0);
        if (c.removed) {
            // The list follows the notice's acknowledgement.
            EXPECT_TRUE(Rows().empty());
            AcceptNotice();
            Settle();
        }
        EXPECT_EQ(Names(), expected);
        // The finished check must leave no listener and no running transaction behind, or the next
        // case would start with leftovers.
        EXPECT_EQ(window()->managementEvent.listenerCount(), 0u);
        EXPECT_FALSE(window()->onlineTransactionActive);
        // The client starts empty again for the next case: its server
        // configurations go to client 21, the device forgets its own.
        const std::vector<int> listed = ServerIds(kClient);
        if (!listed.empty())
            MoveOnServer(std::vector<std::int32_t>(listed.begin(), listed.end()), kClient, 21);
        db().Execute("DELETE FROM configuracion");
    }
}

TEST_F(ManagementSyncTest, EachShowingAndEachSelectorSwitchChecksOnce)
{
    LogIn();
    ClickFolder<ZonaFilter>("Norte");
    ClickFolder<ProyectoFilter>(ClientName(kClient));
    Settle();
    // Snapshot of the hits that make up one check: re-login, synchronisation and the list of
    // client 11.
    struct Counts {
        int logins, syncs, lists;
    };
    auto counts = [&] {
        return Counts {proxy->Hits("authenticate"), proxy->Hits("data_syncronize"),
                       proxy->Hits("proyecto/11/configuraciones")};
    };
    // Logins and synchronisations must grow by exactly one; `lists` is 1 when the client's list is
    // shown and 0 for the configurations not assigned, which do not use that request.
    auto expectOneCheck = [&](const Counts& before, int lists) {
        const Counts now = counts();
        EXPECT_EQ(now.logins, before.logins + 1);
        EXPECT_EQ(now.syncs, before.syncs + 1);
        EXPECT_EQ(now.lists, before.lists + lists);
    };
    Counts before = counts();
    ClickTab("WindowConfiguration/Body/Tabs/TabBar/TabManagement");
    Settle();
    expectOneCheck(before, 1);
    before = counts();
    ShowNotAssigned();
    expectOneCheck(before, 0);
    before = counts();
    ShowCurrentClient();
    expectOneCheck(before, 1);
    ClickTab("WindowConfiguration/Body/Tabs/TabBar/TabEdit");
    Settle();
    // Taken only now because the edit tab synchronises too; an earlier snapshot would count that
    // synchronisation as a second one.
    before = counts();
    ClickTab("WindowConfiguration/Body/Tabs/TabBar/TabManagement");
    Settle();
    expectOneCheck(before, 1);
    EXPECT_EQ(PanelCount(), 0);
}

TEST_F(ManagementSyncTest, ARefusedReLoginShowsItsNoticeOnceRunsNothingQueuedAndTryAgainChecksAgain)
{
    LogIn();
    const Configuracion onServer = Seed("Waiting");
    OpenServerTab();
    notices.clear();
    // Refused only after the tab opened normally, so the 401 meets the re-login that the row's
    // button starts.
    proxy->Refuse("authenticate", FaultProxy::Fault {401});
    ClickRowButton("Waiting", "DownloadButton");
    Settle();
    EXPECT_EQ(Count(notices, Message(503)), 1);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Shown(kPanel + "/Selectors/TryAgainButton"));
    EXPECT_EQ(proxy->Hits(R"(configuracion/\d+/escena)"), 0);
    const int syncs = proxy->Hits("data_syncronize");
    AcceptNotice();
    // Lifting the refusal before the wait gives a request left in a queue the chance to go out and
    // be counted.
    proxy->Clear();
    Run(1.0f);
    EXPECT_EQ(proxy->Hits("data_syncronize"), syncs); // no synchronisation for the row
    // Nothing queued ran meanwhile.
    EXPECT_EQ(proxy->Hits(R"(configuracion/\d+/escena)"), 0);
    EXPECT_TRUE(local().GetConfiguracionById(onServer.id) == std::nullopt);
    // Try again repeats the check alone: the list comes back, yet the download clicked earlier is
    // not resumed, as the unchanged scene hits show.
    hands.Click(TryAgain());
    Settle();
    EXPECT_FALSE(Shown(kPanel + "/Selectors/TryAgainButton"));
    EXPECT_EQ(Names(), std::vector<std::string> {"Waiting"});
    EXPECT_EQ(proxy->Hits(R"(configuracion/\d+/escena)"), 0);
    EXPECT_EQ(PanelCount(), 0);
}

TEST_F(ManagementSyncTest, AWindowHiddenWhileItsCheckRunsFillsNothingAndLowersEveryPanel)
{
    LogIn();
    Seed("Not listed");
    ClickFolder<ZonaFilter>("Norte");
    ClickFolder<ProyectoFilter>(ClientName(kClient));
    ASSERT_TRUE(Until([&] { return PanelCount() == 0; }));
    const int lists = proxy->Hits("proyecto/11/configuraciones");
    // No Settle follows this click, because the window has to be hidden while the check is still
    // running.
    hands.Click(Part("WindowConfiguration/Body/Tabs/TabBar/TabManagement"));
    // The window goes before the answers came (the waiting panel keeps the
    // pointer off it; a logout or a scene change hides it so).
    ASSERT_TRUE(window()->onlineTransactionActive) << "the check ended before the window went";
    Part("WindowConfiguration")->SetActive(false);
    Settle();
    EXPECT_FALSE(list()->isActiveAndEnabled());
    EXPECT_FALSE(window()->isActiveAndEnabled());
    EXPECT_EQ(proxy->Hits("proyecto/11/configuraciones"), lists);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(notices.empty());
}

} // namespace
