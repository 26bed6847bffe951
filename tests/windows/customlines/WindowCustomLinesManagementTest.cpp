// The custom lines tab against the reference server, on a real database file.

#include "engine/net/WebRequest.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/text/RichText.h"
#include "services/LayoutRecord.h"
#include "services/loader/LoaderManager.h"
#include "services/messages/WindowPopupInfo.h"
#include "services/online/OnlineManager.h"
#include "tests/support/ReferenceServer.h"
#include "tests/windows/UserHands.h"
#include "tests/windows/WindowsFixture.h"
#include "windows/customlines/CustomLineEntry.h"
#include "windows/customlines/WindowCustomLinesManagement.h"
#include "windows/scenes/WindowsScene.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Items differ in the last digit of their id and in their x position: three items get ids ending
// in 0, 1 and 2 at x = 0, 2 and 4. The index is appended to an id one digit short, so it keeps its
// usual length for up to ten items. The numbering restarts with each line, so two lines share item
// ids and are told apart by the line's own id.
CustomLineData Line(const std::string& id, const std::string& name, int items, bool remote = false)
{
    CustomLineData line;
    line.id = id;
    line.name = name;
    line.remote = remote;
    for (int i = 0; i < items; ++i) {
        Item item;
        item.SetIDs("00000000-0000-4000-8000-00000000000" + std::to_string(i), std::string());
        item.SetValues(ItemType::TRANSPORTADOR, std::string("Conveyor"), std::string("d"),
                       std::array<float, 3>{2.0f * i, 0, 1}, std::array<float, 3>{0, 180, 0},
                       std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{3}),
                       std::make_shared<std::vector<ItemText>>(std::vector<ItemText>{"vesk_parameterLength"}));
        line.Items.Add(item);
    }
    return line;
}

// The editor's window scene with the editor's session open, the reference
// server behind the hub, opened on the custom lines tab.
class CustomLinesTabTest : public WindowsTest {
protected:
    static inline const std::string kTab = "WindowConfiguration/Body/Tabs/WindowCustomLinesManagement";

    // Stops short of opening the tab, so that a test can first store lines, clear the session's
    // token or stop the server and then see how opening copes with it.
    void SetUp() override
    {
        WindowsTest::SetUp();
        PreparePopups();
        Mirror({}, {MakeProyecto(11, 1, "Cliente Once")});
    }

