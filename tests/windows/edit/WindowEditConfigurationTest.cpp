/*
 * Runs the edit tab from end to end: filling the list, the re-login, and the view, edit,
 * duplicate, delete, rename and add actions. Most tests run offline, where the re-login is
 * refused, while EditTabOnlineTest puts a reference server behind the hub. Actions are called
 * directly on the row's or dialog's component, followed by a few frames where the result comes
 * later. Failure tests check three things together: the notice, the unchanged data and a
 * transaction depth back at 0.
 */
#include "tests/windows/edit/EditTabFixture.h"

#include "engine/ui/Scrollbar.h"
#include "services/database/SQLiteConnection.h"
#include "services/online/OnlineManager.h"
#include "tests/support/ReferenceServer.h"

namespace {

TEST_F(EditTabTest, TheListShowsTheClientsConfigurationsByNameWithTheLocalVersion)
{
    // Stored out of name order and with one configuration of client 31, so both the sorting and
    // the filter by client have something to prove.
    StoreLocal("Zeta line", 7);
    StoreSynchronised("Alpha hall", 50, 3);
    StoreLocal("Mid <b>bold</b>");
    StoreLocal("Other client", 1, 31);
    LogCapture log;
    OpenTab();

    EXPECT_TRUE(WindowsTest::Shown(kEdit));
    EXPECT_FALSE(edit()->onlineTransactionActive);
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
    ASSERT_EQ(RowNames(), (std::vector<std::string>{"Alpha hall", "Mid <b>bold</b>", "Zeta line"}));
    std::vector<Ticket*> rows = Rows();
    EXPECT_EQ(rows[0]->ticketLocalVersionReference->text(), "v003");
    EXPECT_EQ(rows[1]->ticketLocalVersionReference->text(), "-");
    EXPECT_EQ(rows[2]->ticketLocalVersionReference->text(), "v007");
    // No server answered in this test, so even the synchronised row has no online version to show.
    for (Ticket* row : rows)
        EXPECT_EQ(row->ticketOnlineVersionReference->text(), "-");
    // The markup in a name is shown as typed, not as style.
    EXPECT_EQ(rows[1]->ticketNameReference->text(), RichText::Escape("Mid <b>bold</b>"));
}

TEST_F(EditTabTest, HidingTheTabEmptiesTheListAndShowingItFillsItOnce)
{
    StoreLocal("A");
    StoreLocal("B");
    LogCapture log;
    OpenTab();
    ASSERT_EQ(Rows().size(), 2u);
    Part(kEdit)->SetActive(false);
    Frame();
    // Searches directly instead of through Rows, which would leave out rows still waiting to be
    // destroyed and so could hide a list that was not emptied.
    EXPECT_TRUE(content()->gameObject()->GetComponentsInChildren<Ticket>(true).empty());
    Part(kEdit)->SetActive(true);
    WaitForList();
    // Two names, not four: showing the tab again must not add to rows left from the first time.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "B"}));
}

// The edit tab of client 11 with the reference server behind the hub and
// the editor's session open, after the re-login and the synchronisation.
class EditTabOnlineTest : public EditTabTest {
protected:
    // Takes the place of OpenTab for these tests. The address and the account are set before the
    // scene is built, because the tab's re-login reads them when it starts. The password is put
    // into the session in encrypted form.
    void OpenOnline()
    {
        hub->online->url = OnlineManager::UrlPattern(server.BaseUrl());
        SessionManager::session.isLogged = true;
        SessionManager::session.name = ReferenceServer::EDITOR_EMAIL;
        SessionManager::session.password = SessionManager::EncryptPassword(ReferenceServer::EDITOR_PASSWORD);
        SessionManager::session.id = ReferenceServer::EDITOR_ID;
        sessions().currentZone = MakeZona(1, "Norte");
        sessions().currentProject = MakeProyecto(11, 1, "Cliente Once");
        BuildWindowsScene();
        Frame();
        WaitForList();
        // The synchronisation answers in a later frame than the re-login.
        Until([&] { return !Rows().empty(); });
        Frames(2);
    }
    // Steps frames until the condition holds or ten seconds have passed. It reports no failure
    // itself, so the caller has to check the result afterwards. OpenOnline waits for a first row
    // this way, so a test that expects an empty list would sit out the full time.
    template <class Pred>
    void Until(Pred done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Notifications the server stored for this user and configuration name.
    std::int64_t Notifications(const std::string& user, const std::string& configuration)
    {
        // Reads the server's own database file through a separate connection. A failed read gives
        // -1, which matches no expected count, so a caller polling with Until simply tries again.
        try {
            SQLiteConnection db(server.DatabasePath());
            return db.ExecuteScalar("SELECT COUNT(*) FROM notificaciones WHERE nombre_usuario = ? AND nombre_escena = ?",
                                    user, configuration)
                .value_or(0);
        } catch (const std::exception&) {
            return -1; // the server holds the file just now
        }
    }
    // As a member it exists before SetUp and outlives TearDown, so the hub's address stays valid
    // throughout the test.
    ReferenceServer server;
};

TEST_F(EditTabOnlineTest, AConfirmedReloginSynchronisesTheMirrorBeforeTheListIsFilled)
{
    // Project 11 is one of the editor's on the server; the server no longer
    // links configuration 999 to anything.
    Mirror({}, {MakeProyecto(11, 1, "Cliente Once")});
    // The local configuration has never been on the server, so the synchronisation has no reason
    // to drop it. The synchronised one loses its link and leaves the list.
    StoreLocal("Made here", -1, 11);
    StoreSynchronised("Dropped by the server", 999, 4, 11);
    LogCapture log;
    OpenOnline();
    EXPECT_TRUE(SessionManager::session.isOnlineConnection);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Made here"}));
    // The dropped configuration is not deleted: its record stays in the database, marked as not
    // assigned.
    EXPECT_EQ(data().GetConfiguracionesByNotAssigned().size(), 1u);
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
}

TEST_F(EditTabOnlineTest, ViewTellsTheServerWhoOpensWhichConfiguration)
{
    RegisterStandInScene(hub->sceneNames->userSceneName);
    Mirror({}, {MakeProyecto(11, 1, "Cliente Once")});
    // The braces look like a placeholder, so this also checks that the name reaches the server
    // unchanged.
    StoreLocal("Shown {0} plant", -1, 11);
    LogCapture log;
    OpenOnline();
    ASSERT_EQ(Rows().size(), 1u);
    Actions(Rows()[0])->ViewTicketButton();
    EXPECT_EQ(LoadedScene(), hub->sceneNames->userSceneName);
    // The notification travels apart from the scene change, so it is polled for. The check below
    // repeats the condition in order to report the actual count after a timeout.
    Until([&] { return Notifications(ReferenceServer::EDITOR_EMAIL, "Shown {0} plant") == 1; });
    EXPECT_EQ(Notifications(ReferenceServer::EDITOR_EMAIL, "Shown {0} plant"), 1);
}

TEST_F(EditTabTest, AReloginAnswerAfterTheTabWasHiddenFillsNothing)
{
    StoreLocal("A");
    LogCapture log;
    OpenSession();
    sessions().currentZone = MakeZona(3, "Norte");
    sessions().currentProject = MakeProyecto(kProject, 3, "Espumas Sur");
    BuildWindowsScene();
    Frame();
    // Makes sure the answer is still outstanding when the tab is hidden. Otherwise the test would
    // pass without covering the late answer.
    ASSERT_TRUE(edit()->onlineTransactionActive);
    Part(kEdit)->SetActive(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (edit()->onlineTransactionActive && std::chrono::steady_clock::now() < end) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Frames(2);
    EXPECT_TRUE(content()->gameObject()->GetComponentsInChildren<Ticket>(true).empty());
    // The wait panel must be released although the tab was hidden when the answer came. A count
    // left above 0 would mean someone still holds it.
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
    Part(kEdit)->SetActive(true);
    WaitForList();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"A"})); // once, not twice
}

