#include "equipment/carriers/Item_Info_Rampa.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedParts.h"

#include <cmath>

Item_Info_Rampa::Item_Info_Rampa()
{
    _verticalMoveSpeed = 3.5f;
    _covers.hideParameterIndex = kHideCoverParameter;
}

void Item_Info_Rampa::ReadParameters(const SceneContext& layout)
{
    LevelCarrier::ReadParameters(layout);
    const float rise = riseHeight();
    const float length = static_cast<float>(_tableLength);
    float sine = rise / length;
    if (sine > 1.0f) {
        // A deck shorter than the rise cannot reach the top level; it stands
        // upright at most, so that the tilt still ends.
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): a rise of " + std::to_string(rise)
                     + " m is longer than the " + std::to_string(_tableLength)
                     + " m deck; it tilts to 90 degrees at most");
        sine = 1.0f;
    }
    _targetAngle = std::asin(sine) * 57.29578f;
}

float Item_Info_Rampa::towerZ() const
{
    const float T = static_cast<float>(_tableLength);
    return T <= 10.0f ? 0.3f * T : T * 0.5f - 5.0f;
}

float Item_Info_Rampa::FoldedAngle(float degrees)
{
    float folded = std::fmod(degrees, 360.0f);
    if (folded > 180.0f)
        folded -= 360.0f;
    else if (folded <= -180.0f)
        folded += 360.0f;
    return folded;
}

void Item_Info_Rampa::BuildContainers()
{
    _movingPartsHorizontalContainer = GeneratedParts::Container(GeneratedParts::kHorizontalContainerName, transform());
    Transform* moving = _movingPartsHorizontalContainer->transform();
    _pivotContainer = GeneratedParts::Container(kPivotContainerName, moving);
    _pivotContainer->transform()->localPosition = Vector3(0.0f, 0.0f, pivotZ());
    // Made beside the pivot and moved under it as it stands, so that the
    // deck's middle stays on the carriage's origin and turns about its first end.
    _movingPartsVerticalContainer = GeneratedParts::Container(GeneratedParts::kVerticalContainerName, moving);
    _movingPartsVerticalContainer->transform()->SetParent(_pivotContainer->transform(), true);
}

void Item_Info_Rampa::BuildRails() { LayRails(pivotZ(), towerZ()); }

void Item_Info_Rampa::BuildTorres()
{
    GeneratedParts::Instance(*baseSinTorre, _movingPartsHorizontalContainer->transform(), Vector3(0.0f, 0.0f, pivotZ()));
    BuildTower(towerZ());
}

bool Item_Info_Rampa::TiltDeck(float angle, float dt)
{
    GameObject* pivot = _pivotContainer.get();
    if (!pivot)
        return false;
    Transform* t = pivot->transform();
    // Read back in [0, 360): folded, a raised deck reads negative. The end is
    // judged on the angle this frame sets, not on its read-back, which near
    // upright cannot pass 90 degrees.
    float current = FoldedAngle(t->localEulerAngles().x);
    const bool done = MoveStep(current, angle, _verticalMoveSpeed, dt);
    t->SetLocalEulerAngles(Vector3(current, 0.0f, 0.0f));
    return done;
}

void Item_Info_Rampa::ResetPositions()
{
    RailCarrier::ResetPositions();
    if (GameObject* pivot = _pivotContainer.get())
        pivot->transform()->SetLocalEulerAngles(Vector3(0.0f));
}
