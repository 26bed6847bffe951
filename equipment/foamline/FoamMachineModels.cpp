#include "equipment/foamline/FoamMachineModels.h"

#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/ItemModelParts.h"
#include "equipment/foamline/Item_Info_Espumadora.h"
#include "equipment/foamline/Item_Info_FoamCrusher.h"
#include "equipment/foamline/Item_Info_Slitter.h"
#include "equipment/foamline/Item_Info_Tanque.h"

#include <memory>
#include <string>

namespace {

using MaterialPtr = std::shared_ptr<Material>;

struct Palette : ItemModelParts::PlantPaints {
    Palette() : PlantPaints(ItemModelParts::Plant()) {}
    MaterialPtr machine = ItemModelParts::Paint("FoamingMachine", Color(0.82f, 0.84f, 0.86f));
    MaterialPtr panel = ItemModelParts::Paint("FoamLinePanel", Color(0.25f, 0.45f, 0.30f));
    MaterialPtr tank = ItemModelParts::Paint("Tank", Color(0.88f, 0.89f, 0.90f));
};
const Palette& Colours()
{
    static const Palette palette;
    return palette;
}

const Quaternion& kNoTurn = ItemModelParts::kNoTurn;
const Quaternion& kAcross = ItemModelParts::kAcross;

// A box given upright (in the root's axes) into a mesh whose object stands
// turned by `frame`.
void AddUprightBox(MeshBuilder& b, const Quaternion& frame, const Vector3& center, const Vector3& size,
    const MaterialPtr& material)
{
    const Quaternion back = glm::inverse(frame);
    b.AddBox(back * center, size, material, back);
}

// A conveyor piece 3 m wide and 0.8 m high, `depth` long, its pivot
// centred on the floor. An end piece (depth 0.5) has the drum at its outer
// side (-z) and the drive on its +x side, so that a mirrored copy carries
// it on the other side.
GameObject* ConveyorPiece(const std::string& name, Transform* holder, float depth, bool end)
{
    const Palette& c = Colours();
    MeshBuilder b;
    for (const float side : {-1.0f, 1.0f}) {
        b.AddBox(Vector3(side * 1.44f, 0.62f, 0.0f), Vector3(0.12f, 0.2f, depth - 0.02f), c.frame);
        b.AddBox(Vector3(side * 1.43f, 0.26f, 0.0f), Vector3(0.09f, 0.52f, 0.1f), c.frame);
    }
    b.AddBox(Vector3(0.0f, 0.77f, end ? 0.12f : 0.0f), Vector3(2.7f, 0.06f, end ? depth * 0.5f : depth - 0.01f), c.belt);
    if (end) {
        b.AddCylinder(Vector3(0.0f, 0.7f, -0.13f), 0.2f, 2.74f, c.steel, kAcross, 12);
        b.AddBox(Vector3(1.05f, 0.4f, -0.1f), Vector3(0.36f, 0.26f, 0.3f), c.drive);
    }
    return ItemModelParts::MeshPart(name, holder, b);
}

// A foam block `length` long along local -x from its pivot, 2.2 m across
// (local y) and 1.2 m high (local z), as the foaming machine lays it.
GameObject* FoamBlock(const std::string& name, Transform* holder, float length)
{
    MeshBuilder b;
    b.AddBox(Vector3(-length * 0.5f, 0.0f, 0.6f), Vector3(length, 2.2f, 1.2f), Colours().foam);
    return ItemModelParts::MeshPart(name, holder, b);
}

GameObject* PrintSubstitute(const std::string& name, Transform* parent, const Vector3& center, const Vector3& size)
{
    MeshBuilder b;
    b.AddBox(center, size, Colours().steel);
    GameObject* p = ItemModelParts::MeshPart(name, parent, b);
    p->SetActive(false);
    return p;
}

// The machine base: 25 m from its pivot at the near end toward +z; its
// children 0 and 1 are print substitutes of the body and the mixing head.
GameObject* EspumadoraBase(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, 1.6f, 12.5f), Vector3(3.0f, 3.2f, 24.9f), c.machine);
    for (int i = 0; i < 5; ++i)
        b.AddBox(Vector3(1.52f, 1.4f, 2.5f + 5.0f * static_cast<float>(i)), Vector3(0.06f, 1.6f, 3.0f), c.panel);
    b.AddBox(Vector3(0.0f, 4.0f, 21.0f), Vector3(2.0f, 1.7f, 3.5f), c.machine);
    b.AddCylinder(Vector3(0.0f, 4.6f, 17.5f), 0.3f, 6.0f, c.steel, Math::Euler(90.0f, 0.0f, 0.0f), 8);
    GameObject* base = ItemModelParts::MeshPart("espumadoraBase", holder, b);
    PrintSubstitute("BodyPrint", base->transform(), Vector3(0.0f, 1.6f, 12.5f), Vector3(3.0f, 3.2f, 25.0f));
    PrintSubstitute("HeadPrint", base->transform(), Vector3(0.0f, 4.0f, 21.0f), Vector3(2.0f, 1.7f, 3.5f));
    return base;
}

