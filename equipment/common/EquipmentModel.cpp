/*
 * Turns an item's parameters and the scene's layout settings into parts under its root, then
 * shows, hides and animates them. SetValues and ApplyParameters lead to Rebuild, which calls the
 * hooks of the derived kind in a fixed order. BuildParts fills the cover lists through AddCover,
 * and CoversVisibility works from those lists. The step machine runs on _bPlay, _animationStep and
 * _animationTimer, with FollowAnimationState keeping the update list in agreement.
 * CreateChildObjects is a separate path that deletes and remakes whole child items in the editor.
 */
#include "equipment/common/EquipmentModel.h"

#include "editor/items/ItemDictionary.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/LayerPass.h"
#include "equipment/common/GeneratedCaps.h"

#include <cmath>

void EquipmentModel::SetValues(const std::string& itemName, const std::string& itemDescription,
    ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames)
{
    _itemName = itemName; // the padding's log line names the item by its new name
    _itemParameters = std::move(itemParameters);
    PadParameters();
    Item_Info::SetValues(itemName, itemDescription, _itemParameters, itemParameterNames);
}

// Only lengthens: 3 values for 5 keys gain two zeros at the end, while an array at least as long
// as the keys is left alone. FollowRule reads a zero block length as the layout's value, so a
// padded length follows the layout.
void EquipmentModel::PadParameters()
{
    const std::size_t keys = _itemParameterNames ? _itemParameterNames->size() : 0;
    const std::size_t held = _itemParameters ? _itemParameters->size() : 0;
    if (held >= keys)
        return;
    Log::Warning("Item " + _itemGUID + " (" + _itemName + "): " + std::to_string(held) + " parameters for "
                 + std::to_string(keys) + " keys; the missing ones are read as 0");
    if (!_itemParameters)
        _itemParameters = std::make_shared<std::vector<std::int32_t>>();
    _itemParameters->resize(keys, 0); // in place: the layout record shares the array
}

std::vector<std::int32_t>& EquipmentModel::parameters()
{
    if (!_itemParameters)
        _itemParameters = std::make_shared<std::vector<std::int32_t>>();
    return *_itemParameters;
}

void EquipmentModel::ApplyParameters() { Rebuild(SceneContext::Active()); }

// The base call is qualified because this class's own ApplyParameters would lead straight back
// here. Clearing has to precede BuildParts, or the new parts would be destroyed along with the old
// ones.
void EquipmentModel::Rebuild(const SceneContext& scene)
{
    // 1. Stop the animation: the new parts are built at rest.
    Item_Info::ApplyParameters();
    // 2.
    ClearGeneratedParts();
    // 3. Outside the editor and the viewer the previous layout values stay.
    _layout.kind = scene.kind;
    if (scene.reads()) {
        _layout.kind = scene.kind; // a kind may work otherwise in the viewer
        _layout.blockLength = scene.blockLength;
        _layout.blocksPerRack = scene.blocksPerRack;
        _layout.rackLevels = scene.rackLevels;
        _layout.rackRows = scene.rackRows;
    }
    // ReadParameters indexes into the array, and FollowRule's at() throws on a missing index, so
    // the padding comes first.
    PadParameters();
    ReadParameters(_layout);
    // 4. Build unrotated, so that world positions run along the item's axes.
    Transform* root = transform();
    const Quaternion rotation = root->rotation();
    _cachedCurrentRotation = root->eulerAngles();
    root->SetRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    // AddCover appends, so both lists must start empty or they would still hold covers of the
    // previous build.
    _objectsToHide.clear();
    _objetsToHideMaterials = {};
    try {
        // 5.
        BuildParts();
        // 6.
        if (_protocol.layerPass)
            SetLayerRecursively(gameObject(), Layers::NameToLayer("Item"));
        // 7.
        PlaceAtRest();
    } catch (...) {
        root->SetRotation(rotation); // a failed build leaves the item turned as it stood
        throw;
    }
    // 8. The rotation as it was (the quaternion itself: Euler angles read
    // back would drift a little at every rebuild).
    root->SetRotation(rotation);
    // 9.
    if (_protocol.applyCovers && scene.reads())
        CoversVisibility(scene.currentVisibility);
    FollowAnimationState();
}

