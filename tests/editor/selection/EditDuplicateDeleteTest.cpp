/*
 * Drives the editor's edit, duplicate and delete commands mostly as a user would, with keys,
 * clicks, bands and typed text, then checks the items, the item table and the stored table. A test
 * opens a layout, drops its items, chooses a mode and acts from there. An edit stays pending in
 * the panel until OK writes it to the item, so the edit tests compare the item's name and
 * parameters around that click. The later tests cover how the panel adapts to parameter keys,
 * drags that begin on the panel, and the colour sliders.
 */
#include "tests/editor/selection/SelectionFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/localization/LocalizationManager.h"
#include "services/localization/LocalizedText.h"
#include "services/messages/MessageManager.h"
#include "services/messages/WindowPopupInfo.h"

#include <set>

// The helpers look up panels and buttons again at each call and keep no state of their own, so
// what they act on is whatever the editor shows at that moment.
class EditDuplicateDeleteTest : public SelectionTest {
protected:
    // Gives null when the panel has no child of that name.
    GameObject* InPanel(const Ref<GameObject>& panel, const std::string& name)
    {
        Transform* found = panel->transform()->Find(name);
        return found ? found->gameObject() : nullptr;
    }
    void Retype(InputField* field, const std::string& text)
    {
        Hands().Click(field->gameObject());
        Hands().Retype(text);
    }
    void Ok() { Hands().Click(InPanel(Items().itemEditPanel, "OkButton")); }
    // The panel has to be open before its button is clicked. A failed ASSERT in a helper leaves
    // only the helper; the calling test runs on.
    void ConfirmDelete()
    {
        Key(KeyCode::DELETE);
        ASSERT_TRUE(Items().deleteConfirmationPanel->activeSelf());
        Hands().Click(InPanel(Items().deleteConfirmationPanel, "YesButton"));
    }
    void EditMode()
    {
        ClickControl(Items().editModeToggle.get());
        ASSERT_EQ(Items().CurrentMode(), EditorMode::EDIT);
    }
    // Returns a copy, so a list taken before an edit does not change with the item. The item must
    // already have a parameter list.
    static std::vector<std::int32_t> Parameters(GameObject* item) { return *Info(item)->ItemParameters(); }
    void Click(GameObject* item) { ClickWorld(item->transform()->position() + Vector3(0, 0.5f, 0)); }
};

// Checks both ways out of OK: a refused number leaves item, panel and ghost as they were, while a
// valid one writes name, parameters and rotation and ends the edit.
TEST_F(EditDuplicateDeleteTest, EditWritesTheFieldsAndTheGhostsTurnOnlyAndABadNumberChangesNothing)
{
    OpenLayout();
    GameObject* block = Drop(kBlock, {Vector3(4, 0, 2)})[0];
    EditMode();
    Click(block);
    ItemManager& items = Items();
    ASSERT_TRUE(items.itemEditPanel->activeSelf());
    EXPECT_EQ(items.nameInputField->text(), "Block");
    EXPECT_EQ(items.parameter0InputField->text(), "2");
    EXPECT_EQ(items.parameter1InputField->text(), "1");
    EXPECT_FALSE(items.parameter2InputField->gameObject()->activeSelf()) << "a parameter of 0 is not shown";

    // Not whole, or past 32 bits: refused, nothing changes, the edit stays.
    for (const std::string bad : {"2.5", "2147483648", "-2147483649", "x", ""}) {
        // 2147483648 and -2147483649 are each one step outside the 32-bit range, so they test the
        // limits exactly.
        Retype(items.parameter0InputField.get(), bad);
        Ok();
        WindowPopupInfo* notice = hub->messages->windowPopupInfoReference.get();
        ASSERT_TRUE(notice->gameObject()->activeInHierarchy()) << bad;
        EXPECT_EQ(notice->confirmationMessageReference->text(), hub->messages->GetMessage(ItemManager::kMessageParameterNotWhole));
        // The notice is answered before the next value is typed, so that each round's assert looks
        // at a notice raised by its own value.
        Hands().Click(notice->buttonAccept->transform()->parent()->gameObject());
        EXPECT_EQ(Parameters(block), (std::vector<std::int32_t>{2, 1})) << bad;
        EXPECT_NE(items.CurrentGhostItem(), nullptr) << bad;
    }
    Retype(items.parameter0InputField.get(), "7");
    Retype(items.nameInputField.get(), "Stack A");
    Key(KeyCode::X); // turns the ghost; the confirmation hands it over
    Key(KeyCode::T);
    Key(KeyCode::X);
    // Read before OK, because the confirmation removes the ghost and there is nothing left to ask
    // afterwards.
    const Vector3 ghostAngles = items.CurrentGhostItem()->transform()->eulerAngles();
    Ok();
    EXPECT_EQ(items.CurrentGhostItem(), nullptr);
    EXPECT_FALSE(items.itemEditPanel->activeSelf());
    EXPECT_EQ(Info(block)->ItemName(), "Stack A");
    // The item started with two integers, 2 and 1. The typed 7 replaces the first, the 1 is kept,
    // and the list is filled up to four.
    EXPECT_EQ(Parameters(block), (std::vector<std::int32_t>{7, 1, 0, 0})) << "four parameters, p3 0 without stacks key";
    EXPECT_EQ(Info(block)->ItemParameterNames()->size(), 0u) << "the item keeps its model's keys";
    EXPECT_NEAR(block->transform()->eulerAngles().y, ghostAngles.y, 1e-3f);
    EXPECT_NEAR(block->transform()->position().x, 4.0f, 1e-4f) << "the edit never moves";
    EXPECT_NEAR(block->transform()->position().z, 2.0f, 1e-4f);
}

