/*
 * Builds six station models out of boxes and cylinders and authors the looping clip that moves
 * each. A builder makes its clip, has StationRoot create the root, the player and the print solid,
 * then adds the parts and the mattress. Clip keys name the part they move, so a key's name and the
 * part's name must agree. Register hands the builders to the registry.
 */
#include "equipment/stations/StationModels.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/ItemModelParts.h"
#include "equipment/stations/Item_Info_CVGiratorio.h"
#include "equipment/stations/Item_Info_Model1.h"
#include "equipment/stations/Item_Info_Model2.h"
#include "equipment/stations/Item_Info_PopUp.h"
#include "equipment/stations/Item_Info_TapeEdge.h"
#include "equipment/stations/Item_Info_TurningTable.h"

#include <memory>
#include <string>

namespace {

using MaterialPtr = std::shared_ptr<Material>;

struct Palette : ItemModelParts::PlantPaints {
    Palette() : PlantPaints(ItemModelParts::Plant()) {}
    MaterialPtr mattress = ItemModelParts::Paint("Mattress", Color(0.95f, 0.95f, 0.92f));
    MaterialPtr band = ItemModelParts::Paint("MattressBand", Color(0.35f, 0.55f, 0.80f));
    MaterialPtr skin = ItemModelParts::Paint("WorkerSkin", Color(0.85f, 0.67f, 0.52f));
    MaterialPtr overall = ItemModelParts::Paint("WorkerOverall", Color(0.20f, 0.30f, 0.55f));
};
// Built on the first call, not at program start, and then shared, so the models use the same
// material objects.
const Palette& Colours()
{
    static const Palette palette;
    return palette;
}

// A mattress of `size` whose bottom lies on its pivot.
GameObject* Mattress(Transform* parent, const Vector3& size, const Vector3& at)
{
    const Palette& c = Colours();
    MeshBuilder b;
    // The band has the full footprint but half the height, and the body is 0.04 narrower both
    // ways, so the band stands out 0.02 on each side. At a height of 0.25 it runs from 0.0625 to
    // 0.1875.
    b.AddBox(Vector3(0.0f, size.y * 0.5f, 0.0f), Vector3(size.x, size.y * 0.5f, size.z), c.band);
    b.AddBox(Vector3(0.0f, size.y * 0.5f, 0.0f), size - Vector3(0.04f, 0.0f, 0.04f), c.mattress);
    // The name is also a clip key: BuildModel1 animates "matress" directly, so a rename here must
    // be made there too.
    GameObject* m = ItemModelParts::MeshPart("matress", parent, b, at);
    // Starts hidden; AnimatorStation::ItemUpdate shows it on the first playing frame.
    m->SetActive(false);
    return m;
}

// Four legs and two side beams under a deck `size` wide and deep whose top is at `height`.
void AddStand(MeshBuilder& b, float width, float depth, float height)
{
    // Legs run from the floor to height - 0.22, where the beams begin; the beams end 0.08 below
    // height. With height 0.6 the legs are 0.38 tall and the beams span 0.38 to 0.52. The height
    // must exceed 0.22 for the legs to have any length.
    const Palette& c = Colours();
    for (const float x : {-1.0f, 1.0f}) {
        b.AddBox(Vector3(x * (width * 0.5f - 0.06f), height - 0.15f, 0.0f), Vector3(0.12f, 0.14f, depth), c.frame);
        for (const float z : {-1.0f, 1.0f})
            b.AddBox(Vector3(x * (width * 0.5f - 0.07f), (height - 0.22f) * 0.5f, z * (depth * 0.5f - 0.1f)),
                Vector3(0.09f, height - 0.22f, 0.09f), c.frame);
    }
}

// The root of a station with its player: the state `clip` plays, kept
// across disable and deactivation, and the print substitute of its
// catalogue footprint.
template <class Station>
Station* StationRoot(GameObject*& root, ::ItemType type, Transform* parent, std::shared_ptr<AnimationClip> clip)
{
    Station* station = ItemModelParts::ModelRoot<Station>(root, type, parent);
    auto* player = root->AddComponent<Animator>();
    // ItemUpdate disables the player on paused frames; this flag is what lets the station go on
    // from the same state and time afterwards.
    player->keepStateOnDisable = true;
    // The state is stored under kState, the same string the station's constructor gives
    // AnimatorStation to play and rewind.
    player->AddState(Station::kState, std::move(clip));
    player->SetEnabled(false);
    station->animator = player;

    const Vector3 size = ItemCatalogue::Get(static_cast<int>(type)).size;
    MeshBuilder solid;
    // The box is centred at half its height so that it stands on the root's floor level.
    solid.AddBox(Vector3(0.0f, size.y * 0.5f, 0.0f), size, Colours().steel);
    GameObject* print = ItemModelParts::MeshPart("printRepresentation", root->transform(), solid);
    print->SetActive(false);
    station->printRepresentation = print;
    return station;
}

// The clip carries the state's name and loops. The builders put their last key at `length`, in the
// same pose as the first, so the loop has no jump.
std::shared_ptr<AnimationClip> Clip(const std::string& state, float length)
{
    return std::make_shared<AnimationClip>(state, length, WrapMode::LOOP);
}

} // namespace

