/*
 * Runs the editor's 3D print mode. Initialize shows the print-only objects, hides the scene floor
 * behind a grey slab and puts a cover sign over each listed building; the slider handlers then
 * size and move the slab, and Close hides the print objects and brings the floor back. ExportSTL
 * collects the printable meshes, hangs their top objects under a temporary container that turns
 * the model, writes the file and puts the scene back. The sign table, the slab and the export and
 * ignore lists are shared between these steps.
 */
#include "editor/print/Print3DManager.h"

#include "editor/CameraEditor.h"
#include "editor/GeneralManager.h"
#include "editor/ItemManager.h"
#include "editor/items/Item_Info.h"
#include "editor/print/PrintCoverWorldButtonBehaviour.h"
#include "editor/print/STL.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

namespace {

// The range is set before the value, so that the value meets the new limits. No listener is told;
// Initialize calls the handlers itself.
void SetSlider(const Ref<Slider>& slider, float min, float max, float value)
{
    if (!slider)
        return;
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    slider->SetValueWithoutNotify(value);
}

} // namespace

// Prefers the manager kept by Initialize and falls back to the general manager's. Either may be
// missing, so callers test the result for null.
ItemManager* Print3DManager::Items() const
{
    if (_itemManager)
        return _itemManager.get();
    GeneralManager* manager = GeneralManager::Instance();
    return manager ? manager->itemManager.get() : nullptr;
}

void Print3DManager::SetLayerRecursively(GameObject* obj, int newLayer)
{
    if (!obj)
        return;
    obj->layer = newLayer;
    Transform* t = obj->transform();
    for (int i = 0; i < t->childCount(); ++i)
        SetLayerRecursively(t->GetChild(i)->gameObject(), newLayer);
}

// Gives the height of a sign above its item's origin. An EDIFICIO whose parameter 2 is 10 gets 10
// + 5 = 15, and a GRUA_COLGADA whose parameter 0 is 5 gets 4 + 6 + 7 = 17. A missing parameter
// counts as 0, and kinds not listed get 0.
float Print3DManager::SignHeight(const GameObject* item)
{
    const Item_Info* info = item ? item->GetComponent<Item_Info>() : nullptr;
    if (!info)
        return 0.0f;
    const ItemParameterArray& p = info->ItemParameters();
    auto parameter = [&p](std::size_t i) { return p && i < p->size() ? static_cast<float>((*p)[i]) : 0.0f; };
    switch (info->itemType) {
    case ::ItemType::EDIFICIO: return parameter(2) + 5.0f;
    case ::ItemType::CART: return 8.0f;
    case ::ItemType::GRUA_COLGADA:
    case ::ItemType::GRUA_BI_APOYADA:
    case ::ItemType::GRUA_MONOVIGA: return 4.0f + 1.2f * parameter(0) + 7.0f;
    default: return 0.0f;
    }
}

// ---------------------------------------------------------------------------
// Entering and leaving
// ---------------------------------------------------------------------------

void Print3DManager::ShowPrintOnly(GameObject* object, const Ref<Toggle>& toggle)
{
    if (!object)
        return;
    // A missing toggle counts as off.
    object->SetActive(toggle && toggle->isOn());
    SetLayerRecursively(object, Layers::NameToLayer("Item"));
    ItemManager* items = Items();
    Item_Info* info = object->GetComponent<Item_Info>();
    // The identifier is the key in the item table, so an object that has none yet is not entered.
    if (items && info && !info->ItemGUID().empty())
        items->itemDictionary.Add(info->ItemGUID(), object);
}

