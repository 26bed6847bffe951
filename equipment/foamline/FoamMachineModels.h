#pragma once

class GameObject;
class Transform;

// The item models of the foaming machine, the slitter, the foam crusher
// and the raw-material tank. The part templates the foaming machine and
// the slitter build from stand beside their roots, in inactive holders.
class FoamMachineModels {
public:
    static GameObject* BuildEspumadora(Transform* parent);
    static GameObject* BuildSlitter(Transform* parent);
    static GameObject* BuildFoamCrusher(Transform* parent);
    static GameObject* BuildTanque(Transform* parent);
    // Registers the four with the item model registry.
    static void Register();
};
