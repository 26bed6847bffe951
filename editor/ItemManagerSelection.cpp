// Click selection, the rubber band and the group container of the item manager.

#include "editor/ItemManager.h"

#include "editor/CameraEditor.h"
#include "editor/EditorMouse.h"
#include "editor/items/Item_Info.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/ui/ScreenRectList.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cmath>

namespace {

// The band's box in viewport coordinates, near to far clip.
struct Band {
    // Each minimum is at most its maximum, as BandBetween sorts the two corners.
    float minX, maxX, minY, maxY, nearZ, farZ;

    // The edges count as inside. The depth test matters because a point behind the camera can
    // still project into the x and y range.
    bool Contains(const Vector3& v) const
    {
        return v.x >= minX && v.x <= maxX && v.y >= minY && v.y <= maxY && v.z >= nearZ && v.z <= farZ;
    }
};

// Sorting the corners lets the drag run in any direction: an origin at (0.6, 0.2) and a pointer at
// (0.3, 0.7) give x from 0.3 to 0.6 and y from 0.2 to 0.7.
Band BandBetween(const Camera& camera, const Vector3& originScreen, const Vector3& pointerScreen)
{
    const Vector3 a = camera.ScreenToViewportPoint(originScreen);
    const Vector3 b = camera.ScreenToViewportPoint(pointerScreen);
    return Band{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y),
                camera.nearClipPlane, camera.farClipPlane};
}

} // namespace

// Climbs from the collider to the nearest object with an Item_Info, so a hit on a child part picks
// the whole item. Gives null when nothing was hit or no ancestor is an item.
GameObject* ItemManager::ClickedItem(const Collider* hit)
{
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject()->GetComponent<Item_Info>())
            return t->gameObject();
    return nullptr;
}

// The result refers to the live list, so a later change of the group shows through it and can
// invalidate iterators. Copy it before calling anything that changes the group.
const std::vector<Ref<GameObject>>& ItemManager::GroupSelection() const
{
    PruneGroup();
    return _groupSelectionList;
}

// Drops members whose object is gone. The loops over the list use its members without a null
// check, so they rely on this having run first.
void ItemManager::PruneGroup() const
{
    std::erase_if(_groupSelectionList, [](const Ref<GameObject>& member) { return !member; });
}

// The container is tested first, so that an empty pick without a container does not compare equal
// and pass for a group.
bool ItemManager::PickedIsGroup() const
{
    return _groupSelectionContainer && pickedItem.get() == _groupSelectionContainer.get();
}

// An existing container is kept along with its children, so calling this again does not disturb a
// group.
void ItemManager::EnsureGroupContainer()
{
    if (!_groupSelectionContainer)
        _groupSelectionContainer = GameObject::Create("GroupSelectionContainer");
}

// "Mouse1" without a ghost to drop: a band with LeftCtrl, else a click.
void ItemManager::PointerSelection()
{
    if (!Input::GetMouseButtonDown(EditorMouse::kMouse1) || CursorOnUIArea())
        return;
    if (Input::GetKey(KeyCode::LEFT_CONTROL))
        StartGroupSelection();
    else
        ClickSelection();
}

// Casts a ray from the pointer and turns the item it hits into the current pick. A missing camera,
// a miss or a hit without an item returns early and leaves the present pick and ghost as they are.
void ItemManager::ClickSelection()
{
    Camera* camera = editorCamera ? editorCamera->currentActiveCamera.get() : nullptr;
    if (!camera)
        return;
    // Only the item layer is tested, so objects on other layers cannot block the click. The mask
    // is worked out once, on the first click that gets here.
    static const unsigned itemMask = Layers::GetMask({"Item"});
    RaycastHit hit;
    if (!Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit, Physics::INFINITY_DISTANCE, itemMask))
        return;
    GameObject* clicked = ClickedItem(hit.collider);
    if (!clicked)
        return;
    // A held group stays held: the ghost's end shows its container again.
    if (_currentGhostItem && (_currentMode == EditorMode::NONE || _currentMode == EditorMode::EDIT))
        DestroyGhost();
    // The item is picked and hidden before the ghost is made, the same order as in
    // RemakeGroupGhost, so the ghost stands in for the original.
    pickedItem = clicked;
    clicked->SetActive(false);
    CreateGhost();
    SetItemPanelInteractable(false);
}

