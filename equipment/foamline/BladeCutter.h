#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "equipment/foamline/CutterModel.h"

class GameObject;

// A cutter whose blade sweeps across a block along x and back, cutting it
// in two halves that leave at different speeds. The blade is the body's
// child 4 (with a child 0 of its own); its poses are local to the body and
// differ by kind.
class BladeCutter : public CutterModel {
public:
    static constexpr int kBladeChild = 4; // of the body
    static constexpr float moveSpeed = 1.0f;
    static constexpr float kBladeSpeed = 5.0f;
    static constexpr float kFastHalfLife = 1.5f, kSlowHalfLife = 2.5f;
    static constexpr float kPause = 4.0f;
    static constexpr float kBlockHeight = 1.4000001f;
    static inline const Vector3 kBlockScale{2.4f, 1.2f, 5.0f};
    static inline const Vector3 kHalfScale{2.4f, 1.2f, 2.5f};
    static constexpr float kBlockStartZ = 3.0f, kHalfOffset = 1.25f;

    Ref<GameObject> cortadorCuchilla; // taken at every rebuild
    Ref<GameObject> initialBlock;     // the block, then its fast half
    Ref<GameObject> slowBlock;

    // Where the blade starts and ends its sweep.
    virtual Vector3 BladeStart() const = 0;
    virtual Vector3 BladeEnd() const = 0;

protected:
    BladeCutter() = default;
    BladeCutter(const BladeCutter&) = default;

    void TakeParts() override;
    std::vector<Ref<GameObject>*> AnimatedBlocks() override { return {&initialBlock, &slowBlock}; }
    // 1 block made, blade at its start; 2 block in; 3 sweep out; 4 sweep
    // back and split; 5 halves away, pause.
    int AnimationStepCount() const override { return 5; }
    bool AnimationStep(int step, float dt) override;

private:
    void Split();
};
