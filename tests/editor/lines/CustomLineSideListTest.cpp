/*
 * Exercises the side list of custom lines: its rows, its placeholders, and the rename and delete
 * windows a row opens. The rows mirror the database table, which is read when the editor opens and
 * again when the sub-panel does. Changes start at a row's button, pass through a window and reach
 * the table, and the list is then compared with what is stored. Failures are provoked inside the
 * database with triggers or a renamed table; the old rows and names must survive them and a notice
 * must appear.
 */
#include "tests/editor/lines/CustomLinesFixture.h"

#include "engine/ui/Button.h"

namespace {

using CustomLineSideListTest = CustomLinesTest;

TEST_F(CustomLineSideListTest, TheEditorListsEveryStoredLineAndTheOpenSubPanelMakesAtMostSixPlaceholders)
{
    for (int i = 0; i < 9; ++i)
        StoreLine("Line " + std::to_string(i), {{1, 0, 1}, {5, 0, 1}}, i == 4);
    OpenLayout();
    PreparePopups();

    // Listed as soon as the editor opens, in table order, local and remote alike.
    ASSERT_EQ(Rows().size(), 9u);
    for (int i = 0; i < 9; ++i) {
        CustomLineUIButton* row = Rows()[static_cast<std::size_t>(i)];
        EXPECT_EQ(row->customLineData.name, "Line " + std::to_string(i));
        EXPECT_EQ(row->labelText->text(), "Line " + std::to_string(i));
        EXPECT_EQ(row->remoteButtons->activeSelf(), i == 4) << i;
        EXPECT_EQ(row->localButtons->activeSelf(), i != 4) << i;
    }
    // Rows exist from the start, but placeholders are made only when the sub-panel opens.
    EXPECT_EQ(LivePlaceholders(), 0);

    OpenCustomLines();
    EXPECT_TRUE(Items().InCustomLineSubpanel());
    EXPECT_EQ(Items().createdDummies.size(), ItemManager::kMaxCustomLinePlaceholders);
    EXPECT_EQ(LivePlaceholders(), 6);
    EXPECT_EQ(Rows().size(), 9u);
    EXPECT_TRUE(Rows().front()->gameObject()->activeInHierarchy());

    BackFromCustomLines();
    EXPECT_FALSE(Items().InCustomLineSubpanel());
    EXPECT_EQ(LivePlaceholders(), 0);
    // Going back has to empty the list itself, not just hide the objects it refers to.
    EXPECT_TRUE(Items().createdDummies.empty());
}

TEST_F(CustomLineSideListTest, FewLinesGiveOnePlaceholderEachAndNoLinesNone)
{
    OpenLayout();
    OpenCustomLines();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(LivePlaceholders(), 0);
    BackFromCustomLines();

    StoreLine("A", {{1, 0, 1}, {5, 0, 1}});
    StoreLine("B", {{1, 0, 1}, {5, 0, 1}});
    OpenCustomLines(); // the sub-panel reads the lines again
    EXPECT_EQ(Rows().size(), 2u);
    // Below the limit the count follows the lines: 2 lines give 2 placeholders, where the 9 lines
    // of the test above give 6.
    EXPECT_EQ(LivePlaceholders(), 2);
}

TEST_F(CustomLineSideListTest, RenamingThroughTheRowChangesOnlyTheNameOnTheDevice)
{
    // Stored as remote, so that a rename which resets the flag is noticed; the returned copy
    // serves to compare identifier and items.
    const CustomLineData stored = StoreLine("Before", {{1, 0, 1}, {5, 0, 3}}, true);
    OpenLayout();
    OpenCustomLines();

    Hands().Click(RowNamed("Before")->editButton->gameObject());
    ASSERT_TRUE(Items().customLinePanel->activeInHierarchy());
    EXPECT_EQ(Items().newCustomLineNameInput->text(), "Before");
    // Saving and renaming share one window, and the visible button tells which of the two it is
    // open for.
    EXPECT_FALSE(Items().customLineSaveButton->activeSelf());
    EXPECT_TRUE(Items().customLineEditButton->activeSelf());

    // The tags must come back exactly as typed, neither stripped nor escaped.
    TypeName("After <b>it</b>");
    Hands().Click(Items().customLineEditButton.get());

    EXPECT_FALSE(Items().customLinePanel->activeInHierarchy());
    const std::vector<CustomLineData> lines = StoredLines();
    ASSERT_EQ(lines.size(), 1u);
    // One line with the old identifier means that the rename replaced the record and did not add a
    // second.
    EXPECT_EQ(lines[0].id, stored.id);
    EXPECT_EQ(lines[0].name, "After <b>it</b>");
    EXPECT_TRUE(lines[0].remote);
    EXPECT_EQ(lines[0].Items, stored.Items);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0]->customLineData.name, "After <b>it</b>");
}

TEST_F(CustomLineSideListTest, ARenameTheDatabaseRefusesKeepsTheNameAndTheWindowAndSaysSo)
{
    StoreLine("Old name", {{1, 0, 1}, {5, 0, 3}});
    OpenLayout();
    PreparePopups();
    OpenCustomLines();
    // The trigger guards INSERT, so this test depends on a rename being written as an insert over
    // the same identifier. Written as an UPDATE it would slip past the trigger.
    data().Connection()->Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON custom_lines BEGIN SELECT RAISE(ABORT, 'refused'); END");
    LogCapture log;
    Hands().Click(RowNamed("Old name")->editButton->gameObject());
    TypeName("New name");
    Hands().Click(Items().customLineEditButton.get());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "was not renamed"));
    EXPECT_TRUE(NoticeShows(ItemManager::kMessageCustomLineNotRenamed));
    EXPECT_TRUE(Items().customLinePanel->activeInHierarchy());
    data().Connection()->Execute("DROP TRIGGER refuse");
    const std::vector<CustomLineData> lines = StoredLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "Old name");
    // The row may take the new name only once the database has accepted it.
    EXPECT_EQ(Rows()[0]->customLineData.name, "Old name");
}

