/*
 * Extends the base print preparation by putting the blade and its first child on the print ignore
 * list; without a blade only the base part runs.
 */
#include "equipment/foamline/Item_Info_CortadorT1.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/PrintSwap.h"
#include "equipment/common/SceneContext.h"

void Item_Info_CortadorT1::ModifyGeometryForPrint(const SceneContext& scene)
{
    BladeCutter::ModifyGeometryForPrint(scene);
    GameObject* blade = cortadorCuchilla.get();
    if (!blade)
        return;
    PrintSwap::Ignore(blade, scene);
    if (blade->transform()->childCount() > 0)
        PrintSwap::Ignore(blade->transform()->GetChild(0)->gameObject(), scene);
}
