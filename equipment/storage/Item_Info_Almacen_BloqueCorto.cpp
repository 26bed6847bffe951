/*
 * Lays out a store as a grid of block items and animates a forklift that carries one block from
 * the front (-z) round to the back. ReadParameters turns rows and columns into the total width and
 * depth; the floor, the cells, the forklift's start and its drive targets all derive from these,
 * so it has to run first. AnimationStep advances the given step by one frame and reports when it
 * is finished. Steps 1 to 11 share _animationTimer, and those that use it leave it at zero for the
 * next.
 */
#include "equipment/storage/Item_Info_Almacen_BloqueCorto.h"

#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/common/PrintSwap.h"
#include "equipment/storage/StoreGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Half of these sizes, 1.2 and 1.0, appear as literals in CellPosition, and 1.2 also in the
// forklift's targets; a change here has to be carried over.
constexpr float kCellWidth = 2.4f;
constexpr float kCellDepth = 2.0f;
constexpr float kPassage = 2.5f;
constexpr float kGap = 0.15f;
constexpr float kForkSpeed = 1.53f;

// Moves `c` with `velocity` while short of `target`; once at or past it,
// sets it to `target` and is done.
bool Until(float& c, float target, float velocity, float dt)
{
    // The sign of the velocity gives the direction, so it must point towards the target; a value
    // already beyond it jumps back to it. An overshoot is cut off in the same call: 9.9 moving at
    // 2 for 0.1 seconds towards 10 gives 10.1, is set to 10 and returns true.
    const bool rising = velocity > 0.0f;
    if (rising ? c < target : c > target)
        c += velocity * dt;
    if (rising ? c >= target : c <= target) {
        c = target;
        return true;
    }
    return false;
}

} // namespace

Item_Info_Almacen_BloqueCorto::Item_Info_Almacen_BloqueCorto()
{
    _protocol.clearing = Clearing::ALL_BUT_CHILD_ITEMS;
    _protocol.layerPass = true;
}

void Item_Info_Almacen_BloqueCorto::ReadParameters(const SceneContext& layout)
{
    (void)layout; // the grid does not follow the layout
    const std::vector<std::int32_t>& p = parameters();
    // A parameter list that is too short reads as zeros, which gives an empty store.
    auto at = [&p](std::size_t i) { return i < p.size() ? p[i] : 0; };
    _rows = StoreGrid::Count(at(0), *this, "rows");
    _columns = StoreGrid::Count(at(1), *this, "columns");
    _stackHeight = GeneratedCaps::Capped(at(2), GeneratedCaps::kStackHeight, *this, "stack height");

    const float R = static_cast<float>(_rows), C = static_cast<float>(_columns);
    if (_columns > 0) {
        // Columns stand in groups of five with a passage between groups and a small gap inside
        // them. For 12 columns that is 2 passages and 11 - 2 = 9 gaps, so the width is 1.35 + 28.8
        // + 5 = 35.15.
        _numberOfWidthPassageways = std::ceil(C / 5.0f - 1.0f);
        _numberOfSmallWidthPassageways = C - 1.0f - std::floor((C - 1.0f) / 5.0f);
        _totalWidthBlocks = kGap * _numberOfSmallWidthPassageways + kCellWidth * C + kPassage * _numberOfWidthPassageways;
    } else {
        _numberOfWidthPassageways = _numberOfSmallWidthPassageways = 0.0f;
        _totalWidthBlocks = 0.0f;
    }
    if (_rows > 0) {
        // Rows stand in pairs: a gap within a pair, a passage between pairs. 4 rows have 1 passage
        // and 2 gaps, a depth of 8 + 2.5 + 0.3 = 10.8; 5 rows have 2 of each, since the last row
        // stands alone.
        _numberOfDepthPassageways = std::ceil(R * 0.5f - 1.0f);
        _numberOfSmallDepthPassageways = _numberOfDepthPassageways + (_rows % 2 == 0 ? 1.0f : 0.0f);
        _totalDepthBlocks = kCellDepth * R + kPassage * _numberOfDepthPassageways + kGap * _numberOfSmallDepthPassageways;
    } else {
        _numberOfDepthPassageways = _numberOfSmallDepthPassageways = 0.0f;
        _totalDepthBlocks = 0.0f;
    }
}

