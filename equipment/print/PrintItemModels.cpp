/*
 * Builds the logo and 3D text models and registers their builders by item type. The logo gets a
 * finished mesh on a child object, which its info component later scales; the text gets an empty
 * mesh filter beside a TextMesh3D, and its geometry waits for the parameters. Both draw with one
 * shared material.
 */
#include "equipment/print/PrintItemModels.h"

#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemModelRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OutlineFont.h"
#include "engine/render/TextMesh3D.h"
#include "engine/render/TextMesher.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/print/Item_Info_LogoVesk.h"
#include "equipment/print/Item_Info_Texto3D.h"

#include <memory>

namespace {

std::shared_ptr<Material> PrintMaterial()
{
    // Built on the first call and then shared by both kinds of model, so a colour change on it
    // shows on every one of them.
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>("PrintItem");
        m->color = Color(0.12f, 0.32f, 0.62f, 1.0f);
        return m;
    }();
    return material;
}

// The maker's mark as a closed solid fitted to the logo's own size, standing
// on y = 0 and centred in x and z.
std::shared_ptr<Mesh> LogoMesh()
{
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>(TextMesher::Build(*OutlineFont::Default(), "VESK", 1.0f, 1.0f));
        m->name = "VeskLogo";
        const Bounds b = m->bounds();
        const Vector3 size = b.size(), low = b.min();
        const Vector3 target(Item_Info_LogoVesk::_baseWidth, Item_Info_LogoVesk::_baseHeight, Item_Info_LogoVesk::_baseLength);
        // Each vertex is first mapped to 0 to 1 within the bounds, then to the target size: x ends
        // within -2.1 to 2.1, y within 0 to 0.075 and z within -0.85 to 0.85. The division needs a
        // mesh with some extent on all three axes.
        for (Vector3& v : m->vertices) {
            Vector3 unit = (v - low) / size;
            v = Vector3((unit.x - 0.5f) * target.x, unit.y * target.y, (unit.z - 0.5f) * target.z);
        }
        // The stretch differs per axis, so normals made for the unscaled letters would no longer
        // stand square to the faces.
        m->RecalculateNormals();
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

} // namespace

GameObject* BuildLogoVeskModel(Transform* parent)
{
    const int type = static_cast<int>(::ItemType::LOGO_VESK);
    GameObject* root = GameObject::Create(ItemCatalogue::Get(type).defaultName, parent);
    auto* info = ItemModelRegistry::AddRoot<Item_Info_LogoVesk>(root, ItemCatalogue::Get(type));
    GameObject* logo = GameObject::Create("Logo", root->transform());
    logo->AddComponent<MeshFilter>(LogoMesh());
    logo->AddComponent<MeshRenderer>()->SetSharedMaterial(PrintMaterial());
    // ApplyWidth scales this child alone, which leaves the root, and the collider size set there
    // in metres, unscaled.
    info->logoModel = logo;
    return root;
}

GameObject* BuildTexto3DModel(Transform* parent)
{
    const int type = static_cast<int>(::ItemType::TEXTO_3D);
    GameObject* root = GameObject::Create(ItemCatalogue::Get(type).defaultName, parent);
    ItemModelRegistry::AddRoot<Item_Info_Texto3D>(root, ItemCatalogue::Get(type));
    root->AddComponent<MeshFilter>();
    root->AddComponent<MeshRenderer>()->SetSharedMaterial(PrintMaterial());
    // It sits on the root because ApplyParameters looks for it on the info component's own object.
    root->AddComponent<TextMesh3D>();
    return root;
}

void RegisterPrintItemModels()
{
    ItemModelRegistry::Register(static_cast<int>(::ItemType::LOGO_VESK), BuildLogoVeskModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::TEXTO_3D), BuildTexto3DModel);
}
