#pragma once

#include "engine/math/Color.h"

#include <memory>
#include <string>

class GameObject;
class Material;
class MeshBuilder;
class Transform;

// Small steps every item model builder takes.
class ItemModelParts {
public:
    // A named material of one colour.
    static std::shared_ptr<Material> Paint(const std::string& name, Color color);
    // One object under `parent` drawing what `mesh` holds, on the item layer.
    static GameObject* MeshPart(const std::string& name, Transform* parent, const MeshBuilder& mesh);
    // The inactive holder of a model's part templates, beside its root, so
    // that a rebuild, which destroys the root's generated children, never
    // touches them.
    static Transform* TemplateHolder(const std::string& modelName, Transform* parent);
};