void Item_Info_Almacen_BloqueCorto::BuildParts()
{
    BuildCarretilla();
    almacenFloor = StoreGrid::Floor(transform(), _totalWidthBlocks, _totalDepthBlocks, shadowFloor);
    FitRootCollider(Vector3(0.0f, 0.025f, 0.0f), Vector3(_totalWidthBlocks, 0.05f, _totalDepthBlocks));
}

void Item_Info_Almacen_BloqueCorto::BuildCarretilla()
{
    ghostBlock = Ref<GameObject>(); // went with the old forklift's fork
    GameObject* prefab = carretillaPrefab.get();
    if (!prefab) {
        carretilla = Ref<GameObject>();
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the store's item model has no forklift");
        return;
    }
    // In line with the last column's centre and 2 in front of the store. Step 11 ends on this same
    // spot, so a new round starts where the last one stopped.
    _carretillaLocalInitialPos = Vector3(_totalWidthBlocks * 0.5f - 1.2f, 0.0f, -_totalDepthBlocks * 0.5f - 2.0f);
    GameObject* forklift = GeneratedParts::Instance(*prefab, transform(), _carretillaLocalInitialPos);
    forklift->transform()->SetLocalEulerAngles(kForkliftEuler);
    carretilla = forklift;
    // LowerFork and ResetPositions put the fork back to this position, so it is taken while the
    // new forklift is still unmoved.
    if (GameObject* fork = Fork())
        _pinzaInitialLocalPos = fork->transform()->localPosition;
}

GameObject* Item_Info_Almacen_BloqueCorto::Fork() const
{
    GameObject* forklift = carretilla.get();
    // The fork is found by child index on each call, so no reference to it can outlive a rebuilt
    // forklift.
    if (!forklift || forklift->transform()->childCount() <= kForkChild)
        return nullptr;
    return forklift->transform()->GetChild(kForkChild)->gameObject();
}

Vector3 Item_Info_Almacen_BloqueCorto::CellPosition(int i, int j) const
{
    const float fj = static_cast<float>(j), fi = static_cast<float>(i);
    const float groups = std::floor(fj / 5.0f);
    // Must agree with the totals in ReadParameters. With 12 columns, j = 11 has 2 passages and 9
    // gaps before it: 1.2 - 17.575 + 26.4 + 5 + 1.35 = 16.375, exactly half a cell inside the edge
    // at 17.575.
    const float x = 1.2f - _totalWidthBlocks / 2.0f + kCellWidth * fj + kPassage * groups + kGap * (fj - groups);
    const float z = 1.0f - _totalDepthBlocks / 2.0f + kCellDepth * fi + kPassage * std::floor(fi / 2.0f)
                    + kGap * std::ceil(fi / 2.0f);
    return Vector3(x, 0.0f, z);
}

std::vector<EquipmentModel::ChildItem> Item_Info_Almacen_BloqueCorto::ChildItems() const
{
    std::vector<ChildItem> cells;
    if (_rows <= 0 || _columns <= 0)
        return cells;
    cells.reserve(static_cast<std::size_t>(_rows) * static_cast<std::size_t>(_columns));
    for (int i = 0; i < _rows; ++i)
        for (int j = 0; j < _columns; ++j)
            cells.push_back({blockPrefab.get(), CellPosition(i, j), "Bloque", "Bloque en almacén de bloque corto.",
                             {_stackHeight, 2, 0, 0}});
    return cells;
}

bool Item_Info_Almacen_BloqueCorto::LowerFork(float until, float dt)
{
    GameObject* fork = Fork();
    // `until` is a time on the step's running timer, not a duration: step 4 begins lowering at 1.5
    // and passes 3.0. The caller must have checked that the fork exists.
    if (_animationTimer <= until) {
        fork->transform()->localPosition.z -= kForkSpeed * dt;
        _animationTimer += dt;
        return false;
    }
    // Frame times never add up exactly, so the fork is set to its stored position to keep errors
    // from building up over the rounds.
    fork->transform()->localPosition = _pinzaInitialLocalPos;
    _animationTimer = 0.0f;
    return true;
}

