#include "equipment/carriers/CarrierItemModels.h"

#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemModelRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/carriers/Item_Info_Cart.h"
#include "equipment/carriers/Item_Info_Mesa_Elevadora.h"
#include "equipment/carriers/Item_Info_Rampa.h"
#include "equipment/carriers/Item_Info_Shuttle.h"
#include "equipment/common/ItemModelParts.h"

#include <memory>
#include <string>

namespace {

using MaterialPtr = std::shared_ptr<Material>;

MaterialPtr Paint(const char* name, Color color)
{
    return ItemModelParts::Paint(name, color, color.a < 1.0f);
}

// The carriers' shared materials.
struct Palette {
    MaterialPtr frame = Paint("CarrierFrame", Color(0.85f, 0.62f, 0.12f));
    MaterialPtr deck = Paint("CarrierDeck", Color(0.55f, 0.57f, 0.60f));
    MaterialPtr wheel = Paint("CarrierWheel", Color(0.18f, 0.18f, 0.20f));
    MaterialPtr drive = Paint("CarrierDrive", ItemModelParts::kFrameColour);
    MaterialPtr cover = Paint("CarrierCover", Color(0.80f, 0.82f, 0.85f));
    MaterialPtr coverSeen = Paint("CarrierCoverTransparent", Color(0.80f, 0.82f, 0.85f, 0.3f));
    MaterialPtr ghost = Paint("GhostBlock", Color(0.97f, 0.90f, 0.62f, 0.6f));
};
const Palette& Colours()
{
    static const Palette palette;
    return palette;
}

// A wheel rolling along x: its axis along z.
const Quaternion kAlongZ = Math::Euler(90.0f, 0.0f, 0.0f);
// The frame of a template whose own z axis points up and whose y axis runs
// along the item's -z.
const Quaternion kZUp = Math::Euler(-90.0f, 0.0f, 0.0f);
constexpr int kWheelSides = 12;
// Wheels stand on the rails' tops.
constexpr float kWheelDiameter = 0.3f;
constexpr float kWheelCentre = 0.1f + kWheelDiameter * 0.5f;

// ---- the cart: deck pieces 3 m wide (x), their tops at 0.8 m ----

// Side beams and the deck plate of a piece `depth` long centred on `z`.
// Boxes of one piece keep clear of each other's edges, so that each prints
// as a closed solid of its own.
void AddDeck(MeshBuilder& b, float depth, float z)
{
    const Palette& c = Colours();
    b.AddBox(Vector3(0.0f, 0.75f, z), Vector3(3.0f, 0.1f, depth), c.deck);
    for (const float side : {-1.0f, 1.0f})
        b.AddBox(Vector3(side * 1.38f, 0.545f, z), Vector3(0.2f, 0.29f, depth), c.frame);
}

// The end piece: half a metre deep, its outer side at -z, with a bumper.
GameObject* CartEnd(Transform* holder)
{
    MeshBuilder b;
    AddDeck(b, 0.5f, 0.0f);
    b.AddBox(Vector3(0.0f, 0.55f, -0.2f), Vector3(2.6f, 0.3f, 0.1f), Colours().frame);
    b.AddBox(Vector3(0.9f, 0.55f, 0.05f), Vector3(0.5f, 0.26f, 0.3f), Colours().drive);
    return ItemModelParts::MeshPart("cartEsquina", holder, b);
}

GameObject* CartTile(Transform* holder)
{
    MeshBuilder b;
    AddDeck(b, 1.0f, 0.0f);
    b.AddBox(Vector3(0.0f, 0.55f, 0.0f), Vector3(2.6f, 0.2f, 0.12f), Colours().frame);
    return ItemModelParts::MeshPart("cartTile", holder, b);
}

// Two wheels on one rail, under the deck's sides, and their bogie.
GameObject* CartWheels(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    for (const float x : {-1.1f, 1.1f})
        b.AddCylinder(Vector3(x, kWheelCentre, 0.0f), kWheelDiameter, 0.12f, c.wheel, kAlongZ, kWheelSides);
    b.AddBox(Vector3(0.0f, 0.325f, 0.0f), Vector3(2.7f, 0.1f, 0.3f), c.frame);
    return ItemModelParts::MeshPart("cartWheels", holder, b);
}

// A cover in its own frame: x across the deck, y along it (one metre,
// stretched to the deck's length by the kind), z up; a tunnel over the
// block from the deck's top (z 0.84) to a roof 0.08 thick ending at `top`.
GameObject* Cubierta(Transform* holder, float top)
{
    const Palette& c = Colours();
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, 0.0f, top - 0.04f), Vector3(3.0f, 1.0f, 0.08f), c.cover);
    const float wall = top - 0.09f - 0.84f;
    for (const float side : {-1.0f, 1.0f})
        b.AddBox(Vector3(side * 1.46f, 0.0f, 0.84f + wall * 0.5f), Vector3(0.06f, 1.0f, wall), c.cover);
    GameObject* cover = ItemModelParts::MeshPart("cubierta", holder, b);
    cover->transform()->localRotation = kZUp;
    return cover;
}

