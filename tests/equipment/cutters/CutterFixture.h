#pragma once

#include "editor/print/STL.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/EquipmentModel.h"
#include "equipment/common/SceneContext.h"
#include "equipment/foamline/CutterItemModels.h"
#include "tests/equipment/ModelChecks.h"
#include "tests/editor/print/StlReadBack.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include <functional>

// A cutter placed as the item manager places one, stepped at a frame time
// that sums exactly in floats (1/64 s), with a scratch directory for STL
// files.
class CutterFixture : public ConveyorFixture {
protected:
    static constexpr float kTick = 1.0f / 64.0f;

    static SceneContext Editor()
    {
        SceneContext scene;
        scene.kind = SceneContext::Kind::EDITOR;
        scene.blockLength = 12.0f;
        return scene;
    }

    // Every object under `root`, itself and inactive ones included.
    static std::size_t Objects(const GameObject* root)
    {
        return root->GetComponentsInChildren<Transform>(true).size();
    }

    // Frames of kTick until `done` holds (at most `limit` frames); the
    // seconds they took, or -1 if it never held.
    float RunUntil(const std::function<bool()>& done, int limit = 4000)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return static_cast<float>(i) * kTick;
            Frame(kTick);
        }
        return done() ? static_cast<float>(limit) * kTick : -1.0f;
    }
    // Frames until `info` is at `step`; the seconds it took.
    float RunToStep(const EquipmentModel* info, int step, int limit = 4000)
    {
        return RunUntil([info, step] { return info->animationStep() == step; }, limit);
    }

    void ExpectEachPrintedSolidClosed(GameObject* root) { ::ExpectEachPrintedSolidClosed(root, _print.path()); }

    // The triangles the print's STL file holds of `root`: those of every
    // drawn part under it, as the print mode gathers them, through the real
    // writer.
    std::uint32_t PrintedTriangles(const GameObject* root)
    {
        std::vector<GameObject*> parts;
        for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>())
            parts.push_back(renderer->gameObject());
        const std::filesystem::path file = _print.path() / ("print-" + std::to_string(_files++) + ".stl");
        EXPECT_TRUE(STL::Export(parts, file, false));
        return StlReadBack::Read(file).count;
    }

    ScratchDirectory _print{"cutter-print-"};
    int _files = 0;
};
