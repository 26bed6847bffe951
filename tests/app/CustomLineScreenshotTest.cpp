#include "tests/app/EditorWindowFixture.h"

#include "editor/CustomLineUIButton.h"
#include "editor/ItemManager.h"
#include "editor/items/Item_Info.h"
#include "engine/ui/Toggle.h"

namespace {

// Custom lines in the real window: two items placed, banded with
// LeftCtrl-drag, saved as a named line, the line picked from its row and
// dropped, the layout saved with Ctrl+S, and all four items found again after
// Exit and Edit.
class CustomLineScreenshotTest : public EditorScreenshotTest {
protected:
    void ClickObject(GameObject* go)
    {
        ASSERT_TRUE(Clickable(go)) << go->name << " is covered";
        ClickAt(CentreOf(go));
    }
    // LeftCtrl held, the primary button pressed at `from`, dragged to `to`
    // and released there.
    void Band(Vector2 from, Vector2 to)
    {
        Input::feed().SetKey(KeyCode::LEFT_CONTROL, true);
        Input::feed().pointer = from;
        Run(0.1f);
        Input::feed().SetMouseButton(0, true);
        Run(0.1f);
        for (int i = 1; i <= 5; ++i) {
            Input::feed().pointer = from + (to - from) * (static_cast<float>(i) / 5.0f);
            Run(0.1f);
        }
        Input::feed().SetMouseButton(0, false);
        Run(0.1f);
        Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
        Run(0.1f);
    }
};

TEST_F(CustomLineScreenshotTest, TwoBandedItemsSavedAsALineAndDroppedComeBackAfterExitAndEdit)
{
    GeneralManager* m = AddAndLayOut();
    ASSERT_NE(m, nullptr);
    ItemManager* items = m->itemManager.get();

    // Two block stacks.
    ClickShown("Category1");
    ClickShown("Item0");
    const std::vector<Vector3> spots{Vector3(-10, 0, 4), Vector3(-4, 0, 4)};
    for (const Vector3& spot : spots) {
        Input::feed().pointer = ScreenOf(m, spot);
        Run(0.2f);
        ClickAt(ScreenOf(m, spot));
    }
    Press(KeyCode::ESCAPE);
    ASSERT_EQ(items->itemDictionary.Count(), 2u);

    // The custom-line category, then a band over both stacks.
    ClickShown("BackButton");
    ClickShown("Category6");
    ASSERT_NE(Shown("AddCustomLineToggle"), nullptr);
    Band(ScreenOf(m, Vector3(-14, 0, 8)), ScreenOf(m, Vector3(0, 0, 0)));
    ASSERT_EQ(items->GroupSelection().size(), 2u);
    ASSERT_TRUE(RunUntil([&] { return items->addCustomLineToggle->IsInteractable(); }, 1.0f));

    // Saved under a typed name: the row comes at once.
    ClickShown("AddCustomLineToggle");
    ASSERT_NE(Shown("CustomLinePanel"), nullptr);
    Retype(Shown("NameInputField"), "Two stacks");
    ClickShown("SaveButton");
    EXPECT_EQ(Shown("CustomLinePanel"), nullptr);
    EXPECT_EQ(items->CurrentGhostItem(), nullptr);
    GameObject* label = ShownText("Two stacks");
    ASSERT_NE(label, nullptr);

    // Picked from its row and dropped to the right.
    std::string error;
    ClickObject(label);
    ASSERT_TRUE(items->SpawningCustomLine());
    const Vector3 target(8, 0, -4);
    Input::feed().pointer = ScreenOf(m, target);
    Run(0.3f);
    EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / "editor-custom-line.png").string(), error)) << error;
    ClickAt(ScreenOf(m, target));
    Press(KeyCode::ESCAPE);
    ASSERT_EQ(items->itemDictionary.Count(), 4u);
    std::vector<Vector3> placed;
    for (const auto& entry : items->itemDictionary)
        placed.push_back(entry.item->transform()->position());
    EXPECT_NEAR(glm::distance(placed[3] - placed[2], spots[1] - spots[0]), 0.0f, 1e-3f);

    PressWithCtrl(KeyCode::S);
    ASSERT_TRUE(RunUntil([] { return Shown("SavingText") == nullptr; }, 3.0f));

    // Exit, then Edit: the same four items, the line still listed.
    m = ExitAndEdit();
    ASSERT_NE(m, nullptr);
    Run(1.0f);
    items = m->itemManager.get();
    ASSERT_EQ(items->itemDictionary.Count(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_LT(glm::distance(items->itemDictionary.Entries()[i].item->transform()->position(), placed[i]), 1e-3f);
    ASSERT_TRUE(RunUntilClickable("Category6", 5.0f));
    ClickShown("Category6");
    EXPECT_NE(ShownText("Two stacks"), nullptr);
}

} // namespace
