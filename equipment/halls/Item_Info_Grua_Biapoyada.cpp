#include "equipment/halls/Item_Info_Grua_Biapoyada.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedParts.h"

void Item_Info_Grua_Biapoyada::BuildPlataforma()
{
    Transform* bridge = _movingPartsHorizontalContainer->transform();
    const float C = _craneLength;
    if (GameObject* end = Piece(gruaEsquina, bridge, 4.0f - C / 2.0f))
        end->transform()->localScale = Vector3(1.0f, 2.0f, 1.0f);
    if (GameObject* end = Piece(gruaEsquina, bridge, C / 2.0f - 4.0f, true))
        end->transform()->localScale = Vector3(1.0f, 2.0f, 1.0f);
    // The end pieces alone span a bridge of up to 8 m: a middle piece of no
    // or negative length would be drawn and printed inside out.
    if (C - 8.0f > 0.0f)
        if (GameObject* middle = Piece(gruaTile, bridge, 0.0f))
            middle->transform()->localScale = Vector3(1.0f, C - 8.0f, 1.0f);
    Piece(gruaArmario, bridge, 0.0f);
}

void Item_Info_Grua_Biapoyada::BuildRails()
{
    const float z = 0.1f + _craneLength / 2.0f, y = _craneHeight - 0.4f;
    const float span = static_cast<float>(_displacement);
    GeneratedParts::Rail("Rail", building(), span, kExtraRailLengthPerSide, y, -z);
    GeneratedParts::Rail("Rail", building(), span, kExtraRailLengthPerSide, y, z);
}