GameObject* StationModels::BuildCVGiratorio(Transform* parent)
{
    const Palette& c = Colours();
    auto clip = Clip(Item_Info_CVGiratorio::kState, 8.0f);
    // The first entry spells out std::pair so that the type of the braced list can be deduced; the
    // others follow it. The deck rests for 2 seconds, turns to 90 by second 4, rests, and is back
    // at 0 by second 8.
    for (const auto& [t, y] : {std::pair{0.0f, 0.0f}, {2.0f, 0.0f}, {4.0f, 90.0f}, {6.0f, 90.0f}, {8.0f, 0.0f}})
        clip->AddEulerKey("Deck", t, Vector3(0.0f, y, 0.0f));
    GameObject* root = nullptr;
    auto* info = StationRoot<Item_Info_CVGiratorio>(root, ::ItemType::CV_GIRATORIO, parent, clip);

    MeshBuilder base;
    base.AddCylinder(Vector3(0.0f, 0.25f, 0.0f), 1.2f, 0.5f, c.frame, Quaternion(1, 0, 0, 0), 16);
    base.AddBox(Vector3(0.0f, 0.02f, 0.0f), Vector3(2.0f, 0.04f, 2.0f), c.frame);
    ItemModelParts::MeshPart("Base", root->transform(), base);
    MeshBuilder deck;
    AddStand(deck, 2.3f, 2.3f, 0.3f);
    deck.AddBox(Vector3(0.0f, 0.27f, 0.0f), Vector3(2.0f, 0.06f, 2.3f), c.belt);
    // The pivot sits on top of the base cylinder, at 0.5. The mattress is the deck's child at 0.3,
    // the top of the belt (0.27 + 0.03), so it turns with the deck.
    GameObject* d = ItemModelParts::MeshPart("Deck", root->transform(), deck, Vector3(0.0f, 0.5f, 0.0f));
    info->matress = Mattress(d->transform(), Vector3(1.5f, 0.25f, 2.0f), Vector3(0.0f, 0.3f, 0.0f));
    return root;
}

GameObject* StationModels::BuildTurningTable(Transform* parent)
{
    const Palette& c = Colours();
    auto clip = Clip(Item_Info_TurningTable::kState, 8.0f);
    // Two half turns in the same direction, each taking 2.5 seconds. Ending on 360 rather than 0
    // keeps the second one going forward, and the loop restarts in the same pose.
    for (const auto& [t, y] : {std::pair{0.0f, 0.0f}, {1.5f, 0.0f}, {4.0f, 180.0f}, {5.5f, 180.0f}, {8.0f, 360.0f}})
        clip->AddEulerKey("Top", t, Vector3(0.0f, y, 0.0f));
    GameObject* root = nullptr;
    auto* info = StationRoot<Item_Info_TurningTable>(root, ::ItemType::TURNING_TABLE, parent, clip);

    MeshBuilder base;
    AddStand(base, 2.4f, 2.4f, 0.6f);
    base.AddCylinder(Vector3(0.0f, 0.6f, 0.0f), 0.5f, 0.08f, c.drive, Quaternion(1, 0, 0, 0), 12);
    ItemModelParts::MeshPart("Base", root->transform(), base);
    MeshBuilder top;
    top.AddCylinder(Vector3(0.0f, 0.07f, 0.0f), 2.3f, 0.12f, c.steel, Quaternion(1, 0, 0, 0), 24);
    // The disc spans 0.01 to 0.13 above this pivot, which is why the mattress lies at 0.13. The
    // drive cylinder below ends at 0.64, just short of the pivot.
    GameObject* t = ItemModelParts::MeshPart("Top", root->transform(), top, Vector3(0.0f, 0.66f, 0.0f));
    info->matress = Mattress(t->transform(), Vector3(1.5f, 0.25f, 2.0f), Vector3(0.0f, 0.13f, 0.0f));
    return root;
}

