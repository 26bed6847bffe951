#pragma once

#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemModelRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

#include <memory>
#include <string>

class Material;
class MeshBuilder;
class Transform;

// The small steps every item model built in code takes: a shared material,
// a part drawing one built mesh, the inactive holder of part templates
// beside the model's root, and the root with the kind's equipment component
// and catalogue defaults.
class ModelKit {
public:
    static std::shared_ptr<Material> Paint(const std::string& name, const Color& color);
    // One object under `parent` at `localPosition` drawing what `mesh`
    // holds, on the item layer.
    static GameObject* MeshPart(const std::string& name, Transform* parent, const MeshBuilder& mesh,
        const Vector3& localPosition = Vector3(0.0f));
    // The inactive holder of a model's part templates, beside its root, so
    // that a rebuild that clears the root's children never touches them.
    static Transform* TemplateHolder(const std::string& modelName, Transform* parent);

    // The root of `type`'s item model under `parent`, named after the
    // kind's default name, with its equipment component `Info`.
    template <class Info>
    static Info* Root(GameObject*& root, ::ItemType type, Transform* parent)
    {
        const ItemCatalogueEntry& entry = ItemCatalogue::Get(static_cast<int>(type));
        root = GameObject::Create(entry.defaultName, parent);
        return ItemModelRegistry::AddRoot<Info>(root, entry);
    }
};
