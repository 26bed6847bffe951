/*
 * Checks the refresh that copies the server's snapshot of zones, projects, user links and
 * configuration links into the local mirror tables. A refresh raises the wait panel, asks the
 * server if there is a token, takes the snapshot whole or not at all, and then lowers the panel
 * and runs the queued action even when nothing was written. Tests fill the database, run a refresh
 * and compare counts or text dumps of the tables. The editions treat stored configurations that
 * the server no longer offers differently: the editor makes them local, the viewer deletes them.
 */
#include "tests/services/session/SessionFixture.h"
#include "tests/services/session/StubServer.h"

#include <cstring>

namespace {

// Everything the refresh may touch, as one text: the four mirror tables and
// the configurations, row by row.
std::string MirrorDump(SQLiteConnection& db)
{
    // Rows are sorted by their ids, so this text ignores the physical row order; zone 5 named Este
    // becomes "Z5Este;". It holds selected columns only, and StoredMirror below is the exact form.
    std::string text;
    for (auto& z : db.Query<Zona>("SELECT * FROM Zona ORDER BY Id"))
        text += "Z" + std::to_string(z.id) + z.nombre + ";";
    for (auto& p : db.Query<Proyecto>("SELECT * FROM Proyecto ORDER BY Id"))
        text += "P" + std::to_string(p.id) + "/" + std::to_string(p.zona_id) + ";";
    for (auto& u : db.Query<Proyecto_User>("SELECT * FROM Proyecto_User ORDER BY Proyecto_Id, User_Id"))
        text += "U" + std::to_string(u.proyecto_id) + "/" + std::to_string(u.user_id) + ";";
    // Local_Id is part of the text because it separates links that came from the server, which
    // have 0, from links made on the device.
    for (auto& l : db.Query<Configuracion_Proyecto>(
             "SELECT * FROM Configuracion_Proyecto ORDER BY Configuracion_Id, Proyecto_Id, Local_Id"))
        text += "L" + std::to_string(l.configuracion_id) + "/" + std::to_string(l.proyecto_id) + "/"
            + std::to_string(l.local_id) + ";";
    // Holds the fields the editor's refresh resets on a vanished configuration. With id 4242,
    // version 1 and both flags set, the entry ends in "/4242/1/11;".
    for (auto& c : db.Query<Configuracion>("SELECT * FROM Configuracion ORDER BY Local_Id"))
        text += "C" + std::to_string(c.local_id) + "/" + std::to_string(c.id) + "/" + std::to_string(c.version) + "/"
            + std::to_string(c.sincronizado) + std::to_string(c.asignado) + ";";
    return text;
}

// Only builds the record. Its local_id is filled in when a test stores it, which is why the tests
// keep the object and read the id from it afterwards.
Configuracion StoredConfiguration(const std::string& nombre, std::int32_t id, std::int32_t sincronizado)
{
    Configuracion c;
    c.id = id;
    // A positive id means a server copy and gets version 1. With -1 for both, the record looks
    // like one that was never uploaded.
    c.version = id > 0 ? 1 : -1;
    c.sincronizado = sincronizado;
    c.asignado = 1;
    c.nombre = nombre;
    // The name fills the last group of twelve characters from the right: "kept" gives
    // "00000000kept". Longer names are cut at twelve, so two names with the same first twelve
    // characters would share a uuid.
    c.uuid = "00000000-0000-4000-8000-" + std::string(12 - std::min<std::size_t>(12, nombre.size()), '0')
        + nombre.substr(0, 12);
    c.SetNombre_Escena();
    // Filler bytes that only need to be recognisable after a refresh; Upload replaces them with a
    // serialised layout.
    c.binario_escena = {1, 2, 3};
    return c;
}

} // namespace

class SessionMirrorTest : public SessionTest {
protected:
    // Runs a refresh and waits until its action ran; returns the action's calls.
    int Refresh()
    {
        // The wait is for the action and not for the panel, since the action has to run after
        // failures too. The two frames afterwards would show a second call.
        int calls = 0;
        hub->mirror().Syncronize([&calls] { ++calls; });
        EXPECT_TRUE(FramesUntil([&] { return calls > 0; })) << "the refresh never ended";
        Frames(2);
        return calls;
    }

