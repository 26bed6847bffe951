#include "tests/app/EditorWindowFixture.h"

#include "editor/ItemManager.h"
#include "editor/items/Item_Info.h"

#include <map>

namespace {

// The stacks, stores and racks in the real window: each picked from the
// storage category and dropped with the pointer, saved with Ctrl+S, and
// found again after Exit and Edit with each store's cells filled once.
class StorageWindowTest : public EditorScreenshotTest {
protected:
    // Child items per parent identifier, and the top-level items by kind.
    static std::map<std::string, int> ChildrenByParent(ItemManager* items)
    {
        std::map<std::string, int> out;
        for (const auto& entry : items->itemDictionary) {
            const auto* info = entry.item->GetComponent<Item_Info>();
            if (!info->ItemParentGUID().empty())
                ++out[info->ItemParentGUID()];
        }
        return out;
    }
};

TEST_F(StorageWindowTest, StoresAndStacksPlacedSavedAndFoundAgainWithEachCellOnce)
{
    GeneralManager* m = AddAndLayOut();
    ASSERT_NE(m, nullptr);
    ItemManager* items = m->itemManager.get();
    struct Placement {
        int type;
        Vector3 spot;
    } placements[] = {{0, Vector3(-16, 0, 0)}, {21, Vector3(-10, 0, 0)}, {18, Vector3(2, 0, -6)}, {22, Vector3(2, 0, 6)}};
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.type);
        if (Shown("BackButton"))
            ClickShown("BackButton");
        ClickShown("Category1");
        ClickShown("Item" + std::to_string(p.type));
        ASSERT_NE(items->CurrentGhostItem(), nullptr);
        Input::feed().pointer = ScreenOf(m, p.spot);
        Run(0.3f);
        ClickAt(ScreenOf(m, p.spot));
        Press(KeyCode::ESCAPE);
        EXPECT_EQ(items->CurrentGhostItem(), nullptr);
    }
    // The block store's 2 x 5 cells and the roll store's 2 x 3, once each.
    std::map<std::string, int> children = ChildrenByParent(items);
    std::map<int, std::string> storeOfKind;
    for (const auto& entry : items->itemDictionary) {
        const auto* info = entry.item->GetComponent<Item_Info>();
        if (info->ItemParentGUID().empty())
            storeOfKind[static_cast<int>(info->itemType)] = entry.key;
        EXPECT_EQ(entry.item->transform()->Find("Box"), nullptr) << "a stand-in box";
    }
    ASSERT_EQ(storeOfKind.size(), 4u);
    EXPECT_EQ(children[storeOfKind[18]], 10);
    EXPECT_EQ(children[storeOfKind[22]], 6);
    const std::size_t count = items->itemDictionary.Count();
    EXPECT_EQ(count, 4u + 10u + 6u);

    Press(KeyCode::P);
    Run(1.0f);
    std::string error;
    // Kept in the build folder for a look by eye.
    EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / "editor-storage.png").string(), error)) << error;
    Press(KeyCode::O);
    PressWithCtrl(KeyCode::S);
    ASSERT_TRUE(RunUntil([] { return Shown("SavingText") == nullptr; }, 3.0f));

    GeneralManager* reopened = ExitAndEdit();
    ASSERT_NE(reopened, nullptr);
    items = reopened->itemManager.get();
    EXPECT_EQ(items->itemDictionary.Count(), count);
    children = ChildrenByParent(items);
    EXPECT_EQ(children[storeOfKind[18]], 10);
    EXPECT_EQ(children[storeOfKind[22]], 6);
    // Each stored stack stands in its store's hierarchy once.
    for (const std::string& store : {storeOfKind[18], storeOfKind[22]}) {
        GameObject* root = items->itemDictionary.Get(store);
        ASSERT_NE(root, nullptr);
        int held = 0;
        for (int i = 0; i < root->transform()->childCount(); ++i)
            if (root->transform()->GetChild(i)->gameObject()->GetComponent<Item_Info>())
                ++held;
        EXPECT_EQ(held, store == storeOfKind[18] ? 10 : 6);
    }
}

} // namespace
