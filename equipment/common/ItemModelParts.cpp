/*
 * Supplies the building steps of item models: shared materials, mesh objects on the item layer,
 * the model's root and the inactive holder for its templates. NewRoot creates and names the root,
 * and the header's ModelRoot then passes it to the registry, which adds the kind's component.
 */
#include "equipment/common/ItemModelParts.h"

#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"

std::shared_ptr<Material> ItemModelParts::Paint(const std::string& name, Color color, bool transparent)
{
    auto m = std::make_shared<Material>(name);
    m->color = color;
    m->SetTransparent(transparent);
    return m;
}

const ItemModelParts::PlantPaints& ItemModelParts::Plant()
{
    // Built on the first call and kept afterwards, so later calls hand out the same five materials
    // instead of new ones.
    static const PlantPaints plant{Paint("PlantFrame", kFrameColour), Paint("PlantSteel", kSteelColour),
        Paint("PlantBelt", kBeltColour), Paint("PlantDrive", kDriveColour), Paint("PlantFoam", kFoamColour)};
    return plant;
}

GameObject* ItemModelParts::MeshPart(const std::string& name, Transform* parent, const MeshBuilder& mesh,
    const Vector3& localPosition)
{
    GameObject* part = GameObject::Create(name, parent);
    part->transform()->localPosition = localPosition;
    mesh.ApplyTo(part, name);
    part->layer = Layers::NameToLayer("Item");
    return part;
}

Transform* ItemModelParts::TemplateHolder(const std::string& modelName, Transform* parent)
{
    GameObject* holder = GameObject::Create(modelName + " templates", parent);
    holder->SetActive(false);
    return holder->transform();
}

GameObject* ItemModelParts::NewRoot(const ItemCatalogueEntry& entry, Transform* parent)
{
    return GameObject::Create(entry.defaultName, parent);
}
