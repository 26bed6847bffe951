#include "equipment/halls/HallItemModels.h"

#include "editor/items/ItemModelRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/common/ItemModelParts.h"
#include "equipment/halls/Item_Info_Edificio.h"
#include "equipment/halls/Item_Info_Grua_Biapoyada.h"
#include "equipment/halls/Item_Info_Grua_Colgada.h"
#include "equipment/halls/Item_Info_Grua_Monoviga.h"

#include <memory>
#include <string>

namespace {

using MaterialPtr = std::shared_ptr<Material>;

// The halls' shared materials.
struct Palette {
    MaterialPtr roof = ItemModelParts::Paint("HallRoof", Color(0.62f, 0.66f, 0.70f));
    MaterialPtr fascia = ItemModelParts::Paint("HallFascia", Color(0.45f, 0.48f, 0.52f));
    MaterialPtr glass = ItemModelParts::Paint("HallTransparent", Color(0.75f, 0.85f, 0.95f, 0.25f), true);
    MaterialPtr crane = ItemModelParts::Paint("CraneYellow", Color(0.96f, 0.74f, 0.08f));
    MaterialPtr craneDark = ItemModelParts::Paint("CraneSteel", Color(0.28f, 0.29f, 0.31f));
    MaterialPtr cabinet = ItemModelParts::Paint("CraneCabinet", Color(0.85f, 0.86f, 0.88f));
    MaterialPtr ghost = ItemModelParts::Paint("GhostBlock", Color(0.97f, 0.90f, 0.62f, 0.6f), true);
};
const Palette& Colours()
{
    static const Palette palette;
    return palette;
}

// ---- roof pieces: x along the hall (scaled by D), y thin (scaled by
// D / 10), z across (the top scaled by W, a side 1 m) ----

void AddRoof(HallModel* info, Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder top;
    top.AddBox(Vector3(0.0f, 0.05f, 0.0f), Vector3(1.0f, 0.1f, 1.0f), c.roof);
    info->tejadoCubierta = ItemModelParts::MeshPart("tejadoCubierta", holder, top);
    // A fascia along the edge, outward towards +z.
    MeshBuilder side;
    side.AddBox(Vector3(0.0f, -0.05f, 0.1f), Vector3(1.0f, 0.2f, 0.2f), c.fascia);
    info->tejadoLateral = ItemModelParts::MeshPart("tejadoLateral", holder, side);
    info->transparentMaterial = c.glass;
}

// ---- crane pieces; every pivot at the bridge's height, z along the
// bridge, an unturned end piece at the -z end pointing its outer side to -z ----

// The gripper end piece: 1.5 m of the clamp beam outward from its pivot,
// with a jaw at each side of the block and the hoist up to the bridge.
GameObject* PinzaEsquina(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, -1.05f, -0.75f), Vector3(2.7f, 0.3f, 1.5f), c.crane);
    for (const float x : {-1.3f, 1.3f})
        b.AddBox(Vector3(x, -1.55f, -0.75f), Vector3(0.1f, 0.7f, 1.2f), c.craneDark);
    b.AddBox(Vector3(0.0f, -0.45f, -0.75f), Vector3(0.2f, 0.9f, 0.2f), c.craneDark);
    return ItemModelParts::MeshPart("pinzaEsquina", holder, b);
}

// A metre of the clamp beam.
GameObject* PinzaTile(Transform* holder)
{
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, -1.05f, 0.0f), Vector3(2.7f, 0.3f, 1.0f), Colours().crane);
    return ItemModelParts::MeshPart("pinzaTile", holder, b);
}

void AddGripper(Item_Info_Grua* info, Transform* holder)
{
    info->pinzaEsquina = PinzaEsquina(holder);
    info->pinzaTile = PinzaTile(holder);
    info->ghostMaterial = Colours().ghost;
}

// The double-supported bridge end (its height is doubled by the kind's
// scale): 4 m of the two girders and the end truck over the rail.
GameObject* BiapoyadaEsquina(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    for (const float x : {-0.45f, 0.45f})
        b.AddBox(Vector3(x, 0.15f, -2.0f), Vector3(0.3f, 0.3f, 4.0f), c.crane);
    b.AddBox(Vector3(0.0f, -0.075f, -3.9f), Vector3(2.6f, 0.15f, 0.6f), c.craneDark);
    return ItemModelParts::MeshPart("gruaEsquina", holder, b);
}

// The middle of the two girders, long along its own y axis, which the
// template turns along the bridge.
GameObject* BiapoyadaTile(Transform* holder)
{
    MeshBuilder b;
    for (const float x : {-0.45f, 0.45f})
        b.AddBox(Vector3(x, 0.0f, -0.3f), Vector3(0.3f, 1.0f, 0.6f), Colours().crane);
    GameObject* tile = ItemModelParts::MeshPart("gruaTile", holder, b);
    tile->transform()->localRotation = Math::Euler(90.0f, 0.0f, 0.0f);
    return tile;
}

