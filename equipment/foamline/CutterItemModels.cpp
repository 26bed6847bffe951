#include "equipment/foamline/CutterItemModels.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/common/ItemModelParts.h"
#include "equipment/foamline/Item_Info_CortadorK1.h"
#include "equipment/foamline/Item_Info_CortadorT1.h"
#include "equipment/foamline/Item_Info_CortadorT8.h"
#include "equipment/foamline/Item_Info_CortadorW22.h"

#include <memory>
#include <string>

namespace {

using MaterialPtr = std::shared_ptr<Material>;

struct Palette : ItemModelParts::PlantPaints {
    Palette() : PlantPaints(ItemModelParts::Plant()) {}
    MaterialPtr cabinet = ItemModelParts::Paint("CutterCabinet", Color(0.82f, 0.84f, 0.86f));
};
const Palette& Colours()
{
    static const Palette palette;
    return palette;
}

GameObject* Part(const std::string& name, Transform* parent, const MeshBuilder& mesh,
    const Vector3& localPosition = Vector3(0.0f))
{
    return ItemModelParts::MeshPart(name, parent, mesh, localPosition);
}

GameObject* Box(const std::string& name, Transform* parent, const Vector3& center, const Vector3& size,
    const MaterialPtr& material)
{
    MeshBuilder b;
    b.AddBox(center, size, material);
    return Part(name, parent, b);
}

// Child 0 of every cutter: the machine's body, its parts in their fixed order.
Transform* Body(Transform* root)
{
    GameObject* body = GameObject::Create("Body", root);
    body->layer = Layers::NameToLayer("Item");
    return body->transform();
}

// Child 1: the print substitute, one solid per box, hidden in normal use.
void PrintSubstitute(const std::string& name, Transform* root, std::initializer_list<std::pair<Vector3, Vector3>> boxes)
{
    MeshBuilder b;
    for (const auto& [center, size] : boxes)
        b.AddBox(center, size, Colours().steel);
    Part(name, root, b)->SetActive(false);
}

// The root's collision volume around the machine (catalogue size, centred
// where the machine stands).
void FitRootCollider(GameObject* root, const Vector3& center)
{
    BoxCollider* box = root->GetComponent<BoxCollider>();
    box->center = center;
}

// A roller conveyor frame from z0 to z1: two side beams on legs at each end.
GameObject* RollerFrame(const std::string& name, Transform* body, float z0, float z1)
{
    const Palette& c = Colours();
    MeshBuilder b;
    for (const float side : {-1.35f, 1.35f}) {
        b.AddBox(Vector3(side, 0.4f, (z0 + z1) * 0.5f), Vector3(0.12f, 0.2f, z1 - z0), c.frame);
        for (const float z : {z0 + 0.2f, z1 - 0.2f})
            b.AddBox(Vector3(side, 0.15f, z), Vector3(0.1f, 0.3f, 0.1f), c.frame);
    }
    return Part(name, body, b);
}

GameObject* Roller(int i, Transform* body, float z)
{
    MeshBuilder b;
    b.AddCylinder(Vector3(0.0f, 0.44f, z), 0.12f, 2.6f, Colours().steel, ItemModelParts::kAcross, 10);
    return Part("Roller" + std::to_string(i), body, b);
}

// A belt bed 11 m long along z, 0.8 m high, under a blade cutter's block.
GameObject* Bed(Transform* body)
{
    const Palette& c = Colours();
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, 0.35f, 0.0f), Vector3(2.8f, 0.7f, 11.0f), c.frame);
    b.AddBox(Vector3(0.0f, 0.75f, 0.0f), Vector3(2.6f, 0.1f, 11.0f), c.belt);
    return Part("Bed", body, b);
}

// A blade cutter's blade at `start` with its knife as child 0, hanging from
// `knifeTop` to 0.85 m above the floor (in the blade's frame).
GameObject* Blade(Transform* body, const Vector3& start, const MeshBuilder& carriage, float knifeTop)
{
    GameObject* blade = Part("Cuchilla", body, carriage, start);
    const float bottom = 0.85f - start.y;
    MeshBuilder knife;
    knife.AddBox(Vector3(0.0f, (knifeTop + bottom) * 0.5f, 0.0f), Vector3(0.02f, knifeTop - bottom, 0.3f), Colours().steel);
    Part("Hoja", blade->transform(), knife);
    return blade;
}

} // namespace

