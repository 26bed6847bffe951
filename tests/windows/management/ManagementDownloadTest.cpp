/*
 * Presses the download button of a list row and checks the local database, the row's labels and
 * the notices afterwards. A record is put on the server, a local copy with an older version is
 * stored where the case needs one, and the press is answered and left to settle. The fault proxy
 * refuses or alters single answers of the download, and a database trigger makes the storing
 * itself fail. In these failures the local copy has to stay as it was, with one notice shown. The
 * last test checks that merely filling the list leaves local layouts alone.
 */
#include "tests/windows/management/ManagementFixture.h"

#include <regex>

namespace {

// Download through the row's button, against the reference server behind
// the fault proxy.
class ManagementDownloadTest : public ManagementTest {
protected:
    // Fills the list again the way a user does: the other list, then this one.
    void Refill()
    {
        // Filling anew is what brings records stored since the last filling into the list as rows.
        ShowNotAssigned();
        ShowCurrentClient();
    }
    // The local rows with this server id.
    std::vector<Configuracion> Copies(int id)
    {
        // Returns all matching rows, so a download that added a second copy instead of replacing
        // the first is seen as a size of 2.
        return db().Query<Configuracion>("SELECT * FROM configuracion WHERE Id = ? ORDER BY Local_Id", id);
    }
    // A sub-case's own check of the end state.
    void ExpectQuiet()
    {
        // A notice still open counts as a panel, so it has to be accepted before this check.
        EXPECT_EQ(PanelCount(), 0);
        EXPECT_FALSE(window()->onlineTransactionActive);
        EXPECT_FALSE(list()->onlineTransactionActive);
        // The window, the list and the rows each keep their own flag; one left set would mean that
        // a transaction was never finished there.
        for (TicketActionsOnline* row : FindObjectsOfType<TicketActionsOnline>())
            EXPECT_FALSE(row->onlineTransactionActive);
        EXPECT_EQ(local().transactionDepth(), 0u);
    }
};

TEST_F(ManagementDownloadTest, OnlyAVerifiedDownloadReplacesOrCreatesTheLocalCopy)
{
    enum class Local { NONE, COPY_ACCEPTED, COPY_CANCELLED };
    struct Fault {
        const char* what;
        std::function<void(FaultProxy&)> arrange;
        bool stores;
    };
    // Returns an action to be run later, because the fault may only be set once the list has been
    // filled.
    auto refuse = [](std::string pattern, int status = 500) {
        return [pattern, status](FaultProxy& p) { p.Refuse(pattern, FaultProxy::Fault {status}); };
    };
    // The proxy matches a pattern against the whole path after "/api/", so configuracion/\d+ hits
    // the information request but not the ones ending in /escena or /imagen.
    const std::vector<Fault> faults {
        {"good", [](FaultProxy&) {}, true},
        {"layout refused", refuse(R"(configuracion/\d+/escena)"), false},
        {"picture refused", refuse(R"(configuracion/\d+/imagen)"), false},
        {"information refused", refuse(R"(configuracion/\d+)"), false},
        {"layout not a layout record",
         [](FaultProxy& p) { p.RewriteAnswer(R"(configuracion/\d+/escena)", [](const std::string&) { return std::string("not a layout"); }); },
         false},
        {"picture without a picture header",
         [](FaultProxy& p) { p.RewriteAnswer(R"(configuracion/\d+/imagen)", [](const std::string&) { return std::string("GIF but no"); }); },
         false},
        {"information of another configuration",
         [](FaultProxy& p) {
             p.RewriteAnswer(R"(configuracion/\d+)", [](const std::string& body) {
                 // Puts a 9 before the number, so id 12 becomes 912: the answer can still be read
                 // but belongs to another configuration.
                 return std::regex_replace(body, std::regex(R"("id":(\d+))"), R"("id":9$1)");
             });
         },
         false},
        {"information without a record",
         [](FaultProxy& p) { p.RewriteAnswer(R"(configuracion/\d+)", [](const std::string&) { return std::string(); }); },
         false},
        {"401 on every configuration request", refuse(R"(configuracion/.*)", 401), false},
    };
    LogIn();
    OpenServerTab();
    // Counts the cases that really run: nine faults without a copy, nine with an accepted one and
    // a single cancelled one, so 1 to 19.
    int n = 0;
    for (Local state : {Local::NONE, Local::COPY_ACCEPTED, Local::COPY_CANCELLED})
        for (const Fault& fault : faults) {
            if (state == Local::COPY_CANCELLED && std::string(fault.what) != "good")
                continue; // nothing is asked of the server after a cancel
            // Rows of earlier cases stay in the database, so each case needs a name of its own to
            // find its row.
            const std::string name = "Plant " + std::to_string(++n);
            SCOPED_TRACE(name + ": " + fault.what + (state == Local::NONE ? ", no local copy" : ", local copy"));
            proxy->Clear();
            // The server's layouts are made from 101 to 119 and the local ones from 1 to 19, so
            // the two sides never share a number and a replaced layout can be told from a kept
            // one.
            const std::vector<std::uint8_t> serverLayout = LayoutBytes(100 + n);
            const std::vector<std::uint8_t> picture = PictureBytes();
            const Configuracion onServer = Seed(name, kClient, serverLayout, picture, 2);
            std::optional<Configuracion> before;
            if (state != Local::NONE)
                before = StoreCopy(onServer, 1, LayoutBytes(n));
            Refill();
            // Emptied after the filling, so that only messages caused by the press are counted.
            notices.clear();
            questions.clear();
            fault.arrange(*proxy);
            // Clear removes the faults but keeps the hit counts, so a case has to compare with the
            // count taken before its own press.
            const int layoutRequests = proxy->Hits(R"(configuracion/\d+/escena)");

            ClickRowButton(name, "DownloadButton");
            if (state != Local::NONE) {
                // The question comes up only where a local copy would be overwritten; without one
                // the download starts at once.
                Answer(state == Local::COPY_ACCEPTED);
                EXPECT_EQ(Count(questions, MessageFor(8, name)), 1);
            } else {
                EXPECT_TRUE(questions.empty());
            }
            Settle();
            proxy->Clear();

            const std::vector<Configuracion> copies = Copies(onServer.id);
            Ticket* row = Row(name);
            ASSERT_NE(row, nullptr);
            if (state == Local::COPY_CANCELLED) {
                EXPECT_EQ(proxy->Hits(R"(configuracion/\d+/escena)"), layoutRequests);
                ASSERT_EQ(copies.size(), 1u);
                EXPECT_EQ(copies[0].binario_escena, before->binario_escena);
                EXPECT_EQ(copies[0].version, 1);
                EXPECT_TRUE(notices.empty());
            } else if (fault.stores) {
                // One row, also where a copy existed: the download replaces the copy under its old
                // local id.
                ASSERT_EQ(copies.size(), 1u);
                const Configuracion& stored = copies[0];
                EXPECT_EQ(stored.binario_escena, std::optional(serverLayout));
                EXPECT_EQ(stored.binario_imagen, std::optional(picture));
                EXPECT_EQ(stored.version, 2);
                EXPECT_EQ(stored.sincronizado, 1);
                EXPECT_EQ(stored.asignado, 1);
                EXPECT_EQ(stored.nombre, name);
                if (before)
                    EXPECT_EQ(stored.local_id, before->local_id);
                EXPECT_EQ(Label(row->ticketLocalVersionReference.get()), "v002");
                EXPECT_EQ(Label(row->ticketOnlineVersionReference.get()), "v002");
                EXPECT_TRUE(row->onlineUploadButton->IsInteractable());
                EXPECT_TRUE(row->onlineDownloadButton->IsInteractable());
                // The row has to refer to the stored local record now, or later actions on it
                // would work with the state before the download.
                EXPECT_EQ(row->TicketConfiguration()->local_id, stored.local_id);
                EXPECT_TRUE(notices.empty());
            } else {
                EXPECT_EQ(Count(notices, Message(503)), 1);
                // One notice in total, whichever part of the download failed.
                EXPECT_EQ(notices.size(), 1u);
                // Nothing may be stored in part: even if only the picture failed, the old copy
                // keeps its layout, picture and version, and without a copy no row appears.
                if (before) {
                    ASSERT_EQ(copies.size(), 1u);
                    EXPECT_EQ(copies[0].binario_escena, before->binario_escena);
                    EXPECT_EQ(copies[0].binario_imagen, before->binario_imagen);
                    EXPECT_EQ(copies[0].version, 1);
                } else {
                    EXPECT_TRUE(copies.empty());
                }
                // Closes the notice so that the panel count is back at zero for the check that
                // follows.
                if (NoticeShown())
                    AcceptNotice();
            }
            ExpectQuiet();
        }
}

TEST_F(ManagementDownloadTest, AStoreFailureRollsBackShowsItsNoticeAndARetryIsReal)
{
    LogIn();
    const std::vector<std::uint8_t> serverLayout = LayoutBytes(77);
    const Configuracion onServer = Seed("Refused by the file", kClient, serverLayout, std::nullopt, 3);
    const Configuracion before = StoreCopy(onServer, 1, LayoutBytes(5));
    OpenServerTab();
    // Only updates of this table are aborted. The server's answers are good, so the failure comes
    // from storing and brings message 516, not the 503 of a failed download.
    db().Execute("CREATE TRIGGER refuse_update BEFORE UPDATE ON Configuracion "
                 "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");

    ClickRowButton("Refused by the file", "DownloadButton");
    Answer(true);
    Settle();
    EXPECT_EQ(Count(notices, Message(516)), 1);
    std::optional<Configuracion> stored = Stored(before.local_id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->binario_escena, before.binario_escena);
    EXPECT_EQ(stored->version, 1);
    Ticket* row = Row("Refused by the file");
    EXPECT_EQ(Label(row->ticketLocalVersionReference.get()), "v001"); // the row still shows the copy it has
    EXPECT_EQ(row->TicketConfiguration()->version, 3);                 // and the server's record
    // A depth of 0 shows that the transaction was closed by the rollback and doesn't stay open for
    // the retry.
    EXPECT_EQ(local().transactionDepth(), 0u);
    AcceptNotice();

    // The same press again, with the file accepting.
    db().Execute("DROP TRIGGER refuse_update");
    ClickRowButton("Refused by the file", "DownloadButton");
    Answer(true);
    Settle();
    // Read again from the database, since the value held so far is the one from before the retry.
    stored = Stored(before.local_id);
    EXPECT_EQ(stored->binario_escena, std::optional(serverLayout));
    EXPECT_EQ(stored->version, 3);
    EXPECT_EQ(Label(row->ticketLocalVersionReference.get()), "v003");
    // The notices weren't emptied in between, so a count of still 1 means the retry raised no
    // second one.
    EXPECT_EQ(Count(notices, Message(516)), 1);
}

TEST_F(ManagementDownloadTest, TheMirrorSynchronisationNeverTouchesAConfigurationsBytes)
{
    LogIn();
    const Configuracion onServer = Seed("Offline work", kClient, LayoutBytes(9), std::nullopt, 2);
    // Differs from the server's layout and has the older version 1 against 2, which is the case
    // where a synchronisation could be tempted to replace it.
    const std::vector<std::uint8_t> offline = LayoutBytes(1234);
    const Configuracion copy = StoreCopy(onServer, 1, offline);
    // A configuration with no record on the server, which the synchronisation has to leave alone
    // too.
    const Configuracion own = StoreLocal("Only here");
    OpenServerTab();
    ShowNotAssigned();
    ShowCurrentClient();
    EXPECT_EQ(Stored(copy.local_id)->binario_escena, std::optional(offline));
    EXPECT_EQ(Stored(copy.local_id)->version, 1);
    EXPECT_EQ(Stored(own.local_id)->binario_escena, own.binario_escena);
    // Cancelling the overwrite question changes no byte either.
    ClickRowButton("Offline work", "DownloadButton");
    Answer(false);
    Settle();
    EXPECT_EQ(Stored(copy.local_id)->binario_escena, std::optional(offline));
}

} // namespace
