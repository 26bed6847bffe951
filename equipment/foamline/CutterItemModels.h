#pragma once

class GameObject;
class Transform;

// The item models of the four cutters, item types 10 to 13 in this order:
// the carousel cutter (Item_Info_CortadorK1), the portal blade cutter
// (Item_Info_CortadorT1), the long-travel blade cutter
// (Item_Info_CortadorT8) and the layer cutter (Item_Info_CortadorW22).
// Each root holds the machine's body as child 0 and its print substitute,
// hidden, as child 1; the carousel's wheel is the body's child 16, a blade
// cutter's blade the body's child 4 with the blade's knife as its child 0,
// each standing at the pose the animation starts from.
class CutterItemModels {
public:
    static GameObject* BuildCortadorK1(Transform* parent);
    static GameObject* BuildCortadorT1(Transform* parent);
    static GameObject* BuildCortadorT8(Transform* parent);
    static GameObject* BuildCortadorW22(Transform* parent);
    // Registers the four with the item model registry.
    static void Register();
};