// The cover of the covered conveyor, 1 m long along its local y axis,
// which the template turns along the line.
GameObject* Cubierta(Transform* holder)
{
    const Palette& c = Colours();
    const Quaternion frame = Math::Euler(90.0f, 0.0f, 0.0f);
    MeshBuilder b;
    AddUprightBox(b, frame, Vector3(0.0f, 2.75f, 0.0f), Vector3(3.0f, 0.1f, 1.0f), c.panel);
    for (const float side : {-1.0f, 1.0f})
        AddUprightBox(b, frame, Vector3(side * 1.45f, 1.76f, 0.0f), Vector3(0.08f, 1.9f, 0.98f), c.panel);
    GameObject* cover = ItemModelParts::MeshPart("cubierta", holder, b);
    cover->transform()->localRotation = frame;
    return cover;
}

GameObject* Chimenea(Transform* holder)
{
    const Palette& c = Colours();
    MeshBuilder b;
    b.AddCylinder(Vector3(0.0f, 0.8f, 0.0f), 0.45f, 1.6f, c.steel, kNoTurn, 12);
    b.AddCylinder(Vector3(0.0f, 1.7f, 0.0f), 0.7f, 0.12f, c.steel, kNoTurn, 12);
    return ItemModelParts::MeshPart("chimenea", holder, b);
}

// The cutter: a portal over the line. Children 0 to 3 its frame, 4 the
// blade carriage (with the wire as its child 0), 5 its print substitute.
GameObject* CortadoraT1(Transform* holder)
{
    const Palette& c = Colours();
    GameObject* cutter = GameObject::Create("cortadoraT1", holder);
    Transform* t = cutter->transform();
    MeshBuilder posts;
    for (const float side : {-1.0f, 1.0f})
        posts.AddBox(Vector3(side * 2.2f, 1.8f, 0.0f), Vector3(0.25f, 3.6f, 0.4f), c.frame);
    ItemModelParts::MeshPart("Posts", t, posts);
    MeshBuilder beam;
    beam.AddBox(Vector3(0.0f, 3.45f, 0.0f), Vector3(4.1f, 0.3f, 0.36f), c.frame);
    ItemModelParts::MeshPart("Beam", t, beam);
    MeshBuilder motor;
    motor.AddBox(Vector3(2.5f, 3.0f, 0.0f), Vector3(0.5f, 0.6f, 0.5f), c.drive);
    ItemModelParts::MeshPart("Motor", t, motor);
    MeshBuilder bed;
    bed.AddBox(Vector3(0.0f, 0.35f, 0.0f), Vector3(3.0f, 0.7f, 2.8f), c.belt);
    ItemModelParts::MeshPart("Bed", t, bed);
    MeshBuilder carriage;
    carriage.AddBox(Vector3(0.0f, 0.1f, 0.0f), Vector3(0.3f, 0.3f, 0.3f), c.drive);
    GameObject* blade = ItemModelParts::MeshPart("Cuchilla", t, carriage, Vector3(Item_Info_Espumadora::kBladeStart, Item_Info_Espumadora::kBladeHeight, 0.0f));
    MeshBuilder wire;
    wire.AddBox(Vector3(0.0f, -1.15f, 0.0f), Vector3(0.03f, 2.3f, 0.03f), c.steel);
    ItemModelParts::MeshPart("Wire", blade->transform(), wire);
    PrintSubstitute("CutterPrint", t, Vector3(0.0f, 1.8f, 0.0f), Vector3(4.7f, 3.6f, 0.4f));
    return cutter;
}

