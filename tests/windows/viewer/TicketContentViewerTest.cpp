/*
 * Tests the viewer edition's configuration list from opening to logout, first on the device
 * database alone and then against the reference server. A test typically puts data in place,
 * builds the scene, steps frames until the list's transaction ends, and then compares rows,
 * database, pop-ups and the loader's wait panel counter. That counter has to come back to zero
 * however the run ends, because a leftover count would mean the panel is still held. Failures are
 * provoked for real, by dropping a table, stopping the server or adding a trigger that refuses
 * inserts.
 */
#include "tests/windows/UserHands.h"
#include "tests/windows/viewer/ViewerListFixture.h"
#include "services/localization/LocalizedText.h"

#include "engine/ui/text/RichText.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Makes repeatable test data whose neighbouring bytes differ, with 0 first and 255 last, so that
// text handling which stops at a zero or alters high bytes would show. Bytes(10, 4) gives 0, 41,
// 78, 115, 152, 189, 226, 7, 44, 255: the eighth value is 263 wrapped to 7. The count must be at
// least 1, since the first and last elements are written unconditionally.
std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 37);
    bytes[0] = 0;
    bytes[count - 1] = 255;
    return bytes;
}

TEST_F(ViewerListTest, AnOpenSessionListsTheStoredConfigurationsOneByOneBehindThePanel)
{
    Store("Alpha", 5, 3);
    Store("Mid <b>bold</b>", 6, 12);
    OpenSession();
    SessionManager::session.profile = "editor";
    LogCapture log;
    BuildWindowsViewerScene();
    Frame();
    ASSERT_TRUE(window()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(content()->onlineTransactionActive);
    // The timing is part of what is tested. At 0.9 s the panel is up and no row exists, at 1.1 s
    // there is one row, and at 1.35 s there are two, so rows must come singly and not in one
    // batch.
    FrameLoop::RunFor(0.9f, kDt);
    EXPECT_GT(hub->loader->waitPanelCounter, 0);
    EXPECT_TRUE(Rows().empty());
    FrameLoop::RunFor(0.2f, kDt);
    EXPECT_EQ(Rows().size(), 1u);
    FrameLoop::RunFor(0.25f, kDt);
    ASSERT_EQ(Rows().size(), 2u);
    ASSERT_TRUE(WaitForList());
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);

    std::vector<std::string> names = RowNames();
    // Sorting keeps this check independent of the order in which the device's rows are listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Mid <b>bold</b>"}));
    for (Ticket* row : Rows()) {
        const Configuracion& record = *row->TicketConfiguration();
        // The markup in a name is shown as typed, not as style.
        EXPECT_EQ(row->ticketNameReference->text(), RichText::Escape(record.nombre));
        EXPECT_EQ(row->ticketLocalVersionReference->text(), Ticket::VersionText(record.version));
        EXPECT_EQ(row->ticketOnlineVersionReference->text(), Ticket::VersionText(record.version));
    }

    // Hiding the window empties the list.
    window()->gameObject()->SetActive(false);
    // The frame lets the requested destruction happen. The search below includes inactive
    // children, so it proves the rows are gone and not merely hidden with their window.
    Frame();
    EXPECT_TRUE(content()->gameObject()->GetComponentsInChildren<Ticket>(true).empty());
}