    // Uploads a configuration to a project as the editor; returns its server id.
    int Upload(const std::string& nombre, int projectId, const std::string& token)
    {
        Configuracion c = StoredConfiguration(nombre, -1, 0);
        c.user_id = ReferenceServer::EDITOR_ID;
        c.binario_escena = SerializeSaveData(SaveData {});
        // The optional tells "no answer yet" from an answer, and the variant inside it tells an
        // error from the stored configuration.
        std::optional<OnlineResult<Configuracion>> result;
        hub->managers->online->UploadConfiguration(c, projectId, token,
            [&result](const OnlineResult<Configuracion>& r) { result = r; });
        EXPECT_TRUE(FramesUntil([&] { return result.has_value(); }));
        if (!result || std::holds_alternative<Error>(*result)) {
            ADD_FAILURE() << "upload failed";
            // No valid server id, so callers stop at their check for a value above 0.
            return -1;
        }
        return std::get<Configuracion>(*result).id;
    }

    // An editor token without touching the run-wide session.
    std::string EditorToken()
    {
        // GetSession fills this local session, so the token is available while the run-wide
        // session and the Session table stay as they were.
        Session s;
        bool done = false;
        hub->managers->online->GetSession(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD, s,
            [&done](const OnlineResult<std::optional<Session>>&) { done = true; });
        EXPECT_TRUE(FramesUntil([&] { return done; }));
        return s.token;
    }

    int PanelCount() { return hub->managers->loader->waitPanelCounter; }
};

class SessionMirrorViewerTest : public SessionMirrorTest {
protected:
    // Selects the viewer's rule for stored configurations, under which unlinked downloads are
    // deleted instead of being made local.
    bool ViewerEdition() const override { return true; }
};

TEST_F(SessionMirrorTest, SnapshotReplacesTheMirrorKeepsDeviceLinksAndTurnsVanishedConfigurationsLocal)
{
    ASSERT_TRUE(LoginEditor().ok());
    // Uploaded first, so the snapshot contains a link for this id and the local copy stored below
    // counts as still on the server.
    int onServer = Upload("kept", 11, session().token);
    ASSERT_GT(onServer, 0);

    // Stale mirror rows, a configuration whose server copy is gone, one still
    // on the server, and a local one with a device-made link.
    db().Execute("INSERT INTO Zona (Id, Nombre) VALUES (99, 'Old')");
    db().Execute("INSERT INTO Proyecto (Id, Nombre, Zona_Id) VALUES (999, 'Old client', 99)");
    db().Execute("INSERT INTO Proyecto_User (Proyecto_Id, User_Id) VALUES (999, 1)");
    // Local_Id 0 marks this as a server link, so the refresh has to remove it along with the other
    // stale rows.
    db().Execute("INSERT INTO Configuracion_Proyecto (Configuracion_Id, Proyecto_Id, Local_Id) VALUES (5000, 999, 0)");
    Configuracion vanished = StoredConfiguration("vanished", 5000, 1);
    Configuracion kept = StoredConfiguration("kept", onServer, 1);
    Configuracion local = StoredConfiguration("local", -1, 0);
    dataService().CreateConfiguracion(vanished);
    dataService().CreateConfiguracion(kept);
    dataService().CreateConfiguracion(local);
    // Ties the local configuration to project 21 by its local id. The server knows nothing of this
    // link, so the refresh must leave it alone.
    dataService().UpdateConfiguracion_ProyectoByLocalId(local.local_id, 21);

    EXPECT_EQ(Refresh(), 1);
    EXPECT_EQ(PanelCount(), 0);
    // Depth 0 means the refresh closed its transaction; otherwise later writes would still belong
    // to it.
    EXPECT_EQ(dataService().transactionDepth(), 0u);

    EXPECT_EQ(Count("SELECT COUNT(*) FROM Zona"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Zona WHERE Id = 99"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Proyecto"), 3); // 11, 12, 21
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Proyecto WHERE Id IN (11, 12, 21)"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Proyecto_User WHERE User_Id = 1"), 3);
    // The same number as for user 1 alone, so the stale link to project 999 is gone and no other
    // user's link came in.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Proyecto_User"), 3);
    // The one link left is the uploaded configuration's; the one from 5000 to 999 was dropped.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Configuracion_Proyecto WHERE Local_Id = 0"), 1);
    EXPECT_EQ(Count("SELECT Proyecto_Id FROM Configuracion_Proyecto WHERE Configuracion_Id = " + std::to_string(onServer)), 11);
    EXPECT_EQ(Count("SELECT Proyecto_Id FROM Configuracion_Proyecto WHERE Local_Id = " + std::to_string(local.local_id)), 21);

    // Looks rows up by local id, because the server id may have been reset. A missing row makes
    // at(0) throw, so these checks also show that no configuration was deleted.
    auto row = [&](int localId) { return db().Query<Configuracion>("SELECT * FROM Configuracion WHERE Local_Id = ?", localId).at(0); };
    Configuracion v = row(vanished.local_id);
    // The id goes from 5000 to -1, the version from 1 to -1 and both flags from 1 to 0, so the
    // configuration can live on as a purely local one.
    EXPECT_EQ(v.id, -1);
    EXPECT_EQ(v.version, -1);
    EXPECT_EQ(v.sincronizado, 0);
    EXPECT_EQ(v.asignado, 0);
    EXPECT_EQ(v.binario_escena, vanished.binario_escena); // the layout stays
    EXPECT_EQ(row(kept.local_id).id, onServer);
    EXPECT_EQ(row(kept.local_id).sincronizado, 1);
    Configuracion l = row(local.local_id);
    EXPECT_EQ(l.id, -1);
    // Still assigned, because its device-made link to project 21 was kept.
    EXPECT_EQ(l.asignado, 1);
}

