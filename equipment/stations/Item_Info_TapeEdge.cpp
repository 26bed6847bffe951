/*
 * Takes the worker, arm and table out for the print and brings them back, running the base class's
 * switch first and skipping unset parts.
 */
#include "equipment/stations/Item_Info_TapeEdge.h"

#include "engine/scene/GameObject.h"

void Item_Info_TapeEdge::ShowParts(bool shown)
{
    for (const Ref<GameObject>& part : {worker, robotArm, table})
        if (GameObject* p = part.get())
            p->SetActive(shown);
}

void Item_Info_TapeEdge::ModifyGeometryForPrint()
{
    AnimatorStation::ModifyGeometryForPrint();
    ShowParts(false);
}

void Item_Info_TapeEdge::ResetGeometryToNormal()
{
    AnimatorStation::ResetGeometryToNormal();
    ShowParts(true);
}
