#include "equipment/storage/StorageItemModels.h"

#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemModelRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/common/ItemModelParts.h"
#include "equipment/storage/Item_Info_Almacen_BloqueCorto.h"
#include "equipment/storage/Item_Info_Almacen_Rollos.h"
#include "equipment/storage/Item_Info_Bloque.h"
#include "equipment/storage/Item_Info_Rack.h"
#include "equipment/storage/Item_Info_RackMovil.h"
#include "equipment/storage/Item_Info_Rollos.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using MaterialPtr = std::shared_ptr<Material>;
MaterialPtr Paint(const std::string& name, Color color)
{
    return ItemModelParts::Paint(name, color);
}

// The stores' and stacks' shared materials. The block faces are shared by
// every stack, so that one layout's block length retiles them all.
struct Palette {
    std::vector<MaterialPtr> blockBodies{Paint("FoamBlockWhite", Color(0.96f, 0.95f, 0.90f)),
                                         Paint("FoamBlockYellow", Color(0.97f, 0.88f, 0.55f)),
                                         Paint("FoamBlockBlue", Color(0.62f, 0.76f, 0.92f))};
    std::vector<MaterialPtr> blockFaces{Paint("FoamFaceWhite", Color(0.90f, 0.89f, 0.84f)),
                                        Paint("FoamFaceYellow", Color(0.91f, 0.81f, 0.48f)),
                                        Paint("FoamFaceBlue", Color(0.55f, 0.69f, 0.86f))};
    std::vector<MaterialPtr> rolls{Paint("FoamRollGrey", Color(0.78f, 0.78f, 0.80f)),
                                   Paint("FoamRollPink", Color(0.93f, 0.70f, 0.74f)),
                                   Paint("FoamRollGreen", Color(0.66f, 0.84f, 0.62f))};
    MaterialPtr floor = Paint("StoreFloor", Color(0.35f, 0.36f, 0.38f));
    MaterialPtr forkliftBody = Paint("ForkliftBody", Color(0.95f, 0.62f, 0.08f));
    MaterialPtr forkliftSteel = Paint("ForkliftSteel", Color(0.22f, 0.22f, 0.24f));
    MaterialPtr ghost = Paint("CarriedBlock", ItemModelParts::kFoamColour);
    MaterialPtr rackFrame = Paint("RackFrame", Color(0.14f, 0.33f, 0.62f));
    MaterialPtr rackBeam = Paint("RackBeam", Color(0.93f, 0.47f, 0.10f));
    MaterialPtr metalFloor = Paint("MetalFloor", Color(0.55f, 0.57f, 0.60f));
    MaterialPtr cover = [] {
        MaterialPtr m = Paint("RackCover", Color(0.80f, 0.84f, 0.88f, 0.35f));
        m->SetTransparent(true);
        return m;
    }();
    MaterialPtr transparent = [] {
        MaterialPtr m = Paint("RackCoverTransparent", Color(0.80f, 0.84f, 0.88f, 0.12f));
        m->SetTransparent(true);
        return m;
    }();
};
const Palette& Colours()
{
    static const Palette palette;
    return palette;
}

template <class Info>
Info* ModelRoot(GameObject*& root, ::ItemType type, Transform* parent)
{
    const ItemCatalogueEntry& entry = ItemCatalogue::Get(static_cast<int>(type));
    root = GameObject::Create(entry.defaultName, parent);
    return ItemModelRegistry::AddRoot<Info>(root, entry);
}

// ---- one foam block: laid so that, turned as the template stands (its
// local y along the parent's z, its local z down), it is 2.4 m wide, 1.2 m
// high and 1 m long per unit of its y scale, its pivot at its bottom centre ----

const Quaternion kBlockTurn = Math::Euler(90.0f, 0.0f, 0.0f);
constexpr float kBlockWidth = 2.4f, kBlockHeight = 1.2f;

GameObject* FoamBlock(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder body;
    body.AddBox(Vector3(0.0f, 0.0f, -kBlockHeight * 0.5f), Vector3(kBlockWidth, 1.0f, kBlockHeight), c.blockBodies[0]);
    GameObject* block = ItemModelParts::MeshPart("bloque", holder, body);
    block->transform()->localRotation = kBlockTurn;
    // Child 0: the long side faces that show the block's cut, tiled along
    // its length.
    MeshBuilder faces;
    for (const float side : {-1.0f, 1.0f})
        faces.AddBox(Vector3(side * (kBlockWidth * 0.5f + 0.01f), 0.0f, -kBlockHeight * 0.5f),
            Vector3(0.02f, 1.0f, kBlockHeight - 0.04f), c.blockFaces[0]);
    ItemModelParts::MeshPart("Face", block->transform(), faces);
    return block;
}

