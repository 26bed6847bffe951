#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/EquipmentModel.h"
#include "equipment/common/SceneContext.h"
#include "equipment/foamline/CutterItemModels.h"
#include "tests/equipment/ModelChecks.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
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

    ScratchDirectory _print{"cutter-print-"};
};
