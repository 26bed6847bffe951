#include "equipment/conveyors/ConveyorItemModels.h"

#include "editor/items/ItemModelRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/ItemModelParts.h"
#include "equipment/conveyors/Item_Info_CVColchones.h"
#include "equipment/conveyors/Item_Info_RollerConveyor.h"
#include "equipment/conveyors/Item_Info_Transportador.h"
#include "equipment/conveyors/Item_Info_TransportadorSalida.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

using MaterialPtr = std::shared_ptr<Material>;

// The conveyors' shared materials.
struct Palette : ItemModelParts::PlantPaints {
    Palette() : PlantPaints(ItemModelParts::Plant()) {}
    MaterialPtr chain = ItemModelParts::Paint("ConveyorChain", Color(0.30f, 0.30f, 0.32f));
    MaterialPtr mattress = ItemModelParts::Paint("Mattress", Color(0.95f, 0.95f, 0.92f));
    MaterialPtr mattressBand = ItemModelParts::Paint("MattressBand", Color(0.35f, 0.55f, 0.80f));
};
const Palette& Colours()
{
    static const Palette palette;
    return palette;
}

const Quaternion& kNoTurn = ItemModelParts::kNoTurn;
// A roller or drum lying across the conveyor, along x.
const Quaternion& kAcross = ItemModelParts::kAcross;
// A shaft along the conveyor, along z.
const Quaternion kAlong = Math::Euler(90.0f, 0.0f, 0.0f);

// ---- tile conveyors: pieces 3 m wide (x), 0.8 m high, pivots centred on
// the floor; every top ends at y = 0.8 ----

enum class Top { CHAIN, ROLLERS, BELT };

// Sides of the rollers and of the drums: enough to read as round from the
// usual distance, few enough for layouts of thousands of conveyors.
constexpr int kRollerSides = 8;
constexpr int kDrumSides = 12;

// Side beams and legs of a piece `depth` long, `halfWidth` from the axis to
// the outer face of a beam.
void AddFrame(MeshBuilder& b, float halfWidth, float depth, float legZ)
{
    const Palette& c = Colours();
    for (const float side : {-1.0f, 1.0f}) {
        b.AddBox(Vector3(side * (halfWidth - 0.06f), 0.62f, 0.0f), Vector3(0.12f, 0.2f, depth), c.frame);
        b.AddBox(Vector3(side * (halfWidth - 0.07f), 0.26f, legZ), Vector3(0.09f, 0.52f, 0.1f), c.frame);
    }
}

// What carries the load over `depth` metres of a 3 m wide piece, centred
// on `z`.
void AddTop(MeshBuilder& b, Top top, float depth, float z)
{
    const Palette& c = Colours();
    switch (top) {
    case Top::CHAIN:
        // Three chain strands.
        for (const float x : {-0.9f, 0.0f, 0.9f})
            b.AddBox(Vector3(x, 0.76f, z), Vector3(0.14f, 0.08f, depth), c.chain);
        break;
    case Top::ROLLERS: {
        // A roller every 0.25 m.
        const int rollers = static_cast<int>(depth / 0.25f + 0.5f);
        for (int i = 0; i < rollers; ++i) {
            const float at = z - depth * 0.5f + 0.125f + 0.25f * static_cast<float>(i);
            b.AddCylinder(Vector3(0.0f, 0.75f, at), 0.1f, 2.74f, c.steel, kAcross, kRollerSides);
        }
        break;
    }
    case Top::BELT:
        b.AddBox(Vector3(0.0f, 0.77f, z), Vector3(2.7f, 0.06f, depth), c.belt);
        break;
    }
}

// The end piece: half a metre deep, its outer side at -z, with the drum or
// sprocket shaft the load turns over at the outer side and the drive
// beside it.
GameObject* EndPiece(Transform* holder, Top top)
{
    const Palette& c = Colours();
    MeshBuilder b;
    AddFrame(b, 1.5f, 0.5f, 0.12f);
    AddTop(b, top, 0.25f, 0.125f);
    b.AddCylinder(Vector3(0.0f, 0.7f, -0.13f), 0.2f, 2.74f, c.steel, kAcross, kDrumSides);
    b.AddBox(Vector3(1.05f, 0.4f, -0.1f), Vector3(0.36f, 0.26f, 0.3f), c.drive);
    return ItemModelParts::MeshPart("baseEsquina", holder, b);
}

// The 1 m tile of the block and roller conveyors.
GameObject* Tile(Transform* holder, Top top)
{
    MeshBuilder b;
    AddFrame(b, 1.5f, 1.0f, 0.0f);
    AddTop(b, top, 1.0f, 0.0f);
    return ItemModelParts::MeshPart("baseTile", holder, b);
}