GameObject* StationModels::BuildTapeEdge(Transform* parent)
{
    const Palette& c = Colours();
    auto clip = Clip(Item_Info_TapeEdge::kState, 10.0f);
    // One full turn in 10 seconds, while the arm swings from -25 to 25 and back in the same time,
    // so both tracks meet the loop's end in their starting pose.
    for (const auto& [t, y] : {std::pair{0.0f, 0.0f}, {10.0f, 360.0f}})
        clip->AddEulerKey("Table", t, Vector3(0.0f, y, 0.0f));
    for (const auto& [t, y] : {std::pair{0.0f, -25.0f}, {5.0f, 25.0f}, {10.0f, -25.0f}})
        clip->AddEulerKey("RobotArm", t, Vector3(0.0f, y, 0.0f));
    GameObject* root = nullptr;
    auto* info = StationRoot<Item_Info_TapeEdge>(root, ::ItemType::TAPE_EDGE, parent, clip);

    MeshBuilder table;
    AddStand(table, 1.8f, 2.2f, 0.6f);
    table.AddBox(Vector3(0.0f, 0.63f, 0.0f), Vector3(1.7f, 0.06f, 2.1f), c.steel);
    GameObject* tb = ItemModelParts::MeshPart("Table", root->transform(), table, Vector3(-0.3f, 0.0f, 0.0f));
    // The table, arm and worker are handed to the station because its print methods hide and show
    // them; the stand belongs to the table's mesh and so turns and hides with it.
    info->table = tb;
    info->matress = Mattress(tb->transform(), Vector3(1.5f, 0.25f, 2.0f), Vector3(0.0f, 0.66f, 0.0f));

    MeshBuilder arm;
    arm.AddCylinder(Vector3(0.0f, 0.6f, 0.0f), 0.3f, 1.2f, c.drive, Quaternion(1, 0, 0, 0), 12);
    arm.AddBox(Vector3(-0.4f, 1.25f, 0.0f), Vector3(0.9f, 0.12f, 0.12f), c.drive);
    // The tip hangs from the arm's end down to 0.9, level with the top of the mattress at 0.66 +
    // 0.25 = 0.91.
    arm.AddBox(Vector3(-0.82f, 1.05f, 0.0f), Vector3(0.1f, 0.3f, 0.1f), c.steel);
    info->robotArm = ItemModelParts::MeshPart("RobotArm", root->transform(), arm, Vector3(1.2f, 0.0f, 0.0f));

    MeshBuilder person;
    person.AddBox(Vector3(0.0f, 0.45f, 0.0f), Vector3(0.34f, 0.9f, 0.22f), c.overall);
    person.AddBox(Vector3(0.0f, 1.2f, 0.0f), Vector3(0.44f, 0.6f, 0.26f), c.overall);
    person.AddBox(Vector3(0.0f, 1.62f, 0.0f), Vector3(0.22f, 0.24f, 0.22f), c.skin);
    info->worker = ItemModelParts::MeshPart("Worker", root->transform(), person, Vector3(-0.3f, 0.0f, 1.35f));
    return root;
}

GameObject* StationModels::BuildModel1(Transform* parent)
{
    const Palette& c = Colours();
    auto clip = Clip(Item_Info_Model1::kState, 6.0f);
    // Keys are whole local positions, not offsets: 0.12 is the top of the core and the mattress's
    // own resting height below. A change to the core's thickness has to be made in all three
    // places.
    for (const auto& [t, y] : {std::pair{0.0f, 0.12f}, {1.0f, 0.12f}, {3.0f, 0.5f}, {4.0f, 0.5f}, {6.0f, 0.12f}})
        clip->AddPositionKey("matress", t, Vector3(0.0f, y, 0.0f));
    GameObject* root = nullptr;
    auto* info = StationRoot<Item_Info_Model1>(root, ::ItemType::MODEL1, parent, clip);

    MeshBuilder core;
    core.AddBox(Vector3(0.0f, 0.06f, 0.0f), Vector3(1.96f, 0.12f, 1.46f), c.foam);
    ItemModelParts::MeshPart("Core", root->transform(), core);
    info->matress = Mattress(root->transform(), Vector3(2.0f, 0.16f, 1.5f), Vector3(0.0f, 0.12f, 0.0f));
    return root;
}

