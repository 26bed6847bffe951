/*
 * Follows a stored custom line from its catalogue row to a ghost and on to placed items, with
 * simulated clicks and keys as the input. A line has to be stored before its row can be picked,
 * and the pick creates the ghost that floor clicks then copy into the item dictionary. The tests
 * read that dictionary back to check poses, identifiers and parameter arrays. The last test works
 * through lines holding one bad record and expects neither a ghost nor a placed item from them.
 */
#include "tests/editor/lines/CustomLinesFixture.h"

#include "engine/ui/Button.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

class CustomLinePlacementTest : public CustomLinesTest {
protected:
    // Two blocks 4 m apart, the first turned 30 degrees, the second 90.
    CustomLineData StoreTurnedPair()
    {
        // The second record names the first as its parent, which lets a test see that placing
        // drops the link. The x values 10 and 14 average to 12, so the blocks lie 2 m either side
        // of the centroid.
        return StoreLine("Pair", {MakeItem(Guid(1), "", ItemType::BLOQUE, {3, 1}, {10, 0, 5}, {0, 30, 0}),
                                  MakeItem(Guid(2), Guid(1), ItemType::BLOQUE, {4, 1}, {14, 0, 5}, {0, 90, 0})});
    }
    void PickLine(const std::string& name)
    {
        // The sub-panel has to be open before the click, because the row is looked up among those
        // it shows. The click leaves the line's ghost in hand.
        OpenCustomLines();
        Hands().Click(RowNamed(name)->button->gameObject());
    }
    // The items placed since `before` items were in the table.
    std::vector<Item_Info*> PlacedSince(std::size_t before)
    {
        // Relies on the table keeping insertion order: items added later sit at index `before` and
        // above. With 0 it returns the whole table.
        std::vector<Item_Info*> out;
        const auto& entries = Items().itemDictionary.Entries();
        for (std::size_t i = before; i < entries.size(); ++i)
            out.push_back(entries[i].item->GetComponent<Item_Info>());
        return out;
    }
    static void ExpectNear(const Vector3& a, const Vector3& b, const char* what)
    {
        EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
    }
};