// Every answer that cannot be taken as it stands leaves the database exactly
// as it was, lowers the panel and runs the queued action once.
TEST_F(SessionMirrorTest, AFailedOrPartialSnapshotChangesNothingAndStillRunsTheActionOnce)
{
    ASSERT_TRUE(LoginEditor().ok());
    // Fills the mirror first, so that a partial write would have rows to damage.
    ASSERT_EQ(Refresh(), 1);
    db().Execute("INSERT INTO Configuracion_Proyecto (Configuracion_Id, Proyecto_Id, Local_Id) VALUES (0, 11, 77)");
    // The server does not know 4242, so a refresh that took a snapshot would turn this record
    // local and change the dump. It is added after the first refresh for the same reason.
    Configuracion synced = StoredConfiguration("synced", 4242, 1);
    dataService().CreateConfiguracion(synced);
    db().Execute("INSERT INTO Configuracion_Proyecto (Configuracion_Id, Proyecto_Id, Local_Id) VALUES (4242, 12, 0)");
    const std::string before = MirrorDump(db());

    // A complete zone with its project, so the cases built from it are refused for the missing
    // part and not for the zone.
    const std::string zone = R"({"id":5,"nombre":"Este","proyectos":[{"id":51,"nombre":"C","zona_id":5}]})";
    struct Case {
        const char* what;
        StubServer::Answer answer;
    };
    // The three cases with a missing list lack exactly one of the required arrays. In the last
    // case one good zone does not save the snapshot: a second zone without its project array makes
    // the whole answer unusable.
    const Case cases[] = {
        {"server error", {500, R"({"error":"boom"})"}},
        {"not found", {404, ""}},
        {"empty answer", {200, ""}},
        {"empty list", {200, "[]"}},
        {"not JSON", {200, "{zonas"}},
        {"no zones", {200, R"({"configuraciones_proyectos":[],"proyectos_users":[]})"}},
        {"no server links", {200, R"({"zonas":[)" + zone + R"(],"proyectos_users":[]})"}},
        {"no user links", {200, R"({"zonas":[)" + zone + R"(],"configuraciones_proyectos":[]})"}},
        {"a zone without its project array",
            {200, R"({"zonas":[)" + zone + R"(,{"id":6,"nombre":"Oeste"}],"configuraciones_proyectos":[],"proyectos_users":[]})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StubServer stub;
        stub.Set("data_syncronize", c.answer);
        hub->managers->online->url = OnlineManager::UrlPattern(stub.BaseUrl());
        EXPECT_EQ(Refresh(), 1);
        // The request did go out once, so the unchanged tables are due to the answer and not to a
        // refresh that never asked.
        EXPECT_EQ(stub.Hits("data_syncronize"), 1);
        EXPECT_EQ(MirrorDump(db()), before);
        EXPECT_EQ(PanelCount(), 0);
        EXPECT_EQ(dataService().transactionDepth(), 0u);
    }

    // A database error halfway through (the user links cannot be written).
    hub->managers->online->url = OnlineManager::UrlPattern(server->BaseUrl());
    // The snapshot is good this time. RAISE(ABORT) undoes just the failing insert, so an unchanged
    // dump means the refresh itself rolled back what it had written before.
    db().Execute("CREATE TEMP TRIGGER refuse_links BEFORE INSERT ON Proyecto_User BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(Refresh(), 1);
    EXPECT_EQ(MirrorDump(db()), before);
    EXPECT_EQ(dataService().transactionDepth(), 0u);
    db().Execute("DROP TRIGGER refuse_links");

    // The server gone entirely.
    server->Stop();
    hub->managers->online->url = OnlineManager::UrlPattern(server->BaseUrl());
    // Declared here and not inside Refresh, because the counter must outlive the first refresh to
    // show whether the second one calls the old action.
    int first = 0;
    hub->mirror().Syncronize([&first] { ++first; });
    ASSERT_TRUE(FramesUntil([&] { return first > 0; }));
    EXPECT_EQ(MirrorDump(db()), before);
    // A later refresh does not run an earlier action again.
    EXPECT_EQ(Refresh(), 1);
    EXPECT_EQ(first, 1);
}

TEST_F(SessionMirrorTest, AZoneWithAnEmptyProjectArrayAddsNoProject)
{
    // The stub only answers the snapshot request, so there is no login; a token set by hand is
    // enough for the request to be sent.
    session().token = "t-stub";
    StubServer stub;
    stub.Set("data_syncronize", {200, R"({"zonas":[{"id":5,"nombre":"Este","proyectos":[]},
        {"id":6,"nombre":"Oeste","proyectos":[{"id":61,"nombre":"A","zona_id":6},{"id":62,"nombre":"B","zona_id":6}]}],
        "configuraciones_proyectos":[{"configuracion_id":1,"proyecto_id":61},{"configuracion_id":2,"proyecto_id":62},
        {"configuracion_id":3,"proyecto_id":62}],
        "proyectos_users":[{"proyecto_id":61,"user_id":1},{"proyecto_id":62,"user_id":1},{"proyecto_id":61,"user_id":2},
        {"proyecto_id":62,"user_id":2}]})"});
    hub->managers->online->url = OnlineManager::UrlPattern(stub.BaseUrl());
    EXPECT_EQ(Refresh(), 1);
    // An empty project array is valid, unlike a missing one: zones 5 and 6 are stored, and both
    // projects belong to 6.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Zona"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Proyecto"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Proyecto WHERE Zona_Id = 5"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Configuracion_Proyecto WHERE Local_Id = 0"), 3);
    // User 2 never logged in here, but the editor keeps that user's two links as well; the viewer
    // drops such links.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Proyecto_User"), 4);
}

TEST_F(SessionMirrorTest, RefreshesStartedBeforeTheAnswerRunAllActionsOnceAndLowerThePanelAsOftenAsRaised)
{
    ASSERT_TRUE(LoginEditor().ok());
    std::vector<int> order;
    // Both calls come before any frame, so the second joins while the first is still waiting for
    // its answer, and each raises the panel.
    hub->mirror().Syncronize([&order] { order.push_back(1); });
    hub->mirror().Syncronize([&order] { order.push_back(2); });
    EXPECT_EQ(PanelCount(), 2);
    // Waits for the panel and not for an action, because the count has to come down twice, from 2
    // to 0.
    ASSERT_TRUE(FramesUntil([&] { return PanelCount() == 0; }));
    Frames(5);
    // The actions run in the order in which the refreshes were started.
    EXPECT_EQ(order, (std::vector<int> {1, 2}));
    EXPECT_EQ(PanelCount(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Zona"), 2);
}

// The server's snapshot holds every link the viewer's rule needs: a login
// never deletes a download that still belongs to the user.
TEST_F(SessionMirrorViewerTest, ViewerKeepsTheUsersDownloadsAndDropsTheRest)
{
    // The uploads use the editor's token, while the run-wide session stays free for the cliente's
    // login below.
    std::string editor = EditorToken();
    int mine = Upload("mine", 11, editor);   // the cliente's project
    int theirs = Upload("theirs", 12, editor); // not the cliente's
    ASSERT_GT(mine, 0);
    ASSERT_GT(theirs, 0);

    ASSERT_TRUE(Login(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD).ok());
    // Three downloads: one in the cliente's project 11, one in project 12, which is not the
    // cliente's, and one with an id the server does not know. Only the first may remain.
    for (auto [nombre, id] : {std::pair {"mine", mine}, std::pair {"theirs", theirs}, std::pair {"gone", 7777}}) {
        Configuracion c = StoredConfiguration(nombre, id, 1);
        dataService().UpdateConfiguracionViewer(c);
    }

    EXPECT_EQ(Refresh(), 1);
    auto ids = db().Query<Configuracion>("SELECT * FROM Configuracion ORDER BY Id");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].id, mine);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Proyecto_User WHERE User_Id = 3 AND Proyecto_Id = 11"), 1);
    // Asks through the viewer's own listing too, so the kept download must also be reachable for
    // this user and not merely stored.
    auto listed = dataService().GetConfiguracionesViewer(session().id, session().profile);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, mine);
}

TEST_F(SessionMirrorViewerTest, ViewerDropsUserLinksOfUsersThatNeverLoggedInHere)
{
    ASSERT_TRUE(Login(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD).ok());
    StubServer stub;
    // The empty link array is accepted, since the key is present. Of the two user links, only user
    // 3 has logged in on this device.
    stub.Set("data_syncronize", {200, R"({"zonas":[{"id":1,"nombre":"Norte","proyectos":[{"id":11,"nombre":"A","zona_id":1}]}],
        "configuraciones_proyectos":[],
        "proyectos_users":[{"proyecto_id":11,"user_id":3},{"proyecto_id":11,"user_id":77}]})"});
    hub->managers->online->url = OnlineManager::UrlPattern(stub.BaseUrl());
    EXPECT_EQ(Refresh(), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Proyecto_User WHERE User_Id = 3"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Proyecto_User WHERE User_Id = 77"), 0);
}

