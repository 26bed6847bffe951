/*
 * Covers the way from a selected group to a stored custom line. A test opens a layout, draws a
 * rubber band round its items, and names the group in the window that the add toggle opens; saving
 * writes the line to the database, adds its row and releases the group. The results are read back
 * from the database as well as from the editor, so a line that is merely shown does not pass.
 * Refused saves must leave the selection in place, while Escape gives it up.
 */
#include "tests/editor/lines/CustomLinesFixture.h"

#include "editor/print/Print3DManager.h"
#include "engine/ui/Button.h"

#include <set>

namespace {

class CustomLineSaveTest : public CustomLinesTest {
protected:
    // A layout of three blocks: P turned 90 degrees with C under it (2 m
    // ahead of P along its own x), and Q apart.
    static SaveData ThreeBlocks()
    {
        SaveData d = Layout();
        d.itemSaveDictionary.Add(Guid(1), MakeItem(Guid(1), "", ItemType::BLOQUE, {2, 1}, {-10, 0, 10}, {0, 90, 0}));
        // A child's record holds its world position, not an offset from its parent: z 6 against
        // P's z 10 puts C 4 m along P's own x, which a yaw of 90 turns to world -z.
        d.itemSaveDictionary.Add(Guid(2), MakeItem(Guid(2), Guid(1), ItemType::BLOQUE, {5, 1}, {-10, 0, 6}, {0, 90, 0}));
        d.itemSaveDictionary.Add(Guid(3), MakeItem(Guid(3), "", ItemType::BLOQUE, {7, 1}, {-2, 0, 8}, {0, 30, 0}));
        return d;
    }
    // The corners span x -16 to 4 and z 2 to 16, which takes in the blocks at (-10, 10), (-10, 6)
    // and (-2, 8).
    void BandAllThree() { Band(Vector3(-16, 0, 16), Vector3(4, 0, 2)); }
};

TEST_F(CustomLineSaveTest, TheHeldGroupIsStoredAsANewLocalLineWithEveryMembersWorldPose)
{
    OpenLayout(ThreeBlocks());
    ItemManager& items = Items();
    GameObject* child = items.itemDictionary.Get(Guid(2));
    // The link is confirmed up front; otherwise the same check after the save would say nothing
    // about the group's release.
    ASSERT_EQ(child->transform()->parent(), items.itemDictionary.Get(Guid(1))->transform());
    OpenCustomLines();
    EXPECT_FALSE(items.addCustomLineToggle->IsInteractable());
    BandAllThree();
    ASSERT_EQ(items.GroupSelection().size(), 3u);
    // The toggle is read a frame after the selection changes, so that it has had an update in
    // which to follow it.
    Frame(0.02f);
    ASSERT_TRUE(items.addCustomLineToggle->IsInteractable());

    SaveGroupAs("Press line");

    const std::vector<CustomLineData> lines = StoredLines();
    ASSERT_EQ(lines.size(), 1u);
    const CustomLineData& line = lines[0];
    EXPECT_EQ(line.name, "Press line");
    EXPECT_FALSE(line.remote);
    EXPECT_EQ(line.id.size(), 36u);
    for (int n : {1, 2, 3})
        EXPECT_NE(line.id, Guid(n));
    ASSERT_EQ(line.Items.Count(), 3u);
    // World poses in selection order. C is expected at z 6 although it hangs under P, so a stored
    // local offset would fail.
    const std::vector<std::array<float, 3>> positions{{-10, 0, 10}, {-10, 0, 6}, {-2, 0, 8}};
    const std::vector<float> yaws{90, 90, 30};
    const std::vector<std::vector<std::int32_t>> parameters{{2, 1}, {5, 1}, {7, 1}};
    std::set<std::string> ids;
    for (std::size_t i = 0; i < 3; ++i) {
        const Item& record = line.Items.Items()[i];
        ids.insert(*record.ItemGUID());
        ASSERT_TRUE(record.ItemPosition());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR((*record.ItemPosition())[k], positions[i][k], 1e-3f) << i;
        EXPECT_NEAR((*record.ItemEulerAngles())[1], yaws[i], 1e-3f) << i;
        EXPECT_EQ(*record.ItemParameters(), parameters[i]);
        EXPECT_EQ(record.ItemType(), ItemType::BLOQUE);
    }
    // The records keep the identifiers of the blocks they came from; new ones are given when the
    // line is placed.
    EXPECT_EQ(ids, (std::set<std::string>{Guid(1), Guid(2), Guid(3)}));

    // The row is there at once; the window is closed and the group released.
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0]->customLineData.id, line.id);
    EXPECT_FALSE(items.customLinePanel->activeInHierarchy());
    EXPECT_EQ(items.CurrentGhostItem(), nullptr);
    EXPECT_FALSE(items.HoldsGroup());
    // Holding and releasing the group must leave C under P and at its old world position.
    EXPECT_EQ(child->transform()->parent(), items.itemDictionary.Get(Guid(1))->transform());
    EXPECT_NEAR(glm::distance(child->transform()->position(), Vector3(-10, 0, 6)), 0.0f, 1e-3f);
}