GameObject* CutterItemModels::BuildCortadorK1(Transform* parent)
{
    const Palette& c = Colours();
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_CortadorK1>(root, ::ItemType::MAQUINA_CORTE_1, parent);
    Transform* body = Body(root->transform());
    // 0, 1: the in-feed and out-feed frames; 2 to 10 their rollers, the
    // block's underside at 0.5 m.
    RollerFrame("InfeedFrame", body, -5.6f, -1.7f);
    RollerFrame("OutfeedFrame", body, 1.7f, 3.6f);
    int roller = 0;
    for (const float z : {-5.3f, -4.65f, -4.0f, -3.35f, -2.7f, -2.05f, 2.0f, 2.65f, 3.3f})
        Roller(roller++, body, z);
    // 11 to 15: the wheel's pedestal, the knife's column, arm and knife, the cabinet.
    MeshBuilder pedestal;
    pedestal.AddCylinder(Vector3(0.0f, 0.2f, 0.0f), 1.0f, 0.4f, c.frame, ItemModelParts::kNoTurn, 16);
    Part("WheelBase", body, pedestal);
    Box("Column", body, Vector3(2.3f, 1.4f, 0.0f), Vector3(0.3f, 2.8f, 0.4f), c.frame);
    Box("Arm", body, Vector3(1.95f, 1.1f, 0.0f), Vector3(0.7f, 0.12f, 0.3f), c.frame);
    Box("Knife", body, Vector3(1.6f, 1.1f, 0.0f), Vector3(0.04f, 1.3f, 0.3f), c.steel);
    Box("Cabinet", body, Vector3(2.3f, 0.9f, -1.2f), Vector3(0.6f, 1.8f, 0.6f), c.cabinet);
    // 16: the wheel, a turntable whose top stands at 0.5 m, turning about its own centre.
    MeshBuilder wheel;
    wheel.AddCylinder(Vector3(0.0f, 0.45f, 0.0f), 3.2f, 0.1f, c.steel, ItemModelParts::kNoTurn, 32);
    wheel.AddBox(Vector3(0.0f, 0.37f, 0.0f), Vector3(3.0f, 0.06f, 0.14f), c.drive);
    wheel.AddBox(Vector3(0.0f, 0.37f, 0.0f), Vector3(0.14f, 0.06f, 3.0f), c.drive);
    Part("Rueda", body, wheel);
    PrintSubstitute("CutterK1Print", root->transform(),
        {{Vector3(0.0f, 0.25f, -3.65f), Vector3(2.8f, 0.5f, 3.9f)}, {Vector3(0.0f, 0.25f, 2.65f), Vector3(2.8f, 0.5f, 1.9f)},
         {Vector3(0.0f, 0.25f, 0.0f), Vector3(3.2f, 0.5f, 3.2f)}, {Vector3(2.3f, 1.4f, -0.4f), Vector3(0.6f, 2.8f, 1.6f)}});
    FitRootCollider(root, Vector3(0.0f, 1.5f, -1.0f));
    info->ghostMaterial = c.foam;
    info->ApplyParameters();
    return root;
}

GameObject* CutterItemModels::BuildCortadorT1(Transform* parent)
{
    const Palette& c = Colours();
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_CortadorT1>(root, ::ItemType::MAQUINA_CORTE_2, parent);
    Transform* body = Body(root->transform());
    // 0 to 3: the bed, the portal's posts and beam, the drive.
    Bed(body);
    MeshBuilder posts;
    for (const float side : {-2.2f, 2.2f})
        posts.AddBox(Vector3(side, 1.7f, 0.0f), Vector3(0.25f, 3.4f, 0.4f), c.frame);
    Part("Posts", body, posts);
    Box("Beam", body, Vector3(0.0f, 3.3f, 0.0f), Vector3(4.65f, 0.25f, 0.35f), c.frame);
    Box("Drive", body, Vector3(2.55f, 3.3f, 0.0f), Vector3(0.45f, 0.45f, 0.45f), c.drive);
    // 4: the blade's carriage running under the beam, its knife hanging to the bed.
    MeshBuilder carriage;
    carriage.AddBox(Vector3(0.0f, 0.1f, 0.0f), Vector3(0.35f, 0.3f, 0.5f), c.drive);
    Blade(body, Item_Info_CortadorT1::kBladeStart, carriage, -0.05f);
    PrintSubstitute("CutterT1Print", root->transform(),
        {{Vector3(0.0f, 0.4f, 0.0f), Vector3(2.8f, 0.8f, 11.0f)}, {Vector3(-2.2f, 1.7f, 0.0f), Vector3(0.25f, 3.4f, 0.4f)},
         {Vector3(2.2f, 1.7f, 0.0f), Vector3(0.25f, 3.4f, 0.4f)}, {Vector3(0.0f, 3.3f, 0.0f), Vector3(4.65f, 0.25f, 0.35f)}});
    info->ghostMaterial = c.foam;
    info->ApplyParameters();
    return root;
}