void EquipmentModel::ClearGeneratedParts()
{
    if (_protocol.clearing == Clearing::NONE)
        return;
    Transform* root = transform();
    // Gathered first and destroyed afterwards, so that the walk by index runs over an unchanged
    // child list.
    std::vector<GameObject*> doomed;
    for (int i = 0; i < root->childCount(); ++i) {
        GameObject* child = root->GetChild(i)->gameObject();
        if (_protocol.clearing == Clearing::ALL_BUT_CHILD_ITEMS && child->GetComponent<Item_Info>())
            continue;
        doomed.push_back(child);
    }
    // Inactive at once: until the frame ends they are neither drawn, picked
    // nor exported, and GetComponentsInChildren passes them by.
    for (GameObject* child : doomed) {
        child->SetActive(false);
        Destroy(child);
    }
}

// Both lists grow together, even for a null cover or a missing renderer, because CoversVisibility
// pairs them by index. The material is taken at this moment, so a cover needs its final one before
// it is added.
void EquipmentModel::AddCover(GameObject* cover)
{
    Renderer* renderer = cover ? cover->GetComponent<Renderer>() : nullptr;
    _objectsToHide.emplace_back(cover);
    _objetsToHideMaterials.push_back(renderer ? renderer->sharedMaterial() : nullptr);
}

bool EquipmentModel::FitRootCollider(const Vector3& center, const Vector3& size)
{
    BoxCollider* box = GetComponent<BoxCollider>();
    if (!box) {
        Log::Warning(gameObject()->name + " no asignado BoxCollider");
        return false;
    }
    box->center = center;
    box->size = GeneratedCaps::NonNegative(size);
    return true;
}

void EquipmentModel::CoversVisibility(Visibility visibility)
{
    if (visibility != Visibility::VISIBLE && visibility != Visibility::TRANSPARENT
        && visibility != Visibility::INVISIBLE)
        return;
    // The item's own parameter outranks the request: with the index at 2, a 1 in parameters[2]
    // turns VISIBLE or TRANSPARENT into INVISIBLE. An index of -1 or past the end has no effect.
    if (_covers.hideParameterIndex >= 0 && _itemParameters
        && static_cast<std::size_t>(_covers.hideParameterIndex) < _itemParameters->size()
        && (*_itemParameters)[static_cast<std::size_t>(_covers.hideParameterIndex)] == 1)
        visibility = Visibility::INVISIBLE;
    const bool shown = visibility != Visibility::INVISIBLE;
    for (std::size_t i = 0; i < _objectsToHide.size(); ++i) {
        GameObject* cover = _objectsToHide[i].get();
        if (!cover)
            continue;
        if (Renderer* renderer = cover->GetComponent<Renderer>()) {
            renderer->SetEnabled(shown);
            // INVISIBLE leaves the material as it is and only disables the renderer. TRANSPARENT
            // without a transparentMaterial shows the cover in its current material.
            if (visibility == Visibility::VISIBLE && i < _objetsToHideMaterials.size())
                renderer->SetSharedMaterial(_objetsToHideMaterials[i]);
            else if (visibility == Visibility::TRANSPARENT && transparentMaterial)
                renderer->SetSharedMaterial(transparentMaterial);
        }
        if (_covers.coverColliders)
            if (Collider* collider = cover->GetComponent<Collider>())
                collider->SetEnabled(shown);
    }
    if (_covers.itemCollider)
        if (Collider* collider = GetComponent<Collider>())
            collider->SetEnabled(shown);
}

void EquipmentModel::ItemUpdate()
{
    AdvanceAnimation(Time::deltaTime());
    FollowAnimationState();
}

void EquipmentModel::PlayAnimations(bool bPlay)
{
    Item_Info::PlayAnimations(bPlay);
    FollowAnimationState();
}

void EquipmentModel::StopAnimations()
{
    Item_Info::StopAnimations();
    FollowAnimationState();
}

bool EquipmentModel::Animating() const { return _bPlay && _animationStep > 0 && AnimationStepCount() > 0; }

void EquipmentModel::AdvanceAnimation(float dt)
{
    const int count = AnimationStepCount();
    if (!Animating())
        return;
    // A step beyond the present count, such as 5 of 3, starts the cycle again, since AnimationStep
    // is promised 1 to the count.
    if (_animationStep > count)
        _animationStep = 1;
    // At most one step ends per frame. With 4 steps and a loop step of 2 the order is 1, 2, 3, 4,
    // 2, 3, 4.
    if (AnimationStep(_animationStep, dt))
        _animationStep = _animationStep < count ? _animationStep + 1 : AnimationLoopStep();
}