void Print3DManager::Initialize(const std::vector<GameObject*>& buildingsList)
{
    GeneralManager* manager = GeneralManager::Instance();
    _itemManager = manager ? manager->itemManager.get() : nullptr;

    ShowPrintOnly(_logoVesk.get(), logoVeskToggle);
    ShowPrintOnly(_text3D.get(), text3DToggle);

    // The slab is made once: Close only deactivates it, and the next Initialize shows the same one
    // again.
    if (_printFloor) {
        _printFloor->SetActive(true);
    } else if (manager && manager->floor) {
        // The copy is taken before the floor's renderer is switched off below; taken afterwards,
        // it would start with a disabled renderer.
        GameObject* slab = Instantiate(manager->floor.get());
        slab->name = "PrintFloor";
        slab->transform()->SetParent(nullptr, true);
        // The slab gets a material of its own, so that making it grey leaves the floor's material
        // alone.
        auto grey = std::make_shared<Material>("PrintFloor");
        grey->color = Color(0.5f, 0.5f, 0.5f, 1.0f);
        grey->mainTexture = nullptr;
        if (auto* renderer = slab->GetComponent<MeshRenderer>())
            renderer->SetSharedMaterial(grey);
        slab->SetActive(true);
        _printFloor = slab;
        AdjustFloorThickness();
    }

    SetFloorRenderers(false);

    const float w = manager ? manager->MapWidth() : 0.0f;
    const float h = manager ? manager->MapHeight() : 0.0f;
    // For a map of width 20 and height 10, the slab's width runs from 0 to 40, its length from 0
    // to 20, X from -10 to 10 and Z from -5 to 5. The sliders start at the map's own size, centred
    // on 0.
    _minFloorWidth = 0.0f, _maxFloorWidth = 2.0f * w;
    _minFloorLength = 0.0f, _maxFloorLength = 2.0f * h;
    _minFloorX = -w / 2.0f, _maxFloorX = w / 2.0f;
    _minFloorZ = -h / 2.0f, _maxFloorZ = h / 2.0f;
    SetSlider(floorWidthSlider, _minFloorWidth, _maxFloorWidth, w);
    SetSlider(floorLengthSlider, _minFloorLength, _maxFloorLength, h);
    SetSlider(floorPosXSlider, _minFloorX, _maxFloorX, 0.0f);
    SetSlider(floorPosZSlider, _minFloorZ, _maxFloorZ, 0.0f);
    // The slab follows the values even where a slider already stood there.
    OnFloorWidthValueChange(w);
    OnFloorLengthValueChange(h);
    OnFloorPosXValueChange(0.0f);
    OnFloorPosZValueChange(0.0f);

    CreateHideBuildingButtons(buildingsList);
    // Comes after the signs are made, because it walks the table they have just been entered in.
    if (manager && manager->cameraEditor)
        AssignEventCameraToWorldButtons(manager->cameraEditor->currentActiveCamera.get());
}

void Print3DManager::SetFloorRenderers(bool enabled)
{
    GeneralManager* manager = GeneralManager::Instance();
    if (!manager)
        return;
    // Only the renderers are switched; the floor objects themselves stay active.
    for (GameObject* object : {manager->floor.get(), manager->subFloor.get()})
        if (object)
            if (auto* renderer = object->GetComponent<MeshRenderer>())
                renderer->SetEnabled(enabled);
}

void Print3DManager::Close()
{
    for (GameObject* object : {_logoVesk.get(), _text3D.get(), _printFloor.get()})
        if (object)
            object->SetActive(false);
    SetFloorRenderers(true);
    // The edges come back even when they were hidden before.
    if (GeneralManager* manager = GeneralManager::Instance())
        manager->ActivateFloorEdges();
    DestroySigns();
}

void Print3DManager::DestroySigns()
{
    for (auto& [sign, item] : signBuildingDict)
        if (GameObject* s = sign.get()) {
            s->SetActive(false);
            // Destroy waits for the end of the frame, which is why the sign is deactivated first:
            // it disappears at once.
            Destroy(s);
        }
    signBuildingDict.clear();
}

void Print3DManager::CreateHideBuildingButtons(const std::vector<GameObject*>& buildingsList)
{
    // Signs of an earlier call go first, or a building would end up with two.
    DestroySigns();
    for (GameObject* item : buildingsList) {
        if (!item)
            continue;
        Item_Info* info = item->GetComponent<Item_Info>();
        // Covers start as printed, which matches the toggle being set to on below.
        if (info)
            info->PrintCover(true);
        if (!printCoverWorldButtonPrefab)
            continue;
        GameObject* sign = Instantiate(printCoverWorldButtonPrefab.get());
        sign->name = "PrintCoverSign";
        sign->transform()->SetPosition(item->transform()->position() + Vector3(0.0f, SignHeight(item), 0.0f));
        sign->SetActive(true);
        signBuildingDict.emplace_back(Ref<GameObject>(sign), Ref<GameObject>(item));
        auto* behaviour = sign->GetComponent<PrintCoverWorldButtonBehaviour>();
        // The toggle is looked for on the sign's first child only; without it the sign still
        // stands but has no listener.
        Toggle* toggle = sign->transform()->childCount() > 0
            ? sign->transform()->GetChild(0)->gameObject()->GetComponent<Toggle>() : nullptr;
        if (behaviour && toggle) {
            // The toggle is set silently and the behaviour is then told directly, so both start
            // from the same state.
            toggle->SetIsOnWithoutNotify(true);
            behaviour->OnValueChange(true);
            // The listener holds a plain pointer to the behaviour. Both belong to the same sign,
            // so they are destroyed together.
            toggle->onValueChanged.AddListener([behaviour](bool on) { behaviour->OnValueChange(on); });
        }
    }
}