GameObject* CutterItemModels::BuildCortadorT8(Transform* parent)
{
    const Palette& c = Colours();
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_CortadorT8>(root, ::ItemType::MAQUINA_CORTE_3, parent);
    Transform* body = Body(root->transform());
    // 0 to 3: the bed, the floor rail the blade runs on behind the block's
    // far end, the cabinet at the blade's waiting place, the rail's drive.
    Bed(body);
    Box("Rail", body, Vector3(-1.8f, 0.05f, -2.9f), Vector3(7.6f, 0.1f, 0.3f), c.steel);
    Box("Cabinet", body, Vector3(-4.0f, 0.9f, 1.5f), Vector3(1.0f, 1.8f, 0.6f), c.cabinet);
    Box("Drive", body, Vector3(2.1f, 0.25f, -2.9f), Vector3(0.4f, 0.5f, 0.5f), c.drive);
    // 4: the blade on the floor: a carriage on the rail, a column and an arm
    // reaching over the block to the knife in the cutting plane.
    MeshBuilder carriage;
    // (Pieces that meet overlap, so that no two faces lie in one plane.)
    carriage.AddBox(Vector3(0.0f, 0.2f, -2.9f), Vector3(0.6f, 0.2f, 0.5f), c.drive);
    carriage.AddBox(Vector3(0.0f, 1.35f, -2.9f), Vector3(0.25f, 2.2f, 0.3f), c.frame);
    carriage.AddBox(Vector3(0.0f, 2.4f, -1.425f), Vector3(0.22f, 0.2f, 3.15f), c.frame);
    Blade(body, Item_Info_CortadorT8::kBladeStart, carriage, 2.3f);
    PrintSubstitute("CutterT8Print", root->transform(),
        {{Vector3(0.0f, 0.4f, 0.0f), Vector3(2.8f, 0.8f, 11.0f)}, {Vector3(-1.8f, 0.05f, -2.9f), Vector3(7.6f, 0.1f, 0.3f)}});
    FitRootCollider(root, Vector3(-1.65f, 1.25f, 0.0f));
    info->ghostMaterial = c.foam;
    info->ApplyParameters();
    return root;
}

GameObject* CutterItemModels::BuildCortadorW22(Transform* parent)
{
    const Palette& c = Colours();
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_CortadorW22>(root, ::ItemType::MAQUINA_CORTE_4, parent);
    Transform* body = Body(root->transform());
    // 0 to 4: the table the layers run on (top at 0.8 m), the knives' frame,
    // the two knives at the middle layer's faces, the belt over the top
    // layer beyond them, the drive.
    MeshBuilder table;
    table.AddBox(Vector3(0.0f, 0.35f, -2.5f), Vector3(1.4f, 0.7f, 13.0f), c.frame);
    table.AddBox(Vector3(0.0f, 0.75f, -2.5f), Vector3(1.2f, 0.1f, 13.0f), c.belt);
    Part("Table", body, table);
    MeshBuilder frame;
    for (const float side : {-0.9f, 0.9f})
        frame.AddBox(Vector3(side, 1.2f, -1.3f), Vector3(0.2f, 2.4f, 0.3f), c.frame);
    frame.AddBox(Vector3(0.0f, 2.35f, -1.3f), Vector3(2.0f, 0.2f, 0.26f), c.frame);
    Part("Frame", body, frame);
    MeshBuilder knives;
    for (const float y : {1.35f, 1.5f})
        knives.AddBox(Vector3(0.0f, y, -1.2f), Vector3(1.8f, 0.02f, 0.2f), c.steel);
    Part("Knives", body, knives);
    Box("TopConveyor", body, Vector3(0.0f, 1.85f, -2.95f), Vector3(1.2f, 0.1f, 3.3f), c.belt);
    Box("Drive", body, Vector3(1.1f, 1.6f, -1.3f), Vector3(0.4f, 0.5f, 0.5f), c.drive);
    PrintSubstitute("CutterW22Print", root->transform(),
        {{Vector3(0.0f, 0.4f, -2.5f), Vector3(1.4f, 0.8f, 13.0f)}, {Vector3(0.0f, 1.2f, -1.3f), Vector3(2.0f, 2.4f, 0.3f)}});
    // The layers' template: a unit block on its underside (local z 0 to 1),
    // which the layers' turn stands on end, so each lies on its height.
    Transform* holder = ItemModelParts::TemplateHolder(root->name, parent);
    MeshBuilder unit;
    unit.AddBox(Vector3(0.0f, 0.0f, 0.5f), Vector3(1.0f), c.foam);
    info->ghostBlock = Part("ghostBlock", holder, unit);
    FitRootCollider(root, Vector3(0.0f, 1.2f, -2.5f));
    info->ApplyParameters();
    return root;
}

void CutterItemModels::Register()
{
    ItemModelRegistry::Register(static_cast<int>(::ItemType::MAQUINA_CORTE_1), BuildCortadorK1);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::MAQUINA_CORTE_2), BuildCortadorT1);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::MAQUINA_CORTE_3), BuildCortadorT8);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::MAQUINA_CORTE_4), BuildCortadorW22);
}