    // The server address, the session and the current client are all in place before the scene is
    // built, because showing the tab starts online work at once. An ASSERT that fails in here
    // leaves only this helper, not the test that called it.
    void OpenTab()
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
        Part("WindowConfiguration/Body/Tabs/TabBar/TabCustomLines")->GetComponent<Toggle>()->SetIsOn(true);
        Frame();
        ASSERT_TRUE(Shown(kTab));
        // Showing the tab logs in and requests the lists over several frames. Without this wait a
        // test would read half-built lists.
        Settle();
    }

    // The condition is tested before the clock, so one that already holds costs no frame. It is
    // evaluated once more for the return value, which matters for a condition that counts, as the
    // one in Settle does: it leaves the loop at 6 and returns true at 7.
    template <class Pred>
    bool Until(Pred done, int seconds = 10)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Frame();
            // Leaves the processor to the server between frames, so that the loop does not spin
            // while an answer is on its way.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Steps frames until the window's transaction ended and the lists'
    // requests came back (no request of the online manager in flight).
    void Settle()
    {
        // Quiet for several frames: answers chain further requests.
        int quiet = 0;
        // A busy reading puts the count back to 0: idle, idle, busy, idle leaves it at 1. The
        // first reading is taken before any frame, so six in a row span five frames, enough for a
        // finished request to start the one that follows it.
        ASSERT_TRUE(Until([&] {
            quiet = (!window()->onlineTransactionActive && Idle()) ? quiet + 1 : 0;
            return quiet >= 6;
        }));
    }
    // No request object at all also counts as idle, which covers the time before the first request
    // is made.
    bool Idle()
    {
        const auto& www = hub->online->www();
        return !www || www->isDone();
    }

    WindowCustomLinesManagement* window() { return Part(kTab)->GetComponent<WindowCustomLinesManagement>(); }

    // Leaves out empty references and rows already marked for destruction, which may still sit in
    // the window's list. The pointers returned own nothing, so fetch them again after a step that
    // rebuilds the lists.
    static std::vector<CustomLineEntry*> Live(const std::vector<Ref<CustomLineEntry>>& rows)
    {
        std::vector<CustomLineEntry*> live;
        for (const Ref<CustomLineEntry>& row : rows)
            if (row && !row->gameObject()->destroyRequested())
                live.push_back(row.get());
        return live;
    }
    std::vector<CustomLineEntry*> LocalRows() { return Live(window()->localCustomLineEntries); }
    std::vector<CustomLineEntry*> ServerRows() { return Live(window()->remoteCustomLineEntries); }
    // Gives the labels as displayed, thus escaped, in sorted order, so a comparison does not
    // depend on the order of the rows. The expected side has to go through Escaped.
    static std::vector<std::string> Names(const std::vector<CustomLineEntry*>& rows)
    {
        std::vector<std::string> names;
        for (CustomLineEntry* row : rows)
            names.push_back(row->nameText->text());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Takes the plain name and escapes it for the comparison with the label. If two rows carry the
    // same name the first one wins. A miss is recorded with ADD_FAILURE and answered with null,
    // since an ASSERT cannot be used in a function that returns a value.
    CustomLineEntry* Row(const std::vector<CustomLineEntry*>& rows, const std::string& name)
    {
        for (CustomLineEntry* row : rows)
            if (row->nameText->text() == RichText::Escape(name))
                return row;
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }

    // Reads the database on each call and hands back a copy, so it shows the present state of the
    // device and not what the window believes. An empty result means that the device holds no such
    // line.
    std::optional<CustomLineData> Stored(const std::string& id)
    {
        for (const CustomLineData& line : data().GetCustomLines())
            if (line.id == id)
                return line;
        return std::nullopt;
    }
    WindowPopupInfo* notice() { return hub->messages->windowPopupInfoReference.get(); }
    bool NoticeShown() { return notice()->gameObject()->activeSelf(); }

    // Row labels show names escaped.
    static std::vector<std::string> Escaped(std::vector<std::string> names)
    {
        for (std::string& n : names)
            n = RichText::Escape(n);
        // Sorting comes after escaping because Names sorts escaped labels, and replaced characters
        // can change the order.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Uploads a stored local line through its row and waits for the lists.
    void UploadRow(const std::string& name)
    {
        CustomLineEntry* row = Row(LocalRows(), name);
        ASSERT_TRUE(row);
        ASSERT_TRUE(row->uploadButton->Click());
        Settle();
    }
    // Forgets the device's copy of a line, leaving it on the server only.
    void ForgetOnDevice(const CustomLineData& line)
    {
        data().DeleteCustomLine(line);
        // The deletion went straight to the database, past the window, so the window has to
        // rebuild its rows before its buttons reflect the missing copy.
        window()->RefreshAllCustomLineEntries();
        Settle();
    }
    // Takes the same path for local and server rows: the row's button opens the menu, the menu's
    // button confirms. The result of the confirming click is not asserted, so the helper also
    // serves names that must be refused. The row may be gone afterwards, so look it up again.
    void Rename(CustomLineEntry* row, const std::string& name)
    {
        ASSERT_TRUE(row->editButton->Click());
        ASSERT_TRUE(window()->renameMenu->activeSelf());
        window()->renameInput->SetText(name);
        window()->confirmRenameButton->Click();
        Settle();
    }

    // The test framework builds a new fixture object for each test, so stopping the server in one
    // test does not affect the next.
    ReferenceServer server;
};

TEST_F(CustomLinesTabTest, OpeningReLogsInAndListsTheLocalLinesEscaped)
{
    data().CreateCustomLine(Line("l-1", "Alpha <b>x</b>", 2));
    data().CreateCustomLine(Line("l-2", "Beta", 1));
    // With the token emptied first, a token found after opening proves that the tab itself logged
    // in with the session's name and password.
    SessionManager::session.token.clear();
    LogCapture log;
    OpenTab();
    EXPECT_FALSE(SessionManager::session.token.empty());
    EXPECT_EQ(Names(LocalRows()), Escaped({"Alpha <b>x</b>", "Beta"}));
    EXPECT_EQ(Row(LocalRows(), "Alpha <b>x</b>")->nameText->text(), RichText::Escape("Alpha <b>x</b>"));
    EXPECT_TRUE(ServerRows().empty());
    EXPECT_TRUE(window()->uploadAllButton->interactable());
    EXPECT_FALSE(window()->downloadAllButton->interactable());
    // The wait panel is counted, not switched: 0 means that each request to show it was matched by
    // one to hide it.
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);

    // Hiding destroys the rows; showing again builds each list once.
    Part(kTab)->SetActive(false);
    // Destruction is only requested when the tab is hidden, so a frame has to pass before the rows
    // are really gone.
    Frame();
    EXPECT_TRUE(Part(kTab)->GetComponentsInChildren<CustomLineEntry>(true).empty());
    Part(kTab)->SetActive(true);
    Settle();
    EXPECT_EQ(Names(LocalRows()), Escaped({"Alpha <b>x</b>", "Beta"}));
    // Counts the components in the scene, not the entries in the window's list, so a row built
    // twice would show up: two lines must give 2 and not 4.
    EXPECT_EQ(Part(kTab)->GetComponentsInChildren<CustomLineEntry>(false).size(), 2u);
}