TEST_F(SessionMirrorTest, WithoutATokenNothingIsSentAndTheMirrorStays)
{
    StubServer stub;
    // An answer is ready, so the zero hits below show that no request was made, not that one
    // failed.
    stub.Set("data_syncronize", {200, R"({"zonas":[],"configuraciones_proyectos":[],"proyectos_users":[]})"});
    hub->managers->online->url = OnlineManager::UrlPattern(stub.BaseUrl());
    db().Execute("INSERT INTO Zona (Id, Nombre) VALUES (99, 'Kept')");
    // The action runs even though nothing is sent, so a caller waiting for it is not left hanging.
    EXPECT_EQ(Refresh(), 1);
    EXPECT_EQ(stub.Hits("data_syncronize"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Zona WHERE Id = 99"), 1);
    EXPECT_EQ(PanelCount(), 0);
}

namespace {

// The four mirror tables exactly as stored: row ids, value types and values.
std::string StoredMirror(SQLiteConnection& db)
{
    std::string text;
    for (const char* table : {"Zona", "Proyecto", "Proyecto_User", "Configuracion_Proyecto"}) {
        text += std::string(table) + ":";
        std::string columns;
        // Takes the column names from the table itself, so no column is left out. quote() writes
        // NULL, numbers and texts differently, so 1 and '1' do not look alike; a row with rowid 1,
        // Id 1 and Nombre Norte starts as "1,1,'Norte'".
        for (const std::string& name : db.QueryTexts(std::string("SELECT name FROM pragma_table_info('") + table + "')"))
            columns += "||','||quote(\"" + name + "\")";
        for (const std::string& row :
             db.QueryTexts("SELECT rowid" + columns + " FROM \"" + table + "\" ORDER BY rowid"))
            text += row + ";";
        text += "\n";
    }
    return text;
}

} // namespace

// A refresh whose snapshot the mirror already holds commits nothing (another
// connection sees no new version of the file); any difference, down to a
// value's type or a row's place, is rewritten to exactly what a rewrite of
// the whole mirror gives.
TEST_F(SessionMirrorTest, AnUnchangedSnapshotIsNotWrittenAgainAndAnyDifferenceIs)
{
    ASSERT_TRUE(LoginEditor().ok());
    // The upload provides a server link; without one, the link table would be empty and the two
    // server link cases would have less to test.
    ASSERT_GT(Upload("linked", 11, session().token), 0);
    ASSERT_EQ(Refresh(), 1);
    const std::string stored = StoredMirror(db());
    ASSERT_NE(stored.find("Configuracion_Proyecto:1,"), std::string::npos) << stored;

    // SQLite's data_version changes on a connection when another connection commits, so a second
    // connection to the same file is needed to see whether the refresh wrote anything.
    SQLiteConnection other(db().path());
    auto version = [&] { return other.ExecuteScalar("PRAGMA data_version").value_or(-1); };

    struct Case {
        const char* what;
        const char* change; // none: the mirror is left as the refresh wrote it
    };
    // The reordering case copies zone row 1 to a new rowid and deletes the original, so the values
    // are the same and only the place differs. The NULL and text cases check that types count as
    // well.
    const Case cases[] = {
        {"nothing changed", nullptr},
        {"a zone's name", "UPDATE Zona SET Nombre = 'Otra' WHERE rowid = 1"},
        {"a text stored as NULL", "UPDATE Proyecto SET Updated_At = NULL WHERE rowid = 2"},
        {"a number stored as text", "UPDATE Proyecto_User SET User_Id = 'x' WHERE rowid = 1"},
        {"the same rows in another order",
            "INSERT INTO Zona SELECT * FROM Zona WHERE rowid = 1; DELETE FROM Zona WHERE rowid = 1"},
        {"a stale server link", "INSERT INTO Configuracion_Proyecto VALUES (7777, 11, 0)"},
        {"a server link missing", "DELETE FROM Configuracion_Proyecto WHERE Local_Id = 0"},
        {"a zone more", "INSERT INTO Zona (Id, Nombre) VALUES (99, 'Old')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change)
            for (const char* part = c.change; *part;) {
                // Runs the change one statement at a time: the reordering case is split at its
                // semicolon into an INSERT and a DELETE, and the others run whole.
                const char* end = std::strchr(part, ';');
                db().Execute(end ? std::string(part, end) : std::string(part));
                part = end ? end + 1 : part + std::strlen(part);
            }
        // The two sides must differ: with a change the dump may not equal the stored one, and
        // without a change it must. This proves that a case really altered the mirror before the
        // refresh is judged.
        ASSERT_NE(StoredMirror(db()) == stored, c.change != nullptr);
        // Read after the change was made, so that only a commit by the refresh can alter it.
        const std::int64_t before = version();
        EXPECT_EQ(Refresh(), 1);
        EXPECT_EQ(version() != before, c.change != nullptr);
        // Row ids are compared too, so a repaired mirror has to match a fully rewritten one in
        // order as well as in values.
        EXPECT_EQ(StoredMirror(db()), stored);
        EXPECT_EQ(PanelCount(), 0);
        EXPECT_EQ(dataService().transactionDepth(), 0u);
    }

    // A device link stored after the server's links: a rewrite puts the
    // server's links after it, and so does this refresh.
    db().Execute("INSERT INTO Configuracion_Proyecto (Configuracion_Id, Proyecto_Id, Local_Id) VALUES (0, 21, 77)");
    const std::int64_t before = version();
    EXPECT_EQ(Refresh(), 1);
    EXPECT_NE(version(), before);
    // With the server link at rowid 1 and the device link at 2, rewriting removes row 1 and adds
    // it again as 3, which leaves the device link in front.
    EXPECT_LT(Count("SELECT rowid FROM Configuracion_Proyecto WHERE Local_Id = 77"),
              Count("SELECT min(rowid) FROM Configuracion_Proyecto WHERE Local_Id = 0"));
    const std::string withDeviceLink = StoredMirror(db());
    const std::int64_t settled = version();
    // The order is now the one a rewrite would give, so this refresh must find nothing to do;
    // otherwise a device link would cause a write on every refresh.
    EXPECT_EQ(Refresh(), 1);
    EXPECT_EQ(version(), settled);
    EXPECT_EQ(StoredMirror(db()), withDeviceLink);
}
