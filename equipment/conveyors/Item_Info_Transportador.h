#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

class GameObject;

// A straight conveyor of L whole metres (parameter 0) built from two
// half-metre end pieces and L - 1 one-metre tiles between them, centred on
// the root along its local z axis. The block conveyor and, under its own
// item type, the roller conveyor.
class Item_Info_Transportador : public EquipmentModel {
public:
    // Templates of the item model: an end piece (its outer side towards -z)
    // and a 1 m tile, both 3 m wide and 0.8 m high, pivots centred on the
    // floor.
    Ref<GameObject> baseEsquina;
    Ref<GameObject> baseTile;
    float width = 2.5f;
    float height = 0.8f;
    // Set only between ModifyGeometryForPrint and ResetGeometryToNormal.
    Ref<GameObject> printCube;

    // Adds a solid of the conveyor's whole size for the print; the pieces
    // stay and are exported with it.
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

    // The length the last build used: parameter 0 within [0, the length cap].
    int length() const { return _length; }

protected:
    // The rebuild destroys every direct child of the root (the default
    // protocol) and lays the pieces out again in the unrotated pose.
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override { BuildTransportador(); }
    // Places the end pieces, the tiles and the collision volume for
    // length() metres under the unrotated root.
    void BuildTransportador();
    // Local scale of each tile.
    virtual Vector3 TileScale() const { return Vector3(0.8333f, 1.0f, 1.0f); }

    // Local positions of the two end pieces of the last build.
    Vector3 _firstEndPosition{0.0f};
    Vector3 _secondEndPosition{0.0f};
    int _length = 0;
};
