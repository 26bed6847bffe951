#pragma once

#include "engine/math/Math.h"

#include <memory>
#include <string>

class GameObject;
class Material;
class Transform;

// The parts equipment models generate at each rebuild. Every part goes under
// the item's root or a generated container, with local position, rotation
// and scale; a negative or NaN scale component is built as 0. Builders keep
// the returned objects: parts are never looked up by name (the parts of the
// previous rebuild stay in the hierarchy, inactive, until the frame ends).
class GeneratedParts {
public:
    static inline const std::string kHorizontalContainerName = "MovingPartsHorizontalContainer";
    static inline const std::string kVerticalContainerName = "MovingPartsVerticalContainer";
    // Where a ghost block's centre stands above its parent, and its default
    // cross-section (x by y; its depth is the working block length).
    static constexpr float kGhostBlockHeight = 1.4000001f;
    static constexpr float kGhostBlockWidth = 2.4f;
    static constexpr float kGhostBlockTall = 1.2f;
    static constexpr float kRailSection = 0.2f;

    // A unit cube scaled and placed under `parent`. Its own collision volume
    // is removed at once (it never takes part in picking or placement)
    // unless `keepCollider`. A null material keeps the primitives' white.
    static GameObject* Cube(const std::string& name, Transform* parent, const Vector3& localPosition,
                            const Vector3& localScale, std::shared_ptr<Material> material = nullptr,
                            bool keepCollider = false);

    // A copy of a part template under `parent`, active, at `localPosition`;
    // it keeps the template's own rotation and scale.
    static GameObject* Instance(const GameObject& partTemplate, Transform* parent, const Vector3& localPosition);

    // Turns a part half a turn: 180 degrees added about its parent's
    // vertical axis to whatever rotation it has.
    static void HalfTurn(Transform* part);

    // An empty object under `parent` at its origin (a moving container).
    static GameObject* Container(const std::string& name, Transform* parent);

    // A rail: a cube with its own black material, long enough to cover the
    // travel span and the overhang at both ends (2 x extraPerSide +
    // displacement along x, at least 0), centred on x = 0 at (height,
    // sideOffset), with a square cross-section of `section`.
    static GameObject* Rail(const std::string& name, Transform* parent, float displacement, float extraPerSide,
                            float height, float sideOffset, float section = kRailSection);

    // The ghost block that stands for the block being handled: a cube named
    // `name` with `material`, inactive, its centre kGhostBlockHeight above
    // the parent's origin, scaled (2.4, 1.2, blockLength).
    static GameObject* GhostBlock(const std::string& name, Transform* parent, std::shared_ptr<Material> material,
                                  float blockLength);
};