// Guards against values typed for one item reaching another when the selection changes before OK.
TEST_F(EditDuplicateDeleteTest, BandOfOneInEditThenAClickOnAnotherItemLetsOkWriteOnlyThatItem)
{
    OpenLayout();
    const std::vector<GameObject*> blocks = Drop(kBlock, {Vector3(-6, 0, 0), Vector3(6, 0, 0)});
    EditMode();
    // The band spans x from -9 to -3, so it takes the block at -6 and leaves the one at 6.
    Band(Vector3(-9, 0, -3), Vector3(-3, 0, 3));
    ItemManager& items = Items();
    ASSERT_EQ(Members(), (std::vector<GameObject*>{blocks[0]}));
    ASSERT_TRUE(items.itemEditPanel->activeSelf()) << "a group of one is edited";
    Retype(items.nameInputField.get(), "First");

    // Picks the other block without pressing OK, which abandons the name typed for the first.
    Click(blocks[1]);
    EXPECT_EQ(items.CurrentPickedObject(), blocks[1]);
    EXPECT_FALSE(items.itemEditPanel->activeSelf()) << "the band's values are not kept for another item";
    // Called directly because the panel is hidden and its OK button cannot be clicked. It must
    // write nothing.
    items.SaveEditedItem(); // what a stale OK would do
    EXPECT_EQ(Info(blocks[0])->ItemName(), "Block");

    Key(KeyCode::ESCAPE);
    ASSERT_EQ(items.CurrentMode(), EditorMode::EDIT);
    // The same band again, this time confirmed, shows that the abandoned edit did not block a
    // later one. The name has to be typed anew.
    Band(Vector3(-9, 0, -3), Vector3(-3, 0, 3));
    Retype(items.nameInputField.get(), "First");
    Ok();
    EXPECT_EQ(Info(blocks[0])->ItemName(), "First");
    EXPECT_EQ(Info(blocks[1])->ItemName(), "Block");
    // After OK the group of one is dissolved and its block is back at the top level.
    EXPECT_FALSE(items.HoldsGroup());
    EXPECT_EQ(ParentOf(blocks[0]), nullptr);
}

