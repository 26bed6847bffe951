/*
 * Sizes a tank without building any part: the two capped parameters become a scale on the root,
 * which everything below it inherits.
 */
#include "equipment/foamline/Item_Info_Tanque.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"

void Item_Info_Tanque::ReadParameters(const SceneContext& layout)
{
    (void)layout;
    const std::vector<std::int32_t>& p = parameters();
    // at() throws if the parameter is absent, so the list must hold both entries before a build.
    _diameter = static_cast<float>(GeneratedCaps::Capped(p.at(0), GeneratedCaps::kLengthMetres, *this, "diameter"));
    _height = static_cast<float>(GeneratedCaps::Capped(p.at(1), GeneratedCaps::kLengthMetres, *this, "height"));
}

void Item_Info_Tanque::BuildTanque()
{
    // A diameter of 3 and a height of 12 give the scale (0.5, 1.5, 0.5); x and z share one ratio,
    // which keeps the tank round.
    transform()->localScale =
        Vector3(_diameter / kModelDiameter, _height / kModelHeight, _diameter / kModelDiameter);
}

void Item_Info_Tanque::SwitchPrintSubstitute(bool on)
{
    Transform* root = transform();
    if (root->childCount() == 0)
        return;
    Transform* body = root->GetChild(0);
    if (body->childCount() > 0)
        body->GetChild(0)->gameObject()->SetActive(on);
}

void Item_Info_Tanque::ModifyGeometryForPrint() { SwitchPrintSubstitute(true); }
void Item_Info_Tanque::ResetGeometryToNormal() { SwitchPrintSubstitute(false); }