TEST_F(EditTabTest, AFailedReadShowsMessage513AndAnEmptyList)
{
    StoreLocal("A");
    // Dropped after StoreLocal, which writes to this table, and before the tab opens, so that
    // filling the list is the first thing to fail.
    data().Connection()->Execute("DROP TABLE configuracion_proyecto");
    LogCapture log;
    OpenTab();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(NoticeShows(513));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "configuracion_proyecto"));
}

TEST_F(EditTabTest, ViewAndEditMakeTheRowCurrentAndOpenTheirScene)
{
    // The loader needs a registered scene to change to. Without one it shows a notice instead of
    // opening the editor.
    RegisterStandInScene(hub->sceneNames->editorSceneName);
    StoreLocal("Plant A", 2);
    LogCapture log;
    OpenTab();
    ASSERT_EQ(Rows().size(), 1u);
    Actions(Rows()[0])->EditTicketButton();
    ASSERT_TRUE(sessions().CurrentConfiguracion());
    EXPECT_EQ(sessions().CurrentConfiguracion()->nombre, "Plant A");
    EXPECT_EQ(LoadedScene(), hub->sceneNames->editorSceneName);
}

TEST_F(EditTabTest, ViewOpensTheViewerScene)
{
    RegisterStandInScene(hub->sceneNames->userSceneName);
    StoreLocal("Plant V");
    LogCapture log;
    OpenTab();
    // Cleared so that the check below can pass only if View itself makes the row current.
    sessions().currentConfiguracion.reset();
    Actions(Rows()[0])->ViewTicketButton();
    ASSERT_TRUE(sessions().CurrentConfiguracion());
    EXPECT_EQ(sessions().CurrentConfiguracion()->nombre, "Plant V");
    EXPECT_EQ(LoadedScene(), hub->sceneNames->userSceneName);
}

