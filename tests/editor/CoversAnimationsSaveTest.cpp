/*
 * Works the editor's placed items from drop to save: cover visibility, animation playback, the
 * saving notice and what reaches the database. Blocks are dropped through the pointer, the item
 * manager is driven by key or button, and its state is then compared with the items themselves.
 * The save tests also read the stored row back, because the editor, the session and the database
 * each hold their own copy. A layout must be open before the helpers are used.
 */
#include "tests/editor/PlacementFixture.h"

#include "engine/scene/Instantiate.h"
#include "engine/ui/Image.h"
#include "services/localization/LocalizedText.h"
#include "services/messages/WindowPopupInfo.h"

namespace {

RecordingItem* Recording(GameObject* item) { return item->GetComponent<RecordingItem>(); }

} // namespace

class CoversAnimationsSaveTest : public PlacementTest {
protected:
    // Three blocks dropped through the pointer, the ghost cancelled.
    void DropThree()
    {
        // The ghost stays after each drop, so one pick serves three clicks and Escape is needed to
        // end it.
        PickKind(kBlock);
        for (const Vector3& spot : {Vector3(-10, 0, 0), Vector3(0, 0, 5), Vector3(10, 0, -5)})
            ClickWorld(spot);
        Key(KeyCode::ESCAPE);
        ASSERT_EQ(Items().itemDictionary.Count(), 3u);
    }
    void CtrlS()
    {
        Hold(KeyCode::LEFT_CONTROL, true);
        Key(KeyCode::S);
        Hold(KeyCode::LEFT_CONTROL, false);
    }
    WindowPopupInfo* Notice() { return hub->messages->windowPopupInfoReference.get(); }
    // The click goes to the parent, as buttonAccept is a child of the object that takes it.
    void Accept() { Hands().Click(Notice()->buttonAccept->transform()->parent()->gameObject()); }
};

TEST_F(CoversAnimationsSaveTest, VisibilityCyclesWithItsIconsAndIsForcedWhileAnItemMoves)
{
    OpenLayout();
    DropThree();
    ItemManager& items = Items();
    struct Step {
        Visibility state;
        std::shared_ptr<Sprite> icon;
    };
    // From visible the cycle runs transparent, invisible, visible and round again. The fourth step
    // shows the wrap and leaves the covers transparent, so the button click below must give
    // invisible.
    for (const Step& step : {Step{Visibility::TRANSPARENT, items.transparentIcon},
                             Step{Visibility::INVISIBLE, items.invisibleIcon}, Step{Visibility::VISIBLE, items.visibleIcon},
                             Step{Visibility::TRANSPARENT, items.transparentIcon}}) {
        Key(KeyCode::V);
        EXPECT_EQ(items.CurrentVisibility(), step.state);
        EXPECT_EQ(items.visibilityButtonImage->sprite, step.icon);
        for (GameObject* item : PlacedItems())
            EXPECT_EQ(Recording(item)->lastVisibility, step.state);
    }
    ClickControl(items.visibilityButton.get());
    EXPECT_EQ(items.CurrentVisibility(), Visibility::INVISIBLE);

    // An item picked for moving (as a click selection leaves it) brings the
    // covers out of invisibility while its ghost is shown, and the drop
    // gives the invisibility back.
    GameObject* moved = PlacedItems()[1];
    moved->SetActive(false);
    // Must be set before the catalogue pick: it turns the pick into a move of this item, where
    // otherwise a new block would be dropped.
    items.pickedItem = moved;
    PickKind(kBlock);
    ASSERT_NE(items.CurrentGhostItem(), nullptr);
    EXPECT_EQ(items.CurrentVisibility(), Visibility::TRANSPARENT);
    EXPECT_TRUE(items.visibilityWasForced());
    EXPECT_EQ(Recording(PlacedItems()[0])->lastVisibility, Visibility::TRANSPARENT);
    Key(KeyCode::V); // the cycle cannot reach invisible while it moves
    EXPECT_EQ(items.CurrentVisibility(), Visibility::TRANSPARENT);
    EXPECT_TRUE(items.visibilityWasForced());

    ClickWorld(Vector3(20, 0, 20));
    EXPECT_EQ(items.CurrentGhostItem(), nullptr) << "a move drop ends the ghost";
    EXPECT_EQ(items.CurrentPickedObject(), nullptr);
    EXPECT_TRUE(moved->activeSelf());
    EXPECT_NEAR(moved->transform()->position().x, 20.0f, 1e-3f);
    // Still three: the move reuses the entry and its object instead of adding a fourth.
    EXPECT_EQ(items.itemDictionary.Count(), 3u);
    EXPECT_EQ(items.CurrentVisibility(), Visibility::INVISIBLE);
    EXPECT_FALSE(items.visibilityWasForced());
    EXPECT_EQ(Recording(PlacedItems()[0])->lastVisibility, Visibility::INVISIBLE);
    EXPECT_FALSE(CatalogueToggle(kBlock)->isOn());
    EXPECT_TRUE(CatalogueToggle(kBlock)->IsInteractable());
}