// ---- the slitter's carriage, in the frame the kind turns it by ----

const Quaternion kSlicerFrame = Math::Euler(270.0f, 0.0f, 90.0f);

GameObject* Slicer(Transform* holder)
{
    const Palette& c = Colours();
    const Quaternion back = glm::inverse(kSlicerFrame);
    GameObject* slicer = GameObject::Create("slicer", holder);
    slicer->transform()->localRotation = kSlicerFrame;
    Transform* t = slicer->transform();

    MeshBuilder gantry;
    for (const float side : {-1.0f, 1.0f}) {
        AddUprightBox(gantry, kSlicerFrame, Vector3(side * 2.0f, 1.3f, 0.0f), Vector3(0.2f, 2.2f, 0.3f), c.frame);
        AddUprightBox(gantry, kSlicerFrame, Vector3(side * 2.0f, 0.2f, 0.0f), Vector3(0.34f, 0.16f, 0.8f), c.drive);
    }
    AddUprightBox(gantry, kSlicerFrame, Vector3(0.0f, 2.5f, 0.0f), Vector3(4.3f, 0.24f, 0.3f), c.frame);
    AddUprightBox(gantry, kSlicerFrame, Vector3(0.0f, 2.05f, 0.3f), Vector3(3.0f, 0.05f, 0.5f), c.steel);
    ItemModelParts::MeshPart("Gantry", t, gantry);

    // The roll and the rod share one pose; the roll's axis runs across the line.
    const Vector3 rollAt = back * Vector3(0.0f, 1.7f, 0.35f);
    MeshBuilder roll;
    roll.AddCylinder(Vector3(0.0f), 0.3f, 2.6f, c.foam, kNoTurn, 16);
    ItemModelParts::MeshPart("Roll", t, roll, rollAt);
    MeshBuilder rod;
    rod.AddCylinder(Vector3(0.0f), 0.08f, 3.4f, c.steel, kNoTurn, 8);
    ItemModelParts::MeshPart("Rod", t, rod, rollAt);

    MeshBuilder print;
    AddUprightBox(print, kSlicerFrame, Vector3(0.0f, 1.31f, 0.0f), Vector3(4.3f, 2.62f, 0.3f), c.steel);
    GameObject* p = ItemModelParts::MeshPart("SlicerPrint", t, print);
    p->SetActive(false);
    return slicer;
}

} // namespace

GameObject* FoamMachineModels::BuildEspumadora(Transform* parent)
{
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_Espumadora>(root, ::ItemType::ESPUMADORA, parent);
    Transform* holder = ItemModelParts::TemplateHolder(root->name, parent);
    info->espumadoraBase = EspumadoraBase(holder);
    info->transportadorEsquina = ConveyorPiece("transportadorEsquina", holder, 0.5f, true);
    info->trasnportadorTile = ConveyorPiece("trasnportadorTile", holder, 1.0f, false);
    info->cubierta = Cubierta(holder);
    info->chimenea = Chimenea(holder);
    info->cortadoraT1 = CortadoraT1(holder);
    info->ghostBlock = FoamBlock("ghostBlock", holder, 1.0f);
    info->ghostBlockEnd = FoamBlock("ghostBlockEnd", holder, 3.0f);
    info->ApplyParameters();
    return root;
}

GameObject* FoamMachineModels::BuildSlitter(Transform* parent)
{
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_Slitter>(root, ::ItemType::SLITTER, parent);
    Transform* holder = ItemModelParts::TemplateHolder(root->name, parent);
    info->cartEsquina = ConveyorPiece("cartEsquina", holder, 0.5f, true);
    info->cartTile = ConveyorPiece("cartTile", holder, 1.0f, false);
    info->slicer = Slicer(holder);
    info->ghostMaterial = Colours().foam;
    info->ApplyParameters();
    return root;
}