TEST_F(EditTabTest, DuplicatingTwiceNumbersTheCopiesAndLinksThemToTheClient)
{
    // Stored with version 4, so a copy that took over the version would be told apart from the
    // expected -1.
    Configuracion source = StoreLocal("Plant (A)", 4);
    LogCapture log;
    OpenTab();
    // Fetched once and used for both copies, so the source row has to survive the first one.
    TicketActions* actions = Actions(Rows()[0]);
    actions->DuplicateTicketButton();
    Frames(2);
    actions->DuplicateTicketButton();
    Frames(2);
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
    // Copies are appended after the source and not sorted in, and the second takes the next free
    // number.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Plant (A)", "Copy (1) - Plant (A)", "Copy (2) - Plant (A)"}));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Copy (1) - Plant (A)", "Copy (2) - Plant (A)", "Plant (A)"}));
    std::vector<Configuracion> listed = data().GetConfiguracionesByProyecto(kProject);
    ASSERT_EQ(listed.size(), 3u);
    // Three are listed and the source is skipped, so both copies are checked. They take over
    // description and scene data but get their own uuid, from which the file names are built, so a
    // copy does not point at its source's files.
    for (const Configuracion& c : listed) {
        if (c.local_id == source.local_id)
            continue;
        EXPECT_EQ(c.version, -1);
        EXPECT_EQ(c.id, -1);
        EXPECT_EQ(c.sincronizado, 0);
        EXPECT_EQ(c.asignado, 1);
        EXPECT_EQ(c.user_id, 7);
        EXPECT_NE(c.uuid, source.uuid);
        EXPECT_EQ(c.nombre_escena, c.uuid + ".dat");
        EXPECT_EQ(c.nombre_imagen, c.uuid + ".png");
        EXPECT_EQ(c.descripcion, source.descripcion);
        EXPECT_EQ(c.binario_escena, source.binario_escena);
    }
    EXPECT_EQ(Rows()[1]->ticketLocalVersionReference->text(), "-");
    EXPECT_EQ(data().transactionDepth(), 0u);
}

TEST_F(EditTabTest, ACopyScrollsToTheListsEndAndADeleteKeepsThePlace)
{
    // Numbers from 100 to 119 all have three digits, so sorting by text agrees with the order of
    // creation.
    for (int i = 0; i < 20; ++i)
        StoreLocal("Plant " + std::to_string(100 + i));
    LogCapture log;
    OpenTab();
    Scrollbar* bar = content()->scrollBarReference.get();
    bar->SetValue(0.6f);
    Frame();
    ASSERT_NEAR(bar->value(), 0.6f, 1e-4f); // the list is long enough to scroll
    Actions(Rows()[3])->DuplicateTicketButton();
    // Two short frames, 0.02 in all, are enough for the new row to appear but not for the delayed
    // scroll. The default frames further down let it run, and 0 is the end of the list.
    Frame(0.01f);
    Frame(0.01f);
    EXPECT_EQ(Rows().size(), 21u);
    EXPECT_GT(bar->value(), 0.5f); // not moved before the delay
    Frames(2);
    EXPECT_NEAR(bar->value(), 0.0f, 1e-4f);

    bar->SetValue(0.4f);
    Frame();
    Actions(Rows()[5])->DeleteTicketButton();
    question()->AcceptButton();
    Frames(2);
    EXPECT_EQ(Rows().size(), 20u);
    // Deleting a row leaves the scroll value where the user had it and does not jump to either
    // end.
    EXPECT_NEAR(bar->value(), 0.4f, 1e-4f);
}