TEST_F(CoversAnimationsSaveTest, PlayPauseAndStopDriveEveryItemAndTintTheButton)
{
    OpenLayout();
    DropThree();
    ItemManager& items = Items();
    Key(KeyCode::P);
    EXPECT_TRUE(items.animationsPlaying());
    EXPECT_EQ(items.playButtonImage->sprite, items.pauseSprite);
    EXPECT_EQ(items.playButton->colors().normalColor, items.orangeToggle);
    for (GameObject* item : PlacedItems())
        EXPECT_TRUE(item->GetComponent<Item_Info>()->bPlay());
    // The same key pauses and keeps the orange tint; stopping with O restores gray and puts the
    // animation steps back to 0.
    Key(KeyCode::P);
    EXPECT_FALSE(items.animationsPlaying());
    EXPECT_EQ(items.playButtonImage->sprite, items.playSprite);
    EXPECT_EQ(items.playButton->colors().normalColor, items.orangeToggle) << "paused stays orange";
    for (GameObject* item : PlacedItems())
        EXPECT_FALSE(item->GetComponent<Item_Info>()->bPlay());
    ClickControl(items.playButton.get());
    EXPECT_TRUE(items.animationsPlaying());
    Key(KeyCode::O);
    EXPECT_FALSE(items.animationsPlaying());
    EXPECT_EQ(items.playButton->colors().normalColor, items.grayToggle);
    EXPECT_EQ(items.playButton->colors().highlightedColor, Vector4(1.0f));
    EXPECT_EQ(items.playButton->colors().disabledColor, Vector4(0.784f, 0.784f, 0.784f, 0.5f));
    for (GameObject* item : PlacedItems())
        EXPECT_EQ(item->GetComponent<Item_Info>()->animationStep(), 0);
}

TEST_F(CoversAnimationsSaveTest, EachSaveShowsTheNoticeForOneAndAHalfSeconds)
{
    OpenLayout();
    ItemManager& items = Items();
    EXPECT_FALSE(items.savingText->activeSelf());
    CtrlS(); // 4 frames of 0.02 s: the notice is up
    EXPECT_TRUE(items.savingText->activeSelf());
    Frames(46, 0.02f); // 1.0 s after the first
    CtrlS();
    EXPECT_TRUE(items.savingText->activeSelf());
    // 4 + 46 + 4 + 20 = 74 frames of 0.02 s make 1.48 s, and the 0.1 s frame takes it to 1.58 s.
    // The second save, made at about 1.0 s, does not extend the notice.
    Frames(20, 0.02f); // 1.48 s
    Frame(0.1f);       // past 1.5 s after the first
    EXPECT_FALSE(items.savingText->activeSelf()) << "the first save's routine hides it";
    // Another 1.2 s passes the second save's own end, about 1.0 + 1.5 = 2.5 s, and the notice must
    // not come back.
    Frames(60, 0.02f);
    EXPECT_FALSE(items.savingText->activeSelf());
    ClickControl(items.saveButton.get());
    EXPECT_TRUE(items.savingText->activeSelf());
}

