/*
 * Assembles the two truck models and the worker from boxes and cylinders, and registers their
 * builders by item type. A builder creates the root with its info component, adds the mesh parts,
 * stores in the component the references it needs and calls ApplyParameters last. The order in
 * which materials enter a mesh and the names of the worker's parts are both relied on elsewhere:
 * the first by the truck's paint slots, the second by the animation clips.
 */
#include "equipment/site/SiteModels.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/ItemModelParts.h"
#include "equipment/site/Item_Info_Camion.h"
#include "equipment/site/Item_Info_Operario.h"

#include <memory>
#include <string>

namespace {

using MaterialPtr = std::shared_ptr<Material>;

// The materials are shared between models. A truck's own colour therefore goes on its renderers'
// copies and leaves the white paint here as it is.
struct Palette {
    MaterialPtr paint = ItemModelParts::Paint("TruckPaint", Color(1.0f, 1.0f, 1.0f));
    MaterialPtr boxTrim = ItemModelParts::Paint("TruckBoxTrim", Color(0.9f, 0.9f, 0.9f));
    MaterialPtr glass = ItemModelParts::Paint("TruckGlass", Color(0.25f, 0.35f, 0.45f));
    MaterialPtr tyre = ItemModelParts::Paint("TruckTyre", Color(0.08f, 0.08f, 0.08f));
    MaterialPtr chrome = ItemModelParts::Paint("TruckChrome", Color(0.75f, 0.77f, 0.80f));
    MaterialPtr chassis = ItemModelParts::Paint("TruckChassis", Color(0.20f, 0.20f, 0.22f));
    MaterialPtr skin = ItemModelParts::Paint("WorkerSkin", Color(0.85f, 0.67f, 0.52f));
    MaterialPtr overall = ItemModelParts::Paint("WorkerOverall", Color(0.20f, 0.30f, 0.55f));
    MaterialPtr vest = ItemModelParts::Paint("WorkerVest", Color(0.95f, 0.75f, 0.10f));
    MaterialPtr boots = ItemModelParts::Paint("WorkerBoots", Color(0.12f, 0.10f, 0.08f));
    MaterialPtr logo = ItemModelParts::Paint("WorkerLogo", Color(0.85f, 0.10f, 0.12f));
};
const Palette& Colours()
{
    // Made on first use, not at program start, and kept from then on.
    static const Palette palette;
    return palette;
}

const Quaternion& kAcross = ItemModelParts::kAcross;

// A truck `length` long along z with its cabin at +z: the cabin's slots
// are glass, tyres, chrome, paint (slot 3); the box's paint and trim
// (slots 0 and 1), then the chassis.
template <class Info>
GameObject* Truck(::ItemType type, Transform* parent)
{
    const Palette& c = Colours();
    const float length = ItemCatalogue::Get(static_cast<int>(type)).size.z;
    GameObject* root = nullptr;
    Info* info = ItemModelParts::ModelRoot<Info>(root, type, parent);
    // The truck is centred on its root, so its front is at +length / 2 and its rear at -length /
    // 2.
    const float front = length * 0.5f;

    MeshBuilder cabin;
    cabin.AddBox(Vector3(0.0f, 2.3f, front - 0.22f), Vector3(2.2f, 0.9f, 0.1f), c.glass);
    for (const float x : {-1.0f, 1.0f})
        cabin.AddCylinder(Vector3(x * 1.0f, 0.5f, front - 1.2f), 1.0f, 0.4f, c.tyre, kAcross, 12);
    cabin.AddBox(Vector3(0.0f, 0.55f, front - 0.15f), Vector3(2.4f, 0.3f, 0.3f), c.chrome);
    // The paint comes after glass, tyres and chrome so that it lands in slot 3, which
    // kCabinPaintSlot names. A new material added before it would move the tint to another part.
    cabin.AddBox(Vector3(0.0f, 2.0f, front - 1.2f), Vector3(2.45f, 2.4f, 1.9f), c.paint);
    info->truckCabin = ItemModelParts::MeshPart("truckCabin", root->transform(), cabin);

    const float boxLength = length - 2.6f;
    // With a length of 8 the box is 5.4 long and centred at -1.1, so it reaches from -3.8 to 1.6.
    // The cabin body begins at 1.85, which leaves a gap of 0.25 between them.
    const float boxCentre = front - 2.4f - boxLength * 0.5f;
    MeshBuilder box;
    // Paint and trim have to come first here, as the tint goes to slots 0 and 1.
    box.AddBox(Vector3(0.0f, 2.45f, boxCentre), Vector3(2.5f, 2.7f, boxLength), c.paint);
    box.AddBox(Vector3(0.0f, 3.84f, boxCentre), Vector3(2.4f, 0.08f, boxLength - 0.1f), c.boxTrim);
    box.AddBox(Vector3(0.0f, 0.9f, 0.0f), Vector3(1.2f, 0.3f, length - 0.4f), c.chassis);
    // Rear axles only; the front wheels belong to the cabin mesh. A length of 16 gives three, at z
    // = -6.8, -5.5 and -4.2, and a length of 8 gives two.
    const int axles = length > 12.0f ? 3 : 2;
    for (int i = 0; i < axles; ++i)
        for (const float x : {-1.0f, 1.0f})
            box.AddCylinder(Vector3(x * 1.0f, 0.5f, -front + 1.2f + 1.3f * static_cast<float>(i)), 1.0f, 0.4f, c.tyre,
                kAcross, 12);
    info->truckBox = ItemModelParts::MeshPart("truckBox", root->transform(), box);
    // BuildParts finds the meshes through truckCabin and truckBox, so both are set before this
    // call.
    info->ApplyParameters();
    return root;
}

std::shared_ptr<AnimationClip> IdleClip()
{
    // The upper body rises 2 cm and sinks back within 3 seconds. The first and last keys are
    // equal, so the loop closes without a jump.
    auto clip = std::make_shared<AnimationClip>(Item_Info_Operario::kIdleState, 3.0f, WrapMode::LOOP);
    for (const auto& [t, y] : {std::pair{0.0f, 0.0f}, {1.5f, 0.02f}, {3.0f, 0.0f}})
        clip->AddPositionKey("Body", t, Vector3(0.0f, y, 0.0f));
    return clip;
}

std::shared_ptr<AnimationClip> RunClip()
{
    // Each arm swings against the leg on its own side: at time 0 the left leg is at 30 degrees and
    // the left arm at -30. The paths must match the object names given in BuildOperario, with the
    // arms below Body.
    auto clip = std::make_shared<AnimationClip>(Item_Info_Operario::kRunState, 1.0f, WrapMode::LOOP);
    for (const auto& [t, x] : {std::pair{0.0f, 30.0f}, {0.5f, -30.0f}, {1.0f, 30.0f}}) {
        clip->AddEulerKey("LegLeft", t, Vector3(x, 0.0f, 0.0f));
        clip->AddEulerKey("LegRight", t, Vector3(-x, 0.0f, 0.0f));
        clip->AddEulerKey("Body/ArmLeft", t, Vector3(-x, 0.0f, 0.0f));
        clip->AddEulerKey("Body/ArmRight", t, Vector3(x, 0.0f, 0.0f));
    }
    return clip;
}

// A limb hanging from its pivot at `at`.
GameObject* Limb(const std::string& name, Transform* parent, const Vector3& at, float length, const MaterialPtr& m,
    const MaterialPtr& end)
{
    // The mesh hangs below its origin, so a rotation swings it from the top. With a length of 0.9
    // the end block fills -0.9 to -0.82, and a leg pivoted at 0.9 thus stands on y = 0.
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, -length * 0.5f, 0.0f), Vector3(0.14f, length - 0.08f, 0.14f), m);
    b.AddBox(Vector3(0.0f, -length + 0.04f, 0.03f), Vector3(0.15f, 0.08f, 0.22f), end);
    return ItemModelParts::MeshPart(name, parent, b, at);
}

} // namespace

