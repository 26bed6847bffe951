#pragma once

#include "editor/items/ItemModelRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/storage/MaterialDraw.h"
#include "tests/equipment/common/EquipmentFixture.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

// Stacks and stores placed as the item manager places them: the item model
// built under an inactive container, a live copy in the scene, rebuilt in a
// scene the test fills. Random materials come from a seeded generator.
class StorageFixture : public EngineTest {
protected:
    using ModelBuilder = GameObject* (*)(Transform*);

    void SetUp() override
    {
        EngineTest::SetUp();
        MaterialDraw::SetSource([engine = std::mt19937_64(27)]() mutable { return engine(); });
    }
    void TearDown() override
    {
        MaterialDraw::SetSource(nullptr);
        ItemModelRegistry::Clear();
        EngineTest::TearDown();
    }

    FakeItemScene editor{ItemScene::Kind::EDITOR, 12.0f, 3.0f, Visibility::VISIBLE};

    template <class Info>
    Info* Place(ModelBuilder build, std::vector<std::int32_t> parameters, const std::string& guid = "item-1")
    {
        if (!_models) {
            _models = GameObject::Create("ItemModels");
            _models->SetActive(false);
        }
        GameObject* item = Instantiate(build(_models->transform()));
        item->name = "Item";
        auto* info = item->GetComponent<Info>();
        info->SetIDs(guid, "");
        info->ItemParameters(std::make_shared<std::vector<std::int32_t>>(std::move(parameters)));
        info->Rebuild(editor.Context());
        return info;
    }

    // The active direct children of `root` that carry no equipment
    // component (what the last rebuild made).
    static std::vector<Transform*> Built(const GameObject* root)
    {
        std::vector<Transform*> out;
        const Transform* t = root->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            GameObject* child = t->GetChild(i)->gameObject();
            if (child->activeSelf() && !child->GetComponent<Item_Info>())
                out.push_back(t->GetChild(i));
        }
        return out;
    }

    template <class Info>
    static std::vector<Info*> ChildItems(const GameObject* root)
    {
        std::vector<Info*> out;
        const Transform* t = root->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (auto* info = t->GetChild(i)->gameObject()->GetComponent<Info>())
                out.push_back(info);
        return out;
    }

private:
    GameObject* _models = nullptr;
};