// One duplicate command serves several placements, and each copy must get identifiers of its own,
// for itself and for its children.
TEST_F(EditDuplicateDeleteTest, DuplicateThreeTimesMakesFreshTopLevelCopiesWithTheirOwnChildren)
{
    OpenLayout();
    GameObject* parent = Drop(kParent, {Vector3(0, 0, 0)})[0];
    Key(KeyCode::ALPHA1); // NONE
    Click(parent);
    // Control has to be down while D is pressed, and is released before the clicks so that they
    // count as plain ones.
    Hold(KeyCode::LEFT_CONTROL, true);
    Key(KeyCode::D);
    Hold(KeyCode::LEFT_CONTROL, false);
    ASSERT_EQ(Items().ItemToDuplicate(), parent);
    EXPECT_EQ(Items().CurrentMode(), EditorMode::MOVE);
    for (const Vector3& spot : {Vector3(-10, 0, 8), Vector3(0, 0, 8), Vector3(10, 0, 8)})
        ClickWorld(spot);
    // Escape ends the placing; until then the item to duplicate stays set.
    Key(KeyCode::ESCAPE);
    EXPECT_EQ(Items().ItemToDuplicate(), nullptr);

    std::set<std::string> ids;
    int copies = 0;
    for (const auto& entry : Items().itemDictionary) {
        GameObject* item = entry.item.get();
        // Gathered in a set, so a repeated identifier would make the set smaller than the table.
        ids.insert(entry.key);
        // Copies are recognised by the parent's name, leaving out the original and the children.
        if (item == parent || Info(item)->ItemName() != "Parent")
            continue;
        ++copies;
        EXPECT_EQ(Info(item)->ItemParentGUID(), "");
        EXPECT_EQ(ParentOf(item), nullptr);
        // Two fresh children, each in the table under the copy's identifier;
        // the copied ones are gone.
        Frame(0.02f);
        ASSERT_EQ(item->transform()->childCount(), 2);
        for (int i = 0; i < 2; ++i) {
            Item_Info* child = Info(item->transform()->GetChild(i)->gameObject());
            // The child must point to this copy's identifier. One still pointing to the original
            // would be attached to the wrong parent when the layout is loaded.
            EXPECT_EQ(child->ItemParentGUID(), Info(item)->ItemGUID());
            EXPECT_EQ(Items().itemDictionary.Get(child->ItemGUID()), child->gameObject());
        }
    }
    EXPECT_EQ(copies, 3);
    // The original with its two children makes 3 entries, and three copies of 3 add 9, giving 12.
    EXPECT_EQ(Items().itemDictionary.Count(), 12u);
    EXPECT_EQ(ids.size(), 12u);
}

// The container that holds a group while it is copied must not remain as the parent of the
// originals or the copies.
TEST_F(EditDuplicateDeleteTest, ACopiedGroupIsPlacedAtTheTopLevel)
{
    OpenLayout();
    const std::vector<GameObject*> blocks = Drop(kBlock, {Vector3(-4, 0, 0), Vector3(4, 0, 0)});
    Key(KeyCode::ALPHA1);
    Band(Vector3(-7, 0, -3), Vector3(7, 0, 3));
    Hold(KeyCode::LEFT_CONTROL, true);
    Key(KeyCode::D);
    Hold(KeyCode::LEFT_CONTROL, false);
    // One click places the whole copied group, so two blocks become four.
    ClickWorld(Vector3(0, 0, 10));
    Key(KeyCode::ESCAPE);
    Frame(0.02f);
    ASSERT_EQ(Items().itemDictionary.Count(), 4u);
    for (const auto& entry : Items().itemDictionary) {
        EXPECT_EQ(ParentOf(entry.item.get()), nullptr);
        EXPECT_TRUE(entry.item->activeInHierarchy());
    }
    // The first two entries are the originals at z 0; the third is a copy and has to lie at the
    // clicked z of 10.
    EXPECT_NEAR(Items().itemDictionary.Entries()[2].item->transform()->position().z, 10.0f, 1e-3f);
}

// Saves, reopens, deletes and reopens again, so the deletion is tested on items that came from the
// stored table.
TEST_F(EditDuplicateDeleteTest, DeletedParentAndChildrenStayDeletedAfterTheSettingsAreConfirmedAndReopened)
{
    OpenLayout();
    GameObject* parent = Drop(kParent, {Vector3(0, 0, 0)})[0];
    Hold(KeyCode::LEFT_CONTROL, true);
    Key(KeyCode::S);
    Hold(KeyCode::LEFT_CONTROL, false);
    ASSERT_EQ(GeneralManager::Instance()->saveData.itemSaveDictionary.Count(), 3u);
    // What the reopening below would show without the deletion.
    Open(Stored(Config()));
    Frames(5);
    ASSERT_EQ(Items().itemDictionary.Count(), 3u);
    // Reopening builds new objects, so the old pointer must not be used. The parent is the one
    // entry without a parent identifier.
    for (const auto& entry : Items().itemDictionary)
        if (Info(entry.item.get())->ItemParentGUID().empty())
            parent = entry.item.get();
    ASSERT_EQ(parent->transform()->childCount(), 2);
    Key(KeyCode::ALPHA1);
    Click(parent);
    ConfirmDelete();
    EXPECT_EQ(Items().itemDictionary.Count(), 0u);
    EXPECT_FALSE(GeneralManager::Instance()->UIFocused());
    // No save is made after the deletion, so the delete itself must have emptied the stored table
    // of all three entries.
    EXPECT_EQ(GeneralManager::Instance()->saveData.itemSaveDictionary.Count(), 0u) << "children left the stored table";

    GeneralManager::Instance()->CloseSettingsPanel(true); // the settings confirmed
    Open(Stored(Config()));
    Frames(5);
    EXPECT_EQ(Items().itemDictionary.Count(), 0u) << "no orphans come back";
}

