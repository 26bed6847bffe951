#pragma once

#include "tests/equipment/common/EquipmentFixture.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <vector>

// A foam-line machine placed from its item model, rebuilt against a test
// scene whose layout block length the test sets.
class FoamLineFixture : public ConveyorFixture {
protected:
    FakeItemScene editor{ItemScene::Kind::EDITOR, 12.0f, 4.0f, Visibility::VISIBLE};

    // Gives `info` the parameters and rebuilds it in the test scene.
    template <class Info>
    void Build(Info* info, std::vector<std::int32_t> parameters)
    {
        info->ItemParameters(std::make_shared<std::vector<std::int32_t>>(std::move(parameters)));
        info->Rebuild(editor.Context());
    }
    // The active children of `parent` (those of earlier rebuilds are inactive until the frame ends).
    static std::vector<Transform*> Live(const Transform* parent) { return Built(parent->gameObject()); }
};
