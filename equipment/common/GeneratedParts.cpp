/*
 * Makes the cubes, template copies and empty containers an item is assembled from, each under a
 * parent the caller gives. Rail and GhostBlock go through Cube, so its removal of the collider and
 * its floor of 0 for scales hold for them too. Nothing is remembered here; the caller keeps the
 * returned pointer.
 */
#include "equipment/common/GeneratedParts.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"

GameObject* GeneratedParts::Cube(const std::string& name, Transform* parent, const Vector3& localPosition,
                                 const Vector3& localScale, std::shared_ptr<Material> material, bool keepCollider)
{
    GameObject* cube = PrimitiveFactory::CreateCube(name, parent);
    if (!keepCollider)
        DestroyImmediate(cube->GetComponent<BoxCollider>());
    Transform* t = cube->transform();
    t->localPosition = localPosition;
    t->localScale = GeneratedCaps::NonNegative(localScale);
    if (material)
        cube->GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return cube;
}

GameObject* GeneratedParts::Instance(const GameObject& partTemplate, Transform* parent, const Vector3& localPosition)
{
    GameObject* part = Instantiate(&partTemplate, parent);
    part->name = partTemplate.name;
    // A copy of an inactive template would otherwise stay hidden.
    part->SetActive(true);
    part->transform()->localPosition = localPosition;
    return part;
}

void GeneratedParts::HalfTurn(Transform* part)
{
    // Multiplying from the left turns about the parent's axis; from the right it would be the
    // part's own, which differs once the part is tilted.
    part->localRotation = Math::AngleAxis(180.0f, Vector3(0.0f, 1.0f, 0.0f)) * part->localRotation;
}

GameObject* GeneratedParts::Container(const std::string& name, Transform* parent)
{
    return GameObject::Create(name, parent);
}

GameObject* GeneratedParts::Rail(const std::string& name, Transform* parent, float displacement, float extraPerSide,
                                 float height, float sideOffset, float section)
{
    // A displacement of 10 with 1.5 per side gives 13, reaching from -6.5 to 6.5 along x.
    const float length = 2.0f * extraPerSide + displacement;
    GameObject* rail = Cube(name, parent, Vector3(0.0f, height, sideOffset), Vector3(length, section, section));
    // material() gives this renderer a material of its own, so the black does not spread to other
    // cubes that share the primitives' one.
    rail->GetComponent<MeshRenderer>()->material()->color = Color::black();
    return rail;
}

GameObject* GeneratedParts::GhostBlock(const std::string& name, Transform* parent, std::shared_ptr<Material> material,
                                       float blockLength)
{
    GameObject* block = Cube(name, parent, Vector3(0.0f, kGhostBlockHeight, 0.0f),
                             Vector3(kGhostBlockWidth, kGhostBlockTall, blockLength), std::move(material));
    block->SetActive(false);
    return block;
}
