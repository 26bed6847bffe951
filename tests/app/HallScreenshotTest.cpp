#include "tests/app/EditorWindowFixture.h"

#include "editor/ItemManager.h"
#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemModelRegistry.h"
#include "editor/items/Item_Info.h"
#include "engine/scene/Destroy.h"

#include <map>

namespace {

// Two crane halls in the real window: picked from their catalogue category
// and dropped with the pointer, each lays its row of block stacks; the
// covers hidden with V, played, saved with Ctrl+S, and after Exit and Edit
// each crane's stacks stand under it once, their description intact; drawn
// otherwise than their stand-in boxes would be.
class HallScreenshotTest : public EditorScreenshotTest {
protected:
    // Each crane's stacks: the table's items whose parent is the crane, and
    // whether each stands under the crane's root.
    static std::map<std::string, std::vector<GameObject*>> StacksByCrane(ItemManager* items)
    {
        std::map<std::string, std::vector<GameObject*>> out;
        for (const auto& entry : items->itemDictionary) {
            const auto* info = entry.item->GetComponent<Item_Info>();
            if (!info->ItemParentGUID().empty())
                out[info->ItemParentGUID()].push_back(entry.item.get());
        }
        return out;
    }
    void ExpectStacksUnderTheirCranes(ItemManager* items, std::size_t perCrane)
    {
        const auto stacks = StacksByCrane(items);
        EXPECT_EQ(stacks.size(), 2u);
        for (const auto& [crane, children] : stacks) {
            GameObject* root = items->itemDictionary.Get(crane);
            ASSERT_NE(root, nullptr) << crane;
            EXPECT_EQ(children.size(), perCrane);
            for (GameObject* child : children) {
                const auto* info = child->GetComponent<Item_Info>();
                EXPECT_EQ(child->transform()->parent(), root->transform());
                EXPECT_EQ(info->itemType, ItemType::BLOQUE);
                EXPECT_EQ(info->ItemName(), "Bloque");
                EXPECT_EQ(info->ItemDescription(), "Bloque en pabell\xC3\xB3n de gr\xC3\xBA" "a bi-apoyada");
            }
        }
    }
};

TEST_F(HallScreenshotTest, TwoCraneHallsLayTheirStacksAndFindThemAgainOnceAfterSavingAndReopening)
{
    GeneralManager* m = AddAndLayOut();
    ASSERT_NE(m, nullptr);
    ItemManager* items = m->itemManager.get();
    const std::vector<std::pair<int, Vector3>> placements{{4, Vector3(-8, 0, 0)}, {3, Vector3(8, 0, 0)}};
    for (const auto& [type, spot] : placements) {
        SCOPED_TRACE(type);
        if (Shown("BackButton"))
            ClickShown("BackButton");
        ClickShown("Category1");
        ClickShown("Item" + std::to_string(type));
        ASSERT_NE(items->CurrentGhostItem(), nullptr);
        Input::feed().pointer = ScreenOf(m, spot);
        Run(0.3f);
        ClickAt(ScreenOf(m, spot));
        Press(KeyCode::ESCAPE);
        EXPECT_EQ(items->CurrentGhostItem(), nullptr);
    }
    // Two cranes and, at the catalogue's 20 m span, five stacks each.
    ASSERT_EQ(items->itemDictionary.Count(), 2u + 10u);
    ExpectStacksUnderTheirCranes(items, 5u);

    // Covers hidden (visible, transparent, invisible), played.
    Input::feed().pointer = Vector2(1900.0f, 1000.0f);
    for (int i = 0; i < 2; ++i)
        Press(KeyCode::V);
    EXPECT_EQ(items->CurrentVisibility(), Visibility::INVISIBLE);
    Press(KeyCode::P);
    EXPECT_TRUE(items->animationsPlaying());
    Run(1.5f);
    const Texture real = backend->ReadFrame();
    std::string error;
    // Kept in the build folder for a look by eye.
    EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / "editor-crane-halls.png").string(), error)) << error;

    // The same view with each crane's stand-in box in its place.
    std::vector<std::pair<GameObject*, GameObject*>> swapped;
    for (const auto& entry : items->itemDictionary) {
        GameObject* item = entry.item.get();
        if (!item->GetComponent<Item_Info>()->ItemParentGUID().empty())
            continue;
        GameObject* box = ItemModelRegistry::BuildStandIn(static_cast<int>(item->GetComponent<Item_Info>()->itemType), nullptr);
        box->transform()->SetPosition(item->transform()->position());
        item->SetActive(false);
        swapped.emplace_back(item, box);
    }
    Run(0.2f);
    const Texture boxes = backend->ReadFrame();
    int differ = 0;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 20; ++j) {
            const Vector3 p(-20.0f + static_cast<float>(i), 1.0f, -10.0f + static_cast<float>(j));
            const auto pa = Pixel(real, ScreenOf(m, p)), pb = Pixel(boxes, ScreenOf(m, p));
            if (std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]) > 30)
                ++differ;
        }
    EXPECT_GT(differ, 40);
    for (auto& [item, box] : swapped) {
        DestroyImmediate(box);
        item->SetActive(true);
    }

    Press(KeyCode::P);
    PressWithCtrl(KeyCode::S);
    ASSERT_TRUE(RunUntil([] { return Shown("SavingText") == nullptr; }, 3.0f));

    GeneralManager* reopened = ExitAndEdit();
    ASSERT_NE(reopened, nullptr);
    items = reopened->itemManager.get();
    EXPECT_EQ(items->itemDictionary.Count(), 2u + 10u);
    ExpectStacksUnderTheirCranes(items, 5u);
}

} // namespace
