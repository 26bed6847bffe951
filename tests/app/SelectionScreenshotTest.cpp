#include "tests/app/EditorWindowFixture.h"

#include "editor/ItemManager.h"
#include "editor/items/Item_Info.h"
#include "engine/render/Texture.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace {

// The editor in the real window, from the edit list: three items placed,
// a LeftCtrl band drawn over two (caught on screen mid-drag), the group
// moved and dropped, an item copied twice with Ctrl+D, one deleted after
// the confirmation, one renamed in the edit panel, and after Ctrl+S, Exit
// and Edit the same layout back.
class SelectionScreenshotTest : public EditorScreenshotTest {
protected:
    void ClickWorld(GeneralManager* m, const Vector3& world)
    {
        Input::feed().pointer = ScreenOf(m, world);
        Run(0.2f);
        ClickAt(ScreenOf(m, world));
        Run(0.1f);
    }
    static int Distance(std::array<int, 3> a, std::array<int, 3> b)
    {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }
    struct Placed {
        std::string name;
        Vector3 position;
    };
    static std::vector<Placed> Layout(ItemManager* items)
    {
        std::vector<Placed> out;
        for (const auto& entry : items->itemDictionary)
            out.push_back({entry.item->GetComponent<Item_Info>()->ItemName(), entry.item->transform()->position()});
        return out;
    }
};

TEST_F(SelectionScreenshotTest, BandMoveCopyDeleteAndRenameComeBackAfterExitAndEdit)
{
    GeneralManager* m = AddAndLayOut();
    ASSERT_NE(m, nullptr);
    ItemManager* items = m->itemManager.get();

    ClickShown("Category1");
    ClickShown("Item0");
    ASSERT_NE(items->CurrentGhostItem(), nullptr);
    const std::vector<Vector3> spots{Vector3(-12, 0, 0), Vector3(-4, 0, 0), Vector3(12, 0, 0)};
    for (const Vector3& spot : spots)
        ClickWorld(m, spot);
    Press(KeyCode::ESCAPE);
    ASSERT_EQ(items->itemDictionary.Count(), 3u);
    std::vector<GameObject*> placed;
    for (const auto& entry : items->itemDictionary)
        placed.push_back(entry.item.get());

    // The band from above left of the first item to below right of the second.
    const Vector2 from = ScreenOf(m, Vector3(-16, 0, 5)), to = ScreenOf(m, Vector3(0, 0, -5));
    const Vector2 inside((from.x + to.x) * 0.5f, std::min(from.y, to.y) + 6.0f); // bare floor inside
    Run(0.2f);
    const Texture before = backend->ReadFrame();
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, true);
    Input::feed().pointer = from;
    Run(0.1f);
    Input::feed().SetMouseButton(0, true);
    Run(0.1f);
    for (float t = 0.25f; t <= 1.0f; t += 0.25f) {
        Input::feed().pointer = from + (to - from) * t;
        Run(0.1f);
    }
    ASSERT_TRUE(items->IsSelectingGroup());
    const Texture during = backend->ReadFrame();
    std::string error;
    EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / "editor-selection-band.png").string(), error))
        << error;
    // Inside, the floor is tinted toward the band's blue; the border is that blue.
    const std::array<int, 3> blue{102, 178, 255};
    EXPECT_LT(Distance(Pixel(during, inside), blue), Distance(Pixel(before, inside), blue) - 20);
    const Vector2 border(std::min(from.x, to.x) + 0.5f, (from.y + to.y) * 0.5f);
    EXPECT_LE(Distance(Pixel(during, border), blue), 12) << "border pixel";
    Input::feed().SetMouseButton(0, false);
    Run(0.1f);
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
    Run(0.1f);
    ASSERT_EQ(items->GroupSelection().size(), 2u);

    // Move the group 6 m towards the back and drop it.
    const Vector3 centroid = (spots[0] + spots[1]) * 0.5f;
    ClickWorld(m, centroid + Vector3(0, 0, 6));
    EXPECT_FALSE(items->HoldsGroup());
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(placed[static_cast<std::size_t>(i)]->transform()->position().z, 6.0f, 0.05f);
    EXPECT_NEAR(placed[2]->transform()->position().z, 0.0f, 1e-4f);

    // The third item picked, Ctrl+D, two copies by two clicks.
    ClickWorld(m, spots[2] + Vector3(0, 0.6f, 0));
    ASSERT_EQ(items->CurrentPickedObject(), placed[2]);
    PressWithCtrl(KeyCode::D);
    ClickWorld(m, Vector3(-8, 0, -6));
    ClickWorld(m, Vector3(8, 0, -6));
    Press(KeyCode::ESCAPE);
    ASSERT_EQ(items->itemDictionary.Count(), 5u);

    // The first copy selected, Delete, confirmed.
    GameObject* doomed = items->itemDictionary.Entries()[3].item.get();
    ClickWorld(m, doomed->transform()->position() + Vector3(0, 0.6f, 0));
    ASSERT_EQ(items->CurrentPickedObject(), doomed);
    Press(KeyCode::DELETE);
    Run(0.2f);
    ClickShown("YesButton");
    Run(0.2f);
    EXPECT_EQ(items->itemDictionary.Count(), 4u);
    EXPECT_EQ(Shown("DeleteConfirmationPanel"), nullptr);

    // Edit mode: the third item renamed in the panel.
    Press(KeyCode::ALPHA2);
    ASSERT_EQ(items->CurrentMode(), EditorMode::EDIT);
    ClickWorld(m, spots[2] + Vector3(0, 0.6f, 0));
    ASSERT_NE(Shown("ItemEditPanel"), nullptr);
    Retype(Shown("NameInputField"), "Line 3 stack");
    ClickShown("OkButton");
    Run(0.2f);
    EXPECT_EQ(placed[2]->GetComponent<Item_Info>()->ItemName(), "Line 3 stack");
    EXPECT_EQ(Shown("ItemEditPanel"), nullptr);

    PressWithCtrl(KeyCode::S);
    ASSERT_TRUE(RunUntil([] { return Shown("SavingText") == nullptr; }, 3.0f));
    const std::vector<Placed> saved = Layout(items);

    GeneralManager* reopened = ExitAndEdit();
    ASSERT_NE(reopened, nullptr);
    items = reopened->itemManager.get();
    const std::vector<Placed> reloaded = Layout(items);
    ASSERT_EQ(reloaded.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(reloaded[i].name, saved[i].name);
        EXPECT_LT(glm::distance(reloaded[i].position, saved[i].position), 1e-3f);
    }
}

} // namespace