TEST_F(CoversAnimationsSaveTest, ASavedLayoutReopensWithItsItemsPosesAndOrderButNoPrintItems)
{
    SaveData d = Layout();
    // A record this editor cannot show stays stored as it is.
    d.itemSaveDictionary.Add(Guid(7), MakeItem(Guid(7), "", static_cast<ItemType>(77), {1}));
    LogCapture log;
    OpenLayout(d);
    EXPECT_TRUE(log.Contains("is not shown"));
    Accept(); // told that one stored item is not shown
    DropThree();
    ItemManager& items = Items();
    // Turn the last one: a snapped step to the left from 0 reads back as 345.
    PickKind(kBlock);
    // The ghost is turned between the pick and the drop, so the block lands already turned: 0 - 15
    // = -15, stored as 345.
    Key(KeyCode::T);
    Key(KeyCode::X);
    ClickWorld(Vector3(20, 0, 10));
    Key(KeyCode::ESCAPE);
    // A print-mode logo in the table is never stored.
    GameObject* logo = Instantiate(items.itemModels[27].get());
    // Goes straight into the table with an id equal to its key, bypassing the pointer, so the save
    // itself has to leave it out.
    logo->GetComponent<Item_Info>()->SetIDs(Guid(27), "");
    items.itemDictionary.Add(Guid(27), logo);

    // Ids and positions are copied out now, to be compared with the objects of the reopened
    // layout.
    std::vector<std::string> ids;
    std::vector<Vector3> poses;
    for (const auto& entry : items.itemDictionary)
        if (entry.key != Guid(27)) {
            ids.push_back(entry.key);
            poses.push_back(entry.item->transform()->position());
        }
    ASSERT_EQ(ids.size(), 4u);
    CtrlS();
    EXPECT_TRUE(items.savingText->activeSelf());

    // Parsed from the database row, so the checks see the bytes written and not the editor's
    // memory.
    const SaveData stored = DeserializeSaveData(*Stored(Config()).binario_escena);
    std::vector<std::string> keys;
    for (const auto& entry : stored.itemSaveDictionary)
        keys.push_back(entry.key);
    std::vector<std::string> expected = ids;
    // The record that is not shown comes after the placed items, although it was in the layout
    // before them.
    expected.push_back(Guid(7));
    EXPECT_EQ(keys, expected);
    // Entries keep the order of placement, so index 3 is the turned block, dropped last.
    const Item* turned = stored.itemSaveDictionary.Find(ids[3]);
    ASSERT_NE(turned, nullptr);
    EXPECT_NEAR((*turned->ItemEulerAngles())[1], 345.0f, 0.01f);
    for (float angle : *turned->ItemEulerAngles()) {
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
    }
    EXPECT_EQ(turned->ItemType(), ItemType::BLOQUE);
    EXPECT_EQ(*turned->ItemName(), "Block");
    EXPECT_EQ(*turned->ItemParentGUID(), "");
    EXPECT_EQ(*turned->ItemParameters(), (std::vector<std::int32_t>{2, 1}));

    // Exit and open again: the same items in the same places and order.
    LogCapture reopenLog;
    Open(Stored(Config()));
    Frames(3);
    // The kept record cannot be shown this time either, so the notice has to be closed again.
    Accept();
    ItemManager& reopened = Items();
    ASSERT_EQ(reopened.itemDictionary.Count(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& entry = reopened.itemDictionary.Entries()[i];
        EXPECT_EQ(entry.key, ids[i]);
        EXPECT_NEAR(glm::distance(entry.item->transform()->position(), poses[i]), 0.0f, 1e-4f);
    }
    EXPECT_EQ(reopened.itemDictionary.Get(Guid(27)), nullptr);
    ASSERT_EQ(reopened.unspawnedRecords().size(), 1u);
    EXPECT_EQ(reopened.unspawnedRecords()[0].key, Guid(7));
}

TEST_F(CoversAnimationsSaveTest, AFailedSaveTellsTheUserShowsNoNoticeAndKeepsThePreviousBytes)
{
    GeneralManager& m = OpenLayout();
    DropThree();
    ItemManager& items = Items();
    // Three copies are noted before the failure: the database row, the session's configuration and
    // the open layout's save data. None may change when the save is refused.
    const auto before = Stored(Config()).binario_escena;
    const auto sessionBytes = sessions().CurrentConfiguracion()->binario_escena;
    const std::size_t storedItems = m.saveData.itemSaveDictionary.Count();
    // RAISE(ABORT) in a SQLite trigger fails an UPDATE that reaches a row and undoes that
    // statement, while reads still work.
    data().Connection()->Execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Configuracion BEGIN SELECT RAISE(ABORT, 'refused'); END");
    LogCapture log;
    CtrlS();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The items were not saved"));
    EXPECT_FALSE(items.savingText->activeSelf());
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(Notice()->gameObject()->activeInHierarchy());
    EXPECT_EQ(Notice()->confirmationMessageReference->text(), hub->messages->GetMessage(ItemManager::kMessageItemsNotSaved));
    // Without this, two empty strings would satisfy the comparison above.
    EXPECT_FALSE(hub->messages->GetMessage(ItemManager::kMessageItemsNotSaved).empty());
    EXPECT_EQ(Stored(Config()).binario_escena, before);
    EXPECT_EQ(sessions().CurrentConfiguracion()->binario_escena, sessionBytes);
    EXPECT_EQ(m.saveData.itemSaveDictionary.Count(), storedItems);
    // The placed items survive the refusal, so the retry below saves them without dropping them
    // again.
    EXPECT_EQ(items.itemDictionary.Count(), 3u);

    Accept();
    EXPECT_FALSE(Notice()->gameObject()->activeInHierarchy());
    data().Connection()->Execute("DROP TRIGGER refuse");
    ClickControl(items.saveButton.get());
    EXPECT_EQ(DeserializeSaveData(*Stored(Config()).binario_escena).itemSaveDictionary.Count(), 3u);
}