void Item_Info_Almacen_BloqueCorto::DropCarriedBlock()
{
    // Out of the drawing and the export at once, gone at the frame's end.
    if (GameObject* block = ghostBlock.get()) {
        block->SetActive(false);
        Destroy(block);
    }
    // Cleared at once although the object goes later, so that step 3 can make a new block.
    ghostBlock = Ref<GameObject>();
}

bool Item_Info_Almacen_BloqueCorto::AnimationStep(int step, float dt)
{
    GameObject* forklift = carretilla.get();
    GameObject* fork = Fork();
    if (!forklift || !fork)
        return false;
    Transform* t = forklift->transform();
    // Position and yaw are worked on as copies and written back after the switch, while forkZ and
    // timer are references and change at once.
    Vector3 p = t->localPosition;
    const Vector3 euler = t->localEulerAngles();
    float yaw = euler.y;
    float& forkZ = fork->transform()->localPosition.z;
    float& timer = _animationTimer;
    const float s = _cartMoveSpeed;
    const float W = _totalWidthBlocks, D = _totalDepthBlocks;
    bool done = false;

    switch (step) {
    case 1:
        // Pulls away for 2 seconds, drifting sideways, then stands for half a second.
        if (timer <= 2.0f) {
            timer += dt;
            p.x -= s / 7.0f * dt;
            p.z -= s / 2.4f * dt;
        } else if (timer <= 2.5f) {
            timer += dt;
        } else {
            timer = 0.0f;
            done = true;
        }
        if (yaw > 0.0f)
            yaw -= 30.0f * dt;
        break;
    case 2: {
        const bool x = Until(p.x, W / 2.0f - 1.2f, s / 3.0f, dt);
        const bool z = Until(p.z, -D / 2.0f - 1.5f, s / 4.0f, dt);
        yaw = yaw > 0.0f && yaw < 270.0f ? yaw - 10.0f * dt : 0.0f;
        done = x && z;
        break;
    }
    case 3:
        if (timer <= 1.5f) {
            forkZ += kForkSpeed * dt;
        } else {
            // Reached on every frame of the one-second hold, so the test on ghostBlock keeps it to
            // one block.
            if (!ghostBlock && ghostBlockPrefab) {
                GameObject* block = Instantiate(ghostBlockPrefab.get(), fork->transform());
                block->SetActive(true);
                Transform* b = block->transform();
                b->localPosition = kCarriedBlockPosition;
                b->SetLocalEulerAngles(kCarriedBlockEuler);
                b->localScale = kCarriedBlockScale;
                ghostBlock = block;
            }
            if (timer > 2.5f) {
                timer = 0.0f;
                done = true;
                // Leaves the switch before the timer is advanced, so that step 4 starts from
                // exactly zero.
                break;
            }
        }
        timer += dt;
        break;
    case 4:
        if (timer <= 1.5f) {
            p.z -= s / 2.4f * dt;
            // From a yaw of 0 nothing turns before 0.75 seconds. After that both additions apply,
            // 40 degrees a second, or about 30 degrees by 1.5.
            if (timer >= 0.75f) {
                p.x -= s / 7.0f * dt;
                yaw += 10.0f * dt;
            }
            if (yaw > 0.0f)
                yaw += 30.0f * dt;
            timer += dt;
        } else {
            done = LowerFork(3.0f, dt);
        }
        break;
    case 5: {
        // Drives along the +x side to the back edge, 2 clear of the store.
        const bool x = Until(p.x, W / 2.0f + 2.0f, s / 2.5f, dt);
        const bool z = Until(p.z, D / 2.0f, s / 2.5f, dt);
        if (p.x >= W / 2.0f - 0.5f)
            yaw = yaw > 0.0f && yaw < 270.0f ? yaw - 20.0f * dt : 0.0f;
        done = x && z;
        break;
    }
    case 6: {
        bool z = p.z >= D / 2.0f + 6.0f;
        if (!z) {
            p.z += s / 2.5f * dt;
            z = p.z >= D / 2.0f + 6.0f;
        }
        const bool x = Until(p.x, W / 4.0f, -s / 4.5f, dt);
        yaw = yaw > 270.0f || yaw < 90.0f ? yaw - 30.0f * dt : 270.0f;
        done = x && z;
        break;
    }
    case 7: {
        // Where step 7 hands over to step 8, but never beyond the first column's centre. At width
        // 35.15 it is 4 - 17.575 = -13.575; at 12.6 it is -0.375 * 12.6 = -4.725.
        const float limit = std::max(std::min(4.0f - W / 2.0f, -0.375f * W), 1.2f - W / 2.0f);
        if (p.x > limit)
            p.x -= s / 3.0f * dt;
        done = p.x <= limit;
        break;
    }
    case 8: {
        const bool x = Until(p.x, 1.2f - W / 2.0f, -s / 3.0f, dt);
        // Taken before z moves: the fork rises, for up to 1.5 seconds, only while the forklift is
        // still approaching the back row.
        const bool zBefore = p.z <= D / 2.0f + 1.5f;
        const bool z = Until(p.z, D / 2.0f + 1.5f, -s / 7.5f, dt);
        if (!zBefore && timer <= 1.5f) {
            timer += dt;
            forkZ += kForkSpeed * dt;
        }
        yaw = yaw > 180.0f ? yaw - 50.0f * dt : 180.0f;
        if (x && z) {
            timer = 0.0f;
            done = true;
        }
        break;
    }
    case 9:
        // Runs on every frame of the step; after the first there is no block left and it does
        // nothing.
        DropCarriedBlock();
        if (timer <= 1.0f) {
            timer += dt;
        } else if (timer <= 2.5f) {
            p.z += s / 2.5f * dt;
            timer += dt;
        } else {
            done = LowerFork(4.0f, dt);
        }
        break;
    case 10: {
        const bool x = Until(p.x, -W / 2.0f - 2.0f, -s / 2.5f, dt);
        const bool z = Until(p.z, -D / 2.0f, -s / 2.5f, dt);
        // Turns towards 270 while passing the corner, then back to 180 once more than 1 clear of
        // the -x side.
        if (p.x >= -W / 2.0f - 1.0f) {
            if (yaw < 270.0f)
                yaw += 20.0f * dt;
        } else {
            yaw = yaw > 180.0f ? yaw - 30.0f * dt : 180.0f;
        }
        done = x && z;
        break;
    }
    case 11: {
        const bool z = Until(p.z, -D / 2.0f - 2.0f, -s / 2.5f, dt);
        const bool x = Until(p.x, W / 2.0f - 1.2f, s / 4.5f, dt);
        yaw = yaw > 90.0f && yaw < 270.0f ? yaw - 40.0f * dt : 90.0f;
        done = x && z;
        break;
    }
    default:
        if (WaitStep(1.5f, dt))
            done = true;
        break;
    }
    // The rotation is written only if the step changed the yaw; x and z angles are kept as read.
    t->localPosition = p;
    if (yaw != euler.y)
        t->SetLocalEulerAngles(Vector3(euler.x, yaw, euler.z));
    return done;
}

void Item_Info_Almacen_BloqueCorto::ResetPositions()
{
    // Step and timer go back together, since a leftover time would cut the next timed step short.
    _animationStep = 0;
    _animationTimer = 0.0f;
    if (GameObject* forklift = carretilla.get()) {
        forklift->transform()->localPosition = _carretillaLocalInitialPos;
        forklift->transform()->SetLocalEulerAngles(kForkliftEuler);
    }
    if (GameObject* fork = Fork())
        fork->transform()->localPosition = _pinzaInitialLocalPos;
    DropCarriedBlock();
}

void Item_Info_Almacen_BloqueCorto::ModifyGeometryForPrint()
{
    PrintSwap::SwitchSubstitute(carretilla.get(), kPrintSubstituteChild, true);
}

void Item_Info_Almacen_BloqueCorto::ResetGeometryToNormal()
{
    PrintSwap::SwitchSubstitute(carretilla.get(), kPrintSubstituteChild, false);
}
