/*
 * Builds the hall shell in one pass: a roof container at height H holding a top and two sides,
 * then four corner columns, then evenly spaced columns between them. BuildEdificio runs that
 * order, and each roof piece and column goes both into _shell and to AddCover. The caller's hook
 * runs between roof and columns, so what it builds comes after the roof pieces and before the
 * first column. Intermediate columns are placed from the corners' world positions, so the corners
 * must exist first and the item must stand unrotated.
 */
#include "equipment/halls/HallModel.h"

#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedParts.h"

#include <cmath>

HallModel::HallModel()
{
    _protocol.layerPass = true;
    _protocol.applyCovers = true;
    _covers.itemCollider = true;
    _covers.coverColliders = true;
}

// The position is the column's centre: the corners pass y = H / 2, so that a column H tall stands
// with its foot at y = 0.
GameObject* HallModel::Column(const std::string& name, Transform* parent, const Vector3& localPosition, float H)
{
    GameObject* column = GeneratedParts::Cube(name, parent, localPosition, Vector3(kColumnWidth, H, kColumnWidth));
    _shell.columns.emplace_back(column);
    AddCover(column);
    return column;
}

void HallModel::ColumnRow(const std::string& name, Transform* parent, const GameObject& first, const Vector3& step,
                          int count, float H)
{
    // The row takes its height and its fixed coordinate from `first`, which is not built again:
    // the first new column stands one step away from it.
    Vector3 at = first.transform()->position();
    for (int k = 0; k < count; ++k) {
        at += step; // accumulated, as the row is laid out column by column
        // Created at the parent's origin and then moved in world coordinates, because `at` was
        // read as a world position.
        GameObject* column = Column(name, parent, Vector3(0.0f), H);
        column->transform()->SetPosition(at);
    }
}

void HallModel::BuildEdificio(float W, float D, float H, Transform* parent,
                              const std::function<void()>& betweenRoofAndColumns)
{
    // 1. The cover lists of this build only.
    _objectsToHide.clear();
    _objetsToHideMaterials = {};
    // Columns and roof pieces are appended, so without this reset those of an earlier build would
    // stay in the lists.
    _shell = Shell{};

    // 2. A slab at roof height, a little inside the hall.
    FitRootCollider(Vector3(0.0f, H, 0.0f), Vector3(0.999f * W, 0.999f, 0.999f * D));

    // 3-6. The roof.
    GameObject* roof = GeneratedParts::Container("RoofContainer", parent);
    roof->transform()->localPosition = Vector3(0.0f, H, 0.0f);
    _shell.roofContainer = roof;
    // The roof needs both templates. With one missing, the container stays empty, but the hook and
    // the columns still follow.
    GameObject* top = tejadoCubierta.get();
    GameObject* side = tejadoLateral.get();
    if (top && side) {
        GameObject* cubierta = GeneratedParts::Instance(*top, roof->transform(), Vector3(0.0f));
        // Scaled before the roof's quarter turn, so length D goes on x and width W on z. Thickness
        // follows the length: the 0.1 m thick top template becomes 0.12 m in a 12 m long hall.
        cubierta->transform()->localScale = Vector3(D, D / 10.0f, W);
        if (Renderer* renderer = cubierta->GetComponent<Renderer>())
            renderer->material()->mainTextureScale = Vector2(1.0f, 0.25f * W);
        GameObject* first = GeneratedParts::Instance(*side, roof->transform(), Vector3(0.0f, 0.0f, -W / 2.0f));
        first->transform()->localScale = Vector3(D, D / 10.0f, 1.0f);
        // The side template points outward to +z, so only the side at -W / 2 has to be turned to
        // face away from the hall.
        GeneratedParts::HalfTurn(first->transform());
        GameObject* second = GeneratedParts::Instance(*side, roof->transform(), Vector3(0.0f, 0.0f, W / 2.0f));
        second->transform()->localScale = Vector3(D, D / 10.0f, 1.0f);
        for (GameObject* piece : {cubierta, first, second}) {
            _shell.roofPieces.emplace_back(piece);
            AddCover(piece);
        }
    } else {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the hall's item model lacks its "
                     + (top ? "roof side template" : "roof top template") + "; the hall stands without a roof");
    }
    // 7. The roof pieces' x axis along the hall's z axis.
    Vector3 euler = roof->transform()->eulerAngles();
    // Turning the container once its pieces are attached turns them together: the sides at z = ±W
    // / 2 end up at the hall's x = ±W / 2.
    euler.y += 90.0f;
    roof->transform()->SetEulerAngles(euler);

    // 8.
    if (betweenRoofAndColumns)
        betweenRoofAndColumns();

    // 9. The corners.
    const float c = kColumnWidth, h = H / 2.0f;
    // Inset by half a column, so that the outer faces lie flush with W and D: for W = 20 the
    // centre is at x = -9.85 and the face at -10.
    GameObject* bottomLeft = Column("BottomLeftColumn", parent, Vector3(c / 2 - W / 2, h, c / 2 - D / 2), H);
    GameObject* bottomRight = Column("bottomRightColumn", parent, Vector3(W / 2 - c / 2, h, c / 2 - D / 2), H);
    GameObject* topLeft = Column("topLeftColumn", parent, Vector3(c / 2 - W / 2, h, D / 2 - c / 2), H);
    Column("topRightColumn", parent, Vector3(W / 2 - c / 2, h, D / 2 - c / 2), H);

    // 10-11. Evenly between the corners, measured on world positions while
    // the item stands unrotated.
    const int nW = static_cast<int>(std::floor(W / kColumnBay)) - 2;
    if (nW > 0) {
        // nW columns leave nW + 1 gaps. W = 24 gives 4 - 2 = 2 columns, 23.7 / 3 = 7.9 m apart; a
        // width below 18 m gives none.
        const float sW = (bottomRight->transform()->position().x - bottomLeft->transform()->position().x)
                         / static_cast<float>(nW + 1);
        ColumnRow("bottomColumn", parent, *bottomLeft, Vector3(sW, 0.0f, 0.0f), nW, H);
        ColumnRow("topColumn", parent, *topLeft, Vector3(sW, 0.0f, 0.0f), nW, H);
    }
    const int nD = static_cast<int>(std::floor(D / kColumnBay)) - 2;
    if (nD > 0) {
        const float sD = (topLeft->transform()->position().z - bottomLeft->transform()->position().z)
                         / static_cast<float>(nD + 1);
        ColumnRow("leftColumn", parent, *bottomLeft, Vector3(0.0f, 0.0f, sD), nD, H);
        ColumnRow("rightColumn", parent, *bottomRight, Vector3(0.0f, 0.0f, sD), nD, H);
    }
}
