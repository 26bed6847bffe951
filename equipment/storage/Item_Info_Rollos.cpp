/*
 * Stacks lying rolls in a pyramid, each with a randomly drawn material. The bottom row's count
 * sets everything: the rows shrink by one until none is left, and the root collider takes its
 * width from the same count. Copies keep their rolls and only redraw the materials.
 */
#include "equipment/storage/Item_Info_Rollos.h"

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"
#include "equipment/storage/MaterialDraw.h"

namespace {
constexpr float kRollDiameter = 1.2f;
constexpr float kRollLength = 2.0f;
constexpr float kHeightForStacking = 1.03f;
} // namespace

void Item_Info_Rollos::SetValues(const std::string& itemName, const std::string& itemDescription,
    ItemParameterArray itemParameters, const ItemParameterNameArray& itemParameterNames)
{
    if (itemParameters && !itemParameters->empty() && (*itemParameters)[0] > kMaxRolls)
        (*itemParameters)[0] = kMaxRolls;
    EquipmentModel::SetValues(itemName, itemDescription, std::move(itemParameters), itemParameterNames);
}

void Item_Info_Rollos::BuildRollos()
{
    const std::vector<std::int32_t>& p = parameters();
    // A record read without SetValues is built at the same cap.
    _levels = p.empty() ? 0 : GeneratedCaps::Capped(p[0], kMaxRolls, *this, "rolls");
    BuildRollosRowRecursively(_levels, 0);
    FitRootCollider(Vector3(0.0f, 0.05f, 0.0f), Vector3(kRollDiameter * static_cast<float>(_levels), 0.1f, kRollLength));
    if (Collider* box = GetComponent<Collider>())
        box->SetEnabled(false);
}

void Item_Info_Rollos::BuildRollosRowRecursively(int amount, int level)
{
    GameObject* roll = rolloPrefab.get();
    if (!roll) {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the roll stack's item model has no roll template");
        return;
    }
    // Turns the template's length from y to z, matching the collider's depth.
    const Quaternion lying = Math::Euler(90.0f, 0.0f, 0.0f);
    // Each pass builds one row, a step higher and one roll shorter; four at the bottom give 4 + 3
    // + 2 + 1 = 10 rolls, and zero builds none.
    for (; amount > 0; --amount, ++level) {
        const float n = static_cast<float>(amount);
        for (int i = 0; i < amount; ++i) {
            // Centres the row: four rolls lie at -1.8, -0.6, 0.6 and 1.8, the three above at -1.2,
            // 0 and 1.2, in the hollows. Nesting is why a row rises 1.03 m and not the full 1.2 m
            // diameter.
            const Vector3 at(kRollDiameter * static_cast<float>(i) - (0.5f * n - 0.5f) * kRollDiameter,
                0.6f + kHeightForStacking * static_cast<float>(level), 0.0f);
            GameObject* r = GeneratedParts::Instance(*roll, transform(), at);
            r->transform()->localRotation = lying;
            DressRoll(*r);
        }
    }
}

void Item_Info_Rollos::DressRoll(GameObject& roll) const
{
    // With no materials the roll keeps its template's look; the index 0 drawn for an empty list
    // would not be valid here.
    if (!rollosMaterials.empty())
        if (Renderer* renderer = roll.GetComponent<Renderer>())
            renderer->SetSharedMaterial(rollosMaterials[MaterialDraw::Index(rollosMaterials.size())]);
}

void Item_Info_Rollos::DressCopy()
{
    // The rolls are the root's only children.
    Transform* root = transform();
    for (int i = 0; i < root->childCount(); ++i)
        DressRoll(*root->GetChild(i)->gameObject());
}
