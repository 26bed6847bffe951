/*
 * Clicks the upload and download buttons of rows in the management tab and compares both sides
 * afterwards: the rows and links in the device's database, and the bytes, versions and client
 * lists on the server. The usual path is LogIn, then seeding, then OpenServerTab, so that the list
 * already holds the rows. Several tests change the server or the database only after that, to make
 * the list outdated before the click. The proxy refuses requests on demand and counts them, which
 * proves that a rejected action sent nothing.
 */
#include "tests/windows/management/ManagementFixture.h"

namespace {

class ManagementUploadTest : public ManagementTest {
protected:
    // Seeding posts through the same address, so these hits include it: a configuration seeded at
    // version 2 already accounts for two. Tests compare with a known start, not with zero.
    int Posts() { return proxy->Hits(R"(proyecto/\d+/configuracion)"); }
};

TEST_F(ManagementUploadTest, ADeviceOnlyConfigurationGoesToItsClientByteForByte)
{
    struct Case {
        const char* name;
        // Empty means that the configuration has no picture; the server is then expected to return
        // zero picture bytes.
        std::optional<std::vector<std::uint8_t>> picture;
    };
    const Case cases[] {{"Without picture", std::nullopt}, {"With picture", PictureBytes()}};
    LogIn();
    std::vector<Configuracion> stored;
    // The layout argument grows with the number already stored, 50 for the first and 51 for the
    // second, so the two configurations do not share one layout argument.
    for (const Case& c : cases)
        stored.push_back(StoreLocal(c.name, kClient, LayoutBytes(static_cast<int>(stored.size()) + 50), c.picture));
    OpenServerTab();
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const Configuracion& before = stored[i];
        SCOPED_TRACE(before.nombre);
        ClickRowButton(before.nombre, "UploadButton");
        Settle();
        EXPECT_TRUE(questions.empty()); // nothing on the server to overwrite
        EXPECT_TRUE(notices.empty());

        // Looked up by local_id, the key that stays the same; the server id is only assigned by
        // this upload.
        std::optional<Configuracion> after = Stored(before.local_id);
        ASSERT_TRUE(after);
        ASSERT_GT(after->id, 0);
        EXPECT_EQ(after->version, 1);
        EXPECT_EQ(after->sincronizado, 1);
        EXPECT_EQ(after->asignado, 1);
        EXPECT_EQ(after->nombre_escena, before.uuid + ".dat");
        EXPECT_EQ(after->binario_escena, before.binario_escena);
        // The server holds exactly the device's bytes, in the client of the device's link.
        EXPECT_EQ(BytesOnServer(after->id), *before.binario_escena);
        // A missing picture compares as an empty byte vector, so one line covers both cases.
        EXPECT_EQ(BytesOnServer(after->id, true), before.binario_imagen.value_or(std::vector<std::uint8_t> {}));
        std::optional<Configuracion> info = OnServer(after->id);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->uuid, before.uuid);
        EXPECT_EQ(info->nombre, before.nombre);
        EXPECT_EQ(info->descripcion, before.descripcion);
        std::vector<int> listed = ServerIds(kClient);
        EXPECT_NE(std::find(listed.begin(), listed.end(), after->id), listed.end());
        // The device's link is gone; the synchronisation brought the server's.
        EXPECT_EQ(Links("Local_Id = " + std::to_string(before.local_id)), 0);
        // The two kinds of link are told apart by their keys: the device's carries the Local_Id,
        // the server's has Local_Id 0 and names the Configuracion_Id.
        EXPECT_EQ(Links("Local_Id = 0 AND Proyecto_Id = 11 AND Configuracion_Id = " + std::to_string(after->id)), 1);
        // The row now shows the server configuration it became.
        Ticket* row = Row(before.nombre);
        EXPECT_EQ(row->TicketConfiguration()->id, after->id);
        EXPECT_EQ(Label(row->ticketLocalVersionReference.get()), "v001");
        EXPECT_EQ(Label(row->ticketOnlineVersionReference.get()), "v001");
        EXPECT_TRUE(row->onlineDownloadButton->IsInteractable());
        // The list's version table must know the new id as well; at() throws if the upload did not
        // enter it.
        EXPECT_EQ(list()->configuracionVersionDictionary.at(after->id), 1);
    }
    EXPECT_EQ(PanelCount(), 0);
}