void Print3DManager::AssignEventCameraToWorldButtons(Camera* camera)
{
    for (auto& [sign, item] : signBuildingDict)
        if (GameObject* s = sign.get())
            if (Canvas* canvas = s->GetComponent<Canvas>())
                canvas->worldCamera = camera;
}

// ---------------------------------------------------------------------------
// Logo and text
// ---------------------------------------------------------------------------

void Print3DManager::TogglePrintOnly(bool bOn, Ref<GameObject>& placed, int spawnIndex)
{
    // An object already placed is only shown or hidden. Otherwise switching on starts a placement
    // ghost, and `placed` is not filled here.
    if (placed) {
        placed->SetActive(bOn);
        return;
    }
    if (!bOn)
        return;
    ItemManager* items = Items();
    if (!items)
        return;
    items->ToggleState(true);
    // The index is set before SpawnGhost, which takes no argument saying what to spawn.
    items->SetSpawnIndex(spawnIndex);
    items->SpawnGhost();
}

void Print3DManager::ToggleLogoVesk(bool bOn) { TogglePrintOnly(bOn, _logoVesk, logoSpawnIndex); }
void Print3DManager::ToggleTexto3D(bool bOn) { TogglePrintOnly(bOn, _text3D, text3DSpawnIndex); }

void Print3DManager::CancelLogoSpawn()
{
    // The notifying setter is used, so the toggle's listeners also learn that the placement was
    // cancelled.
    if (logoVeskToggle)
        logoVeskToggle->SetIsOn(false);
}

void Print3DManager::Cancel3DTextSpawn()
{
    if (text3DToggle)
        text3DToggle->SetIsOn(false);
}

// ---------------------------------------------------------------------------
// The slab
// ---------------------------------------------------------------------------

void Print3DManager::AdjustFloorThickness()
{
    if (!_printFloor)
        return;
    Transform* t = _printFloor->transform();
    const Vector3 s = t->localScale;
    // The thickness follows the geometric mean of the two sides: a slab of 40 by 10 gets sqrt(400)
    // / 300, about 0.067. The max keeps a negative product away from the root.
    const float thickness = std::sqrt(std::max(0.0f, s.x * s.z)) / 300.0f;
    t->localScale = Vector3(s.x, thickness, s.z);
    const Vector3 p = t->position();
    // With a mesh of unit height centred on its origin, this holds the top face at height 0
    // whatever the thickness.
    t->SetPosition(Vector3(p.x, -thickness / 2.0f, p.z));
}

void Print3DManager::OnFloorWidthValueChange(float v)
{
    _currentFloorWidth = v;
    if (!_printFloor)
        return;
    // The side is written first, because the thickness is computed from the scale.
    _printFloor->transform()->localScale.x = v;
    AdjustFloorThickness();
}

void Print3DManager::OnFloorLengthValueChange(float v)
{
    _currentFloorLength = v;
    if (!_printFloor)
        return;
    _printFloor->transform()->localScale.z = v;
    AdjustFloorThickness();
}

void Print3DManager::OnFloorPosXValueChange(float v)
{
    _currentFloorPosX = v;
    if (!_printFloor)
        return;
    // Only X changes; the height belongs to AdjustFloorThickness and must survive the move.
    const Vector3 p = _printFloor->transform()->position();
    _printFloor->transform()->SetPosition(Vector3(v, p.y, p.z));
}

void Print3DManager::OnFloorPosZValueChange(float v)
{
    _currentFloorPosZ = v;
    if (!_printFloor)
        return;
    const Vector3 p = _printFloor->transform()->position();
    _printFloor->transform()->SetPosition(Vector3(p.x, p.y, v));
}

// ---------------------------------------------------------------------------
// Export
// ---------------------------------------------------------------------------

