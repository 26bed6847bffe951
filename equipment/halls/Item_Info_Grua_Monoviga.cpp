#include "equipment/halls/Item_Info_Grua_Monoviga.h"

#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedParts.h"

void Item_Info_Grua_Monoviga::BuildPlataforma()
{
    Transform* bridge = _movingPartsHorizontalContainer->transform();
    const float C = _craneLength;
    const float girder = C / 2.0f - _esquinaLength + 0.1f;
    for (GameObject* end : {Piece(gruaEsquina, bridge, C / 2.0f + 0.1f), Piece(gruaEsquina, bridge, -C / 2.0f - 0.1f, true)}) {
        if (!end || end->transform()->childCount() <= kGirderChild)
            continue;
        GameObject* beam = end->transform()->GetChild(kGirderChild)->gameObject();
        // Below a block length of about 1.49 m the end pieces overlap: a
        // girder of no or negative length would be drawn and printed
        // inside out.
        if (girder > 0.0f)
            beam->transform()->localScale = Vector3(1.0f, 1.0f, girder);
        else
            DestroyImmediate(beam);
    }
}

void Item_Info_Grua_Monoviga::BuildRails()
{
    const float z = 0.1f + _craneLength / 2.0f, y = _craneHeight - 0.15f;
    const float span = static_cast<float>(_displacement);
    GeneratedParts::Rail("Rail", building(), span, kExtraRailLengthPerSide, y, -z);
    GeneratedParts::Rail("Rail", building(), span, kExtraRailLengthPerSide, y, z);
}
