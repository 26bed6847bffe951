#pragma once

#include "editor/print/STL.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/SceneContext.h"
#include "tests/editor/print/StlReadBack.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

// A rail carrier placed as the item manager places one, rebuilt in an
// editor scene of a given block length, with a scratch directory for STL
// files.
class CarrierFixture : public ConveyorFixture {
protected:
    void SetUp() override
    {
        ConveyorFixture::SetUp();
        std::random_device random;
        _dir = std::filesystem::temp_directory_path()
            / ("carrier-print-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
        ConveyorFixture::TearDown();
    }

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

    // Writes each drawn object under `root` to an STL file of its own and
    // checks that every one reads back as closed solids facing outward.
    void ExpectEachPrintedSolidClosed(GameObject* root)
    {
        int files = 0;
        for (MeshFilter* filter : root->GetComponentsInChildren<MeshFilter>()) {
            GameObject* part = filter->gameObject();
            SCOPED_TRACE(part->name);
            const std::filesystem::path file = _dir / (std::to_string(files++) + ".stl");
            ASSERT_TRUE(STL::Export({part}, file, false));
            const StlReadBack stl = StlReadBack::Read(file);
            ASSERT_GT(stl.count, 0u);
            EXPECT_EQ(stl.UnpairedEdges(), 0);
            EXPECT_GT(stl.SignedVolume(), 0.0);
        }
        EXPECT_GT(files, 0);
    }

    std::filesystem::path _dir;
};