// A deleted member must leave the group's list too, or releasing the group would later touch an
// object that is gone.
TEST_F(EditDuplicateDeleteTest, DeletingAMemberOfAHeldGroupTakesItOutOfTheGroup)
{
    OpenLayout();
    const std::vector<GameObject*> blocks = Drop(kBlock, {Vector3(-6, 0, 0), Vector3(0, 0, 0), Vector3(8, 0, 6)});
    Key(KeyCode::ALPHA1);
    // The band reaches x 3 and z 3, so it holds the blocks at -6 and 0 but not the one at (8, 0,
    // 6).
    Band(Vector3(-9, 0, -3), Vector3(3, 0, 3));
    ASSERT_EQ(Members().size(), 2u);
    Click(blocks[2]);
    ASSERT_EQ(Items().CurrentPickedObject(), blocks[2]);
    Click(blocks[1]); // a member, shown again under its container
    ASSERT_EQ(Items().CurrentPickedObject(), blocks[1]);
    ConfirmDelete();
    EXPECT_EQ(Items().itemDictionary.Count(), 2u);
    // The deleted block's pointer is only compared here, never followed.
    for (GameObject* member : Members())
        EXPECT_NE(member, blocks[1]);
    // Escape releases the group, and the remaining member must come out of its container still
    // visible.
    Key(KeyCode::ESCAPE);
    Frame(0.02f);
    EXPECT_FALSE(Items().HoldsGroup());
    EXPECT_EQ(ParentOf(blocks[0]), nullptr);
    EXPECT_TRUE(blocks[0]->activeInHierarchy());
}

namespace {

// One row of the test below: the keys and integers given to an item, what the panel should then
// show, and what OK should write. The starting list may be shorter than four integers; the written
// one has four.
struct KeyCase {
    const char* what;
    std::vector<std::string> keys;
    std::vector<std::int32_t> before;
    // checkOn is compared only when checkShown is set.
    bool checkShown, checkOn, colourShown;
    std::vector<bool> fieldsShown;      // fields 0 to 3
    bool clickCheck;                    // the user flips the check box
    std::vector<std::int32_t> after;    // the four integers written
};

} // namespace