TEST_F(EditTabTest, AFailedDuplicateRollsBackAndShows508)
{
    StoreLocal("Plant");
    LogCapture log;
    OpenTab();
    // Set only now, because StoreLocal inserts into the same table. An unchanged StoredNames then
    // shows that the copy's row was rolled back with its link.
    FailOn("INSERT", "configuracion_proyecto"); // the copy's row is in when its link fails
    Actions(Rows()[0])->DuplicateTicketButton();
    Frames(2);
    EXPECT_TRUE(NoticeShows(508));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Plant"}));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Plant"}));
    EXPECT_EQ(data().transactionDepth(), 0u);
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
}

TEST_F(EditTabTest, DeleteAsksWithTheNameAndRemovesTheRowAndEveryLink)
{
    StoreSynchronised("Synced {0}", 50, 2);
    // The same server configuration is also linked to another client.
    Configuracion_Proyecto other;
    other.configuracion_id = 50;
    other.proyecto_id = 31;
    data().CreateConfiguracion_Proyecto(other);
    StoreLocal("Kept");
    LogCapture log;
    OpenTab();
    ASSERT_EQ(RowNames(), (std::vector<std::string>{"Kept", "Synced {0}"}));
    // The same row is used after the cancelled question too, so cancelling must leave it alive.
    Ticket* row = Rows()[1];

    Actions(row)->DeleteTicketButton();
    ASSERT_TRUE(QuestionShown());
    // The name is escaped before it goes into the question, so its own "{0}" has to appear as
    // typed and not be filled in as a placeholder.
    EXPECT_EQ(question()->confirmationMessageReference->text(),
              MessageManager::FormatConfigurationName(hub->messages->GetMessage(3), RichText::Escape("Synced {0}")));
    question()->CancelButton();
    Frames(2);
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(StoredNames().size(), 2u);

    Actions(row)->DeleteTicketButton();
    question()->AcceptButton();
    Frames(2);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Kept"}));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Kept"}));
    // Three links existed before: configuration 50 to clients 30 and 31, and the local one of
    // "Kept".
    EXPECT_EQ(LinkCount(), 1u); // both server links gone, the local link of "Kept" stays
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
}

TEST_F(EditTabTest, AFailedDeleteKeepsTheRowTheRecordAndItsLinks)
{
    StoreLocal("Plant");
    LogCapture log;
    OpenTab();
    // Failing at the links, after the configuration is already deleted, means that only a rollback
    // can bring the record back.
    FailOn("DELETE", "configuracion_proyecto"); // the configuration row is gone when its links fail
    Actions(Rows()[0])->DeleteTicketButton();
    question()->AcceptButton();
    Frames(2);
    EXPECT_TRUE(NoticeShows(509));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Plant"}));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Plant"}));
    EXPECT_EQ(LinkCount(), 1u);
    EXPECT_EQ(data().transactionDepth(), 0u);
}

TEST_F(EditTabTest, EditInformationStoresTheDialogsAnswerAndRenamesTheRow)
{
    StoreLocal("Old name");
    LogCapture log;
    OpenTab();
    Ticket* row = Rows()[0];
    Actions(row)->EditTicketInformation();
    ASSERT_TRUE(info()->gameObject()->activeSelf());
    EXPECT_EQ(info()->nameInputFieldReference->text(), "Old name");
    info()->nameInputFieldReference->SetText("New <i>name</i>");
    info()->descriptionInputFieldReference->SetText("New description");
    info()->SaveButton();
    EXPECT_FALSE(info()->gameObject()->activeSelf());
    // Checked on the pointer taken before the dialog opened and without stepping a frame: saving
    // renames the existing row at once and does not rebuild the list.
    EXPECT_EQ(row->ticketNameReference->text(), RichText::Escape("New <i>name</i>"));
    EXPECT_EQ(row->TicketConfiguration()->descripcion, "New description");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"New <i>name</i>"}));
    EXPECT_EQ(data().GetConfiguracion()[0].descripcion, "New description");
}