GameObject* FoamMachineModels::BuildFoamCrusher(Transform* parent)
{
    const Palette& c = Colours();
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_FoamCrusher>(root, ::ItemType::FOAM_CRUSHER, parent);
    Transform* r = root->transform();

    // Child 0: the housing with its hopper, over the block's path.
    MeshBuilder housing;
    for (const float side : {-1.0f, 1.0f})
        housing.AddBox(Vector3(side * 1.35f, 1.4f, 0.0f), Vector3(0.3f, 2.8f, 3.0f), c.panel);
    housing.AddBox(Vector3(0.0f, 2.55f, 0.0f), Vector3(2.4f, 0.5f, 2.9f), c.panel);
    housing.AddBox(Vector3(0.0f, 0.38f, 0.0f), Vector3(2.4f, 0.76f, 3.96f), c.belt);
    housing.AddBox(Vector3(0.0f, 2.95f, 0.5f), Vector3(1.6f, 0.3f, 1.2f), c.drive);
    ItemModelParts::MeshPart("Housing", r, housing);
    // Children 1 to 3: the blocks, 1.2 m across and 1 m high on the belt;
    // the entering and the exiting one pivoted at the housing's mouths,
    // where they shrink and grow (their length runs along local x).
    MeshBuilder unit;
    unit.AddBox(Vector3(0.5f, 0.0f, 0.5f), Vector3(1.0f, 1.0f, 1.0f), c.foam);
    GameObject* enter = ItemModelParts::MeshPart("blockEnter", r, unit, Vector3(0.0f, 0.8f, 1.0f));
    MeshBuilder middle;
    middle.AddBox(Vector3(0.0f, 0.5f, 0.0f), Vector3(1.2f, 1.0f, 2.0f), c.foam);
    GameObject* mid = ItemModelParts::MeshPart("blockMiddle", r, middle, Vector3(0.0f, 0.8f, 0.0f));
    GameObject* exit = ItemModelParts::MeshPart("blockExit", r, unit, Vector3(0.0f, 0.8f, -1.0f));
    for (GameObject* block : {enter, mid, exit})
        block->SetActive(false);
    info->blockEnter = enter;
    info->blockMiddle = mid;
    info->blockExit = exit;
    // Child 4: the print substitute.
    PrintSubstitute("CrusherPrint", r, Vector3(0.0f, 1.55f, 0.0f), Vector3(3.0f, 3.1f, 4.0f));
    info->ApplyParameters();
    return root;
}

GameObject* FoamMachineModels::BuildTanque(Transform* parent)
{
    const Palette& c = Colours();
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_Tanque>(root, ::ItemType::TANQUE_MATERIAS_PRIMAS, parent);
    // Child 0 holds the tank, 6 m across and 8 m high; its child 0 is the print substitute.
    GameObject* body = GameObject::Create("Body", root->transform());
    Transform* b = body->transform();
    MeshBuilder print;
    print.AddCylinder(Vector3(0.0f, 4.0f, 0.0f), 6.0f, 8.0f, c.steel, kNoTurn, 32);
    ItemModelParts::MeshPart("TankPrint", b, print)->SetActive(false);
    MeshBuilder shell;
    shell.AddCylinder(Vector3(0.0f, 4.3f, 0.0f), 6.0f, 6.6f, c.tank, kNoTurn, 32);
    shell.AddCylinder(Vector3(0.0f, 7.8f, 0.0f), 4.0f, 0.4f, c.tank, kNoTurn, 24);
    shell.AddCylinder(Vector3(0.0f, 8.0f, 0.0f), 0.6f, 0.02f, c.drive, kNoTurn, 12);
    for (const auto& [x, z] : {std::pair{-1.9f, -1.9f}, {-1.9f, 1.9f}, {1.9f, -1.9f}, {1.9f, 1.9f}})
        shell.AddBox(Vector3(x, 0.52f, z), Vector3(0.25f, 1.04f, 0.25f), c.frame);
    shell.AddBox(Vector3(0.0f, 4.3f, 3.08f), Vector3(0.5f, 6.4f, 0.1f), c.frame);
    ItemModelParts::MeshPart("Shell", b, shell);
    info->ApplyParameters();
    return root;
}

void FoamMachineModels::Register()
{
    ItemModelRegistry::Register(static_cast<int>(::ItemType::ESPUMADORA), BuildEspumadora);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::SLITTER), BuildSlitter);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::FOAM_CRUSHER), BuildFoamCrusher);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::TANQUE_MATERIAS_PRIMAS), BuildTanque);
}
