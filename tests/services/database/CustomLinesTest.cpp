// Custom lines: item lists stored as MS-NRBF bytes in "custom_lines".

#include "tests/services/database/DatabaseFixture.h"

#include <unordered_set>

namespace {

// Fills every value that SetValues takes, so a round trip covers the texts, vectors and arrays as
// well as the ids. The name uses just the first four characters of the guid.
Item MakeItem(const std::string& guid, ItemType type, float x)
{
    Item item;
    item.SetIDs(guid, std::string());
    item.SetValues(type, std::string("Item ") + guid.substr(0, 4), std::string("A placed item"),
                   std::array<float, 3>{x, 0.0f, -2.5f}, std::array<float, 3>{0.0f, 90.0f, 0.0f},
                   std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{2, 20, 12, 0}),
                   std::make_shared<std::vector<ItemText>>(std::vector<ItemText>{
                       "vesk_parameterStacks", "vesk_parameterDisplacement", "vesk_parameterLength", ""}));
    return item;
}

// Item i gets a guid that starts with its number, type i % 5 and x = 1.5 * i, so item 2 has x =
// 3.0. The items of a line thus differ from each other, and a swapped or lost one breaks the
// comparison.
CustomLineData Line(const std::string& id, const std::string& name, int items, bool remote = false)
{
    CustomLineData line;
    line.id = id;
    line.name = name;
    line.remote = remote;
    for (int i = 0; i < items; ++i)
        line.Items.Add(MakeItem("0000000" + std::to_string(i) + "-aaaa-bbbb-cccc-" + id.substr(0, 12),
                                static_cast<ItemType>(i % 5), 1.5f * i));
    return line;
}

class CustomLinesTest : public DatabaseTest {
protected:
    // Reads through GetCustomLines, so each call decodes the stored items again, and rows that
    // fail to decode are absent here.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& l : service->GetCustomLines())
            names.push_back(l.name);
        return names;
    }
};

TEST_F(CustomLinesTest, LinesAreStoredAndReadBackWithTheirItems)
{
    CustomLineData a = Line("11111111-1111-1111-1111-111111111111", "Cutting line", 3, true);
    CustomLineData b = Line("22222222-2222-2222-2222-222222222222", "Empty line", 0);
    service->CreateCustomLine(a);
    service->CreateCustomLine(b);
    auto lines = service->GetCustomLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].id, a.id);
    EXPECT_EQ(lines[0].name, "Cutting line");
    EXPECT_TRUE(lines[0].remote); // a stored 1 reads as true
    EXPECT_TRUE(lines[0].Items == a.Items);
    EXPECT_FALSE(lines[1].remote);
    // A line without items is valid and comes back as an empty list; it is not treated as a row
    // that failed to decode.
    EXPECT_EQ(lines[1].Items.Count(), 0u);
    // The stored bytes are the encoder's own.
    EXPECT_EQ(db().ExecuteScalar("SELECT COUNT(*) FROM custom_lines WHERE ItemsData = ?", SerializeItemList(a.Items)),
              1);
}

TEST_F(CustomLinesTest, ARowWhoseItemsDoNotDecodeIsSkippedAndLogged)
{
    service->CreateCustomLine(Line("11111111-1111-1111-1111-111111111111", "Good one", 2));
    // Half of a valid stream starts correctly and then breaks off, unlike the NULL and the plain
    // text stored below.
    std::vector<std::uint8_t> damaged = SerializeItemList(Line("x", "x", 2).Items);
    damaged.resize(damaged.size() / 2);
    db().Execute("INSERT INTO custom_lines (name, id, remote, itemsData) VALUES ('Cut short', 'b', 0, ?)", damaged);
    db().Execute("INSERT INTO custom_lines (name, id, remote, itemsData) VALUES ('No bytes', 'c', 0, NULL)");
    db().Execute("INSERT INTO custom_lines (name, id, remote, itemsData) VALUES ('Text', 'd', 0, 'not a list')");
    service->CreateCustomLine(Line("55555555-5555-5555-5555-555555555555", "Good two", 1));
    // Drops whatever the setup logged, so the three warnings counted below come from the one read
    // in Names().
    log.Clear();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Good one", "Good two"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Custom line 2 skipped"));
}