// Opens a band at the pointer and makes a ghost at once, even for an empty group. Members of an
// earlier group stay for now; UpdateGroupSelection then lets go of those outside the new band.
void ItemManager::StartGroupSelection()
{
    ForceNonInvisibleVisibility();
    selectingGroup = true;
    if (addCustomLineToggle)
        addCustomLineToggle->SetInteractable(true);
    // The fixed corner of the band; UpdateGroupSelection and ShowBand both measure from it to the
    // current pointer.
    _groupSelectMouseOriginPosition = Input::mousePosition();
    EnsureGroupContainer();
    PruneGroup();
    if (_currentGhostItem && (_currentMode == EditorMode::NONE || _currentMode == EditorMode::EDIT))
        DestroyGhost();
    HideEditPanel();
    RemakeGroupGhost();
}

// The ghost shows exactly the current members; the container stands hidden.
void ItemManager::RemakeGroupGhost()
{
    if (_currentGhostItem)
        DestroyGhost();
    pickedItem = _groupSelectionContainer;
    // Members are children of the container, so hiding it hides them all while their own active
    // flags stay unchanged.
    _groupSelectionContainer->SetActive(false);
    CreateGhost();
    // Remembered so that UpdateGroupSelection can tell when the ghost is out of date.
    _previousGroupSize = static_cast<int>(_groupSelectionList.size());
    SetItemPanelInteractable(false);
}

// Detaches the member with its world position kept, then tries to give it back the parent its
// stored id names. The group list is left alone, so each caller has to bring it up to date.
void ItemManager::LeaveGroup(GameObject* member)
{
    member->transform()->SetParent(nullptr, true);
    TrySetParentFromParentId(member);
}

// Matches the group to the band as it is now: items that came inside join and members that fell
// outside leave, so shrinking the band undoes a choice. While a custom line is being spawned
// nothing here runs, the check for the button's release included.
void ItemManager::UpdateGroupSelection()
{
    if (_spawningCustomLine)
        return;
    Camera* camera = editorCamera ? editorCamera->currentActiveCamera.get() : nullptr;
    if (camera && _groupSelectionContainer) {
        PruneGroup();
        Transform* container = _groupSelectionContainer->transform();
        const Band band = BandBetween(*camera, _groupSelectMouseOriginPosition, Input::mousePosition());
        for (const ItemDictionary::Entry& entry : itemDictionary) {
            GameObject* item = entry.item.get();
            if (!item)
                continue;
            // Members are the container's direct children.
            const bool member = item->transform()->parent() == container;
            // An item counts by its position alone, not by its extent, so one that only overlaps
            // the band's edge stays out.
            const bool inside = band.Contains(camera->WorldToViewportPoint(item->transform()->position()));
            if (inside && !member && item->activeSelf()) {
                _groupSelectionList.emplace_back(item);
                item->transform()->SetParent(container, true);
            } else if (!inside && member) {
                LeaveGroup(item);
                std::erase(_groupSelectionList, Ref<GameObject>(item));
            }
        }
        // Puts each listed member directly under the container, which is what the membership test
        // above reads.
        for (const Ref<GameObject>& member : _groupSelectionList)
            member->transform()->SetParent(container, true);
        if (static_cast<int>(_groupSelectionList.size()) != _previousGroupSize)
            RemakeGroupGhost();
    }
    // Checked outside the camera block, so the band can end even when there is no active camera.
    if (Input::GetMouseButtonUp(EditorMouse::kMouse1))
        EndGroupSelection();
}

// Moves the container to the members' mean position without moving them. They leave first, because
// a moved parent would carry them along. With members at x = 2 and x = 6 the container goes to x =
// 4 and both stay where they were.
void ItemManager::FormGroup()
{
    PruneGroup();
    Transform* container = _groupSelectionContainer->transform();
    Vector3 centroid(0.0f);
    for (const Ref<GameObject>& member : _groupSelectionList)
        centroid += member->transform()->position();
    // Needs at least one member, or this divides by zero; EndGroupSelection calls it only for a
    // group that is not empty.
    centroid /= static_cast<float>(_groupSelectionList.size());
    for (const Ref<GameObject>& member : _groupSelectionList)
        LeaveGroup(member.get());
    container->SetPosition(centroid);
    for (const Ref<GameObject>& member : _groupSelectionList)
        member->transform()->SetParent(container, true);
    RemakeGroupGhost();
}