TEST_F(ViewerListTest, AFailedLocalReadShowsMessage513AndDropsThePanel)
{
    // The table goes before the scene is built, so the list's first read of the device is the one
    // that fails.
    data().Connection()->Execute("DROP TABLE configuracion");
    OpenSession();
    LogCapture log;
    BuildWindowsViewerScene();
    Frame();
    FrameLoop::RunFor(1.2f, kDt);
    EXPECT_TRUE(NoticeShows(513));
    EXPECT_FALSE(content()->onlineTransactionActive);
    Frames(2);
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(ViewerListTest, ViewSwitchesInputOffAndOpensTheRowsConfigurationInTheViewer)
{
    // With a scene registered under this name the loader has something to open, so the test sees
    // the normal path and not the notice for a missing scene.
    RegisterStandInScene(hub->sceneNames->userSceneName);
    Store("Shown plant", 5, 3);
    OpenSession();
    SessionManager::session.profile = "editor";
    LogCapture log;
    BuildWindowsViewerScene();
    Frame();
    ASSERT_TRUE(WaitForList());
    ASSERT_EQ(Rows().size(), 1u);
    // The event system is fetched before the button is pressed, so the check afterwards looks at
    // the same object even if it is no longer the current one.
    EventSystem* events = EventSystem::current();
    ASSERT_NE(events, nullptr);

    Rows()[0]->gameObject()->GetComponent<TicketActionsViewer>()->ViewTicketButton();
    // No frame runs between the press and these checks: input must be off, and the configuration
    // and scene name set, by the time ViewTicketButton returns.
    EXPECT_FALSE(events->enabled());
    ASSERT_TRUE(sessions().CurrentConfiguracion().has_value());
    EXPECT_EQ(sessions().CurrentConfiguracion()->nombre, "Shown plant");
    EXPECT_EQ(hub->loader->loadSceneName, hub->sceneNames->userSceneName);
}

TEST_F(ViewerListTest, AViewerSceneThatCannotOpenGivesTheInputBackAndShowsANotice)
{
    Store("Shown plant", 5, 3);
    OpenSession();
    SessionManager::session.profile = "editor";
    LogCapture log;
    BuildWindowsViewerScene();
    Frame();
    ASSERT_TRUE(WaitForList());
    ASSERT_EQ(Rows().size(), 1u);
    Ref<EventSystem> events = EventSystem::current();
    ASSERT_TRUE(events);
    UserHands hands{[this] { Frame(); }};
    const std::string activeScene = SceneManager::GetActiveScene().name();
    struct Case {
        bool builderThrows;
        int notice;
    };
    // The order of the cases matters. Nothing is registered under the scene's name in the first
    // pass; the second registers a builder that throws, and running it first would leave that
    // registration in place for the other.
    for (const Case& c : {Case{false, LoaderManager::kSceneNotAvailableMessage},
                          Case{true, LoaderManager::kSceneFailedMessage}}) {
        SCOPED_TRACE(c.builderThrows ? "builder throws" : "not registered");
        if (c.builderThrows)
            SceneManager::RegisterScene(hub->sceneNames->userSceneName,
                                        [] { throw std::runtime_error("no viewer models"); });
        // The row is looked up again in each pass, which also shows that the list outlived the
        // previous failed change.
        Transform* view = Rows()[0]->transform()->Find("ViewButton");
        ASSERT_NE(view, nullptr);
        hands.Click(view->gameObject());
        // The wait is bounded at 100 frames, so a scene change that never ends fails the checks
        // below and does not hang the run. The 15 frames after it let the loading screen finish
        // closing.
        for (int i = 0; i < 100 && hub->loader->changing(); ++i)
            Frame();
        Frames(15);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), activeScene);
        EXPECT_EQ(RowNames(), (std::vector<std::string>{"Shown plant"}));
        EXPECT_TRUE(events->enabled());
        // The same object must be current again, not just some enabled event system.
        EXPECT_EQ(EventSystem::current(), events.get());
        EXPECT_FALSE(hub->loader->LoadingCanvasReference->activeSelf());
        EXPECT_EQ(hub->loader->waitPanelCounter, 0);
        EXPECT_TRUE(NoticeShows(c.notice));
        // Closing the notice by a click shows that input works again, and it means the next pass
        // has to raise its own notice to succeed.
        hands.Click(notice()->buttonAccept->transform()->parent()->gameObject());
        EXPECT_FALSE(notice()->gameObject()->activeInHierarchy());
    }
}

TEST_F(ViewerListTest, ExitAsksMessage2AndOnlyYesLogsOutToTheLogin)
{
    OpenSession();
    LogCapture log;
    BuildWindowsViewerScene();
    Frame();
    ASSERT_TRUE(WaitForList());
    // The login is taken from the window's reference up front, while the window is still shown.
    GameObject* login = window()->windowLoginViewerReference.get();
    ASSERT_NE(login, nullptr);

    window()->ExitButton();
    Frame();
    ASSERT_TRUE(question()->gameObject()->activeSelf());
    EXPECT_EQ(question()->confirmationMessageReference->text(), hub->messages->GetMessage(2));
    // Refusing comes first, because it must leave window and session untouched for the second
    // question to start from the same state.
    question()->CancelButton();
    Frame();
    EXPECT_TRUE(window()->gameObject()->activeSelf());
    EXPECT_TRUE(SessionManager::session.isLogged);

    window()->ExitButton();
    Frame();
    question()->AcceptButton();
    Frame();
    EXPECT_FALSE(window()->gameObject()->activeSelf());
    EXPECT_FALSE(SessionManager::session.isLogged);
    EXPECT_TRUE(login->activeInHierarchy());
}

