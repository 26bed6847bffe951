/*
 * Checks the component that carries an item's values, animation state and child deletion, and the
 * models that items are copied from. Some tests build a bare object with only that component;
 * others open the editor, because the rack levels, the item table and the models belong to its
 * manager. Parameter arrays are shared by pointer and changed in place, so several checks look at
 * the array that was passed in or compare pointers instead of contents.
 */
#include "tests/editor/EditorFixture.h"

#include "editor/items/ItemModelRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"

namespace {

ItemParameterNameArray Keys(std::vector<std::string> keys)
{
    auto out = std::make_shared<std::vector<ItemText>>();
    for (auto& k : keys)
        out->push_back(k);
    return out;
}

} // namespace

TEST_F(EditorTest, StacksParameterTakesTheRackLevelsInPlace)
{
    GeneralManager& m = Open(Store(std::nullopt));
    // 4.7 levels must come out as 4 below: the fraction is cut off, since rounding would give 5.
    m.RackLevels(4.7f);
    GameObject* go = GameObject::Create("Item");
    Item_Info* info = go->AddComponent<Item_Info>();
    // The place of the stacks key among the names decides which parameter is filled: it is second
    // here, so index 1 changes and index 0 stays 0.
    info->ItemParameterNames(Keys({"vesk_a", Item_Info::kStacksKey}));
    auto params = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 0});
    info->SetValues("n", "d", params, Keys({"other", "keys"}));
    EXPECT_EQ(info->ItemParameters(), params); // the array itself
    EXPECT_EQ((*params)[1], 4);
    EXPECT_EQ((*params)[0], 0);
    EXPECT_EQ((*info->ItemParameterNames())[1], Item_Info::kStacksKey); // the model's keys win

    // Only a zero is replaced by the rack levels; a count already set, such as 3, is kept.
    auto three = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 3});
    info->SetValues("n", "d", three, nullptr);
    EXPECT_EQ((*three)[1], 3);

    auto shorter = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{7});
    // Set playing first so that a rebuild would show. One value for two keys throws after the name
    // is taken over but before the animation state is touched.
    info->PlayAnimations(true);
    EXPECT_THROW(info->SetValues("short", "d", shorter, nullptr), ItemValuesError);
    EXPECT_EQ(info->ItemName(), "short");
    EXPECT_TRUE(info->bPlay()); // not rebuilt
}

TEST_F(EditorTest, StacksParameterStaysZeroOutsideTheEditorScene)
{
    // The editor scene is not opened in this test, so there is no rack level count to take and the
    // zero remains.
    GameObject* go = GameObject::Create("Item");
    Item_Info* info = go->AddComponent<Item_Info>();
    info->ItemParameterNames(Keys({Item_Info::kStacksKey}));
    auto params = std::make_shared<std::vector<std::int32_t>>(1, 0);
    info->SetValues("n", "d", params, nullptr);
    EXPECT_EQ((*params)[0], 0);
}

TEST_F(EditorTest, AnimationStatesPauseResumeAndStop)
{
    GameObject* go = GameObject::Create("Item");
    Item_Info* info = go->AddComponent<Item_Info>();
    info->PlayAnimations(true);
    EXPECT_EQ(info->animationStep(), 1);
    // Pausing keeps the step, so playing can go on from it; only StopAnimations puts it back to 0.
    info->PlayAnimations(false);
    EXPECT_EQ(info->animationStep(), 1);
    EXPECT_FALSE(info->bPlay());
    info->PlayAnimations(true);
    info->StopAnimations();
    EXPECT_EQ(info->animationStep(), 0);
    EXPECT_FALSE(info->bPlay());
    EXPECT_TRUE(info->bPrintCover());
}