// Takes one line through a full round trip: up to the server, deleted on the device, and back
// down. A second line stays local throughout, to show that uploading one row leaves the others
// where they are.
TEST_F(CustomLinesTabTest, UploadAndDownloadOneLine)
{
    const CustomLineData a = Line("5f1a5b2e-0000-4000-8000-00000000000a", "Alpha", 3);
    data().CreateCustomLine(a);
    data().CreateCustomLine(Line("l-2", "Local only", 1));
    LogCapture log;
    OpenTab();

    UploadRow("Alpha");
    ASSERT_TRUE(Stored(a.id));
    EXPECT_TRUE(Stored(a.id)->remote);
    EXPECT_EQ(Stored(a.id)->Items, a.Items);
    EXPECT_EQ(Names(LocalRows()), Escaped({"Local only"}));
    ASSERT_EQ(Names(ServerRows()), Escaped({"Alpha"}));
    // On a server row this same button downloads. It is off while the device holds a copy and
    // comes on once that copy is deleted.
    EXPECT_FALSE(Row(ServerRows(), "Alpha")->uploadButton->interactable());
    EXPECT_FALSE(window()->downloadAllButton->interactable());

    ForgetOnDevice(a);
    ASSERT_TRUE(Row(ServerRows(), "Alpha"));
    EXPECT_TRUE(Row(ServerRows(), "Alpha")->uploadButton->interactable());
    EXPECT_TRUE(window()->downloadAllButton->interactable());

    ASSERT_TRUE(Row(ServerRows(), "Alpha")->uploadButton->Click());
    Settle();
    ASSERT_TRUE(Stored(a.id));
    EXPECT_TRUE(Stored(a.id)->remote);
    // The device's copy was deleted before the download, so these items can only have come from
    // the server.
    EXPECT_EQ(Stored(a.id)->Items, a.Items);
    EXPECT_FALSE(Row(ServerRows(), "Alpha")->uploadButton->interactable());
    EXPECT_FALSE(window()->downloadAllButton->interactable());
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
}