TEST_F(EditTabTest, AFailedInformationSaveShows510AndKeepsWhatIsStored)
{
    StoreLocal("Old name");
    LogCapture log;
    OpenTab();
    Ticket* row = Rows()[0];
    // Armed before the dialog opens, so the save is the statement that hits it.
    FailOn("UPDATE", "configuracion");
    Actions(row)->EditTicketInformation();
    info()->nameInputFieldReference->SetText("New name");
    info()->SaveButton();
    EXPECT_TRUE(NoticeShows(510));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Old name"}));
    EXPECT_EQ(row->TicketConfiguration()->nombre, "Old name");
    // The row's record must stay as it was too, or the list would show a name that the database
    // does not hold. The description is the one StoreLocal made up.
    EXPECT_EQ(row->TicketConfiguration()->descripcion, "about Old name");
    EXPECT_EQ(Shown(row->ticketNameReference.get()), "Old name");
    EXPECT_EQ(data().transactionDepth(), 0u);
}

TEST_F(EditTabTest, AddStoresTheNewConfigurationMakesItCurrentAndOpensTheEditor)
{
    // Adding goes straight on to the editor, so its scene has to be registered for the change to
    // succeed.
    RegisterStandInScene(hub->sceneNames->editorSceneName);
    LogCapture log;
    OpenTab();
    add()->AddTicket();
    ASSERT_TRUE(create()->gameObject()->activeSelf());
    create()->nameInputFieldReference->SetText("  Fresh line");
    create()->descriptionInputFieldReference->SetText("A new one");
    create()->CreateButton();
    EXPECT_FALSE(create()->gameObject()->activeSelf());
    Frames(2);
    std::vector<Configuracion> listed = data().GetConfiguracionesByProyecto(kProject);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].nombre, "  Fresh line"); // the leading blanks are kept
    EXPECT_EQ(listed[0].descripcion, "A new one");
    EXPECT_EQ(listed[0].version, -1);
    EXPECT_EQ(listed[0].id, -1);
    EXPECT_EQ(listed[0].user_id, 7);
    EXPECT_EQ(listed[0].nombre_escena, listed[0].uuid + ".dat");
    ASSERT_TRUE(sessions().CurrentConfiguracion());
    // Compared by local_id, since the id is still -1: the current configuration must carry the key
    // it received when stored.
    EXPECT_EQ(sessions().CurrentConfiguracion()->local_id, listed[0].local_id);
    EXPECT_EQ(LoadedScene(), hub->sceneNames->editorSceneName);
}

TEST_F(EditTabTest, AFailedAddShows512AndOpensNothing)
{
    LogCapture log;
    OpenTab();
    // The new configuration's row goes in before its link fails, so an empty StoredNames shows
    // that it was rolled back. It must not become current either, as nothing was stored that the
    // editor could open.
    FailOn("INSERT", "configuracion_proyecto");
    add()->AddTicket();
    create()->nameInputFieldReference->SetText("Fresh line");
    create()->CreateButton();
    Frames(2);
    EXPECT_TRUE(NoticeShows(512));
    EXPECT_TRUE(StoredNames().empty());
    EXPECT_FALSE(sessions().CurrentConfiguracion());
    EXPECT_EQ(LoadedScene(), "");
    EXPECT_EQ(data().transactionDepth(), 0u);
}

TEST_F(EditTabTest, CancellingTheCreateDialogChangesNothing)
{
    StoreLocal("Only");
    LogCapture log;
    OpenTab();
    add()->AddTicket();
    // Exit only asks. The dialog closes once the question is accepted, and nothing has been
    // written by then.
    create()->ExitButton();
    ASSERT_TRUE(QuestionShown());
    question()->AcceptButton();
    Frames(2);
    EXPECT_FALSE(create()->gameObject()->activeSelf());
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Only"}));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Only"}));
    EXPECT_EQ(LoadedScene(), "");
}

TEST_F(EditTabTest, MissingReferencesAreLoggedAndStop)
{
    StoreLocal("Plant");
    LogCapture log;
    OpenTab();
    TicketActions* actions = Actions(Rows()[0]);
    // References are cleared on the live components after the tab has opened, so each action meets
    // the missing one at the moment of use. It must log a warning and stop before it stores or
    // opens anything.
    actions->ticketContentReference = nullptr;
    actions->windowConfigurationInfoReference = nullptr;
    actions->DuplicateTicketButton();
    actions->EditTicketInformation();
    add()->windowCreateConfigurationReference = nullptr;
    add()->AddTicket();
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "TicketActions no asignado ticketContentReference"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "TicketActions no asignado windowProcessInfoReference"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "TicketAdd no se ha asignado windowCreateConfigurationReference"));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Plant"}));
    EXPECT_FALSE(info()->gameObject()->activeSelf());
}

} // namespace
