#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineTest.h"

#include <cstdint>
#include <memory>
#include <vector>

// A conveyor placed as the item manager places one: its item model built
// under an inactive container, and a live copy of it in the scene.
class ConveyorFixture : public EngineTest {
public:
    // The root's children that the last rebuild made (those of earlier
    // rebuilds are inactive until the frame ends).
    static std::vector<Transform*> Built(const GameObject* root)
    {
        std::vector<Transform*> out;
        const Transform* t = root->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (t->GetChild(i)->gameObject()->activeSelf())
                out.push_back(t->GetChild(i));
        return out;
    }

protected:
    using ModelBuilder = GameObject* (*)(Transform*);

    template <class Info>
    Info* Place(ModelBuilder build)
    {
        if (!_models) {
            _models = GameObject::Create("ItemModels");
            _models->SetActive(false);
        }
        GameObject* item = Instantiate(build(_models->transform()));
        auto* info = item->GetComponent<Info>();
        info->SetIDs("conveyor-1", "");
        info->ApplyParameters();
        return info;
    }

    template <class Info>
    static void Give(Info* info, std::vector<std::int32_t> parameters)
    {
        info->SetValues("Line 1", "", std::make_shared<std::vector<std::int32_t>>(std::move(parameters)),
            info->ItemParameterNames());
    }

private:
    GameObject* _models = nullptr;
};
