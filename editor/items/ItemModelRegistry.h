#pragma once

#include "engine/scene/GameObject.h"

#include <functional>
#include <vector>

class Item_Info;
class Transform;
struct ItemCatalogueEntry;

// The item models of the editor scene, by ItemType number. app/ registers
// the builders of the equipment models; a number without a builder gets a
// stand-in: a box of the kind's catalogue size with the kind's default name,
// parameters and keys. The measuring arch has its model here.
class ItemModelRegistry {
public:
    // Builds one item model under `parent` and returns its root (which
    // carries the kind's equipment component).
    using Builder = std::function<GameObject*(Transform* parent)>;

    static void Register(int itemType, Builder builder);
    static void Clear();
    static bool HasBuilder(int itemType);

    // The 39 item models, built under `container` (kept inactive by the
    // caller, so that the models are templates and never run).
    static std::vector<GameObject*> BuildItemModels(Transform* container);
    // The item model of one kind under `parent`: its registered builder's,
    // else its stand-in (a kind whose items carry other items as children
    // builds its children's model this way).
    static GameObject* BuildItemModel(int itemType, Transform* parent);

    // The stand-in of a kind, and the measuring arch.
    static GameObject* BuildStandIn(int itemType, Transform* parent);
    static GameObject* BuildMeasuringArch(Transform* parent);

    // Makes `root` an item model of `entry`'s kind: the item layer, a collider
    // of the catalogue size, and the equipment component `Info` carrying the
    // kind's default name, parameters and keys.
    template <class Info>
    static Info* AddRoot(GameObject* root, const ItemCatalogueEntry& entry)
    {
        PrepareRoot(root, entry);
        Info* info = root->AddComponent<Info>();
        FillDefaults(info, entry);
        return info;
    }

private:
    static void PrepareRoot(GameObject* root, const ItemCatalogueEntry& entry);
    static void FillDefaults(Item_Info* info, const ItemCatalogueEntry& entry);
};