// ---- one roll: a cylinder along its local y, 1.2 m across and 2 m long,
// with its own collision volume (the stack's root volume is disabled) ----

constexpr int kRollSides = 16;

GameObject* FoamRoll(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    b.AddCylinder(Vector3(0.0f), 1.2f, 2.0f, c.rolls[0], Quaternion(1.0f, 0.0f, 0.0f, 0.0f), kRollSides);
    GameObject* roll = ItemModelParts::MeshPart("rolloPrefab", holder, b);
    roll->AddComponent<BoxCollider>(Vector3(0.0f), Vector3(1.2f, 2.0f, 1.2f));
    return roll;
}

// ---- the forklift, laid in its own frame: forward is -y, up is +z (the
// store turns it (270, 90, 0), so that it stands upright facing +x) ----

constexpr float kForkRestHeight = 2.37f; // the fork's origin above the floor at rest
const Vector3 kCarriedBlockSize(2.4f, 2.0f, 1.2f); // across, along the tines, up

// A box of `size` in the forklift's frame, for a part placed in it with
// `rotation` and `scale` (the size divided back through both).
Vector3 SizeInPart(const Quaternion& rotation, const Vector3& scale, const Vector3& size)
{
    Vector3 local(0.0f);
    for (int i = 0; i < 3; ++i) {
        Vector3 axis(0.0f);
        axis[i] = 1.0f;
        const Vector3 turned = rotation * axis;
        int along = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(turned[k]) > std::fabs(turned[along]))
                along = k;
        local[i] = size[along] / std::fabs(scale[i]);
    }
    return local;
}

GameObject* Forklift(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder body;
    body.AddBox(Vector3(0.0f, 0.9f, 0.75f), Vector3(1.2f, 1.8f, 1.1f), c.forkliftBody);     // chassis
    body.AddBox(Vector3(0.0f, 1.2f, 1.9f), Vector3(1.1f, 1.0f, 0.08f), c.forkliftSteel);    // roof
    for (const float x : {-0.5f, 0.5f}) {
        body.AddBox(Vector3(x, 0.75f, 1.6f), Vector3(0.06f, 0.06f, 0.6f), c.forkliftSteel);  // roof posts
        body.AddBox(Vector3(x, -0.1f, 1.8f), Vector3(0.1f, 0.1f, 3.6f), c.forkliftSteel);   // mast
        for (const float y : {0.3f, 1.5f})
            body.AddCylinder(Vector3(x * 1.2f, y, 0.3f), 0.6f, 0.25f, c.forkliftSteel,
                Math::Euler(0.0f, 0.0f, 90.0f), 12);                                         // wheels
    }
    GameObject* forklift = ItemModelParts::MeshPart("carretillaPrefab", holder, body);
    // The store's only part a pointer reaches once its cells are filled (the
    // cells are child items of their own, the floor lies under them): a
    // click at the forklift picks the store.
    forklift->AddComponent<BoxCollider>(Vector3(0.0f, 0.6f, 1.0f), Vector3(1.4f, 2.4f, 2.0f));

    // Child 0: the fork carriage with its tines, which the mast lifts.
    MeshBuilder fork;
    const float tinesTop = Item_Info_Almacen_BloqueCorto::kCarriedBlockPosition.z - kCarriedBlockSize.z * 0.5f;
    fork.AddBox(Vector3(0.0f, -0.25f, tinesTop + 0.6f), Vector3(1.2f, 0.06f, 1.2f), c.forkliftSteel);
    for (const float x : {-0.4f, 0.4f})
        fork.AddBox(Vector3(x, -1.25f, tinesTop - 0.05f), Vector3(0.12f, 2.0f, 0.1f), c.forkliftSteel);
    GameObject* carriage = ItemModelParts::MeshPart("Pinza", forklift->transform(), fork);
    carriage->transform()->localPosition = Vector3(0.0f, 0.0f, kForkRestHeight);

    // Child 1: the print substitute, one closed solid of the forklift.
    MeshBuilder solid;
    solid.AddBox(Vector3(0.0f, 0.6f, 1.0f), Vector3(1.4f, 2.4f, 2.0f), c.forkliftBody);
    ItemModelParts::MeshPart("PrintSubstitute", forklift->transform(), solid)->SetActive(false);
    return forklift;
}