// The keys decide whether an integer appears as a number field, a check box or part of a colour,
// and OK must turn each form back into an integer.
TEST_F(EditDuplicateDeleteTest, PanelFollowsTheParameterKeysAndWritesFourIntegers)
{
    // In the first case, the labelled 0 has no field and is written as 1, while the 2 shows its
    // field although its key is empty. In the roam case the box starts on from the 1, and the
    // click writes 0; the crane goes from 0 to 1. Colour channels are truncated: 0.5 x 255 = 127.5
    // gives 127, and 0.25 x 255 = 63.75 gives 63.
    const std::vector<KeyCase> cases{
        {"plain, a labelled 0 becomes 1", {"vesk_parameterLength", "vesk_parameterWidth", "", ""}, {0, 3, 2},
         false, false, false, {false, true, true, false}, false, {1, 3, 2, 0}},
        {"roam", {"vesk_parameterLength", "vesk_parameterWidth", "vesk_roam", ""}, {5, 3, 1},
         true, true, false, {true, true, false, false}, true, {5, 3, 0, 0}},
        {"hide covers", {"vesk_parameterLength", "", "", "vesk_hideCovers"}, {4, 0, 0, 1},
         true, true, false, {true, false, false, false}, false, {4, 0, 0, 1}},
        {"double-hung crane", {"vesk_parameterLength", "vesk_parameterWidth", "", "vesk_doubleHungCrane"},
         {10, 20, 0, 0}, true, false, false, {true, true, false, false}, true, {10, 20, 0, 1}},
        {"stacks", {"vesk_parameterLength", "", "", "vesk_parameterStacks"}, {4, 0, 0, 5},
         false, false, false, {true, false, false, true}, false, {4, 0, 0, 5}},
        {"colour", {"vesk_red", "vesk_green", "vesk_blue", ""}, {10, 20, 30},
         false, false, true, {false, false, false, false}, false, {255, 127, 63, 0}},
    };
    OpenLayout();
    const std::vector<GameObject*> blocks = Drop(kBlock, {Vector3(0, 0, 0)});
    EditMode();
    ItemManager& items = Items();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case, since the item is handed a shared pointer and the same block
        // serves every case.
        auto keys = std::make_shared<std::vector<ItemText>>();
        for (const std::string& key : c.keys)
            keys->push_back(ItemText(key));
        Info(blocks[0])->ItemParameterNames(keys);
        Info(blocks[0])->ItemParameters(std::make_shared<std::vector<std::int32_t>>(c.before));
        // Clicking again after the last OK opens a new edit, which fills the panel from the keys
        // and integers just set.
        Click(blocks[0]);
        ASSERT_TRUE(items.itemEditPanel->activeSelf());
        EXPECT_EQ(items.parameterCheckBox->gameObject()->activeSelf(), c.checkShown);
        if (c.checkShown) {
            EXPECT_EQ(items.parameterCheckBox->isOn(), c.checkOn);
        }
        EXPECT_EQ(items.colorPickerContainer->activeSelf(), c.colourShown);
        const InputField* fields[] = {items.parameter0InputField.get(), items.parameter1InputField.get(),
                                      items.parameter2InputField.get(), items.parameter3InputField.get()};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(fields[i]->gameObject()->activeSelf(), c.fieldsShown[static_cast<std::size_t>(i)]) << i;
        // The roam key is the third, but its caption is shown in the fourth name text.
        if (c.keys[2] == "vesk_roam") {
            EXPECT_FALSE(items.parameter2NameText->gameObject()->activeSelf());
            EXPECT_EQ(items.parameter3NameText->text(), hub->localization->GetLocalizedValue("vesk_roam"));
        }
        if (c.colourShown)
            items.colorPicker->SetColor(Vector4(1.0f, 0.5f, 0.25f, 1.0f)); // the picker control's own pick
        // Flipped only after the starting state has been checked, so the written integer shows
        // that the click took effect.
        if (c.clickCheck)
            Hands().Click(items.parameterCheckBox->gameObject());
        Ok();
        EXPECT_EQ(Parameters(blocks[0]), c.after);
    }
}

// The panel must keep the drag for itself, even once the pointer has travelled far from where it
// was pressed.
TEST_F(EditDuplicateDeleteTest, ADragStartedOnTheEditPanelLeavesTheCameraWhereItIs)
{
    OpenLayout();
    GameObject* block = Drop(kBlock, {Vector3(0, 0, 0)})[0];
    EditMode();
    Click(block);
    ASSERT_TRUE(Items().itemEditPanel->activeSelf());
    Transform* eye = Items().editorCamera->currentActiveCamera->transform();
    const Vector3 before = eye->position();
    const Vector2 start = UserHands::CentreOf(Items().itemEditPanel.get());
    // Position, press, move and release each get a frame of their own, so the editor sees them as
    // separate steps of one drag.
    Input::feed().pointer = start;
    Frame(0.02f);
    Input::feed().SetMouseButton(0, true);
    Frame(0.02f);
    Input::feed().pointer = start - Vector2(400.0f, 0.0f);
    Frame(0.02f);
    Input::feed().SetMouseButton(0, false);
    Frame(0.02f);
    // Compared without tolerance: even a slight camera movement fails the test.
    EXPECT_EQ(eye->position(), before);
}

namespace {

// The point `fraction` of the way along a slider's handle area, at its
// middle height, where the user's pointer is after asserting the slider is
// what it hits there.
Vector2 AlongSlider(const Ref<Slider>& slider, float fraction)
{
    // Brings the layout up to date first, so the corners read below are the current ones.
    Canvas::ForceUpdateCanvases();
    Vector3 corners[4];
    RectTransform::Of(slider->handleRect->gameObject()->transform()->parent()->gameObject())->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal opposites. With x running from 100 to 300, a fraction of 0.75
    // gives 250.
    const Vector2 p(corners[0].x + (corners[2].x - corners[0].x) * fraction, (corners[0].y + corners[2].y) * 0.5f);
    GameObject* hit = EventSystem::RaycastUI(p);
    // A hit on one of the slider's children counts as well. If the check fails, the point is still
    // returned and the test goes on.
    EXPECT_TRUE(hit && (hit == slider->gameObject() || hit->transform()->IsChildOf(slider->transform())))
        << slider->gameObject()->name << " is covered by " << (hit ? hit->name : std::string("nothing"));
    return p;
}

} // namespace