TEST_F(CustomLinesTabTest, UploadAllAndDownloadAll)
{
    std::vector<CustomLineData> lines = {Line("u-1", "One", 1), Line("u-2", "Two", 2), Line("u-3", "Three", 3)};
    for (const CustomLineData& line : lines)
        data().CreateCustomLine(line);
    LogCapture log;
    OpenTab();

    window()->UploadAll();
    Settle();
    EXPECT_TRUE(LocalRows().empty());
    EXPECT_FALSE(window()->uploadAllButton->interactable());
    EXPECT_EQ(Names(ServerRows()), Escaped({"One", "Three", "Two"}));
    // The first operand guards the second: a line that is not stored fails the check instead of
    // dereferencing an empty optional.
    for (const CustomLineData& line : lines)
        EXPECT_TRUE(Stored(line.id) && Stored(line.id)->remote) << line.name;

    for (const CustomLineData& line : lines)
        data().DeleteCustomLine(line);
    window()->RefreshAllCustomLineEntries();
    Settle();
    EXPECT_TRUE(window()->downloadAllButton->interactable());
    window()->DownloadAll();
    Settle();
    for (const CustomLineData& line : lines) {
        ASSERT_TRUE(Stored(line.id)) << line.name;
        EXPECT_TRUE(Stored(line.id)->remote);
        EXPECT_EQ(Stored(line.id)->Items, line.Items);
    }
    EXPECT_TRUE(log.Contains("Add custom line: Two"));
    EXPECT_FALSE(window()->downloadAllButton->interactable());

    // Nothing missing: ends at once with the list rebuilt.
    window()->DownloadAll();
    Settle();
    // Three rows and not six: the rebuilt list replaces the old rows instead of adding to them.
    EXPECT_EQ(ServerRows().size(), 3u);
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
}

// Three spaces count as no name and leave the record as it was. The second name carries a
// placeholder and a tag, which must reach the database unchanged while the row shows them escaped.
// Items and the local state survive the rename.
TEST_F(CustomLinesTabTest, RenameLocalIgnoresABlankName)
{
    const CustomLineData a = Line("l-1", "Alpha", 2);
    data().CreateCustomLine(a);
    LogCapture log;
    OpenTab();
    Rename(Row(LocalRows(), "Alpha"), "   ");
    EXPECT_EQ(Stored(a.id)->name, "Alpha");
    Rename(Row(LocalRows(), "Alpha"), "Gamma {0} <i>");
    EXPECT_EQ(Stored(a.id)->name, "Gamma {0} <i>");
    EXPECT_EQ(Stored(a.id)->Items, a.Items);
    EXPECT_FALSE(Stored(a.id)->remote);
    EXPECT_EQ(Names(LocalRows()), Escaped({"Gamma {0} <i>"}));
}

TEST_F(CustomLinesTabTest, ALineIsRenamedByPointerAndKeyboard)
{
    const CustomLineData a = Line("5f1a5b2e-0000-4000-8000-0000000000c3", "Alpha", 2);
    data().CreateCustomLine(a);
    LogCapture log;
    OpenTab();
    UserHands hands([this] { Frame(); });
    // The field needs a click of its own before typing, because the keyboard goes to whichever
    // field has the focus. A failed ASSERT leaves only the lambda.
    auto renameByHand = [&](CustomLineEntry* row, const std::string& name) {
        ASSERT_TRUE(row);
        hands.Click(row->editButton->gameObject());
        ASSERT_TRUE(window()->renameMenu->activeSelf());
        hands.Click(window()->renameInput->gameObject());
        ASSERT_TRUE(window()->renameInput->isFocused());
        hands.Retype(name);
        hands.Click(window()->confirmRenameButton->gameObject());
        Settle();
    };

    renameByHand(Row(LocalRows(), "Alpha"), "Gamma line");
    EXPECT_FALSE(window()->renameMenu->activeSelf());
    EXPECT_EQ(Stored(a.id)->name, "Gamma line");
    EXPECT_EQ(Names(LocalRows()), Escaped({"Gamma line"}));

    // On the server too, once uploaded through its row.
    hands.Click(Row(LocalRows(), "Gamma line")->uploadButton->gameObject());
    Settle();
    ASSERT_EQ(ServerRows().size(), 1u);
    renameByHand(Row(ServerRows(), "Gamma line"), "Delta line");
    EXPECT_EQ(Names(ServerRows()), Escaped({"Delta line"}));
    // Renaming a server row changes the device's copy as well, so both sides keep the same name.
    EXPECT_EQ(Stored(a.id)->name, "Delta line");
}