GameObject* StationModels::BuildModel2(Transform* parent)
{
    const Palette& c = Colours();
    auto clip = Clip(Item_Info_Model2::kState, 6.0f);
    for (const auto& [t, x] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {3.0f, -35.0f}, {4.0f, -35.0f}, {6.0f, 0.0f}})
        clip->AddEulerKey("Hinge", t, Vector3(x, 0.0f, 0.0f));
    GameObject* root = nullptr;
    auto* info = StationRoot<Item_Info_Model2>(root, ::ItemType::MODEL2, parent, clip);

    MeshBuilder core;
    core.AddBox(Vector3(0.0f, 0.07f, 0.0f), Vector3(1.96f, 0.14f, 1.46f), c.foam);
    ItemModelParts::MeshPart("Core", root->transform(), core);
    // The cover opens about its far edge.
    GameObject* hinge = GameObject::Create("Hinge", root->transform());
    // The hinge lies on the core's top at z 0.75, and the mattress is set back by the same 0.75.
    // Closed, it is therefore centred over the core, with its far edge on the turning axis.
    hinge->transform()->localPosition = Vector3(0.0f, 0.14f, 0.75f);
    info->matress = Mattress(hinge->transform(), Vector3(2.0f, 0.14f, 1.5f), Vector3(0.0f, 0.0f, -0.75f));
    return root;
}

GameObject* StationModels::BuildPopUp(Transform* parent)
{
    const Palette& c = Colours();
    auto clip = Clip(Item_Info_PopUp::kState, 8.0f);
    // Up 0.6 between 1.5 and 3 seconds, held until 5, down by 6.5. The rests at both ends join
    // across the loop into one of 3 seconds.
    for (const auto& [t, y] : {std::pair{0.0f, 0.0f}, {1.5f, 0.0f}, {3.0f, 0.6f}, {5.0f, 0.6f}, {6.5f, 0.0f}, {8.0f, 0.0f}})
        clip->AddPositionKey("Lift", t, Vector3(0.0f, y, 0.0f));
    GameObject* root = nullptr;
    auto* info = StationRoot<Item_Info_PopUp>(root, ::ItemType::POP_UP, parent, clip);

    MeshBuilder frame;
    AddStand(frame, 2.5f, 3.0f, 0.8f);
    // Ten rollers, 0.3 apart from z -1.35 to 1.35; the turn of 90 about z lays each cylinder
    // across the line.
    for (int i = 0; i < 10; ++i)
        frame.AddCylinder(Vector3(0.0f, 0.75f, -1.35f + 0.3f * static_cast<float>(i)), 0.1f, 2.2f, c.steel,
            Math::Euler(0.0f, 0.0f, 90.0f), 8);
    for (const float x : {-1.0f, 1.0f})
        frame.AddBox(Vector3(x * 1.15f, 1.4f, 0.0f), Vector3(0.1f, 1.2f, 0.1f), c.frame);
    // The crossbeam's underside is at 1.9. The raised mattress reaches 0.6 + 0.86 + 0.25 = 1.71,
    // so a higher lift or a thicker mattress has to stay within that room.
    frame.AddBox(Vector3(0.0f, 1.95f, 0.0f), Vector3(2.36f, 0.1f, 0.08f), c.frame);
    ItemModelParts::MeshPart("Frame", root->transform(), frame);
    MeshBuilder lift;
    // Each bar lies midway between two rollers, for example -0.9 between -1.05 and -0.75, so that
    // the lift can rise through them. Changing the roller spacing means moving the bars.
    for (const float z : {-0.9f, -0.3f, 0.3f, 0.9f})
        lift.AddBox(Vector3(0.0f, 0.8f, z), Vector3(1.8f, 0.06f, 0.12f), c.drive);
    GameObject* l = ItemModelParts::MeshPart("Lift", root->transform(), lift);
    info->matress = Mattress(l->transform(), Vector3(1.5f, 0.25f, 2.0f), Vector3(0.0f, 0.86f, 0.0f));
    return root;
}

void StationModels::Register()
{
    // Each id must be the one its builder passes to StationRoot, which takes the print solid's
    // size from that catalogue entry.
    ItemModelRegistry::Register(static_cast<int>(::ItemType::CV_GIRATORIO), BuildCVGiratorio);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::TURNING_TABLE), BuildTurningTable);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::TAPE_EDGE), BuildTapeEdge);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::MODEL1), BuildModel1);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::MODEL2), BuildModel2);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::POP_UP), BuildPopUp);
}