// The mattress conveyor's tile: laid out 1 / 1.2 as wide and 1 / 1.43 as
// deep, so that the kind's tile scale (1.2, 1, 1.43) makes it a 2.5 m by 1 m
// belt section that meets its neighbours and the end pieces.
GameObject* BeltTile(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    const float depth = 1.0f / 1.43f;
    for (const float side : {-1.0f, 1.0f}) {
        b.AddBox(Vector3(side * 1.0f, 0.62f, 0.0f), Vector3(0.08f, 0.2f, depth), c.frame);
        b.AddBox(Vector3(side * 0.99f, 0.26f, 0.0f), Vector3(0.06f, 0.52f, 0.07f), c.frame);
    }
    b.AddBox(Vector3(0.0f, 0.77f, 0.0f), Vector3(1.9f, 0.06f, depth), c.belt);
    return ItemModelParts::MeshPart("baseTile", holder, b);
}

// A mattress 1.5 m by 2 m and 0.25 m thick, lying on its pivot.
GameObject* Mattress(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, 0.125f, 0.0f), Vector3(1.5f, 0.13f, 2.0f), c.mattressBand);
    b.AddBox(Vector3(0.0f, 0.125f, 0.0f), Vector3(1.46f, 0.25f, 1.96f), c.mattress);
    return ItemModelParts::MeshPart("matressPrefab", holder, b);
}

// A tile conveyor's model: its root, its templates beside it (set by
// `templates`), and its pieces built at the catalogue length.
template <class Info, class Templates>
GameObject* TileConveyorModel(::ItemType type, Transform* parent, Templates templates)
{
    GameObject* root = nullptr;
    Info* info = ItemModelParts::ModelRoot<Info>(root, type, parent);
    templates(info, ItemModelParts::TemplateHolder(root->name, parent));
    info->ApplyParameters();
    return root;
}

// ---- the exit conveyor (its pose at rest; the catalogue's box is its
// footprint: the platform on the -x side, the slide on the +x side) ----

// The platform's hinge runs along z under the middle of the deck.
const Vector3 kHinge(-1.5f, 0.35f, 0.0f);
const float kDeckTop = 0.85f; // above the hinge
const float kDeckLength = 10.0f;
// The platform's frame: its local y axis is the hinge line pointing to -z
// and its local x axis points down, so that a positive turn about local y
// lowers the +x side of the deck towards the slide.
Quaternion PlatformFrame()
{
    return glm::quat_cast(glm::mat3(Vector3(0.0f, -1.0f, 0.0f), Vector3(0.0f, 0.0f, -1.0f), Vector3(1.0f, 0.0f, 0.0f)));
}

// A box given upright (in the root's axes, relative to `origin`) into a
// mesh whose object stands turned by `frame` at `origin`.
void AddUprightBox(MeshBuilder& b, const Quaternion& frame, const Vector3& center, const Vector3& size,
    const MaterialPtr& material)
{
    const Quaternion back = glm::inverse(frame);
    b.AddBox(back * center, size, material, back);
}

} // namespace

GameObject* BuildTransportadorModel(Transform* parent)
{
    return TileConveyorModel<Item_Info_Transportador>(::ItemType::TRANSPORTADOR, parent, [](Item_Info_Transportador* info, Transform* holder) {
        info->baseEsquina = EndPiece(holder, Top::CHAIN);
        info->baseTile = Tile(holder, Top::CHAIN);
    });
}

GameObject* BuildRollerConveyorModel(Transform* parent)
{
    return TileConveyorModel<Item_Info_RollerConveyor>(::ItemType::ROLLER_CONVEYOR, parent, [](Item_Info_RollerConveyor* info, Transform* holder) {
        info->baseEsquina = EndPiece(holder, Top::ROLLERS);
        info->baseTile = Tile(holder, Top::ROLLERS);
    });
}

GameObject* BuildCVColchonesModel(Transform* parent)
{
    return TileConveyorModel<Item_Info_CVColchones>(::ItemType::CV_COLCHONES, parent, [](Item_Info_CVColchones* info, Transform* holder) {
        info->baseEsquina = EndPiece(holder, Top::BELT);
        info->baseTile = BeltTile(holder);
        info->matressPrefab = Mattress(holder);
    });
}

