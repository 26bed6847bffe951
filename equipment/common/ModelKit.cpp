/*
 * Creates the materials, mesh objects and template holders of item models built in code.
 */
#include "equipment/common/ModelKit.h"

#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"

std::shared_ptr<Material> ModelKit::Paint(const std::string& name, const Color& color)
{
    // Each call makes a new material, even for a name used before, so a caller that wants to share
    // one must keep the pointer.
    auto m = std::make_shared<Material>(name);
    m->color = color;
    return m;
}

GameObject* ModelKit::MeshPart(const std::string& name, Transform* parent, const MeshBuilder& mesh,
    const Vector3& localPosition)
{
    GameObject* part = GameObject::Create(name, parent);
    part->transform()->localPosition = localPosition;
    mesh.ApplyTo(part, name);
    part->layer = Layers::NameToLayer("Item");
    return part;
}

Transform* ModelKit::TemplateHolder(const std::string& modelName, Transform* parent)
{
    GameObject* holder = GameObject::Create(modelName + " templates", parent);
    holder->SetActive(false);
    return holder->transform();
}