GameObject* SiteModels::BuildCamion8m(Transform* parent)
{
    return Truck<Item_Info_Camion8m>(::ItemType::CAMION_8M, parent);
}

GameObject* SiteModels::BuildCamion16m(Transform* parent)
{
    return Truck<Item_Info_Camion16m>(::ItemType::CAMION_16M, parent);
}

GameObject* SiteModels::BuildOperario(Transform* parent)
{
    const Palette& c = Colours();
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_Operario>(root, ::ItemType::OPERARIO, parent);
    Transform* r = root->transform();

    Limb("LegLeft", r, Vector3(-0.1f, 0.9f, 0.0f), 0.9f, c.overall, c.boots);
    Limb("LegRight", r, Vector3(0.1f, 0.9f, 0.0f), 0.9f, c.overall, c.boots);
    // Body carries the torso, arms and logos but not the legs, so the feet stay put while the idle
    // clip lifts it. It rests at the origin, matching the clip's zero key; the heights are in the
    // meshes and pivots below it.
    GameObject* body = GameObject::Create("Body", r);
    Transform* b = body->transform();
    MeshBuilder torso;
    torso.AddBox(Vector3(0.0f, 1.2f, 0.0f), Vector3(0.42f, 0.6f, 0.24f), c.vest);
    torso.AddBox(Vector3(0.0f, 1.57f, 0.0f), Vector3(0.1f, 0.06f, 0.1f), c.skin);
    torso.AddBox(Vector3(0.0f, 1.71f, 0.0f), Vector3(0.22f, 0.22f, 0.22f), c.skin);
    ItemModelParts::MeshPart("Torso", b, torso);
    Limb("ArmLeft", b, Vector3(-0.28f, 1.48f, 0.0f), 0.62f, c.overall, c.skin);
    Limb("ArmRight", b, Vector3(0.28f, 1.48f, 0.0f), 0.62f, c.overall, c.skin);
    // The maker's logo on the chest and on the back: leaf meshes, left out of the print.
    MeshBuilder logo;
    logo.AddBox(Vector3(0.0f), Vector3(0.2f, 0.1f, 0.01f), c.logo);
    // The torso's face is at z = 0.12 and the logo is 0.01 thick, so at 0.126 its back clears the
    // face by 1 mm and the two surfaces do not coincide.
    info->veskLogo1 = ItemModelParts::MeshPart("veskLogo1", b, logo, Vector3(0.0f, 1.32f, 0.126f));
    info->veskLogo2 = ItemModelParts::MeshPart("veskLogo2", b, logo, Vector3(0.0f, 1.32f, -0.126f));

    auto* player = root->AddComponent<Animator>();
    player->AddState(Item_Info_Operario::kIdleState, IdleClip());
    player->AddState(Item_Info_Operario::kRunState, RunClip());
    // The trigger names are the ones Roam fires when a run begins and when it ends.
    player->AddTransition(Item_Info_Operario::kIdleState, Item_Info_Operario::kRunState, Item_Info_Operario::kIdleToRun);
    player->AddTransition(Item_Info_Operario::kRunState, Item_Info_Operario::kIdleState, Item_Info_Operario::kRunToIdle);
    info->operatorAnimator = player;
    // Comes after operatorAnimator is set, since SetSpeed skips a missing animator and the new
    // figure would not be frozen.
    info->ApplyParameters();
    return root;
}

void SiteModels::Register()
{
    ItemModelRegistry::Register(static_cast<int>(::ItemType::CAMION_8M), BuildCamion8m);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::CAMION_16M), BuildCamion16m);
    ItemModelRegistry::Register(static_cast<int>(::ItemType::OPERARIO), BuildOperario);
}
