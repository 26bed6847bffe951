#include "tests/editor/print/PrintModeFixture.h"

// In print mode only the logo and the 3D text are placed items: a click or
// a band takes them, print mode's own toggles lock with the item panel, and
// the delete and duplicate buttons keep the state they have.
TEST_F(PrintModeTest, SelectingTheLogoLocksThePrintTogglesAndLeavesDeleteAndDuplicateAsTheyAre)
{
    OpenLayout();
    SwitchPrint();
    Toggle* logoToggle = Print().logoVeskToggle.get();
    Toggle* textToggle = Print().text3DToggle.get();
    ClickControl(logoToggle);
    ClickWorld(Vector3(-5, 0, -5));
    GameObject* logo = Print().LogoVesk();
    ASSERT_NE(logo, nullptr);
    ItemManager& items = Items();
    const bool deleteBefore = items.deleteItemButton->IsInteractable();
    const bool duplicateBefore = items.duplicateItemButton->IsInteractable();

    Key(KeyCode::ALPHA1); // NONE: select in place
    ClickWorld(logo->transform()->position() + Vector3(0, 0.05f, 0));
    ASSERT_EQ(items.CurrentPickedObject(), logo);
    EXPECT_FALSE(logoToggle->IsInteractable());
    EXPECT_FALSE(textToggle->IsInteractable());
    EXPECT_EQ(items.deleteItemButton->IsInteractable(), deleteBefore);
    EXPECT_EQ(items.duplicateItemButton->IsInteractable(), duplicateBefore);
    Key(KeyCode::ESCAPE);
    EXPECT_TRUE(logoToggle->IsInteractable());
    EXPECT_TRUE(textToggle->IsInteractable());
    EXPECT_EQ(items.deleteItemButton->IsInteractable(), deleteBefore);

    // A band over the whole floor takes the logo and nothing parked.
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, true);
    Input::feed().pointer = ScreenOf(Vector3(-30, 0, 20));
    Frame(0.02f);
    Input::feed().SetMouseButton(0, true);
    Frame(0.02f);
    Input::feed().pointer = ScreenOf(Vector3(30, 0, -20));
    Frame(0.02f);
    EXPECT_FALSE(logoToggle->IsInteractable());
    Input::feed().SetMouseButton(0, false);
    Frame(0.02f);
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
    Frame(0.02f);
    ASSERT_EQ(items.GroupSelection().size(), 1u);
    EXPECT_EQ(items.GroupSelection().front().get(), logo);
    Key(KeyCode::ESCAPE);
    EXPECT_EQ(logo->transform()->parent(), nullptr);
    EXPECT_TRUE(logoToggle->IsInteractable());
}
