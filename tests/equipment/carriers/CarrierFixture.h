#pragma once

#include "engine/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/SceneContext.h"
#include "tests/equipment/ModelChecks.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A rail carrier placed as the item manager places one, rebuilt in an
// editor scene of a given block length, with a scratch directory for STL
// files.
class CarrierFixture : public ConveyorFixture {
protected:
    static SceneContext Editor(float blockLength, Visibility visibility = Visibility::VISIBLE)
    {
        SceneContext scene;
        scene.kind = SceneContext::Kind::EDITOR;
        scene.blockLength = blockLength;
        scene.currentVisibility = visibility;
        return scene;
    }

    // The direct children of `parent` named `name` that the last build made.
    static std::vector<Transform*> Named(const GameObject* parent, const std::string& name)
    {
        std::vector<Transform*> out;
        for (Transform* t : Built(parent))
            if (t->gameObject()->name == name)
                out.push_back(t);
        return out;
    }

    // The object whose collision volume a ray straight down through (x, z)
    // meets first, or null.
    static GameObject* PickedFromAbove(float x, float z)
    {
        RaycastHit hit;
        if (!Physics::Raycast(Ray(Vector3(x, 50.0f, z), Vector3(0.0f, -1.0f, 0.0f)), hit))
            return nullptr;
        return hit.collider->gameObject();
    }

    void ExpectEachPrintedSolidClosed(GameObject* root) { ::ExpectEachPrintedSolidClosed(root, _print.path()); }

    ScratchDirectory _print{"carrier-print-"};
};
