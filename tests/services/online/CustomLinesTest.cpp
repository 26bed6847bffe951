// Custom lines on the server, and the local clean-up after the server's list.

#include "engine/io/Json.h"
#include "services/database/DatabaseManager.h"
#include "services/online/RecordJson.h"
#include "tests/services/database/DatabaseFixture.h"
#include "tests/services/online/OnlineFixture.h"

#include <algorithm>

namespace {

// The same arguments give the same line, so a downloaded copy can be compared with the one built
// here. With remote set, the line is one that the local clean-up may delete.
CustomLineData Line(const std::string& id, const std::string& name, int items, bool remote = false)
{
    CustomLineData line;
    line.id = id;
    line.name = name;
    line.remote = remote;
    for (int i = 0; i < items; ++i) {
        Item item;
        // The index fills the last digit of the id, so i = 2 ends in 0002. The id keeps the length
        // of a UUID for up to ten items; i = 10 would make it one character too long.
        item.SetIDs("00000000-0000-4000-8000-00000000000" + std::to_string(i), std::string());
        // The first array depends on i: {0, 0, 1}, {2, 0, 1}, {4, 0, 1}. Items that changed places
        // on the way would therefore not compare equal.
        item.SetValues(ItemType::TRANSPORTADOR, std::string("Conveyor"), std::string("d"), std::array<float, 3> {2.0f * i, 0, 1},
            std::array<float, 3> {0, 180, 0}, std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t> {3}),
            std::make_shared<std::vector<ItemText>>(std::vector<ItemText> {"vesk_parameterLength"}));
        line.Items.Add(item);
    }
    return line;
}

// Starts each test with a valid token and turns the asynchronous upload and list into calls that
// return when the answer is there, so tests can put steps in a fixed order.
class OnlineCustomLinesTest : public OnlineTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the login goes through what it prepares.
        OnlineTest::SetUp();
        token = Login();
    }

    // Returns after the action has run, so a list requested next already sees the line. A failure
    // is recorded but does not stop the calling test.
    void Upload(const CustomLineData& line)
    {
        ResultSlot<Acknowledged> slot;
        online->UploadCustomLines(line, token, slot.Action());
        Wait(slot);
        EXPECT_EQ(slot.calls, 1);
        EXPECT_FALSE(slot.failed()) << slot.error().ToString();
    }

    // The names as the server lists them, sorted. After a failed request the result is empty, but
    // the test is then already marked as failed, so it cannot pass for an empty server.
    std::vector<std::string> ServerNames()
    {
        ResultSlot<std::string> slot;
        online->GetCustomLines(token, slot.Action());
        Wait(slot);
        std::vector<std::string> names;
        if (slot.failed()) {
            // The ASSERT macros return without a value and cannot be used in a function that
            // returns one, hence the recorded failure and the explicit return.
            ADD_FAILURE() << slot.error().ToString();
            return names;
        }
        // The operation hands over the JSON text of the answer, not records, so the test parses
        // it.
        CustomLineDatas list = Json::Parse<CustomLineDatas>(slot.ok());
        for (const auto& l : list.data.value())
            names.push_back(l.name);
        // The comparisons must not depend on the order in which the server lists the lines.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string token;
};

