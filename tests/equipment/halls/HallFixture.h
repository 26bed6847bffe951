#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/halls/HallItemModels.h"
#include "tests/equipment/common/EquipmentFixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A hall placed as the item manager places one: its item model built under
// an inactive container, a live copy in the scene, rebuilt in an editor
// scene whose layout block length is 12.
class HallFixture : public EngineTest {
protected:
    using ModelBuilder = GameObject* (*)(Transform*);

    template <class Info>
    Info* Place(ModelBuilder build, std::vector<std::int32_t> parameters, const std::string& name = "Hall 1")
    {
        if (!_models) {
            _models = GameObject::Create("ItemModels");
            _models->SetActive(false);
        }
        GameObject* item = Instantiate(build(_models->transform()));
        item->name = name;
        auto* info = item->GetComponent<Info>();
        info->SetIDs("aaaaaaaa-0000-4000-8000-" + std::to_string(100000000000 + ++_placed), "");
        Give(info, std::move(parameters));
        return info;
    }

    // New parameters, rebuilt in `scene` (the editor by default).
    template <class Info>
    void Give(Info* info, std::vector<std::int32_t> parameters, FakeItemScene* scene = nullptr)
    {
        info->ItemParameters(std::make_shared<std::vector<std::int32_t>>(std::move(parameters)));
        info->Rebuild((scene ? *scene : editor).Context());
    }

    // The active objects named `name` under `parent`, in child order.
    static std::vector<Transform*> Named(const Transform* parent, const std::string& name)
    {
        std::vector<Transform*> out;
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->GetChild(i)->gameObject()->activeSelf() && parent->GetChild(i)->gameObject()->name == name)
                out.push_back(parent->GetChild(i));
        return out;
    }

    FakeItemScene editor{ItemScene::Kind::EDITOR, 12.0f, 3.0f, Visibility::VISIBLE};

private:
    GameObject* _models = nullptr;
    long long _placed = 0;
};