// A template that the item is picked by: a box collision volume of `size`
// standing on the template's origin.
GameObject* Pickable(GameObject* part, const Vector3& size)
{
    auto* box = part->AddComponent<BoxCollider>();
    box->center = Vector3(0.0f, size.y * 0.5f, 0.0f);
    box->size = size;
    return part;
}

// ---- the lift table: the deck as the cart's, with a hand rail, between
// tower stacks whose posts stand 2.6 m either side of its axis ----

// The deck's end pieces carry a volume of their own; its tiles none, since
// the cover's volume spans the whole deck (one volume instead of one a
// metre: every volume that travels is read again at each frame).
GameObject* MesaPiece(Transform* holder, const char* name, float depth, bool end)
{
    MeshBuilder b;
    AddDeck(b, depth, 0.0f);
    if (!end)
        return ItemModelParts::MeshPart(name, holder, b);
    b.AddBox(Vector3(0.0f, 0.55f, -0.2f), Vector3(2.6f, 0.3f, 0.1f), Colours().frame);
    return Pickable(ItemModelParts::MeshPart(name, holder, b), Vector3(3.0f, 0.8f, depth));
}

// The lift table's cover, with a volume from the deck's floor to its roof
// in the cover's frame (z up), stretched along the deck with it.
GameObject* PickableCubierta(Transform* holder, float top)
{
    GameObject* cover = Cubierta(holder, top);
    auto* box = cover->AddComponent<BoxCollider>();
    box->center = Vector3(0.0f, 0.0f, top * 0.5f);
    box->size = Vector3(3.0f, 1.0f, top);
    return cover;
}

GameObject* Barandilla(Transform* holder, const char* name, float depth, bool end)
{
    const Palette& c = Colours();
    MeshBuilder b;
    for (const float side : {-1.0f, 1.0f}) {
        b.AddBox(Vector3(side * 1.35f, 1.0f, 0.0f), Vector3(0.05f, 0.4f, 0.05f), c.drive);
        b.AddBox(Vector3(side * 1.35f, 1.23f, 0.0f), Vector3(0.06f, 0.04f, depth), c.drive);
    }
    if (end)
        b.AddBox(Vector3(0.0f, 1.23f, -0.2f), Vector3(2.6f, 0.04f, 0.06f), c.drive);
    return ItemModelParts::MeshPart(name, holder, b);
}

constexpr float kTowerPost = 2.6f;

// Two posts of `tall` metres, one each side, and a cross brace.
GameObject* TowerPiece(Transform* holder, const char* name, float tall)
{
    const Palette& c = Colours();
    MeshBuilder b;
    for (const float side : {-1.0f, 1.0f}) {
        b.AddBox(Vector3(side * kTowerPost, tall * 0.5f, 0.0f), Vector3(0.3f, tall, 0.3f), c.frame);
        b.AddBox(Vector3(side * (kTowerPost - 0.25f), tall * 0.5f, 0.0f), Vector3(0.08f, tall * 0.8f, 0.5f), c.deck);
    }
    return Pickable(ItemModelParts::MeshPart(name, holder, b), Vector3(5.8f, tall, 0.6f));
}

GameObject* TowerTop(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    for (const float side : {-1.0f, 1.0f})
        b.AddBox(Vector3(side * kTowerPost, 0.15f, 0.0f), Vector3(0.45f, 0.3f, 0.45f), c.drive);
    return ItemModelParts::MeshPart("torreTope", holder, b);
}

// The ramp's pivot: a low frame under the deck's first end with the two
// bearings the deck turns in.
GameObject* BaseSinTorre(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, 0.1f, 0.0f), Vector3(5.8f, 0.2f, 0.6f), c.frame);
    for (const float side : {-1.0f, 1.0f})
        b.AddBox(Vector3(side * 1.7f, 0.45f, 0.0f), Vector3(0.3f, 0.5f, 0.5f), c.drive);
    return Pickable(ItemModelParts::MeshPart("baseSinTorre", holder, b), Vector3(5.8f, 0.7f, 0.6f));
}