TEST_F(OnlineCustomLinesTest, UploadListDownloadRenameAndDelete)
{
    // Ids are any text: one that needs percent-encoding in a path.
    CustomLineData a = Line("línea a/b?c#d 1", "Alfa", 3);
    // This line keeps the name Beta to the end: it is the name the rename runs into and the one
    // left after the delete.
    CustomLineData b = Line("5f1a5b2e-0000-4000-8000-000000000002", "Beta", 1);
    Upload(a);
    Upload(b);
    EXPECT_EQ(ServerNames(), (std::vector<std::string> {"Alfa", "Beta"}));

    ResultSlot<std::vector<std::uint8_t>> bytes;
    // Left unencoded in the path, the "/" of this id would split it, the "?" would start a query
    // and the "#" a fragment, and the server would look for something else.
    online->DownloadCustomLine(a.id, token, bytes.Action());
    Wait(bytes);
    ASSERT_FALSE(bytes.failed()) << bytes.error().ToString();
    // Two checks: the server returns exactly the serialized bytes, and those bytes decode to the
    // items that were uploaded.
    EXPECT_EQ(bytes.ok(), SerializeItemList(a.Items));
    EXPECT_EQ(DeserializeItemList(bytes.ok()), a.Items);

    // Renaming onto a name in use: the server says what it stored instead.
    ResultSlot<std::string> renamed;
    online->RenameCustomLine(a.id, "Beta", token, renamed.Action());
    Wait(renamed);
    ASSERT_FALSE(renamed.failed()) << renamed.error().ToString();
    RenameResponseList renames = Json::Parse<RenameResponseList>(renamed.ok());
    ASSERT_TRUE(renames.renames);
    ASSERT_EQ(renames.renames->size(), 1u);
    // old_name is the name that was asked for, Beta, and not the line's former name Alfa; new_name
    // is the one stored in its place.
    EXPECT_EQ(renames.renames->front().old_name, "Beta");
    EXPECT_NE(renames.renames->front().new_name, "Beta");

    ResultSlot<Acknowledged> deleted;
    online->DeleteCustomLine(a.id, token, deleted.Action());
    Wait(deleted);
    EXPECT_EQ(deleted.calls, 1);
    EXPECT_FALSE(deleted.failed());
    // The deleted line had asked for the name Beta as well. That the real Beta is still listed
    // shows that the delete went by id.
    EXPECT_EQ(ServerNames(), (std::vector<std::string> {"Beta"}));

    // Gone now: both the download and a second delete fail to their callers.
    ResultSlot<std::vector<std::uint8_t>> gone;
    // Both requests are under way together. Their order does not matter, since the line was
    // deleted before either started.
    online->DownloadCustomLine(a.id, token, gone.Action());
    ResultSlot<Acknowledged> again;
    online->DeleteCustomLine(a.id, token, again.Action());
    Wait(gone);
    Wait(again);
    ASSERT_TRUE(gone.failed());
    EXPECT_EQ(gone.error().serverCode, 404);
    EXPECT_EQ(again.calls, 1);
    ASSERT_TRUE(again.failed());
    EXPECT_EQ(again.error().serverCode, 404);
}

// The token is valid but its profile may not write, so the refusal comes from the server as 403
// and the line is not stored.
TEST_F(OnlineCustomLinesTest, RefusedUploadReachesTheFailureAction)
{
    std::string clienteToken = Login(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD);
    ResultSlot<Acknowledged> slot;
    online->UploadCustomLines(Line("l-1", "Alfa", 1), clienteToken, slot.Action());
    Wait(slot);
    Frames(3);
    EXPECT_EQ(slot.calls, 1);
    ASSERT_TRUE(slot.failed());
    EXPECT_EQ(slot.error().serverCode, 403);
    // The list is read with the fixture's own token, not the refused one.
    EXPECT_TRUE(ServerNames().empty());
}

TEST_F(OnlineCustomLinesTest, UploadingALineWhoseItemsCannotBeEncodedIsAnErrorAndSendsNothing)
{
    CustomLineData bad = Line("l-1", "Alfa", 1);
    // The first item of the line is good and only this second one is not: one bad item is enough
    // to stop the whole line, with no partial upload.
    Item item;
    item.SetIDs(std::string("\xff\xfe"), std::string()); // not UTF-8
    bad.Items.Add(item);
    ResultSlot<Acknowledged> slot;
    online->UploadCustomLines(bad, token, slot.Action());
    // No frame has run since the call, so the Error must not be here yet.
    EXPECT_FALSE(slot.arrived());
    Wait(slot);
    Frames(3);
    EXPECT_EQ(slot.calls, 1);
    ASSERT_TRUE(slot.failed());
    EXPECT_EQ(slot.error().serverCode, -1);
    EXPECT_TRUE(ServerNames().empty());
}

