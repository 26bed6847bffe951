/*
 * Builds rack rows inside a container that slides along fixed rails, and animates that slide. The
 * parameters give the width and wanted span; the rows are built next, and the rails last, raising
 * the span where the rack needs more. The animation and the rails share this final span, so the
 * travel matches what was built. Covers are remembered during the build so that printing can fill
 * them with solids and later remove these.
 */
#include "equipment/storage/Item_Info_RackMovil.h"

#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/common/PrintSwap.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr float kRackPairWidth = 6.5f;
constexpr float kRackRowSeparation = 2.0f;
} // namespace

Item_Info_RackMovil::Item_Info_RackMovil()
{
    _protocol.applyCovers = true;
    _covers.coverColliders = true;
}

void Item_Info_RackMovil::ReadParameters(const SceneContext& layout)
{
    // Must come first: it grows the parameter array to at least four entries, which makes the p[1]
    // and p[2] reads below valid.
    ReadRackLayout(layout, 3);
    const std::vector<std::int32_t>& p = parameters();
    numberOfRows = GeneratedCaps::Capped(p[1], GeneratedCaps::kRowPairs, *this, "row pairs");
    displacement = GeneratedCaps::Capped(p[2], GeneratedCaps::kLengthMetres, *this, "travel span");
    if (_layout.kind == SceneContext::Kind::EDITOR)
        extraRailLengthPerSide = 1.5f;
    else if (_layout.kind == SceneContext::Kind::VIEWER)
        extraRailLengthPerSide = 3.5f;
    const float P = static_cast<float>(numberOfRows);
    // Two pairs take 13 m plus one 2 m separation, so 15 m.
    _width = numberOfRows > 0 ? kRackPairWidth * P + kRackRowSeparation * (P - 1.0f) : 0.0f;
}

void Item_Info_RackMovil::BuildParts()
{
    // The container must exist before BuildRack moves the rows into it. The rails stay on the
    // root, so they do not slide along.
    movingPartsContainer = GeneratedParts::Container(kContainerName, transform());
    BuildRack();
    BuildRails();
}

void Item_Info_RackMovil::BuildRack()
{
    // A rebuild fills the list again; old entries would otherwise mix with the new covers.
    coversList.clear();
    // The steps repeat every four rows. Two pairs, 15 m wide, put rows at -5.25, -2.75, 2.75 and
    // 5.25; a fifth row would follow 6.5 m after the fourth.
    float x = -_width / 2.0f;
    for (int rowNumber = 0; rowNumber < 2 * numberOfRows; ++rowNumber) {
        if (rowNumber == 0)
            x += 2.25f;
        else
            x += rowNumber % 4 == 0 ? 6.5f : (rowNumber % 4 == 2 ? 5.5f : 2.5f);
        GameObject* row = BuildRow(rowNumber);
        // BuildRow leaves the row under the root, so it is moved first and then positioned in the
        // container's frame.
        row->transform()->SetParent(movingPartsContainer->transform(), false);
        row->transform()->localPosition = Vector3(x, 0.0f, 0.0f);
    }
    FitRackCollider(_width);
}

GameObject* Item_Info_RackMovil::BuildRow(int rowNumber)
{
    GameObject* row = GeneratedParts::Container("RowContainer" + std::to_string(rowNumber), transform());
    if (rowNumber % 2 == 0)
        BuildCubierta(row, rowNumber % 4 == 2 ? 1 : -1);
    BuildLevels(row->transform());
    const int pattern = rowNumber % 4;
    if (pattern == 0 || pattern == 3) {
        // Each level container of this row, built just above.
        Transform* t = row->transform();
        // Covers, planes and wheels are children of the row too, so levels are found by the name
        // BuildLevel gives them; renaming those containers would drop the platforms. The counter k
        // skips the ground level.
        for (int i = 0, k = 0; i < t->childCount(); ++i) {
            GameObject* level = t->GetChild(i)->gameObject();
            if (level->name.rfind("LevelContainer", 0) != 0)
                continue;
            if (k >= 1)
                GeneratedParts::Cube("Plaform" + std::to_string(k), level->transform(),
                    Vector3(pattern == 0 ? -1.625f : 1.625f, 0.0f, 0.0f), Vector3(0.75f, 0.01f, rackLength),
                    metalFloorMaterial);
            ++k;
        }
    }
    return row;
}

int Item_Info_RackMovil::WheelSets() const
{
    // One set per full 12 m, but at least two: 30.8 m gets two sets, 40 m gets three.
    return std::max(2, static_cast<int>(std::trunc(rackLength)) / 12);
}

