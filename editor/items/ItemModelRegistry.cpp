/*
 * Produces one scene object for each equipment kind. BuildItemModel first looks for a registered
 * builder, then handles the measuring arch, and otherwise falls back to a plain box sized from the
 * catalogue. Builders are kept in one map shared by the whole program, so registration has to come
 * before the models are built.
 */
#include "editor/items/ItemModelRegistry.h"

#include "editor/items/ItemCatalogue.h"
#include "editor/items/Item_Info.h"
#include "editor/items/Item_Info_ArcoMedida.h"
#include "editor/items/Item_Info_NoParameters.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <map>
#include <memory>

namespace {

// Created on first use, so registering a builder works even while other static objects are still
// being initialised.
std::map<int, ItemModelRegistry::Builder>& Builders()
{
    static std::map<int, ItemModelRegistry::Builder> builders;
    return builders;
}

// A visible part without a collider of its own: only the root is picked.
GameObject* Part(const std::string& name, Transform* parent, const Vector3& position, const Vector3& scale,
                 const std::shared_ptr<Material>& material)
{
    GameObject* part = PrimitiveFactory::CreateCube(name, parent);
    // The new cube brings its own collider; left in place, it could be hit instead of the root's
    // box.
    DestroyImmediate(part->GetComponent<BoxCollider>());
    part->transform()->localPosition = position;
    part->transform()->localScale = scale;
    part->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    part->layer = Layers::NameToLayer("Item");
    return part;
}

std::shared_ptr<Material> StandInMaterial()
{
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>("StandIn");
        m->color = Color(0.72f, 0.74f, 0.78f, 1.0f);
        return m;
    }();
    return material;
}

} // namespace

void ItemModelRegistry::PrepareRoot(GameObject* root, const ItemCatalogueEntry& entry)
{
    root->layer = Layers::NameToLayer("Item");
    // The root's origin lies at floor level, so the box is centred at half its height: for the 6.5
    // m rack that is 3.25, spanning 0 to 6.5.
    root->AddComponent<BoxCollider>(Vector3(0.0f, entry.size.y * 0.5f, 0.0f), entry.size);
}

void ItemModelRegistry::FillDefaults(Item_Info* info, const ItemCatalogueEntry& entry)
{
    info->itemType = entry.type;
    info->ItemName(entry.defaultName);
    info->ItemDescription("");
    // Each item receives its own copy of the defaults, so editing one item's parameters alters
    // neither the catalogue nor another item.
    info->ItemParameters(std::make_shared<std::vector<std::int32_t>>(entry.parameterDefaults));
    auto keys = std::make_shared<std::vector<ItemText>>();
    for (const std::string& key : entry.parameterKeys)
        keys->push_back(key);
    info->ItemParameterNames(keys);
}

// Registering a kind again replaces its earlier builder.
void ItemModelRegistry::Register(int itemType, Builder builder) { Builders()[itemType] = std::move(builder); }
void ItemModelRegistry::Clear() { Builders().clear(); }
bool ItemModelRegistry::HasBuilder(int itemType) { return Builders().count(itemType) != 0; }

std::vector<GameObject*> ItemModelRegistry::BuildItemModels(Transform* container)
{
    std::vector<GameObject*> models;
    models.reserve(ItemCatalogue::kKindCount);
    // Runs in kind order, one model per kind, so a model's position in the result is its ItemType
    // number.
    for (int type = 0; type < ItemCatalogue::kKindCount; ++type)
        models.push_back(BuildItemModel(type, container));
    return models;
}

GameObject* ItemModelRegistry::BuildItemModel(int itemType, Transform* parent)
{
    auto found = Builders().find(itemType);
    // A registered builder wins over the built-in models, the measuring arch included.
    if (found != Builders().end())
        return found->second(parent);
    if (itemType == static_cast<int>(::ItemType::ARCO_MEDIDA))
        return BuildMeasuringArch(parent);
    return BuildStandIn(itemType, parent);
}

GameObject* ItemModelRegistry::BuildStandIn(int itemType, Transform* parent)
{
    // The lookup is range-checked: a number outside 0 to 38 throws before any object has been
    // created.
    const ItemCatalogueEntry& entry = ItemCatalogue::Get(itemType);
    GameObject* root = GameObject::Create(entry.defaultName, parent);
    // What counts is whether the key list has entries, not what they contain.
    if (entry.parameterKeys.empty())
        AddRoot<Item_Info_NoParameters>(root, entry);
    else
        AddRoot<Item_Info>(root, entry);
    // Same centre and size as the collider in PrepareRoot, so the visible box and the pickable one
    // coincide.
    Part("Box", root->transform(), Vector3(0.0f, entry.size.y * 0.5f, 0.0f), entry.size, StandInMaterial());
    return root;
}

GameObject* ItemModelRegistry::BuildMeasuringArch(Transform* parent)
{
    const ItemCatalogueEntry& entry = ItemCatalogue::Get(static_cast<int>(::ItemType::ARCO_MEDIDA));
    GameObject* root = GameObject::Create(entry.defaultName, parent);
    AddRoot<Item_Info_ArcoMedida>(root, entry);
    // Built on the first arch and shared by the later ones.
    static const std::shared_ptr<Material> frame = [] {
        auto m = std::make_shared<Material>("MeasuringArch");
        m->color = Color(0.95f, 0.77f, 0.06f, 1.0f);
        return m;
    }();
    // Two posts and a beam: the clear opening a block has to pass.
    const float w = entry.size.x, h = entry.size.y, d = entry.size.z, post = 0.15f;
    // Each post is set in by half its thickness so that its outer face meets the box: for a width
    // of 3.0 the centre is at 1.425 and the face at 1.5. Between the posts 2.7 m stay clear.
    Part("PostLeft", root->transform(), Vector3(-(w - post) * 0.5f, h * 0.5f, 0.0f), Vector3(post, h, d), frame);
    Part("PostRight", root->transform(), Vector3((w - post) * 0.5f, h * 0.5f, 0.0f), Vector3(post, h, d), frame);
    // Lowered by half its thickness in the same way: the centre is at 2.425, the top at 2.5 and
    // the underside at 2.35, which is the clear height.
    Part("Beam", root->transform(), Vector3(0.0f, h - post * 0.5f, 0.0f), Vector3(w, post, d), frame);
    return root;
}
