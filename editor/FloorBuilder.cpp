/*
 * Makes two cubes under one parent, the floor and a second one for its edges, each with a material
 * of its own. Only the floor's material is handed back, so the caller can recolour it later, while
 * the edge colour is fixed here.
 */
#include "editor/FloorBuilder.h"

#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"

BuiltFloor BuildFloor(Transform* parent, float floorY, float edgesY)
{
    BuiltFloor built;
    built.floorMaterial = std::make_shared<Material>("Floor");
    auto edgeMaterial = std::make_shared<Material>("FloorEdges");
    edgeMaterial->color = Color(0.22f, 0.24f, 0.27f);

    built.floor = PrimitiveFactory::CreateCube("Floor", parent);
    built.floor->transform()->localPosition = Vector3(0.0f, floorY, 0.0f);
    built.floor->layer = Layers::NameToLayer("Floor");
    built.floor->GetComponent<MeshRenderer>()->SetSharedMaterial(built.floorMaterial);

    built.subFloor = PrimitiveFactory::CreateCube("SubFloor", parent);
    // The box collider goes at once, so of the two cubes only the floor can be hit.
    DestroyImmediate(built.subFloor->GetComponent<BoxCollider>());
    built.subFloor->transform()->localPosition = Vector3(0.0f, edgesY, 0.0f);
    built.subFloor->GetComponent<MeshRenderer>()->SetSharedMaterial(edgeMaterial);
    return built;
}