TEST_F(CustomLinePlacementTest, EachDropPlacesAnIndependentTopLevelSetWithTheSavedRotations)
{
    StoreTurnedPair();
    OpenLayout();
    PickLine("Pair");

    ItemManager& items = Items();
    // Asserted, because the ghost is dereferenced a few lines down.
    ASSERT_NE(items.CurrentGhostItem(), nullptr);
    EXPECT_TRUE(items.SpawningCustomLine());
    EXPECT_EQ(items.CurrentMode(), EditorMode::MOVE);
    EXPECT_EQ(items.CurrentPickedObject(), nullptr);
    EXPECT_EQ(items.CurrentGhostItem()->transform()->childCount(), 2);
    EXPECT_FALSE(RowNamed("Pair")->button->IsInteractable()); // the item panel is locked while a ghost exists
    EXPECT_EQ(items.itemDictionary.Count(), 0u);

    const Vector3 first(-20.0f, 0.0f, 10.0f), second(25.0f, 0.0f, -10.0f);
    ClickWorld(first);
    // No key or pick comes between the clicks, so the second drop works only if the ghost outlives
    // the first.
    ClickWorld(second);
    // Two drops of two members make 4. The assertion also guards the indexing of `placed` up to 3.
    ASSERT_EQ(items.itemDictionary.Count(), 4u);
    ASSERT_NE(items.CurrentGhostItem(), nullptr) << "the ghost stays for further copies";

    std::set<std::string> ids;
    const std::vector<Item_Info*> placed = PlacedSince(0);
    for (std::size_t set = 0; set < 2; ++set) {
        // A drop adds its members in record order, so set 0 is entries 0 and 1 and set 1 is
        // entries 2 and 3.
        Item_Info* a = placed[2 * set];
        Item_Info* b = placed[2 * set + 1];
        const Vector3 centre = set == 0 ? first : second;
        // The saved centroid (12, 0, 5) lands on the pointer, the offsets kept.
        ExpectNear(a->transform()->position(), centre + Vector3(-2.0f, 0.0f, 0.0f), "first member");
        ExpectNear(b->transform()->position(), centre + Vector3(2.0f, 0.0f, 0.0f), "second member");
        EXPECT_NEAR(a->transform()->eulerAngles().y, 30.0f, 1e-3f);
        EXPECT_NEAR(b->transform()->eulerAngles().y, 90.0f, 1e-3f);
        for (Item_Info* info : {a, b}) {
            EXPECT_EQ(info->ItemParentGUID(), "");
            EXPECT_EQ(info->transform()->parent(), nullptr);
            // The saved identifiers must not be reused, or a second drop would collide with the
            // first in the table.
            EXPECT_NE(info->ItemGUID(), Guid(1));
            EXPECT_NE(info->ItemGUID(), Guid(2));
            EXPECT_EQ(info->gameObject()->name, "Block");
            // The identifier the item carries and the key it is filed under have to agree.
            EXPECT_EQ(items.itemDictionary.Get(info->ItemGUID()), info->gameObject());
            ids.insert(info->ItemGUID());
        }
        EXPECT_EQ(a->ItemName(), "name " + Guid(1));
        EXPECT_EQ(*a->ItemParameters(), (std::vector<std::int32_t>{3, 1}));
        EXPECT_EQ(*b->ItemParameters(), (std::vector<std::int32_t>{4, 1}));
        // These are pointers: the members must own separate arrays, whatever values those hold.
        EXPECT_NE(a->ItemParameters(), b->ItemParameters());
    }
    // A set drops duplicates, so a size of 4 proves that the identifiers all differ.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_NE(placed[0]->ItemParameters(), placed[2]->ItemParameters()) << "the sets share no arrays";

    Key(KeyCode::ESCAPE);
    EXPECT_EQ(items.CurrentGhostItem(), nullptr);
    EXPECT_FALSE(items.SpawningCustomLine());
    EXPECT_EQ(items.itemDictionary.Count(), 4u);
    // One frame passes before the objects are counted, which gives the ghost's removal time to
    // finish.
    Frame(0.02f);
    EXPECT_EQ(ItemObjects(), 4u) << "nothing of the ghost is left";
    EXPECT_TRUE(RowNamed("Pair")->button->IsInteractable());
}

