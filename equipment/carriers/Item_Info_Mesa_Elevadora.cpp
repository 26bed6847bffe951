/*
 * Gives the level carrier a deck that rises straight up by nesting two containers. The horizontal
 * one travels along the rails and holds the towers; the vertical one inside it holds the beams and
 * the deck and is moved in y alone. Driving and lifting therefore never write to the same
 * transform.
 */
#include "equipment/carriers/Item_Info_Mesa_Elevadora.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedParts.h"

Item_Info_Mesa_Elevadora::Item_Info_Mesa_Elevadora() { _verticalMoveSpeed = 2.5f; }

int Item_Info_Mesa_Elevadora::HideCoversPosition() const
{
    int position = 0;
    if (_itemParameterNames)
        for (std::size_t i = 0; i < _itemParameterNames->size(); ++i)
            if ((*_itemParameterNames)[i] == ItemText("vesk_hideCovers"))
                position = static_cast<int>(i);
    return position;
}

void Item_Info_Mesa_Elevadora::ReadParameters(const SceneContext& layout)
{
    LevelCarrier::ReadParameters(layout);
    // Looked up at each read, not fixed in the constructor as the ramp's is, because the position
    // depends on the item's own key list.
    _covers.hideParameterIndex = HideCoversPosition();
}

void Item_Info_Mesa_Elevadora::BuildContainers()
{
    _movingPartsHorizontalContainer = GeneratedParts::Container(GeneratedParts::kHorizontalContainerName, transform());
    _movingPartsVerticalContainer = GeneratedParts::Container(GeneratedParts::kVerticalContainerName,
                                                              _movingPartsHorizontalContainer->transform());
}

void Item_Info_Mesa_Elevadora::BuildRails()
{
    // BuildVigas and BuildTorres use the same offset, so rails, beams and towers line up; a 5 m
    // table puts them at -1.5 and 1.5.
    const float z = 0.3f * static_cast<float>(_tableLength);
    LayRails(-z, z);
}

void Item_Info_Mesa_Elevadora::BuildVigas()
{
    const float z = 0.3f * static_cast<float>(_tableLength);
    for (const float side : {-1.0f, 1.0f})
        GeneratedParts::Instance(*vigaEntreTorres, _movingPartsVerticalContainer->transform(), Vector3(0.0f, 0.0f, side * z));
}

void Item_Info_Mesa_Elevadora::BuildTorres()
{
    const float z = 0.3f * static_cast<float>(_tableLength);
    BuildTower(-z);
    BuildTower(z);
}

bool Item_Info_Mesa_Elevadora::LiftDeck(float height, float dt)
{
    GameObject* deck = _movingPartsVerticalContainer.get();
    if (!deck)
        return false;
    Transform* t = deck->transform();
    float y = t->localPosition.y;
    // MoveStep advances y in place. The height is read back from the transform each frame, so no
    // separate progress has to be kept or reset.
    const bool done = MoveStep(y, height, _verticalMoveSpeed, dt);
    t->localPosition = Vector3(0.0f, y, 0.0f);
    return done;
}

void Item_Info_Mesa_Elevadora::ResetPositions()
{
    // The base parks only the horizontal container; the deck's height lives in the inner one and
    // has to be cleared separately.
    RailCarrier::ResetPositions();
    if (GameObject* deck = _movingPartsVerticalContainer.get())
        deck->transform()->localPosition = Vector3(0.0f);
}