void Print3DManager::CollectPrintableObjects()
{
    // Both lists are emptied before the items are asked, since a kind may add parts to leave out
    // during the calls below.
    objectsToExportList.clear();
    objectsToIgnoreList.clear();
    if (GeneralManager* manager = GeneralManager::Instance()) {
        objectsToIgnoreList.emplace_back(manager->floor.get());
        objectsToIgnoreList.emplace_back(manager->subFloor.get());
    }
    // The cover pass and the geometry pass both run before any renderer is collected, so the
    // collection sees the items as they are to be printed.
    for (auto& [sign, item] : signBuildingDict)
        if (GameObject* i = item.get())
            if (Item_Info* info = i->GetComponent<Item_Info>())
                info->CheckRemoveCoversFromPrint();
    ItemManager* items = Items();
    if (items)
        for (const ItemDictionary::Entry& entry : items->Print3DItemDictionary())
            if (GameObject* i = entry.item.get())
                if (Item_Info* info = i->GetComponent<Item_Info>())
                    info->ModifyGeometryForPrint();

    // Only the print model: the slab, the parked items, the logo and the
    // text. Pins, markers, signs and whatever else the scene shows stay out.
    std::vector<GameObject*> roots;
    if (_printFloor && _printFloor->activeInHierarchy())
        roots.push_back(_printFloor.get());
    if (items)
        for (const ItemDictionary::Entry& entry : items->Print3DItemDictionary())
            if (GameObject* i = entry.item.get(); i && i != _logoVesk.get() && i != _text3D.get())
                roots.push_back(i);
    // The logo and the text may also stand in the item table, so the loop above skips them. They
    // enter here, and only while they are shown.
    for (GameObject* printOnly : {_logoVesk.get(), _text3D.get()})
        if (printOnly && printOnly->activeInHierarchy())
            roots.push_back(printOnly);

    // Sets, not list searches: a large layout has tens of thousands of parts.
    std::unordered_set<const GameObject*> taken;
    // Ignored objects share one set with those already taken, so a single insert turns away both.
    // An object with a mesh renderer and a skinned one is exported once.
    for (const Ref<GameObject>& ignored : objectsToIgnoreList)
        taken.insert(ignored.get());
    auto add = [this, &taken](GameObject* object) {
        if (taken.insert(object).second)
            objectsToExportList.emplace_back(object);
    };
    for (GameObject* root : roots)
        for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>())
            add(renderer->gameObject());
    for (GameObject* root : roots)
        for (SkinnedMeshRenderer* renderer : root->GetComponentsInChildren<SkinnedMeshRenderer>())
            add(renderer->gameObject());
}

bool Print3DManager::ExportSTL(const std::string& exportPath)
{
    ItemManager* items = Items();
    // A pending placement is ended first, so that its ghost does not stand in the scene during the
    // export.
    if (items)
        items->CancelGhost();

    CollectPrintableObjects();

    GameObject* container = GameObject::Create("PrintContainer");
    std::vector<Ref<GameObject>> ancestors; // top-most, in order of first appearance
    std::unordered_set<const GameObject*> seen;
    for (const Ref<GameObject>& object : objectsToExportList) {
        if (!object)
            continue;
        // Climbs to the top of the hierarchy, because moving only top objects keeps each item's
        // inner structure. A hundred parts of one item give one ancestor.
        Transform* top = object->transform();
        while (top->parent())
            top = top->parent();
        if (seen.insert(top->gameObject()).second)
            ancestors.emplace_back(top->gameObject());
    }
    // The container is still unturned here, so the objects keep their pose when attached; the
    // rotation and scale set next then act on the whole model together.
    for (const Ref<GameObject>& ancestor : ancestors)
        ancestor->transform()->SetParent(container->transform(), true);
    container->transform()->SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    // The scale takes a point (1, 2, 3) to (-1, 2, -3), and the quarter turn about x takes that to
    // (-1, 3, 2), so height ends up on z. Two negative factors cancel out, which leaves the
    // triangle winding as it was.
    container->transform()->localScale = Vector3(-1.0f, 1.0f, -1.0f);

    const std::filesystem::path file = std::filesystem::path(exportPath) / kFileName;
    std::vector<GameObject*> objects;
    for (const Ref<GameObject>& object : objectsToExportList)
        if (object)
            objects.push_back(object.get());
    bool written = false;
    // A failed write is caught and logged here, because the steps below must put the scene back in
    // either case.
    try {
        written = STL::Export(objects, file, false);
    } catch (const std::exception& e) {
        Log::Error(std::string("The print model could not be written: ") + e.what());
    }

    // The container is straightened before the objects are released: they keep their world pose on
    // release and would otherwise stay turned.
    container->transform()->localScale = Vector3(1.0f);
    container->transform()->SetEulerAngles(Vector3(0.0f));
    for (const Ref<GameObject>& ancestor : ancestors)
        if (ancestor)
            ancestor->transform()->SetParent(nullptr, true);
    // The objects have left the container by now; as children they would be destroyed along with
    // it.
    DestroyImmediate(container);

    // Undoes ModifyGeometryForPrint over the same table, whether or not the file was written.
    if (items)
        for (const ItemDictionary::Entry& entry : items->Print3DItemDictionary())
            if (GameObject* i = entry.item.get())
                if (Item_Info* info = i->GetComponent<Item_Info>())
                    info->ResetGeometryToNormal();

    if (GeneralManager* manager = GeneralManager::Instance())
        manager->ShowMessage(written ? kMessageExported : kMessageNotExported, file.string());
    return written;
}