TEST_F(CustomLinePlacementTest, TheLinesGhostSnapsToWholeMetresAndTurnsAboutItsCentroid)
{
    StoreTurnedPair();
    OpenLayout(Layout(101, 61)); // odd sides: a single item would snap to half metres
    Key(KeyCode::T);
    ASSERT_TRUE(Items().Snapping());
    PickLine("Pair");
    // The ghost is brought to the pointer before it is turned, and the click below goes to the
    // same floor point.
    PointAt(Vector3(-20.4f, 0.0f, 10.3f));
    Key(KeyCode::Z); // one step right
    ClickScreen(ScreenOf(Vector3(-20.4f, 0.0f, 10.3f)));

    const std::vector<Item_Info*> placed = PlacedSince(0);
    ASSERT_EQ(placed.size(), 2u);
    // The expected snap goes down to the whole metre, not to the nearest: -20.4 gives -21 and 10.3
    // gives 10.
    const Vector3 centre(-21.0f, 0.0f, 10.0f);
    // One press of Z adds 15 degrees, so the yaws 30 and 90 become 45 and 105 below.
    const float turn = 15.0f * Math::Deg2Rad;
    // Left-handed, Y up: a yaw of a turns (x, z) into (x cos a + z sin a, -x sin a + z cos a).
    const Vector3 offset(2.0f * std::cos(turn), 0.0f, -2.0f * std::sin(turn));
    ExpectNear(placed[0]->transform()->position(), centre - offset, "first member");
    ExpectNear(placed[1]->transform()->position(), centre + offset, "second member");
    EXPECT_NEAR(placed[0]->transform()->eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_NEAR(placed[1]->transform()->eulerAngles().y, 105.0f, 1e-3f);
}

// One faulty record and its label. The label doubles as the stored line's name and so finds its
// row; the record is a function, so the item is built when its case runs.
struct BadRecord {
    const char* what;
    std::function<Item()> record;
};

TEST_F(CustomLinePlacementTest, ALineWithARecordThatCannotBePlacedMakesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<BadRecord> cases{
        {"kind 99", [] { return MakeItem(Guid(2), "", static_cast<ItemType>(99), {1}); }},
        {"the print's logo", [] { return MakeItem(Guid(2), "", ItemType::LOGO_VESK, {4}); }},
        {"null parameters",
         [] {
             Item item = MakeItem(Guid(2), "", ItemType::BLOQUE, {});
             // MakeItem takes a parameter list, so the null pointer has to be put in afterwards.
             item.SetValues(ItemType::BLOQUE, "n", "", std::array<float, 3>{0, 0, 0}, std::array<float, 3>{0, 0, 0},
                            nullptr, nullptr);
             return item;
         }},
        {"fewer parameters than its kind reads", [] { return MakeItem(Guid(2), "", ItemType::TRANSPORTADOR, {}); }},
        {"no identifier",
         [] {
             Item item = MakeItem(Guid(2), "", ItemType::BLOQUE, {2, 1});
             // The identifier is emptied the same way, after an otherwise valid item has been
             // made.
             item.SetIDs(std::nullopt, "");
             return item;
         }},
        {"a position that is no number", [nan] { return MakeItem(Guid(2), "", ItemType::BLOQUE, {2, 1}, {nan, 0, 0}); }},
        {"no rotation",
         [] {
             Item item = MakeItem(Guid(2), "", ItemType::BLOQUE, {2, 1});
             // Position and parameters stay valid here, so the absent rotation is the sole reason
             // to refuse the record.
             item.SetValues(ItemType::BLOQUE, "n", "", std::array<float, 3>{0, 0, 0}, std::nullopt,
                            std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{2, 1}), nullptr);
             return item;
         }},
    };
    OpenLayout();
    PreparePopups();
    // Counted before a line is picked, so objects left behind by a refused line show up as a
    // difference.
    const std::size_t objects = ItemObjects();
    ItemManager& items = Items();
    for (const BadRecord& c : cases) {
        // One line at a time, each listed as the sub-panel opens.
        for (const CustomLineData& line : StoredLines())
            data().DeleteCustomLine(line);
        // A valid record comes first and the bad one second. Code that placed members as it read
        // them would leave the first behind, and the counts below would catch it.
        StoreLine(c.what, {MakeItem(Guid(1), "", ItemType::BLOQUE, {2, 1}, {3, 0, 3}), c.record()});
        OpenCustomLines();
        // A new capture for each case keeps an earlier warning from satisfying this one.
        LogCapture log;
        Hands().Click(RowNamed(c.what)->button->gameObject());
        Frame(0.02f);
        EXPECT_TRUE(NoticeShows(ItemManager::kMessageCustomLineNotPlaced)) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "A custom line is not placed")) << c.what;
        EXPECT_EQ(items.CurrentGhostItem(), nullptr) << c.what;
        EXPECT_FALSE(items.SpawningCustomLine()) << c.what;
        EXPECT_FALSE(items.addCustomLineToggle->IsInteractable()) << c.what << ": no group is held";
        EXPECT_EQ(ItemObjects(), objects) << c.what;
        EXPECT_EQ(items.itemDictionary.Count(), 0u) << c.what;
        EXPECT_TRUE(RowNamed(c.what)->button->IsInteractable()) << c.what;
        // The notice is dismissed so that the next case cannot pass on a pop-up still showing from
        // this one.
        Accept();
    }
}

} // namespace