GameObject* CarriedBlock(Transform* holder)
{
    using S = Item_Info_Almacen_BloqueCorto;
    MeshBuilder b;
    b.AddBox(Vector3(0.0f), SizeInPart(Math::Euler(S::kCarriedBlockEuler), S::kCarriedBlockScale, kCarriedBlockSize),
        Colours().ghost);
    return ItemModelParts::MeshPart("ghostBlockPrefab", holder, b);
}

// ---- shelves: 3 m wide (x) at scale 1; the ground level 0.8 m high, an
// upper level a 0.15 m deck with its top at 0.05 and posts down to the level
// below ----

constexpr float kUpperDrop = RackModel::heightBetweenLevels;

// A cross frame `depth` deep along z: a post each side (`postDepth` deep,
// centred on `postZ`) and a beam across them at the level's top.
GameObject* RackFrame(Transform* holder, bool ground, const std::string& name, float depth, float postZ,
    float postWidth, float postDepth)
{
    const Palette& c = Colours();
    MeshBuilder b;
    const float bottom = ground ? 0.0f : -kUpperDrop;
    const float top = ground ? 0.8f : 0.05f;
    for (const float x : {-1.4f, 1.4f})
        b.AddBox(Vector3(x, (bottom + top) * 0.5f, postZ), Vector3(postWidth, top - bottom, postDepth), c.rackFrame);
    b.AddBox(Vector3(0.0f, top - 0.075f, 0.0f), Vector3(3.0f, 0.15f, depth), c.rackBeam);
    return ItemModelParts::MeshPart(name, holder, b);
}

// An end piece, 0.5 m deep, its posts on its outer side (-z).
GameObject* RackEnd(Transform* holder, bool ground, const std::string& name)
{
    return RackFrame(holder, ground, name, 0.5f, -0.15f, 0.2f, 0.2f);
}

// A tile of 1 m per unit of its y scale: laid with its length along its
// local y and turned as the block is, so that its local z points down.
GameObject* RackTile(Transform* holder, bool ground, const std::string& name)
{
    const Palette& c = Colours();
    MeshBuilder b;
    const float top = ground ? 0.8f : 0.05f;
    // Material 0: the side beams; material 1: the deck between them.
    for (const float x : {-1.45f, 1.45f})
        b.AddBox(Vector3(x, 0.0f, -(top - 0.075f)), Vector3(0.1f, 1.0f, 0.15f), c.rackBeam);
    b.AddBox(Vector3(0.0f, 0.0f, -(top - 0.03f)), Vector3(2.76f, 1.0f, 0.04f), c.metalFloor);
    GameObject* tile = ItemModelParts::MeshPart(name, holder, b);
    tile->transform()->localRotation = kBlockTurn;
    return tile;
}

// A 0.2 m joint between two block places, with its pair of posts.
GameObject* RackJoint(Transform* holder, bool ground, const std::string& name)
{
    return RackFrame(holder, ground, name, 0.2f, 0.0f, 0.15f, 0.2f);
}

void AddShelves(RackModel* rack, Transform* holder)
{
    const Palette& c = Colours();
    rack->baseEsquina = RackEnd(holder, true, "baseEsquina");
    rack->baseTile = RackTile(holder, true, "baseTile");
    rack->baseInterseccion = RackJoint(holder, true, "baseInterseccion");
    rack->alturaEsquina = RackEnd(holder, false, "alturaEsquina");
    rack->alturaTile = RackTile(holder, false, "alturaTile");
    rack->alturaInterseccion = RackJoint(holder, false, "alturaInterseccion");
    rack->block = FoamBlock(holder);
    rack->fixedBlockMaterials = c.blockBodies;
    rack->scalableBlockMaterials = c.blockFaces;
}

