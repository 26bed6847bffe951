#pragma once

#include "editor/GeneralManager.h"
#include "editor/ItemManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "tests/editor/PlacementFixture.h"

#include <string>
#include <vector>

// An equipment kind that makes two child items, one metre either side of
// it along x, as stores make their stacks: identifiers from the editor's
// item manager, its own identifier as their parent, each in the item table
// unless it stands under the ghost.
class TwoChildItem : public Item_Info {
public:
    void CreateChildObjects() override
    {
        Item_Info::CreateChildObjects();
        GeneralManager* manager = GeneralManager::Instance();
        if (!manager || !manager->itemManager)
            return;
        ItemManager& items = *manager->itemManager;
        for (float side : {-2.0f, 2.0f}) {
            GameObject* child = GameObject::Create("Child", transform());
            child->layer = Layers::NameToLayer("Item");
            child->AddComponent<BoxCollider>(Vector3(0.0f, 0.5f, 0.0f), Vector3(1.0f));
            child->transform()->localPosition = Vector3(side, 0.0f, 0.0f);
            Item_Info* info = child->AddComponent<Item_Info>();
            info->itemType = ItemType::BLOQUE;
            info->ItemName("Child");
            info->ItemParameters(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1}));
            info->ItemParameterNames(std::make_shared<std::vector<ItemText>>());
            const std::string guid = items.CreateNewGuid();
            info->SetIDs(guid, ItemGUID());
            if (gameObject()->name != kGhostName)
                items.itemDictionary.Add(guid, child);
        }
    }
};

// The editor with blocks (kind 0) and a parent kind (kind 1) that makes two
// child items, placed through the catalogue and the pointer; bands drawn
// with LeftCtrl and the primary button.
class SelectionTest : public PlacementTest {
protected:
    static constexpr int kParent = 1;

    void SetUp() override
    {
        PlacementTest::SetUp();
        ItemModelRegistry::Register(kParent, [](Transform* parent) {
            GameObject* root = GameObject::Create("Parent", parent);
            root->layer = Layers::NameToLayer("Item");
            root->AddComponent<BoxCollider>(Vector3(0.0f, 0.5f, 0.0f), Vector3(2.0f, 1.0f, 2.0f));
            TwoChildItem* info = root->AddComponent<TwoChildItem>();
            info->itemType = ItemType::ALMACEN_BLOQUE_CORTO;
            info->ItemName("Parent");
            info->ItemParameters(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{3, 2, 1}));
            info->ItemParameterNames(std::make_shared<std::vector<ItemText>>());
            return root;
        });
    }

    // Drops one item of `kind` at each spot and ends the ghost.
    std::vector<GameObject*> Drop(int kind, const std::vector<Vector3>& spots)
    {
        const std::size_t before = Items().itemDictionary.Count();
        PickKind(kind);
        for (const Vector3& spot : spots)
            ClickWorld(spot);
        Key(KeyCode::ESCAPE);
        std::vector<GameObject*> dropped;
        for (const auto& entry : Items().itemDictionary)
            if (Info(entry.item.get())->ItemParentGUID().empty())
                dropped.push_back(entry.item.get());
        EXPECT_GE(Items().itemDictionary.Count(), before + spots.size());
        return std::vector<GameObject*>(dropped.end() - static_cast<std::ptrdiff_t>(spots.size()), dropped.end());
    }

    // LeftCtrl held, the primary button pressed at `from`, dragged through
    // the points of `path` (a frame each) and released at the last.
    void Band(const Vector3& from, const std::vector<Vector3>& path)
    {
        Input::feed().SetKey(KeyCode::LEFT_CONTROL, true);
        Input::feed().pointer = ScreenOf(from);
        Frame(0.02f);
        Input::feed().SetMouseButton(0, true);
        Frame(0.02f);
        for (const Vector3& p : path) {
            Input::feed().pointer = ScreenOf(p);
            Frame(0.02f);
        }
        Input::feed().SetMouseButton(0, false);
        Frame(0.02f);
        Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
        Frame(0.02f);
    }
    void Band(const Vector3& from, const Vector3& to) { Band(from, std::vector<Vector3>{to}); }

    static Item_Info* Info(GameObject* item) { return item ? item->GetComponent<Item_Info>() : nullptr; }
    std::vector<GameObject*> Members()
    {
        std::vector<GameObject*> out;
        for (const Ref<GameObject>& member : Items().GroupSelection())
            out.push_back(member.get());
        return out;
    }
    Transform* ParentOf(GameObject* item) { return item->transform()->parent(); }
};