// The timer is shared by the item's wait steps, so a wait has to run to its end to leave 0 for the
// next. With 1 second and frames of 0.4 it goes 0.4, 0.8, 1.2, and the fourth call reports done.
bool EquipmentModel::WaitStep(float seconds, float dt)
{
    if (_animationTimer <= seconds) {
        _animationTimer += dt;
        return false;
    }
    _animationTimer = 0.0f;
    return true;
}

// The sign of speed is ignored; the direction comes from where the target lies. From 0 to 1 at
// speed 2 and frames of 0.3 s, the first call gives 0.6, the second passes 1, lands on it and is
// done. A coordinate already at the target is done at once.
bool EquipmentModel::MoveStep(float& coordinate, float target, float speed, float dt)
{
    const float step = std::fabs(speed) * dt;
    if (coordinate < target) {
        coordinate += step;
        if (coordinate < target)
            return false;
    } else if (coordinate > target) {
        coordinate -= step;
        if (coordinate > target)
            return false;
    }
    coordinate = target;
    return true;
}

void EquipmentModel::CreateChildObjects() { CreateChildObjects(SceneContext::Active()); }

void EquipmentModel::CreateChildObjects(const SceneContext& scene)
{
    if (!scene.editor())
        return;
    const bool ghost = gameObject()->name == kGhostName;
    if (ghost)
        ForceDeleteChildObjects();
    else
        DeleteChildObjects(scene.itemTable);
    // madeSpec points into this vector, which therefore has to stay unchanged through the loop.
    const std::vector<ChildItem> specs = ChildItems();
    const ChildItem* madeSpec = nullptr; // the last child made from its model
    GameObject* made = nullptr;
    for (const ChildItem& spec : specs) {
        if (!spec.model) {
            Log::Warning("Item " + _itemGUID + " (" + _itemName + "): a child item has no item model");
            continue;
        }
        // Compared only with the last child made from its model: for A, A, B, A the second is a
        // copy, while B and the last A are made anew.
        const bool alike = made && Alike(spec, *madeSpec);
        std::string guid;
        GameObject* child = alike ? CopyChild(*made, scene, guid) : MakeChild(spec, scene, guid);
        if (!child)
            continue;
        if (!alike) {
            made = child;
            madeSpec = &spec;
        }
        Transform* t = child->transform();
        t->localPosition = spec.localPosition;
        t->localRotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
        if (!ghost && scene.itemTable)
            scene.itemTable->Add(guid, child);
    }
}

bool EquipmentModel::Alike(const ChildItem& a, const ChildItem& b)
{
    return a.model == b.model && a.name == b.name && a.description == b.description && a.parameters == b.parameters;
}

// The caller has already skipped a null model. The component is checked before an identifier is
// drawn, so a null return leaves guid untouched.
GameObject* EquipmentModel::MakeChild(const ChildItem& spec, const SceneContext& scene, std::string& guid)
{
    GameObject* child = Instantiate(spec.model);
    Item_Info* info = child->GetComponent<Item_Info>();
    if (!info) {
        DestroyImmediate(child);
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the child item model " + spec.model->name
                     + " has no equipment component");
        return nullptr;
    }
    guid = scene.CreateNewGuid();
    info->SetIDs(guid, _itemGUID);
    try {
        // The child gets an array of its own, because padding and FollowRule write into it and
        // must not alter the spec, which Alike still compares.
        info->SetValues(spec.name, spec.description, std::make_shared<std::vector<std::int32_t>>(spec.parameters),
            info->ItemParameterNames());
    } catch (...) {
        DestroyImmediate(child);
        throw;
    }
    child->transform()->SetParent(transform(), false);
    return child;
}

// Skips SetValues, and with it a build. `made` came from MakeChild, so its copy has an Item_Info.
// The new identifier keeps the copy from sharing that of `made`.
GameObject* EquipmentModel::CopyChild(const GameObject& made, const SceneContext& scene, std::string& guid)
{
    // The copy owns copies of the parameter and key arrays and of the parts.
    GameObject* child = Instantiate(&made, transform());
    child->name = made.name;
    Item_Info* info = child->GetComponent<Item_Info>();
    guid = scene.CreateNewGuid();
    info->SetIDs(guid, _itemGUID);
    if (auto* model = dynamic_cast<EquipmentModel*>(info))
        model->DressCopy();
    return child;
}