TEST_F(ViewerListOnlineTest, EveryConfigurationIsDownloadedAndStoredByteForByteInTheServersOrder)
{
    // Elements in braces are evaluated left to right and Upload waits for its answer, so the
    // server receives these in the order written, which the row check relies on. The second has no
    // picture, to cover an absent image, and is the largest at 70000 bytes.
    std::vector<Configuracion> uploaded = {
        Upload("First <i>hall</i>", Bytes(3000, 1), Bytes(500, 2)),
        Upload("Second", Bytes(70000, 3), std::nullopt),
        Upload("Third", Bytes(10, 4), Bytes(20000, 5)),
    };
    LogCapture log;
    OpenSynchronised();
    ASSERT_TRUE(WaitForList());
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
    EXPECT_FALSE(notice()->gameObject()->activeSelf());
    ASSERT_EQ(RowNames(), (std::vector<std::string>{"First <i>hall</i>", "Second", "Third"}));

    EXPECT_EQ(data().GetConfiguracion().size(), 3u);
    // Row i can be matched to upload i because the assertion on the row names has already fixed
    // the order.
    for (std::size_t i = 0; i < uploaded.size(); ++i) {
        SCOPED_TRACE(uploaded[i].nombre);
        std::optional<Configuracion> stored = data().GetConfiguracionById(uploaded[i].id);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->nombre, uploaded[i].nombre);
        EXPECT_EQ(stored->version, uploaded[i].version);
        EXPECT_EQ(stored->binario_escena, uploaded[i].binario_escena);
        EXPECT_EQ(stored->binario_imagen, uploaded[i].binario_imagen);
        EXPECT_EQ(Rows()[i]->ticketOnlineVersionReference->text(), Ticket::VersionText(uploaded[i].version));
    }

    // A second run updates the rows in place instead of adding copies.
    window()->gameObject()->SetActive(false);
    // One frame between hiding and reopening lets the first run's rows be removed, so the count of
    // three can only come from the second run.
    Frame();
    window()->EnableWindowAndSyncronize();
    ASSERT_TRUE(WaitForList());
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(data().GetConfiguracion().size(), 3u);
}

// Lets the first download succeed, then stops the server under the remaining ones. What was stored
// before the stop has to stay, and a failed download must not damage a copy already on the device.
TEST_F(ViewerListOnlineTest, DownloadsThatFailWhenTheServerStopsStoreNothingAndShowMessage514Once)
{
    std::vector<Configuracion> uploaded = {
        Upload("First", Bytes(100, 1), Bytes(100, 2)),
        Upload("Second", Bytes(100, 3), Bytes(100, 4)),
        Upload("Third", Bytes(100, 5), Bytes(100, 6)),
    };
    // An older copy of the third is on the device already.
    Store("Third (old)", uploaded[2].id, 0, {9, 9});
    LogCapture log;
    OpenSynchronised();
    // Waiting for the first row fixes the moment of the stop: at least one configuration has been
    // stored and listed by then.
    ASSERT_TRUE(Until([&] { return !Rows().empty(); }));
    server.Stop();
    ASSERT_TRUE(WaitForList());
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
    EXPECT_TRUE(NoticeShows(514));

    std::optional<Configuracion> first = data().GetConfiguracionById(uploaded[0].id);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->binario_escena, uploaded[0].binario_escena);
    // The third's failed download left its older copy as it was, and listed it.
    std::optional<Configuracion> third = data().GetConfiguracionById(uploaded[2].id);
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(third->nombre, "Third (old)");
    EXPECT_EQ(third->binario_escena, (std::vector<std::uint8_t>{9, 9}));
    EXPECT_EQ(third->version, 0);
    // Only the ends of the list are compared, so the test holds whether or not the second download
    // got through before the server stopped.
    std::vector<std::string> names = RowNames();
    EXPECT_EQ(names.front(), "First");
    EXPECT_EQ(names.back(), "Third (old)");
}