TEST_F(CustomLineSideListTest, TheNameWindowsCloseControlLeavesTheNameAsItWas)
{
    StoreLine("Kept", {{1, 0, 1}, {5, 0, 3}});
    OpenLayout();
    OpenCustomLines();
    Hands().Click(RowNamed("Kept")->editButton->gameObject());
    TypeName("Dropped");
    Hands().Click(NameWindowPart("CloseButton"));
    EXPECT_FALSE(Items().customLinePanel->activeInHierarchy());
    EXPECT_EQ(StoredLines()[0].name, "Kept");
}

TEST_F(CustomLineSideListTest, DeletingAsksFirstAndTheConfirmationUnlocksTheEditor)
{
    // Two lines are stored, so that deleting the wrong one, or both, is noticed.
    StoreLine("Stays", {{1, 0, 1}, {5, 0, 3}});
    StoreLine("Goes", {{1, 0, 1}, {5, 0, 3}});
    GeneralManager& m = OpenLayout();
    OpenCustomLines();

    Hands().Click(RowNamed("Goes")->deleteButton->gameObject());
    EXPECT_TRUE(Items().confirmDeleteCustomLineWindow->activeInHierarchy());
    // While the question is open, the editor is locked in three ways: the covering panel, the
    // focus flag and the edit mode set to NONE.
    EXPECT_TRUE(m.lockEditorPanel->activeInHierarchy());
    EXPECT_TRUE(m.UIFocused());
    EXPECT_EQ(Items().CurrentMode(), EditorMode::NONE);

    // Cancelling has to undo the lock as well as keep the line; a focus flag left set would keep
    // the editor locked.
    Hands().Click(ConfirmPart("CancelButton"));
    EXPECT_FALSE(Items().confirmDeleteCustomLineWindow->activeInHierarchy());
    EXPECT_FALSE(m.lockEditorPanel->activeInHierarchy());
    EXPECT_FALSE(m.UIFocused());
    EXPECT_EQ(StoredLines().size(), 2u);

    Hands().Click(RowNamed("Goes")->deleteButton->gameObject());
    Hands().Click(ConfirmPart("ConfirmButton"));
    EXPECT_FALSE(Items().confirmDeleteCustomLineWindow->activeInHierarchy());
    EXPECT_FALSE(m.lockEditorPanel->activeInHierarchy());
    EXPECT_FALSE(m.UIFocused());
    const std::vector<CustomLineData> lines = StoredLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "Stays");
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0]->customLineData.name, "Stays");
    // The placeholders are counted anew after the deletion: one line left, one placeholder.
    EXPECT_EQ(LivePlaceholders(), 1);

    // The keys work again: "1" switches move mode back on.
    Key(KeyCode::ALPHA1);
    EXPECT_EQ(Items().CurrentMode(), EditorMode::MOVE);
}

TEST_F(CustomLineSideListTest, AListThatCannotBeReadKeepsItsRowsAndSaysSo)
{
    StoreLine("One", {{1, 0, 1}, {5, 0, 3}});
    StoreLine("Two", {{1, 0, 1}, {5, 0, 3}});
    OpenLayout();
    PreparePopups();
    // The row pointers are kept, so the comparison below asks for the same objects in the same
    // order and not for equal new ones.
    const std::vector<CustomLineUIButton*> before = Rows();
    ASSERT_EQ(before.size(), 2u);

    // With the table renamed away, reading the lines fails. It is renamed back at the end, so the
    // database is left whole.
    data().Connection()->Execute("ALTER TABLE custom_lines RENAME TO custom_lines_away");
    LogCapture log;
    OpenCustomLines();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The custom lines could not be read"));
    EXPECT_TRUE(NoticeShows(ItemManager::kMessageCustomLinesNotRead));
    EXPECT_EQ(Rows(), before);
    for (CustomLineUIButton* row : before)
        EXPECT_TRUE(row->gameObject()->activeInHierarchy());
    data().Connection()->Execute("ALTER TABLE custom_lines_away RENAME TO custom_lines");
}

TEST_F(CustomLineSideListTest, AFailedDeletionKeepsTheLineAndItsRowAndSaysSo)
{
    StoreLine("Held", {{1, 0, 1}, {5, 0, 3}});
    GeneralManager& m = OpenLayout();
    PreparePopups();
    OpenCustomLines();
    // This trigger fires on deletion alone, so the lines can still be listed and counted while it
    // is in place.
    data().Connection()->Execute(
        "CREATE TRIGGER refuse BEFORE DELETE ON custom_lines BEGIN SELECT RAISE(ABORT, 'refused'); END");
    LogCapture log;
    Hands().Click(RowNamed("Held")->deleteButton->gameObject());
    Hands().Click(ConfirmPart("ConfirmButton"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "was not deleted"));
    EXPECT_TRUE(NoticeShows(ItemManager::kMessageCustomLineNotDeleted));
    // The lock ends with the answer, whether or not the deletion worked.
    EXPECT_FALSE(m.UIFocused());
    EXPECT_EQ(StoredLines().size(), 1u);
    ASSERT_EQ(Rows().size(), 1u);
    data().Connection()->Execute("DROP TRIGGER refuse");
}

} // namespace