float Item_Info_RackMovil::WheelZ(int i) const
{
    const float m = static_cast<float>(WheelSets());
    // The middle of the i-th of m equal sections: 24 m with two sets gives -6 and 6. Wheels and
    // rails both use this, which keeps them in line.
    return rackLength / (2.0f * m) - rackLength / 2.0f + static_cast<float>(i) * rackLength / m;
}

void Item_Info_RackMovil::BuildCubierta(GameObject* container, int displaceDir)
{
    Transform* row = container->transform();
    // Moves the cover from its row to the middle of the pair. With two pairs, row 0 at -5.25 gets
    // its cover centre at -4.25 and row 2 at 2.75 gets 4.25, so the 6.5 m covers leave 2 m between
    // them.
    const float c = displaceDir == 1 ? 1.5f : 1.0f;
    if (GameObject* coverTemplate = cubierta.get()) {
        GameObject* cover = GeneratedParts::Instance(*coverTemplate, row, Vector3(c, 0.55f, 0.0f));
        // The cover's local y runs along the rack and its local z upwards, hence the length before
        // the height.
        cover->transform()->localScale = GeneratedCaps::NonNegative(
            Vector3(kRackPairWidth, rackLength, heightBetweenLevels * static_cast<float>(numberOfLevels)));
        if (Renderer* renderer = cover->GetComponent<Renderer>())
            renderer->material()->mainTextureScale = Vector2(1.0f, rackLength);
        AddCover(cover);
        coversList.emplace_back(cover);
    } else {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the mobile rack's item model has no cover");
    }
    GeneratedParts::Cube("SupportPlane", row, Vector3(c, 0.55f, 0.0f), Vector3(kRackPairWidth - 0.12f, 0.01f, rackLength),
        metalFloorMaterial);
    if (GameObject* wheels = ruedas.get())
        for (int i = 0; i < WheelSets(); ++i)
            GeneratedParts::Instance(*wheels, row, Vector3(c, 0.0f, WheelZ(i)))->name = "Wheels" + std::to_string(i);
}

void Item_Info_RackMovil::BuildRails()
{
    // A 15 m rack with 1.5 m of overhang per side needs 18 m, so a span of 10 becomes 18. Writing
    // it back keeps the parameter equal to the span used.
    const float needed = _width + 2.0f * extraRailLengthPerSide;
    if (needed > static_cast<float>(displacement)) {
        displacement = static_cast<int>(needed);
        parameters()[2] = displacement;
    }
    const float span = static_cast<float>(displacement);
    for (int i = 0; i < WheelSets(); ++i) {
        GameObject* rail = GeneratedParts::Rail("Rail" + std::to_string(i), transform(), span, extraRailLengthPerSide,
            0.0f, WheelZ(i));
        // Half of the travel: an 18 m span and a 15 m rack let the container move from 0 to 3, and
        // the rail is shifted by 1.5.
        rail->transform()->localPosition.x = span / 2.0f - _width / 2.0f;
    }
}

bool Item_Info_RackMovil::AnimationStep(int step, float dt)
{
    GameObject* container = movingPartsContainer.get();
    if (!container)
        return false;
    Vector3& p = container->transform()->localPosition;
    const float open = static_cast<float>(displacement) - _width;
    switch (step) {
    case 1:
        p.x += _horizontalMoveSpeed * dt;
        if (p.x < open)
            return false;
        // Snaps to the exact end, so a long frame's overshoot does not carry into the next step.
        p = Vector3(open, 0.0f, 0.0f);
        return true;
    case 3:
        p.x -= _horizontalMoveSpeed * dt;
        if (p.x > 0.0f)
            return false;
        p = Vector3(0.0f);
        return true;
    default:
        return WaitStep(2.0f, dt);
    }
}

void Item_Info_RackMovil::ResetPositions()
{
    _animationStep = 0;
    _animationTimer = 0.0f;
    if (GameObject* container = movingPartsContainer.get())
        container->transform()->localPosition = Vector3(0.0f);
}

void Item_Info_RackMovil::ModifyGeometryForPrint()
{
    // Clears earlier solids first, so that a second call does not leave two in each cover.
    ResetGeometryToNormal();
    for (const Ref<GameObject>& cover : coversList)
        if (GameObject* c = cover.get())
            printCubesList.emplace_back(
                PrintSwap::MakePrintSolid("Cube", c->transform(), Vector3(0.0f, 0.0f, 0.5f), Vector3(1.0f)));
}

void Item_Info_RackMovil::ResetGeometryToNormal()
{
    for (Ref<GameObject>& cube : printCubesList)
        PrintSwap::DestroyPrintSolid(cube);
    printCubesList.clear();
}