GameObject* BuildTransportadorSalidaModel(Transform* parent)
{
    const Palette& c = Colours();
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_TransportadorSalida>(root, ::ItemType::TRANSPORTADOR_SALIDA_ESPUMACION, parent);
    const Quaternion frame = PlatformFrame();

    // Child 0: the hinge frame; its child 0 is the platform.
    GameObject* hinge = GameObject::Create("PlatformFrame", root->transform());
    hinge->transform()->localPosition = kHinge;
    hinge->transform()->localRotation = frame;
    MeshBuilder deck;
    AddUprightBox(deck, frame, Vector3(0.0f, kDeckTop - 0.075f, 0.0f), Vector3(2.6f, 0.15f, kDeckLength), c.steel);
    AddUprightBox(deck, frame, Vector3(0.0f, 0.38f, 0.0f), Vector3(0.3f, 0.6f, kDeckLength - 0.2f), c.frame);
    for (const float z : {-3.0f, 3.0f})
        AddUprightBox(deck, frame, Vector3(0.0f, kDeckTop - 0.2f, z), Vector3(2.5f, 0.1f, 0.12f), c.frame);
    ItemModelParts::MeshPart("Platform", hinge->transform(), deck);

    // Child 1: the print substitute, one closed solid of the platform and
    // its stand, hidden in normal use.
    MeshBuilder solid;
    solid.AddBox(Vector3(kHinge.x, (kHinge.y + kDeckTop) * 0.5f, 0.0f), Vector3(2.6f, kHinge.y + kDeckTop, kDeckLength), c.steel);
    ItemModelParts::MeshPart("PrintSubstitute", root->transform(), solid)->SetActive(false);

    // The stand with the hinge shaft, and the slide.
    MeshBuilder stand;
    for (const float side : {-1.0f, 1.0f})
        stand.AddBox(Vector3(kHinge.x + side * 1.1f, 0.075f, 0.0f), Vector3(0.14f, 0.15f, kDeckLength), c.frame);
    for (const float z : {-4.0f, 0.0f, 4.0f}) {
        stand.AddBox(Vector3(kHinge.x, 0.16f, z), Vector3(0.24f, 0.32f, 0.24f), c.frame);
        stand.AddBox(Vector3(kHinge.x, 0.075f, z), Vector3(2.06f, 0.1f, 0.2f), c.frame);
    }
    stand.AddCylinder(kHinge, 0.12f, kDeckLength - 0.4f, c.drive, kAlong, kDrumSides);
    ItemModelParts::MeshPart("Stand", root->transform(), stand);

    MeshBuilder slide;
    // Its slope follows the block's slide velocity.
    const float slope = std::atan2(-Item_Info_TransportadorSalida::kSlideVelocity.y,
                                   Item_Info_TransportadorSalida::kSlideVelocity.x) * Math::Rad2Deg;
    const float run = 2.9f, fall = run * std::tan(slope * Math::Deg2Rad);
    slide.AddBox(Vector3(-0.15f + run * 0.5f, 0.8f - fall * 0.5f, 0.0f), Vector3(run / std::cos(slope * Math::Deg2Rad), 0.06f, kDeckLength),
        c.steel, Math::AngleAxis(slope, Vector3(0.0f, 0.0f, -1.0f)));
    for (const float z : {-4.5f, 4.5f}) {
        slide.AddBox(Vector3(0.0f, 0.4f, z), Vector3(0.1f, 0.8f, 0.1f), c.frame);
        slide.AddBox(Vector3(1.4f, 0.2f, z), Vector3(0.1f, 0.4f, 0.1f), c.frame);
    }
    ItemModelParts::MeshPart("Slide", root->transform(), slide);

    // The block template, laid out so that where the kind puts it on the
    // resting platform it lies flat along the conveyor, its bottom on the
    // deck.
    Transform* holder = ItemModelParts::TemplateHolder(root->name, parent);
    const Quaternion onPlatform = frame * Math::Euler(Item_Info_TransportadorSalida::kBlockLocalEuler);
    const float halfHeight = -Item_Info_TransportadorSalida::kBlockLocalPosition.x - kDeckTop;
    MeshBuilder blockMesh;
    AddUprightBox(blockMesh, onPlatform, Vector3(0.0f), Vector3(2.2f, halfHeight * 2.0f, 6.0f), c.foam);
    info->blockGhostEnd = ItemModelParts::MeshPart("blockGhostEnd", holder, blockMesh);
    info->ApplyParameters();
    return root;
}

void RegisterConveyorItemModels()
{
    ItemModelRegistry::Register(static_cast<int>(::ItemType::TRANSPORTADOR), BuildTransportadorModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::ROLLER_CONVEYOR), BuildRollerConveyorModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::CV_COLCHONES), BuildCVColchonesModel);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::TRANSPORTADOR_SALIDA_ESPUMACION), BuildTransportadorSalidaModel);
}
