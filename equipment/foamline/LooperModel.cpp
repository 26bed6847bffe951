#include "equipment/foamline/LooperModel.h"

#include "editor/items/ItemModelRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/ItemModelParts.h"
#include "equipment/foamline/Item_Info_Looper.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using MaterialPtr = std::shared_ptr<Material>;

const ItemModelParts::PlantPaints& Colours() { return ItemModelParts::Plant(); }

// The foam with the edge: a dark band across the middle of the texture,
// which the side's texture offset moves along it (u runs along the side).
MaterialPtr EdgeMaterial()
{
    constexpr int kWidth = 64, kHeight = 4;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(kWidth * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool band = x >= kWidth / 2 - 2 && x < kWidth / 2 + 2;
            const std::uint8_t v = band ? 60 : 255;
            rgba.insert(rgba.end(), {v, v, v, 255});
        }
    MaterialPtr m = ItemModelParts::Paint("LooperFoamEdge", ItemModelParts::kFoamColour);
    m->mainTexture = std::make_shared<Texture>(kWidth, kHeight, std::move(rgba));
    return m;
}

// The loop the block runs round, in the root's frame: its sides' centre
// lines from z = kLoopBack to kLoopFront, at heights kLoopLow and kLoopHigh.
constexpr float kLoopBack = -9.3f;
constexpr float kLoopFront = 1.1f;
constexpr float kLoopLow = 0.55f;
constexpr float kLoopHigh = 3.45f;
constexpr float kFoamWidth = 2.0f;
constexpr float kFoamThick = 0.5f;
constexpr float kLoopLength = kLoopFront - kLoopBack;
constexpr float kLoopMiddle = (kLoopFront + kLoopBack) * 0.5f;
constexpr float kRiserTall = kLoopHigh - kLoopLow - kFoamThick;

// One side of the block, a slab `along` long on its own x axis (the way its
// texture runs), turned by `turn` and hidden.
GameObject* Side(const char* name, Transform* root, const Vector3& at, const Vector3& size, const Quaternion& turn)
{
    MeshBuilder b;
    b.AddBox(Vector3(0.0f), size, Colours().foam, turn);
    GameObject* side = ItemModelParts::MeshPart(name, root, b, at);
    side->SetActive(false);
    return side;
}

GameObject* Frame(Transform* root)
{
    const auto& c = Colours();
    MeshBuilder b;
    for (const float side : {-1.0f, 1.0f}) {
        const float x = side * 1.25f;
        // Guides under and over the loop, and its end posts.
        b.AddBox(Vector3(x, 0.2f, kLoopMiddle), Vector3(0.12f, 0.12f, kLoopLength + 0.6f), c.frame);
        b.AddBox(Vector3(x, 3.8f, kLoopMiddle), Vector3(0.12f, 0.12f, kLoopLength + 0.6f), c.frame);
        for (const float z : {kLoopBack - 0.45f, kLoopFront + 0.45f})
            b.AddBox(Vector3(x, 1.95f, z), Vector3(0.15f, 3.9f, 0.15f), c.frame);
        for (const float z : {kLoopBack + 2.0f, kLoopMiddle, kLoopFront - 2.0f})
            b.AddBox(Vector3(x, 0.065f, z), Vector3(0.15f, 0.13f, 0.15f), c.frame);
        // The winder's stand, with a slot the rod runs along.
        b.AddBox(Vector3(side * 1.35f, 0.75f, 3.3f), Vector3(0.2f, 1.5f, 2.2f), c.drive);
    }
    b.AddBox(Vector3(0.0f, 0.05f, 3.3f), Vector3(2.4f, 0.1f, 2.0f), c.frame);
    // The blade the sheet leaves the block by.
    b.AddBox(Vector3(0.0f, kLoopLow + kFoamThick * 0.5f + 0.05f, kLoopFront + 0.4f), Vector3(2.2f, 0.04f, 0.3f), c.steel);
    return ItemModelParts::MeshPart("Frame", root, b);
}