// Three local lines cover the rule. Flagged and listed stays, flagged and not listed goes,
// unflagged stays although the server does not know it either.
TEST_F(OnlineCustomLinesTest, CleanUpDeletesOnlyFlaggedLinesTheServerNoLongerLists)
{
    TempFolder data;
    DatabaseManager* database = GameObject::Create("Database")->AddComponent<DatabaseManager>();
    // Name and folders are set before InitializeDatabaseManager, and dataservice is used only
    // after it.
    database->databaseName = kEditorDatabase;
    database->dataFolder = data.path();
    database->packageFolder = PackageFolder();
    database->InitializeDatabaseManager();
    database->dataservice->OpenDatabase();
    // Ties the client to this database; it is the one cleaned up after a list has arrived.
    online->cachedDatabase = database;

    CustomLineData listed = Line("11111111-0000-4000-8000-000000000001", "Listed", 2, true);
    // Only this line goes to the server; the two created further down exist in the local database
    // alone.
    Upload(listed);
    DataService& local = *database->dataservice;
    local.CreateCustomLine(listed);
    local.CreateCustomLine(Line("22222222-0000-4000-8000-000000000002", "Gone from server", 1, true));
    local.CreateCustomLine(Line("33333333-0000-4000-8000-000000000003", "Only local", 1, false));

    // The caller's action runs first, with the lines still in place.
    std::size_t linesSeenByCaller = 0;
    ResultSlot<std::string> slot;
    online->GetCustomLines(token, [&](const OnlineResult<std::string>& result) {
        // Counted inside the action, before the result is passed on to the slot. Three here and
        // two after Wait shows that the clean-up comes after the caller's action.
        linesSeenByCaller = local.GetCustomLines().size();
        slot.Action()(result);
    });
    Wait(slot);
    EXPECT_EQ(linesSeenByCaller, 3u);
    std::vector<std::string> names;
    for (const auto& l : local.GetCustomLines())
        names.push_back(l.name);
    std::sort(names.begin(), names.end());
    // No further frame is run after Wait, so the clean-up has to be finished when Wait returns.
    EXPECT_EQ(names, (std::vector<std::string> {"Listed", "Only local"}));

    // A failed list changes nothing, even when the server lists nothing at all.
    server->Stop();
    ResultSlot<std::string> failed;
    online->GetCustomLines(token, failed.Action());
    Wait(failed);
    ASSERT_TRUE(failed.failed());
    // Listed is still flagged as remote. If the failure were taken for an empty list, it would be
    // deleted and one line would be left instead of two.
    EXPECT_EQ(local.GetCustomLines().size(), 2u);
}

// The server answers, but with no lines. Unlike a failed request this is a real list, so the
// flagged line goes, and the unflagged one still has to stay.
TEST_F(OnlineCustomLinesTest, CleanUpAfterAnEmptyServerListKeepsUnflaggedLines)
{
    TempFolder data;
    DatabaseManager* database = GameObject::Create("Database")->AddComponent<DatabaseManager>();
    database->databaseName = kEditorDatabase;
    database->dataFolder = data.path();
    database->packageFolder = PackageFolder();
    database->InitializeDatabaseManager();
    database->dataservice->OpenDatabase();
    online->cachedDatabase = database;
    DataService& local = *database->dataservice;
    local.CreateCustomLine(Line("22222222-0000-4000-8000-000000000002", "Remote", 1, true));
    local.CreateCustomLine(Line("33333333-0000-4000-8000-000000000003", "Local", 1, false));

    ResultSlot<std::string> slot;
    online->GetCustomLines(token, slot.Action());
    Wait(slot);
    ASSERT_FALSE(slot.failed());
    auto lines = local.GetCustomLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "Local");
}

} // namespace