// Two lines on the server may not share a name. Asked for a taken one, the server stores another,
// and the window lists each such change as the wanted name, " > " and the stored name on a line of
// its own.
TEST_F(CustomLinesTabTest, RenameOnTheServerOntoATakenNameShowsTheServersRenames)
{
    const CustomLineData a = Line("5f1a5b2e-0000-4000-8000-0000000000a1", "Alpha", 3);
    const CustomLineData b = Line("5f1a5b2e-0000-4000-8000-0000000000b2", "Beta <b>", 1);
    data().CreateCustomLine(a);
    data().CreateCustomLine(b);
    LogCapture log;
    OpenTab();
    window()->UploadAll();
    Settle();
    ASSERT_EQ(ServerRows().size(), 2u);

    Rename(Row(ServerRows(), "Alpha"), "Beta <b>");
    EXPECT_FALSE(window()->renameMenu->activeSelf());
    ASSERT_TRUE(window()->renameWarningWindow->activeSelf());
    const std::string shown = window()->renameWarningText->text();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test. The text itself is streamed so that a failure shows it.
    EXPECT_EQ(shown.rfind(RichText::Escape("Beta <b>") + " > ", 0), 0u) << shown;
    EXPECT_EQ(shown.back(), '\n');
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1);
    // The device's copy takes the name the server stored and keeps its items.
    ASSERT_TRUE(Stored(a.id));
    // The name the server picks is not written into the test. It is read from the device's copy
    // and then has to agree with the warning and with the row's label.
    const std::string serverName = Stored(a.id)->name;
    EXPECT_NE(serverName, "Beta <b>");
    EXPECT_EQ(shown, RichText::Escape("Beta <b>") + " > " + RichText::Escape(serverName) + "\n");
    EXPECT_TRUE(Row(ServerRows(), serverName));
    EXPECT_EQ(Stored(a.id)->Items, a.Items);
    EXPECT_TRUE(Stored(a.id)->remote);

    // Closed first, so that the check after the next rename can tell whether a new warning was
    // opened.
    window()->CloseRenameWarning();
    Rename(Row(ServerRows(), serverName), "Delta");
    EXPECT_FALSE(window()->renameWarningWindow->activeSelf());
    EXPECT_EQ(Stored(a.id)->name, "Delta");
    EXPECT_EQ(Names(ServerRows()), Escaped({"Beta <b>", "Delta"}));
}

TEST_F(CustomLinesTabTest, DeleteLocallyAndOnTheServer)
{
    const CustomLineData a = Line("5f1a5b2e-0000-4000-8000-0000000000d1", "Alpha", 2);
    const CustomLineData b = Line("l-2", "Local", 1);
    data().CreateCustomLine(a);
    data().CreateCustomLine(b);
    LogCapture log;
    OpenTab();
    UploadRow("Alpha");

    // The row's button only opens the menu; nothing is removed until the menu's own button is
    // clicked.
    ASSERT_TRUE(Row(LocalRows(), "Local")->deleteButton->Click());
    ASSERT_TRUE(window()->deleteMenu->activeSelf());
    window()->confirmDeleteButton->Click();
    Settle();
    EXPECT_FALSE(Stored(b.id));
    EXPECT_TRUE(LocalRows().empty());
    EXPECT_FALSE(window()->deleteMenu->activeSelf());

    // The device's copy goes with the server's.
    ASSERT_TRUE(Row(ServerRows(), "Alpha")->deleteButton->Click());
    window()->confirmDeleteButton->Click();
    Settle();
    EXPECT_FALSE(Stored(a.id));
    EXPECT_TRUE(ServerRows().empty());
    EXPECT_FALSE(window()->deleteMenu->activeSelf());
}

