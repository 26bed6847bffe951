#pragma once

#include <memory>

class GameObject;
class Material;
class Transform;

// The floor of a layout scene as built: the floor and its edges (`subFloor`,
// without a collision volume, just below it), both unit cubes that SetMap
// scales to the map.
struct BuiltFloor {
    GameObject* floor = nullptr;
    GameObject* subFloor = nullptr;
    std::shared_ptr<Material> floorMaterial;
};

// Builds the floor under `parent` at local height `floorY` (on the "Floor"
// layer) and its edges at `edgesY`.
BuiltFloor BuildFloor(Transform* parent, float floorY, float edgesY);