GameObject* PrintSubstitute(Transform* root)
{
    MeshBuilder b;
    b.AddBox(Vector3(0.0f, 1.95f, (kLoopBack - 0.6f + 4.4f) * 0.5f), Vector3(2.9f, 3.9f, 4.4f - (kLoopBack - 0.6f)),
             Colours().steel);
    GameObject* p = ItemModelParts::MeshPart("LooperPrint", root, b);
    p->SetActive(false);
    return p;
}

} // namespace

GameObject* LooperModel::Build(Transform* parent)
{
    const auto& c = Colours();
    GameObject* root = nullptr;
    auto* info = ItemModelParts::ModelRoot<Item_Info_Looper>(root, ::ItemType::LOOPER, parent);
    Transform* r = root->transform();
    // The machine stands from behind the loop to the winder's front.
    if (auto* box = root->GetComponent<BoxCollider>()) {
        box->center = Vector3(0.0f, 1.95f, -2.75f);
        box->size = Vector3(4.0f, 3.9f, 14.4f);
    }
    Frame(r);            // 0
    PrintSubstitute(r);  // 1

    // 2 to 5: the sides, each turned so that its texture runs the way the
    // edge travels: along the bottom to the front, up, along the top to the
    // back, down.
    const Vector3 lying(kLoopLength, kFoamThick, kFoamWidth);
    const Vector3 standing(kFoamWidth, kRiserTall, kFoamThick);
    info->bottomBlock = Side("bottomBlock", r, Vector3(0.0f, kLoopLow, kLoopMiddle), lying, Math::Euler(0.0f, -90.0f, 0.0f));
    info->ascendingBlock = Side("ascendingBlock", r, Vector3(0.0f, 2.0f, kLoopFront), standing, ItemModelParts::kNoTurn);
    info->topBlock = Side("topBlock", r, Vector3(0.0f, kLoopHigh, kLoopMiddle), lying, Math::Euler(0.0f, 90.0f, 0.0f));
    info->descendingBlock = Side("descendingBlock", r, Vector3(0.0f, 2.0f, kLoopBack), standing, Math::Euler(0.0f, 0.0f, 180.0f));

    // 6 and 7: the roll, 2 m across when full, its axis across the line,
    // and its rod, both at the winder's start.
    MeshBuilder rollMesh;
    rollMesh.AddCylinder(Vector3(0.0f), 2.0f, kFoamWidth, c.foam, Math::Euler(90.0f, 0.0f, 0.0f), 24);
    GameObject* roll = ItemModelParts::MeshPart("roll", r, rollMesh, Item_Info_Looper::kRodStart);
    roll->transform()->localRotation = Math::Euler(0.0f, 90.0f, 0.0f);
    roll->transform()->localScale = Item_Info_Looper::kRollStartScale;
    roll->SetActive(false);
    info->roll = roll;
    MeshBuilder rodMesh;
    rodMesh.AddCylinder(Vector3(0.0f), 0.12f, 2.8f, c.steel, ItemModelParts::kAcross, 10);
    info->rod = ItemModelParts::MeshPart("rod", r, rodMesh, Item_Info_Looper::kRodStart);

    // 8: the sheet from the blade up to the roll.
    MeshBuilder sheetMesh;
    sheetMesh.AddBox(Vector3(0.0f), Vector3(kFoamWidth, 0.02f, 1.25f), c.foam);
    GameObject* sheet = ItemModelParts::MeshPart("sheet", r, sheetMesh, Vector3(0.0f, 1.0f, 1.95f));
    sheet->transform()->localRotation = Math::Euler(-16.0f, 0.0f, 0.0f);
    sheet->SetActive(false);
    info->sheet = sheet;

    info->ghostMaterial = c.foam;
    info->ghostEdgeMaterial = EdgeMaterial();
    info->ApplyParameters();
    return root;
}

void LooperModel::Register() { ItemModelRegistry::Register(static_cast<int>(::ItemType::LOOPER), Build); }