// Starts with one line held by both server and device and one held by the device alone, then stops
// the server and tries each operation in turn. After each one the database must be as before, the
// transaction ended and the user told.
TEST_F(CustomLinesTabTest, EveryServerFailureChangesNothingEndsTheWaitAndIsReported)
{
    const CustomLineData a = Line("5f1a5b2e-0000-4000-8000-0000000000f1", "On server", 2);
    const CustomLineData b = Line("l-2", "Local", 1);
    data().CreateCustomLine(a);
    data().CreateCustomLine(b);
    LogCapture log;
    OpenTab();
    UploadRow("On server");
    ForgetOnDevice(a);
    // The forgotten line is stored again as a remote one, so the device holds a copy that the
    // later steps can compare or remove.
    data().CreateCustomLine(Line(a.id, "On server", 2, true));
    window()->RefreshAllCustomLineEntries();
    Settle();
    CustomLineEntry* localRow = Row(LocalRows(), "Local");
    CustomLineEntry* serverRow = Row(ServerRows(), "On server");
    ASSERT_TRUE(localRow && serverRow);
    server.Stop();

    auto expectReported = [&](const char* what) {
        EXPECT_FALSE(window()->onlineTransactionActive) << what;
        EXPECT_EQ(hub->loader->waitPanelCounter, 0) << what;
        EXPECT_TRUE(NoticeShown()) << what;
        // Hidden again so that the next operation has to raise a notice itself instead of passing
        // on this one.
        notice()->gameObject()->SetActive(false);
    };

    localRow->uploadButton->Click();
    Settle();
    expectReported("upload");
    EXPECT_FALSE(Stored(b.id)->remote);

    window()->UploadAll();
    Settle();
    expectReported("upload all");
    EXPECT_FALSE(Stored(b.id)->remote);

    // A download needs something missing, so the copy is removed first. It must still be missing
    // after the failure, with no partial line left behind.
    data().DeleteCustomLine(a);
    // Called on the window with a line made by hand, so that the step does not depend on a server
    // row still being listed.
    window()->DownloadCustomLine(Line(a.id, "On server", 0, true));
    Settle();
    expectReported("download");
    EXPECT_FALSE(Stored(a.id));

    window()->DownloadAll();
    Settle();
    expectReported("download all");
    EXPECT_FALSE(Stored(a.id));

    // Put back so that the failed rename and the failed deletion each have a copy on the device
    // that must survive them.
    data().CreateCustomLine(Line(a.id, "On server", 2, true));
    window()->OpenRenameMenu(Line(a.id, "On server", 0, true));
    window()->renameInput->SetText("Changed");
    window()->confirmRenameButton->Click();
    Settle();
    expectReported("rename");
    EXPECT_EQ(Stored(a.id)->name, "On server");

    window()->OpenDeleteMenu(Line(a.id, "On server", 0, true));
    window()->confirmDeleteButton->Click();
    Settle();
    expectReported("delete");
    EXPECT_TRUE(Stored(a.id));
    // A failed deletion leaves the menu open, while a successful one closes it.
    EXPECT_TRUE(window()->deleteMenu->activeSelf());
}

TEST_F(CustomLinesTabTest, OpeningWithTheServerDownStillListsTheLocalLines)
{
    data().CreateCustomLine(Line("l-1", "Alpha", 1));
    // Stopped before the tab opens, so even the login fails. The local rows come from the database
    // and must appear all the same.
    server.Stop();
    LogCapture log;
    OpenTab();
    EXPECT_EQ(Names(LocalRows()), Escaped({"Alpha"}));
    EXPECT_TRUE(ServerRows().empty());
    EXPECT_FALSE(window()->downloadAllButton->interactable());
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
}

} // namespace
