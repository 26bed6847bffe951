#pragma once

#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

#include <functional>
#include <vector>

class GameObject;
class Transform;

// An equipment model that stands in a factory hall: a roof on a ring of
// columns, the roof pieces and every column covers that the user may see
// through, hide or leave out of the print. The building is the bare hall;
// the crane halls build the same shell around their crane.
class HallModel : public EquipmentModel {
public:
    // Roof templates of the item model: the roof top and a roof side, their
    // x axis along the hall after the roof's quarter turn, thin in y (which
    // the shell scales by D / 10).
    Ref<GameObject> tejadoCubierta;
    Ref<GameObject> tejadoLateral;

    static constexpr float kColumnWidth = 0.3f;
    // A side has a column every whole 6 m less two, between its corners.
    static constexpr float kColumnBay = 6.0f;

    // The parts of the last shell, in the order they were built.
    struct Shell {
        Ref<GameObject> roofContainer;
        std::vector<Ref<GameObject>> roofPieces;
        // The four corners in their naming order, then the intermediate
        // columns along the width (bottom then top) and along the length
        // (left then right).
        std::vector<Ref<GameObject>> columns;
    };
    const Shell& shell() const { return _shell; }

protected:
    HallModel();
    HallModel(const HallModel&) = default;

    // The hall shell: width W along local x, length D along local z, roof
    // and column height H, its roof and columns under `parent`; the root's
    // collision volume becomes a slab at roof height. `betweenRoofAndColumns`
    // runs once the roof stands and before the first column (the crane
    // halls' rails). Run in the unrotated pose: the intermediate columns are
    // spaced on world positions.
    void BuildEdificio(float W, float D, float H, Transform* parent,
                       const std::function<void()>& betweenRoofAndColumns = {});

private:
    GameObject* Column(const std::string& name, Transform* parent, const Vector3& localPosition, float H);
    // `count` columns named `name` from `first`'s world position, each
    // `step` further than the one before.
    void ColumnRow(const std::string& name, Transform* parent, const GameObject& first, const Vector3& step,
                   int count, float H);

    Shell _shell;
};