TEST_F(ManagementUploadTest, UploadingOverTheServerCopyAsksFirstAndSendsTheDevicesBytes)
{
    LogIn();
    // Server and device both stand at version 2 but hold different layouts, 3 and 333, so the
    // bytes alone tell which side won.
    const Configuracion onServer = Seed("Shared plant", kClient, LayoutBytes(3), std::nullopt, 2);
    const std::vector<std::uint8_t> offline = LayoutBytes(333);
    const Configuracion copy = StoreCopy(onServer, 2, offline);
    OpenServerTab();

    ClickRowButton("Shared plant", "UploadButton");
    // Declining must leave the server's bytes alone and send no post; the same row can then be
    // uploaded again below.
    Answer(false);
    Settle();
    EXPECT_EQ(Count(questions, MessageFor(9, "Shared plant")), 1);
    EXPECT_EQ(Posts(), 2); // the two seeding uploads only
    EXPECT_EQ(BytesOnServer(onServer.id), LayoutBytes(3));

    ClickRowButton("Shared plant", "UploadButton");
    Answer(true);
    Settle();
    EXPECT_EQ(BytesOnServer(onServer.id), offline);
    // The accepted upload raises the server from version 2 to 3, and the device's copy and the
    // row's label have to follow.
    EXPECT_EQ(OnServer(onServer.id)->version, 3);
    EXPECT_EQ(Stored(copy.local_id)->version, 3);
    EXPECT_EQ(Label(Row("Shared plant")->ticketOnlineVersionReference.get()), "v003");
    EXPECT_TRUE(notices.empty());
}

TEST_F(ManagementUploadTest, ARefusedUploadTouchesNothingOnTheDevice)
{
    LogIn();
    const Configuracion before = StoreLocal("Refused");
    OpenServerTab();
    // One row serves all three statuses. That works only because a refusal leaves it unsent, with
    // its link in place, so each round starts from the same state.
    for (int status : {401, 403, 422}) {
        SCOPED_TRACE(status);
        notices.clear();
        proxy->Refuse(R"(proyecto/\d+/configuracion)", FaultProxy::Fault {status});
        ClickRowButton("Refused", "UploadButton");
        Settle();
        proxy->Clear();
        EXPECT_EQ(Count(notices, Message(502)), 1);
        EXPECT_EQ(notices.size(), 1u);
        std::optional<Configuracion> after = Stored(before.local_id);
        // An id of -1 together with sincronizado 0 marks a configuration that exists on the device
        // only.
        EXPECT_EQ(after->id, -1);
        EXPECT_EQ(after->sincronizado, 0);
        EXPECT_EQ(after->binario_escena, before.binario_escena);
        // The link to client 11 has to survive, since a later attempt takes the target client from
        // it.
        EXPECT_EQ(Links("Local_Id = " + std::to_string(before.local_id) + " AND Proyecto_Id = 11"), 1);
        EXPECT_TRUE(ServerIds(kClient).empty());
        if (NoticeShown())
            AcceptNotice();
    }
}

TEST_F(ManagementUploadTest, WithoutAnyLinkNothingIsSentAndTheNoticeSaysSo)
{
    LogIn();
    const Configuracion before = StoreLocal("Lost its link");
    OpenServerTab();
    // Removed after the list was made, so the row still offers its button although the upload no
    // longer has a client to go to.
    db().Execute("DELETE FROM configuracion_proyecto WHERE Local_Id = ?", before.local_id);
    const int posts = Posts();
    ClickRowButton("Lost its link", "UploadButton");
    Settle();
    EXPECT_EQ(Count(notices, Message(517)), 1);
    EXPECT_EQ(Posts(), posts);
    EXPECT_EQ(Stored(before.local_id)->id, -1);
}

TEST_F(ManagementUploadTest, AConfigurationMovedToAnotherClientIsNotSentAndLeavesTheList)
{
    LogIn();
    // Two ways to meet the same check: this one has a local copy and is uploaded, the next exists
    // on the server only and is downloaded. The third never moves and shows that the rest of the
    // list survives.
    const Configuracion up = Seed("Moved before its upload");
    StoreCopy(up, 1);
    const Configuracion down = Seed("Moved before its download");
    Seed("Stays");
    OpenServerTab();
    ASSERT_EQ(Names().size(), 3u);
    const int posts = Posts();
    const int downloads = proxy->Hits(R"(configuracion/\d+/escena)");
    struct Case {
        // A reference, not a copy; `up` and `down` live until the end of the test, longer than the
        // cases.
        const Configuracion& moved;
        const char* button;
    };
    for (const Case& c : {Case {up, "UploadButton"}, Case {down, "DownloadButton"}}) {
        SCOPED_TRACE(c.button);
        notices.clear();
        // Moved while the list still shows the old state, so only a check made at the click can
        // notice it.
        MoveOnServer({c.moved.id}, kClient, kOtherClient);
        ClickRowButton(c.moved.nombre, c.button);
        Settle();
        EXPECT_TRUE(questions.empty()); // the check comes before any question
        EXPECT_EQ(Count(notices, Message(515)), 1);
        AcceptNotice();
        Settle();
        // The list is read again after the notice was accepted and has to have dropped the moved
        // name.
        const std::vector<std::string> names = Names();
        EXPECT_EQ(std::count(names.begin(), names.end(), c.moved.nombre), 0);
    }
    EXPECT_EQ(Names(), std::vector<std::string> {"Stays"});
    EXPECT_EQ(Posts(), posts);
    EXPECT_EQ(proxy->Hits(R"(configuracion/\d+/escena)"), downloads);
}