// Follows a colour through the whole round: item to sliders and swatch, slider to picker, and on
// OK back to the item's integers.
TEST_F(EditDuplicateDeleteTest, ColourSlidersFollowTheItemAndOkWritesTheDraggedColour)
{
    OpenLayout();
    GameObject* block = Drop(kBlock, {Vector3(0, 0, 0)})[0];
    auto keys = std::make_shared<std::vector<ItemText>>();
    for (const char* key : {"vesk_red", "vesk_green", "vesk_blue", ""})
        keys->push_back(ItemText(key));
    Info(block)->ItemParameterNames(keys);
    Info(block)->ItemParameters(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{10, 20, 30}));
    EditMode();
    ItemManager& items = Items();
    // The listeners are added before the first edit opens, so any notification sent while the
    // panel is being filled is counted.
    int notified = 0;
    for (const Ref<Slider>* s : {&items.redSlider, &items.greenSlider, &items.blueSlider})
        (*s)->onValueChanged.AddListener([&notified](float) { ++notified; });
    // Integers from 0 to 255 appear as fractions, so 30 is shown as 30 / 255. The sliders and the
    // swatch must agree.
    auto expectShown = [&](std::int32_t r, std::int32_t g, std::int32_t b) {
        EXPECT_FLOAT_EQ(items.redSlider->value(), r / 255.0f);
        EXPECT_FLOAT_EQ(items.greenSlider->value(), g / 255.0f);
        EXPECT_FLOAT_EQ(items.blueSlider->value(), b / 255.0f);
        const Vector4 swatch = items.colourSwatch->color;
        EXPECT_FLOAT_EQ(swatch.r, r / 255.0f);
        EXPECT_FLOAT_EQ(swatch.g, g / 255.0f);
        EXPECT_FLOAT_EQ(swatch.b, b / 255.0f);
    };

    Click(block);
    ASSERT_TRUE(items.colorPickerContainer->activeInHierarchy());
    expectShown(10, 20, 30);
    EXPECT_EQ(notified, 0) << "filling the panel moves the sliders without notifying";

    // A click three quarters along red: the picker and the swatch take it;
    // Cancel keeps the item's colour, and the next edit shows it again.
    Hands().ClickAt(AlongSlider(items.redSlider, 0.75f));
    EXPECT_NEAR(items.colorPicker->red(), 0.75f, 1e-3f);
    EXPECT_NEAR(items.colourSwatch->color.r, 0.75f, 1e-3f);
    Hands().Click(InPanel(items.itemEditPanel, "CancelButton"));
    EXPECT_FALSE(items.itemEditPanel->activeSelf());
    EXPECT_EQ(Parameters(block), (std::vector<std::int32_t>{10, 20, 30}));
    // Set back to 0 so that changes made by the click on red are not charged to the second filling
    // of the panel.
    notified = 0;
    Click(block);
    expectShown(10, 20, 30);
    EXPECT_EQ(notified, 0);

    // Red clicked 0.3 along, green dragged from the middle past its
    // right end: OK writes each channel times 255, truncated; blue, not
    // touched, writes back what it was.
    Hands().ClickAt(AlongSlider(items.redSlider, 0.3f));
    Input::feed().pointer = AlongSlider(items.greenSlider, 0.5f);
    Frame(0.02f);
    Input::feed().SetMouseButton(0, true);
    Frame(0.02f);
    // This also checks, in the middle of the drag, that the green slider is still what lies under
    // the pointer.
    Input::feed().pointer = AlongSlider(items.greenSlider, 0.9f);
    Frame(0.02f);
    // 200 further to the right is past the slider's end, so its value must stop at 1.0, which is
    // written as 255.
    Input::feed().pointer = Input::feed().pointer + Vector2(200.0f, 0.0f);
    Frame(0.02f);
    Input::feed().SetMouseButton(0, false);
    Frame(0.02f);
    EXPECT_FLOAT_EQ(items.greenSlider->value(), 1.0f);
    EXPECT_NEAR(items.colorPicker->red(), 0.3f, 1e-3f);
    Ok();
    EXPECT_FALSE(items.itemEditPanel->activeSelf());
    // The item began with three integers, and the fourth is added as 0.
    EXPECT_EQ(Parameters(block), (std::vector<std::int32_t>{76, 255, 30, 0})) << "0.3 x 255 = 76.5, truncated";
}