// The mobile rack's cover: a box filling [-0.5, 0.5]^2 x [0, 1] in its own
// frame, turned so that its local z is up and its local y along the rows,
// with its own collision volume.
GameObject* RackCover(Transform* holder)
{
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, 0.0f, 0.5f), Vector3(1.0f), Colours().cover);
    GameObject* cover = ItemModelParts::MeshPart("cubierta", holder, b);
    cover->transform()->localRotation = Math::Euler(270.0f, 0.0f, 0.0f);
    cover->AddComponent<BoxCollider>(Vector3(0.0f, 0.0f, 0.5f), Vector3(1.0f));
    return cover;
}

// A wheel set: a beam across the row pair with a wheel at each end rolling
// along x on the rails.
GameObject* WheelSet(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, 0.5f, 0.0f), Vector3(6.3f, 0.1f, 0.2f), c.forkliftSteel);
    for (const float x : {-2.8f, 2.8f})
        b.AddCylinder(Vector3(x, 0.3f, 0.0f), 0.4f, 0.12f, c.forkliftSteel, Math::Euler(90.0f, 0.0f, 0.0f), 12);
    return ItemModelParts::MeshPart("ruedas", holder, b);
}

} // namespace

GameObject* BuildRackModel(Transform* parent)
{
    GameObject* root = nullptr;
    auto* info = ModelRoot<Item_Info_Rack>(root, ::ItemType::RACK, parent);
    AddShelves(info, ItemModelParts::TemplateHolder(root->name, parent));
    info->ApplyParameters();
    return root;
}

GameObject* BuildRackMovilModel(Transform* parent)
{
    const Palette& c = Colours();
    GameObject* root = nullptr;
    auto* info = ModelRoot<Item_Info_RackMovil>(root, ::ItemType::RACK_MOVIL, parent);
    Transform* holder = ItemModelParts::TemplateHolder(root->name, parent);
    AddShelves(info, holder);
    info->cubierta = RackCover(holder);
    info->ruedas = WheelSet(holder);
    info->metalFloorMaterial = c.metalFloor;
    info->transparentMaterial = c.transparent;
    info->ApplyParameters();
    return root;
}

GameObject* BuildBloqueModel(Transform* parent)
{
    const Palette& c = Colours();
    GameObject* root = nullptr;
    auto* info = ModelRoot<Item_Info_Bloque>(root, ::ItemType::BLOQUE, parent);
    info->bloque = FoamBlock(ItemModelParts::TemplateHolder(root->name, parent));
    info->fixedBlockMaterials = c.blockBodies;
    info->scalableBlockMaterials = c.blockFaces;
    info->ApplyParameters();
    return root;
}

GameObject* BuildRollosModel(Transform* parent)
{
    GameObject* root = nullptr;
    auto* info = ModelRoot<Item_Info_Rollos>(root, ::ItemType::ROLLOS, parent);
    info->rolloPrefab = FoamRoll(ItemModelParts::TemplateHolder(root->name, parent));
    info->rollosMaterials = Colours().rolls;
    info->ApplyParameters();
    return root;
}

GameObject* BuildAlmacenBloqueCortoModel(Transform* parent)
{
    GameObject* root = nullptr;
    auto* info = ModelRoot<Item_Info_Almacen_BloqueCorto>(root, ::ItemType::ALMACEN_BLOQUE_CORTO, parent);
    Transform* holder = ItemModelParts::TemplateHolder(root->name, parent);
    info->blockPrefab = BuildBloqueModel(holder);
    info->shadowFloor = Colours().floor;
    info->carretillaPrefab = Forklift(holder);
    info->ghostBlockPrefab = CarriedBlock(holder);
    info->ApplyParameters();
    return root;
}

GameObject* BuildAlmacenRollosModel(Transform* parent)
{
    GameObject* root = nullptr;
    auto* info = ModelRoot<Item_Info_Almacen_Rollos>(root, ::ItemType::ALMACEN_ROLLOS, parent);
    info->rollosPrefab = BuildRollosModel(ItemModelParts::TemplateHolder(root->name, parent));
    info->shadowFloor = Colours().floor;
    info->ApplyParameters();
    return root;
}

void RegisterStorageItemModels()
{
    ItemModelRegistry::Register(static_cast<int>(::ItemType::BLOQUE), BuildBloqueModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::ROLLOS), BuildRollosModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::ALMACEN_BLOQUE_CORTO), BuildAlmacenBloqueCortoModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::ALMACEN_ROLLOS), BuildAlmacenRollosModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::RACK), BuildRackModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::RACK_MOVIL), BuildRackMovilModel);
}