GameObject* Viga(Transform* holder)
{
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, 0.3f, 0.0f), Vector3(5.0f, 0.2f, 0.2f), Colours().frame);
    return ItemModelParts::MeshPart("vigaEntreTorres", holder, b);
}

// ---- the shuttle: a 3 m square vehicle 0.8 m high, in a frame whose z
// axis points up ----

GameObject* ShuttleVehicle(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, 0.0f, 0.55f), Vector3(3.0f, 3.0f, 0.5f), c.frame);
    b.AddBox(Vector3(0.0f, 0.0f, 0.785f), Vector3(2.8f, 2.8f, 0.03f), c.deck);
    b.AddBox(Vector3(1.2f, 1.2f, 0.25f), Vector3(0.5f, 0.4f, 0.3f), c.drive);
    // Its wheels run on the rails at z = -0.8 and 0.8 of the item, which
    // are y = 0.8 and -0.8 here; their axes along y.
    for (const float x : {-1.1f, 1.1f})
        for (const float y : {-0.8f, 0.8f})
            b.AddCylinder(Vector3(x, y, kWheelCentre), kWheelDiameter, 0.12f, c.wheel, Quaternion(1.0f, 0.0f, 0.0f, 0.0f),
                          kWheelSides);
    GameObject* vehicle = ItemModelParts::MeshPart("shuttlePrefab", holder, b);
    vehicle->transform()->localRotation = kZUp;
    return vehicle;
}

// The templates and materials the lift table and the ramp share.
void GiveLevelCarrierParts(LevelCarrier& info, Transform* holder)
{
    info.mesaEsquina = MesaPiece(holder, "mesaEsquina", 0.5f, true);
    info.mesaTile = MesaPiece(holder, "mesaTile", 1.0f, false);
    info.barandillaEsquina = Barandilla(holder, "barandillaEsquina", 0.5f, true);
    info.barandillaTile = Barandilla(holder, "barandillaTile", 1.0f, false);
    info.torreBase = TowerPiece(holder, "torreBase", LevelCarrier::kTowerBaseHeight + LevelCarrier::kLevelHeight);
    info.torreModulo = TowerPiece(holder, "torreModulo", LevelCarrier::kLevelHeight);
    info.torreTope = TowerTop(holder);
    info.cubierta = PickableCubierta(holder, 2.64f);
    info.ghostMaterial = Colours().ghost;
    info.transparentMaterial = Colours().coverSeen;
}

} // namespace

GameObject* BuildCartModel(Transform* parent)
{
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_Cart>(root, ::ItemType::CART, parent);
    Transform* holder = ItemModelParts::TemplateHolder(root->name, parent);
    info->cartEsquina = CartEnd(holder);
    info->cartTile = CartTile(holder);
    info->cartWheels = CartWheels(holder);
    info->cubierta = Cubierta(holder, 2.5f);
    info->ghostMaterial = Colours().ghost;
    info->transparentMaterial = Colours().coverSeen;
    info->ApplyParameters();
    return root;
}

GameObject* BuildShuttleModel(Transform* parent)
{
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_Shuttle>(root, ::ItemType::SHUTTLE, parent);
    info->shuttlePrefab = ShuttleVehicle(ItemModelParts::TemplateHolder(root->name, parent));
    info->ghostMaterial = Colours().ghost;
    info->ApplyParameters();
    return root;
}

GameObject* BuildMesaElevadoraModel(Transform* parent)
{
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_Mesa_Elevadora>(root, ::ItemType::MESA_ELEVADORA, parent);
    Transform* holder = ItemModelParts::TemplateHolder(root->name, parent);
    GiveLevelCarrierParts(*info, holder);
    info->vigaEntreTorres = Viga(holder);
    info->ApplyParameters();
    return root;
}

GameObject* BuildRampaModel(Transform* parent)
{
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_Rampa>(root, ::ItemType::RAMPA, parent);
    Transform* holder = ItemModelParts::TemplateHolder(root->name, parent);
    GiveLevelCarrierParts(*info, holder);
    info->baseSinTorre = BaseSinTorre(holder);
    info->ApplyParameters();
    return root;
}

void RegisterCarrierItemModels()
{
    ItemModelRegistry::Register(static_cast<int>(::ItemType::MESA_ELEVADORA), BuildMesaElevadoraModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::RAMPA), BuildRampaModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::CART), BuildCartModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::SHUTTLE), BuildShuttleModel);
}
