#pragma once

class GameObject;
class Transform;

// The item models of the two trucks and the worker.
class SiteModels {
public:
    static GameObject* BuildCamion8m(Transform* parent);
    static GameObject* BuildCamion16m(Transform* parent);
    static GameObject* BuildOperario(Transform* parent);
    // Registers the three with the item model registry.
    static void Register();
};