// Closes a selection made by the band or by SelectGroup. An empty group loses its ghost and
// container, any other is centred by FormGroup. The edit panel is filled only in edit mode with
// exactly one member.
void ItemManager::EndGroupSelection()
{
    PruneGroup();
    const bool empty = _groupSelectionList.empty();
    if (empty) {
        if (_currentGhostItem)
            DestroyGhost();
        if (_groupSelectionContainer)
            Destroy(_groupSelectionContainer.get());
        // With the field cleared, the next EnsureGroupContainer makes a new container.
        _groupSelectionContainer = nullptr;
        _previousGroupSize = 0;
    } else {
        FormGroup();
    }
    selectingGroup = false;
    if (addCustomLineToggle)
        addCustomLineToggle->SetInteractable(false);
    if (!pickedItem || _currentMode != EditorMode::MOVE)
        ForceInvisibleVisibility();
    // The panel never keeps the values of an earlier selection.
    if (!empty && _currentMode == EditorMode::EDIT && _groupSelectionList.size() == 1)
        LoadInfoToEditPanel();
    else
        HideEditPanel();
    // With no member left, an open confirmation would have nothing to ask about.
    if (empty && deleteConfirmationPanel && deleteConfirmationPanel->activeSelf())
        CloseDeleteConfirmationPanel();
}

// Replaces the group with `items`, skipping nulls, repeats and the container itself. From a group
// of A and B, the list B, null, C, B gives B and C, and A leaves. An empty list dissolves the
// group through EndGroupSelection.
void ItemManager::SelectGroup(const std::vector<GameObject*>& items)
{
    if (_currentGhostItem)
        DestroyGhost();
    EnsureGroupContainer();
    Transform* container = _groupSelectionContainer->transform();
    std::vector<Ref<GameObject>> chosen;
    for (GameObject* item : items)
        if (item && item != _groupSelectionContainer.get()
            && std::find(chosen.begin(), chosen.end(), Ref<GameObject>(item)) == chosen.end())
            chosen.emplace_back(item);
    PruneGroup();
    // Compares the old list with the new one, so it has to run before `chosen` is moved into
    // place.
    for (const Ref<GameObject>& member : _groupSelectionList)
        if (std::find(chosen.begin(), chosen.end(), member) == chosen.end())
            LeaveGroup(member.get());
    _groupSelectionList = std::move(chosen);
    for (const Ref<GameObject>& member : _groupSelectionList)
        member->transform()->SetParent(container, true);
    // The band's end, without a band.
    selectingGroup = true;
    EndGroupSelection();
}

void ItemManager::ReleaseGroup()
{
    if (!_groupSelectionContainer) {
        _groupSelectionList.clear();
        return;
    }
    // Every placed item under the container leaves it, listed or not, so
    // that destroying the container never takes an item with it.
    Transform* container = _groupSelectionContainer->transform();
    // Collected beforehand because LeaveGroup takes children out of the container; walking it by
    // index meanwhile would skip some.
    std::vector<GameObject*> children;
    for (int i = 0; i < container->childCount(); ++i)
        children.push_back(container->GetChild(i)->gameObject());
    for (GameObject* child : children)
        LeaveGroup(child);
    _groupSelectionList.clear();
    Destroy(_groupSelectionContainer.get());
    _groupSelectionContainer = nullptr;
    _previousGroupSize = 0;
}

void ItemManager::ShowBand()
{
    if (!selectingGroup) {
        ScreenRectList::Remove(this);
        return;
    }
    const Vector3 a = _groupSelectMouseOriginPosition;
    const Vector3 b = Input::mousePosition();
    // Pointer y grows upwards while the rectangle counts from the top. On a screen 1080 high, a
    // band from y = 300 to y = 500 gets top 580 and height 200.
    const float top = static_cast<float>(Screen::height()) - std::max(a.y, b.y);
    ScreenRectList::Set(this, ScreenRect{::Rect(std::min(a.x, b.x), top, std::abs(a.x - b.x), std::abs(a.y - b.y)),
                                         kBandFill, kBandBorderWidth, kBandBorder});
}

// Takes the band off the screen list, as a disabled manager may not get to ShowBand to do so.
void ItemManager::OnDisable() { ScreenRectList::Remove(this); }