GameObject* BiapoyadaArmario(Transform* holder)
{
    MeshBuilder b;
    b.AddBox(Vector3(1.0f, 1.0f, 0.0f), Vector3(0.6f, 0.8f, 1.0f), Colours().cabinet);
    return ItemModelParts::MeshPart("gruaArmario", holder, b);
}

// The single-girder end: child 0 the end carriage over the rail at the
// pivot, child 1 the girder, 1 m inward from the carriage (the kind
// stretches it along z to meet the other end's in the middle).
GameObject* MonovigaEsquina(Transform* holder)
{
    const Palette& c = Colours();
    GameObject* end = GameObject::Create("gruaEsquina", holder);
    end->layer = Layers::NameToLayer("Item");
    MeshBuilder carriage;
    carriage.AddBox(Vector3(0.0f, 0.15f, -0.3f), Vector3(2.4f, 0.4f, 0.6f), c.craneDark);
    carriage.AddBox(Vector3(0.0f, 0.3f, -1.22f), Vector3(0.5f, 0.6f, 1.24f), c.crane);
    ItemModelParts::MeshPart("Carriage", end->transform(), carriage);
    MeshBuilder girder;
    girder.AddBox(Vector3(0.0f, 0.3f, -0.5f), Vector3(0.5f, 0.6f, 1.0f), c.crane);
    ItemModelParts::MeshPart("Girder", end->transform(), girder)->transform()->localPosition =
        Vector3(0.0f, 0.0f, -Item_Info_Grua_Monoviga::_esquinaLength);
    return end;
}

// The hung bridge end: the trolley on its light rail and 2.5 m of girder
// each way.
GameObject* ColgadaEsquina(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, -0.05f, -0.085f), Vector3(1.2f, 0.2f, 0.3f), c.craneDark);
    b.AddBox(Vector3(0.0f, 0.25f, 0.0f), Vector3(0.5f, 0.4f, 5.0f), c.crane);
    return ItemModelParts::MeshPart("gruaEsquina", holder, b);
}

// A crane hall's model: its root, its templates beside it (`bridge` sets
// the kind's own), and its parts built at the catalogue defaults.
template <class Info, class Bridge>
GameObject* CraneModel(::ItemType type, Transform* parent, Bridge bridge)
{
    GameObject* root = nullptr;
    Info* info = ItemModelParts::ModelRoot<Info>(root, type, parent);
    Transform* holder = ItemModelParts::TemplateHolder(root->name, parent);
    AddRoof(info, holder);
    AddGripper(info, holder);
    bridge(info, holder);
    info->blockPrefab = ItemModelRegistry::BuildItemModel(static_cast<int>(::ItemType::BLOQUE), holder);
    info->ApplyParameters();
    return root;
}

} // namespace

GameObject* BuildEdificioModel(Transform* parent)
{
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_Edificio>(root, ::ItemType::EDIFICIO, parent);
    AddRoof(info, ItemModelParts::TemplateHolder(root->name, parent));
    info->ApplyParameters();
    return root;
}

GameObject* BuildGruaBiapoyadaModel(Transform* parent)
{
    return CraneModel<Item_Info_Grua_Biapoyada>(::ItemType::GRUA_BI_APOYADA, parent, [](Item_Info_Grua_Biapoyada* info, Transform* holder) {
        info->gruaEsquina = BiapoyadaEsquina(holder);
        info->gruaTile = BiapoyadaTile(holder);
        info->gruaArmario = BiapoyadaArmario(holder);
    });
}

GameObject* BuildGruaMonovigaModel(Transform* parent)
{
    return CraneModel<Item_Info_Grua_Monoviga>(::ItemType::GRUA_MONOVIGA, parent, [](Item_Info_Grua_Monoviga* info, Transform* holder) {
        info->gruaEsquina = MonovigaEsquina(holder);
    });
}

GameObject* BuildGruaColgadaModel(Transform* parent)
{
    return CraneModel<Item_Info_Grua_Colgada>(::ItemType::GRUA_COLGADA, parent, [](Item_Info_Grua_Colgada* info, Transform* holder) {
        info->gruaEsquina = ColgadaEsquina(holder);
    });
}

void RegisterHallItemModels()
{
    ItemModelRegistry::Register(static_cast<int>(::ItemType::EDIFICIO), BuildEdificioModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::GRUA_BI_APOYADA), BuildGruaBiapoyadaModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::GRUA_MONOVIGA), BuildGruaMonovigaModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::GRUA_COLGADA), BuildGruaColgadaModel);
}