TEST_F(ManagementUploadTest, AFailedStoreOfTheAnswerRollsBackAndSaysSo)
{
    LogIn();
    const Configuracion before = StoreLocal("Stored badly");
    OpenServerTab();
    // Every update of the table now aborts, while inserts and reads still work. The server
    // therefore accepts the upload, and the failure comes when the device stores the answer.
    // SQLite ignores case in table names, so the capital letter makes no difference.
    db().Execute("CREATE TRIGGER refuse_update BEFORE UPDATE ON Configuracion "
                 "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    ClickRowButton("Stored badly", "UploadButton");
    Settle();
    EXPECT_EQ(Count(notices, Message(517)), 1);
    std::optional<Configuracion> after = Stored(before.local_id);
    EXPECT_EQ(after->id, -1);
    // The device's link must be back after the rollback; losing it would leave the configuration
    // without a client.
    EXPECT_EQ(Links("Local_Id = " + std::to_string(before.local_id)), 1);
    // A depth above zero would mean that the failed store left its transaction open, and later
    // writes would fall into it.
    EXPECT_EQ(local().transactionDepth(), 0u);
    EXPECT_EQ(Row("Stored badly")->TicketConfiguration()->id, -1);
}

} // namespace

namespace {

class ManagementLeftOpenTest : public ManagementTest {
protected:
    // The second editor's token (linked to clients 12 and 22).
    std::string SecondEditor()
    {
        Session other;
        bool done = false;
        hub->managers->online->GetSession(ReferenceServer::SECOND_EDITOR_EMAIL, ReferenceServer::SECOND_EDITOR_PASSWORD,
                                          other, [&done](const OnlineResult<std::optional<Session>>&) { done = true; });
        // The callback writes into `other` and `done` on this stack frame, so the token is read
        // only after the wait. EXPECT is used because a gtest ASSERT cannot stand in a function
        // that returns a value.
        EXPECT_TRUE(Until([&] { return done; }));
        return other.token;
    }
};

TEST_F(ManagementLeftOpenTest, AConfigurationNoClientOfTheUserHoldsAnyMoreIsNotTouched)
{
    LogIn();
    // Seeded in the other client because the second editor needs access to the client it moves the
    // configuration from.
    const Configuracion onServer = Seed("Gone to a stranger", kOtherClient);
    Seed("Still here", kOtherClient);
    OpenServerTab(kOtherClient);
    ASSERT_EQ(Names(), (std::vector<std::string> {"Gone to a stranger", "Still here"}));
    // The second editor moves it to client 22, which this user does not see.
    ResultSlot<std::optional<Configuracion>> moved;
    hub->managers->online->UploadReassignConfiguration(kOtherClient, 22, Json::Write(ProyectoAsignado({onServer.id})),
                                                       SecondEditor(), moved.Action());
    ASSERT_TRUE(Until([&] { return moved.arrived(); }));
    ASSERT_FALSE(moved.failed()) << moved.error().ToString();
    // Counted before the click; an equal count afterwards shows that the scene was never
    // requested.
    const int downloads = proxy->Hits(R"(configuracion/\d+/escena)");
    ClickRowButton("Gone to a stranger", "DownloadButton");
    Settle();
    EXPECT_EQ(Count(notices, Message(515)), 1);
    AcceptNotice();
    Settle();
    EXPECT_EQ(Names(), std::vector<std::string> {"Still here"});
    EXPECT_EQ(proxy->Hits(R"(configuracion/\d+/escena)"), downloads);
    EXPECT_FALSE(local().GetConfiguracionById(onServer.id));
}

TEST_F(ManagementLeftOpenTest, ADownloadOverALocalRowThatIsGoneStoresNothingAndSaysSo)
{
    LogIn();
    const Configuracion onServer = Seed("Deleted meanwhile", kClient, LayoutBytes(8), std::nullopt, 2);
    // The copy is one version behind the server, 1 against 2, so the download would replace it and
    // asks first.
    const Configuracion copy = StoreCopy(onServer, 1);
    OpenServerTab();
    // The local copy disappears after the list was made (say, deleted in the edit tab).
    db().Execute("DELETE FROM configuracion WHERE Local_Id = ?", copy.local_id);
    ClickRowButton("Deleted meanwhile", "DownloadButton");
    // The question still comes although the row is gone, because the list was made while the copy
    // existed. The loss shows only when the download is stored.
    Answer(true);
    Settle();
    EXPECT_EQ(Count(notices, Message(516)), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM configuracion"), 0); // no row made in its place
}

} // namespace