TEST_F(CustomLinesTest, DeleteRemovesTheLineWithThatId)
{
    CustomLineData a = Line("11111111-1111-1111-1111-111111111111", "Same name", 1);
    CustomLineData b = Line("22222222-2222-2222-2222-222222222222", "Same name", 1);
    service->CreateCustomLines({a, b});
    // Both lines have the same name, so a result of 1 shows that the id selects the row.
    EXPECT_EQ(service->DeleteCustomLine(a), 1);
    auto lines = service->GetCustomLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].id, b.id);
}

TEST_F(CustomLinesTest, RenameKeepsIdItemsAndFlagAndMovesTheLineLast)
{
    CustomLineData a = Line("11111111-1111-1111-1111-111111111111", "A", 2, true);
    service->CreateCustomLines({a, Line("22222222-2222-2222-2222-222222222222", "B", 1)});
    // The renamed line is inserted as a new row, which is why it moves behind "B". Id, items and
    // flag must be carried over to that row.
    service->RenameCustomLine(a, "A renamed");
    EXPECT_EQ(a.name, "A renamed");
    auto lines = service->GetCustomLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "B");
    EXPECT_EQ(lines[1].name, "A renamed");
    EXPECT_EQ(lines[1].id, a.id);
    EXPECT_TRUE(lines[1].remote);
    EXPECT_TRUE(lines[1].Items == a.Items);

    // The same call with the own name stores a changed flag.
    a.remote = false;
    // Passes the object's own name as the new name, so the rename must cope with an argument that
    // refers to the field it sets.
    service->RenameCustomLine(a, a.name);
    EXPECT_FALSE(service->GetCustomLines()[1].remote);
}

TEST_F(CustomLinesTest, AFailedRenameLeavesTheLineAsItWas)
{
    CustomLineData a = Line("11111111-1111-1111-1111-111111111111", "Original", 2);
    service->CreateCustomLine(a);
    // The trigger makes exactly the insert of the new name fail. In SQLite, ABORT undoes only the
    // failing statement, so anything the rename did before it has to be rolled back by the
    // service.
    db().Execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON custom_lines WHEN NEW.Name = 'Refused' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    service->SaveTransactionPoint(); // a caller's own savepoint survives the failure
    EXPECT_THROW(service->RenameCustomLine(a, "Refused"), DatabaseError);
    // Depth 1 is the savepoint opened above: the failed rename closed what it opened itself and
    // left the caller's alone.
    EXPECT_EQ(service->transactionDepth(), 1u);
    service->ReleaseTransactionPoint();
    // The object in memory must also keep its old name, or it would no longer agree with the
    // table.
    EXPECT_EQ(a.name, "Original");
    auto lines = service->GetCustomLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "Original");
    EXPECT_TRUE(lines[0].Items == a.Items);
}

TEST(CustomLineComparerTest, LinesAreTheSameByIdAlone)
{
    CustomLineData a = Line("11111111-1111-1111-1111-111111111111", "One", 1);
    CustomLineData sameId = Line("11111111-1111-1111-1111-111111111111", "Other name", 3);
    CustomLineData sameName = Line("22222222-2222-2222-2222-222222222222", "One", 1);
    const struct {
        const CustomLineData* x;
        const CustomLineData* y;
        bool same;
    } cases[] = {
        {nullptr, nullptr, true}, {&a, &a, true},      {&a, &sameId, true},
        {&a, &sameName, false},   {&a, nullptr, false}, {nullptr, &a, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomLineComparer::Equals(c.x, c.y), c.same);
    EXPECT_EQ(CustomLineComparer::GetHashCode(nullptr), 0u);
    // Lines that compare equal need equal hashes, otherwise the set below could keep both.
    EXPECT_EQ(CustomLineComparer::GetHashCode(&a), CustomLineComparer::GetHashCode(&sameId));

    // The comparer serves as both hash and equality. By pointer value the set would hold three
    // entries; by id, a and sameId fall together and two remain.
    std::unordered_set<const CustomLineData*, CustomLineComparer, CustomLineComparer> set{&a, &sameId, &sameName};
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