TEST_F(ViewerListOnlineTest, AStoppedServerBeforeTheReloginShowsMessage503)
{
    // This stored configuration shows that a failed relogin neither lists the device's data nor
    // removes it: there are no rows, yet the table still holds one record.
    Store("Kept", 77, 1);
    server.Stop();
    LogCapture log;
    OpenSynchronised();
    ASSERT_TRUE(WaitForList());
    EXPECT_TRUE(NoticeShows(503));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
    EXPECT_EQ(data().GetConfiguracion().size(), 1u);
}

// Nothing is uploaded here, so the server answers normally with an empty list, and the window must
// explain that with a message.
TEST_F(ViewerListOnlineTest, NoConfigurationsOnTheServerShowsMessage507)
{
    LogCapture log;
    OpenSynchronised();
    ASSERT_TRUE(WaitForList());
    EXPECT_TRUE(NoticeShows(507));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
}

TEST_F(ViewerListOnlineTest, AFailedStoreRollsBackAndShowsMessage514)
{
    Upload("Refused", Bytes(100, 1), Bytes(100, 2));
    // The trigger makes SQLite abort every insert into this table, so the download succeeds and
    // the failure comes from the store step alone.
    data().Connection()->Execute(
        "CREATE TRIGGER fail_insert BEFORE INSERT ON configuracion BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    LogCapture log;
    OpenSynchronised();
    ASSERT_TRUE(WaitForList());
    EXPECT_TRUE(NoticeShows(514));
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(data().GetConfiguracion().empty());
    // A depth of zero shows that the failed store closed its transaction; one left open would also
    // hold back later writes.
    EXPECT_EQ(data().transactionDepth(), 0u);
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
}

} // namespace

namespace {

TEST_F(ViewerListOnlineTest, HidingTheWindowDuringTheDownloadsDropsThePanelOnceAndIgnoresLateAnswers)
{
    for (int i = 0; i < 3; ++i)
        Upload("Plant " + std::to_string(i), Bytes(200, static_cast<std::uint8_t>(i)), std::nullopt);
    LogCapture log;
    OpenSynchronised();
    // Hiding has to happen in the middle of the run: the first row is there, and the panel count
    // of 1 confirms that the transaction is still going.
    ASSERT_TRUE(Until([&] { return !Rows().empty(); }));
    EXPECT_EQ(hub->loader->waitPanelCounter, 1);
    window()->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
    EXPECT_FALSE(content()->onlineTransactionActive);
    // Whatever was on its way arrives and changes nothing shown.
    FrameLoop::RunFor(0.5f, kDt);
    // Real time has to pass here, since the answers come over the network. The frames afterwards
    // give any that arrived the chance to be delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Frames(5);
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
    EXPECT_TRUE(content()->gameObject()->GetComponentsInChildren<Ticket>(true).empty());
    EXPECT_FALSE(notice()->gameObject()->activeSelf());
}

TEST_F(ViewerListTest, AWindowWithoutItsListOnlyWarns)
{
    OpenSession();
    LogCapture log;
    BuildWindowsViewerScene();
    Frame();
    ASSERT_TRUE(WaitForList());
    window()->gameObject()->SetActive(false);
    // The reference is cleared while the window is hidden, so the warning has to come from showing
    // it again.
    window()->ticketContentViewerReference = nullptr;
    window()->gameObject()->SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "WindowViewConfiguration no asignado ticketContentViewerReference"));
    window()->windowLoginViewerReference = nullptr;
    window()->ExitButton();
    Frame();
    question()->AcceptButton();
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "WindowViewConfiguration no asignado windowLoginViewerReference"));
    // Without a login window to go to, accepting the exit must change nothing: the user stays
    // logged in and keeps the window.
    EXPECT_TRUE(SessionManager::session.isLogged);
    EXPECT_TRUE(window()->gameObject()->activeSelf());
}

} // namespace