TEST_F(EditorTest, DeleteChildObjectsTakesDirectChildrenAndObeysTheGuards)
{
    SaveData d;
    d.blockLength = 12;
    d.blocksPerRack = d.rackLevels = d.rackRows = 1;
    d.mapWidth = d.mapHeight = 40;
    // Item 1 is the parent of 2 and 2 the parent of 3, while 4 stands alone, which lets the test
    // tell children from grandchildren and strangers.
    d.itemSaveDictionary.Add(Guid(1), MakeItem(Guid(1), "", ItemType::GRUA_BI_APOYADA, {2, 20, 12}));
    d.itemSaveDictionary.Add(Guid(2), MakeItem(Guid(2), Guid(1), ItemType::BLOQUE, {2, 12}));
    d.itemSaveDictionary.Add(Guid(3), MakeItem(Guid(3), Guid(2), ItemType::BLOQUE, {2, 12}));
    d.itemSaveDictionary.Add(Guid(4), MakeItem(Guid(4), "", ItemType::CART, {1, 0, 0}));
    GeneralManager& m = Open(Store(SerializeSaveData(d)));
    ItemDictionary& table = m.itemManager->itemDictionary;
    GameObject* hall = table.Get(Guid(1));

    // A catalogue ghost (empty identifier) and a ghost of the hall touch nothing.
    GameObject* catalogueGhost = Instantiate(m.itemManager->itemModels[4].get());
    catalogueGhost->name = Item_Info::kGhostName;
    EXPECT_TRUE(catalogueGhost->GetComponent<Item_Info>()->DeleteChildObjects().empty());
    GameObject* hallGhost = Instantiate(hall);
    // The copy is told from the real hall by its name; without that guard, deleting its children
    // would take the hall's block.
    hallGhost->name = Item_Info::kGhostName;
    EXPECT_TRUE(hallGhost->GetComponent<Item_Info>()->DeleteChildObjects().empty());
    GameObject* unnamed = Instantiate(m.itemManager->itemModels[4].get());
    // This copy lacks the ghost name, so the empty identifier alone must stop it: items 1 and 4
    // have an empty parent and would otherwise count as its children.
    EXPECT_TRUE(unnamed->GetComponent<Item_Info>()->DeleteChildObjects().empty());
    EXPECT_EQ(table.Count(), 4u);

    // Taken before the deletion, because the table drops the entry at once while the object lives
    // on until the frame ends.
    Ref<GameObject> block = table.Get(Guid(2));
    std::vector<std::string> removed = hall->GetComponent<Item_Info>()->DeleteChildObjects();
    EXPECT_EQ(removed, std::vector<std::string>{Guid(2)});
    EXPECT_EQ(table.Count(), 3u);
    EXPECT_TRUE(table.ContainsKey(Guid(3))); // grandchildren are not looked up
    EXPECT_TRUE(block); // destroyed at the end of the frame
    Frame();
    EXPECT_FALSE(block);
}

TEST_F(EditorTest, ItemModelsCoverEveryKindWithStandInsAndTheArch)
{
    GeneralManager& m = Open(Store(std::nullopt));
    ASSERT_EQ(m.itemManager->itemModels.size(), 39u);
    for (int type = 0; type < 39; ++type) {
        GameObject* model = m.itemManager->itemModels[type].get();
        ASSERT_NE(model, nullptr);
        Item_Info* info = model->GetComponent<Item_Info>();
        ASSERT_NE(info, nullptr);
        // Models are picked by using the kind's number as index, so position and kind must match
        // for all 39.
        EXPECT_EQ(static_cast<int>(info->itemType), type);
        EXPECT_FALSE(info->ItemName().empty());
        EXPECT_EQ(model->layer, Layers::NameToLayer("Item"));
        EXPECT_NE(model->GetComponent<BoxCollider>(), nullptr);
    }
    EXPECT_NE(m.itemManager->itemModels[17]->transform()->Find("Beam"), nullptr);
    // A copy owns its defaults.
    GameObject* copy = Instantiate(m.itemManager->itemModels[7].get());
    // Values are written into the array in place, so a shared array would let one item alter the
    // model and its other copies.
    EXPECT_NE(copy->GetComponent<Item_Info>()->ItemParameters(),
              m.itemManager->itemModels[7]->GetComponent<Item_Info>()->ItemParameters());
}