TEST_F(CustomLineSaveTest, ALineThatCannotBeStoredKeepsTheSelectionAndTheWindowAndSaysSo)
{
    OpenLayout(ThreeBlocks());
    PreparePopups();
    OpenCustomLines();
    BandAllThree();
    // The trigger makes the database itself refuse inserts while reads still work, so the real
    // error path runs.
    data().Connection()->Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON custom_lines BEGIN SELECT RAISE(ABORT, 'refused'); END");
    LogCapture log;
    SaveGroupAs("Refused");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "was not saved"));
    EXPECT_TRUE(NoticeShows(ItemManager::kMessageCustomLineNotSaved));
    // A failed save gives nothing up: the window stays open, the three members stay selected and
    // the ghost stays in hand, so the user can try again.
    EXPECT_TRUE(Items().customLinePanel->activeInHierarchy());
    EXPECT_EQ(Items().GroupSelection().size(), 3u);
    EXPECT_NE(Items().CurrentGhostItem(), nullptr);
    EXPECT_TRUE(Rows().empty());
    // The trigger is part of the database, so it stays in force until it is dropped here.
    data().Connection()->Execute("DROP TRIGGER refuse");
    EXPECT_TRUE(StoredLines().empty());
}

TEST_F(CustomLineSaveTest, EscapeWhileNamingReleasesTheGroupAndClosesTheWindow)
{
    OpenLayout(ThreeBlocks());
    OpenCustomLines();
    BandAllThree();
    Hands().Click(Items().addCustomLineToggle->gameObject());
    ASSERT_TRUE(Items().customLinePanel->activeInHierarchy());
    // A single press has to do both: close the window and let go of the group.
    Key(KeyCode::ESCAPE);
    EXPECT_FALSE(Items().customLinePanel->activeInHierarchy());
    EXPECT_FALSE(Items().HoldsGroup());
    EXPECT_TRUE(StoredLines().empty());
}

TEST_F(CustomLineSaveTest, ThePrintsLogoAndTextAreLeftOutOfALine)
{
    OpenLayout(ThreeBlocks());
    PreparePopups();
    // In print mode only the logo and the text are placed items.
    Print3DManager* print = Items().print3DManager.get();
    ClickControl(Items().print3DToggle.get());
    ClickControl(print->logoVeskToggle.get());
    ClickWorld(Vector3(-8, 0, 10));
    ClickControl(print->text3DToggle.get());
    ClickWorld(Vector3(-2, 0, 8));
    ASSERT_EQ(Items().itemDictionary.Count(), 2u);
    // The band covers the area of the three loaded blocks as well, yet only the logo and the text
    // may be taken.
    BandAllThree();
    ASSERT_EQ(Items().GroupSelection().size(), 2u);
    // The print panel covers the add toggle, so the window is opened here.
    Items().OpenCustomLineWindow(true, "");
    TypeName("Print only");
    Hands().Click(Items().customLineSaveButton.get());
    // Once the logo and the text are left out, nothing remains of the two selected items, so the
    // line is refused as too small and the selection stays.
    EXPECT_TRUE(NoticeShows(ItemManager::kMessageCustomLineTooSmall));
    EXPECT_TRUE(StoredLines().empty());
    EXPECT_EQ(Items().GroupSelection().size(), 2u);
}

TEST_F(CustomLineSaveTest, ASavedLineDroppedTwiceGivesTwoIndependentSets)
{
    OpenLayout(ThreeBlocks());
    OpenCustomLines();
    BandAllThree();
    SaveGroupAs("Again");
    Hands().Click(RowNamed("Again")->button->gameObject());
    ASSERT_TRUE(Items().SpawningCustomLine());
    // While the line is being placed, the ghost's three members count as the group selection, yet
    // deleting and duplicating stay disabled.
    EXPECT_EQ(Items().GroupSelection().size(), 3u);
    EXPECT_FALSE(Items().deleteItemButton->IsInteractable());
    EXPECT_FALSE(Items().duplicateItemButton->IsInteractable());
    ClickWorld(Vector3(20, 0, -10));
    ClickWorld(Vector3(30, 0, 15));
    Key(KeyCode::ESCAPE);
    // 3 loaded blocks and 2 drops of 3 members make 9.
    ASSERT_EQ(Items().itemDictionary.Count(), 9u);
    std::set<std::string> ids;
    for (const auto& entry : Items().itemDictionary) {
        ids.insert(entry.key);
        Item_Info* info = entry.item->GetComponent<Item_Info>();
        if (entry.key == Guid(2))
            continue; // the loaded child stays under its parent
        EXPECT_EQ(entry.item->transform()->parent(), nullptr);
        // This leaves the six placed items. Their parent must be empty even though C's saved
        // record names P.
        if (entry.key != Guid(1) && entry.key != Guid(3)) {
            EXPECT_EQ(info->ItemParentGUID(), "");
        }
    }
    EXPECT_EQ(ids.size(), 9u);
    EXPECT_TRUE(Items().GroupSelection().empty());
}

} // namespace
