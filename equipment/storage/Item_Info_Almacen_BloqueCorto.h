#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "equipment/common/EquipmentModel.h"

#include <memory>

class GameObject;
class Material;

// A short-block store: a grid of R rows (p0, along z) by C columns (p1,
// along x) of 2.4 m x 2 m cells, each holding a stored block stack of p2
// blocks, with a forklift that takes a block from the front and sets it
// down behind the store. Columns stand in groups of five (0.15 m apart, a
// 2.5 m passage between groups), rows in back-to-back pairs (0.15 m apart,
// a 2.5 m passage between pairs). A rebuild keeps the stacks and replaces
// the forklift and the floor; only CreateChildObjects re-lays the grid.
class Item_Info_Almacen_BloqueCorto final : public EquipmentModel {
public:
    static constexpr int kForkChild = 0;
    static constexpr int kPrintSubstituteChild = 1;
    static inline const Vector3 kForkliftEuler{270.0f, 90.0f, 0.0f};
    static inline const Vector3 kCarriedBlockPosition{0.0f, -0.8f, -1.62f};
    static inline const Vector3 kCarriedBlockEuler{90.0f, 0.0f, 270.0f};
    static inline const Vector3 kCarriedBlockScale{4.32f, 1.15f, 15.3f};

    // Item model: the block stack of a cell, the floor material, the
    // forklift (child 0 its fork, child 1 its print substitute) and the
    // block it carries.
    Ref<GameObject> blockPrefab;
    std::shared_ptr<Material> shadowFloor;
    Ref<GameObject> carretillaPrefab;
    Ref<GameObject> ghostBlockPrefab;

    // Of the current build.
    Ref<GameObject> carretilla;
    Ref<GameObject> ghostBlock;
    Ref<GameObject> almacenFloor;
    Vector3 _carretillaLocalInitialPos{0.0f};
    Vector3 _pinzaInitialLocalPos{0.0f};
    float _cartMoveSpeed = 5.0f;

    Item_Info_Almacen_BloqueCorto();

    // Step 0, timer 0, forklift and fork home, carried block gone.
    void ResetPositions() override;
    // Shows / hides the forklift's print substitute.
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

    int rows() const { return _rows; }
    int columns() const { return _columns; }
    float width() const { return _totalWidthBlocks; }
    float depth() const { return _totalDepthBlocks; }
    // The centre of cell (row i, column j) in the root's frame.
    Vector3 CellPosition(int i, int j) const;

protected:
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override;
    void BuildCarretilla();
    int AnimationStepCount() const override { return 12; }
    bool AnimationStep(int step, float dt) override;
    std::vector<ChildItem> ChildItems() const override;

private:
    GameObject* Fork() const;
    void DropCarriedBlock();
    // Lowers the fork while the timer is at most `until`; after, puts it
    // home, resets the timer and is done.
    bool LowerFork(float until, float dt);

    int _rows = 0;
    int _columns = 0;
    int _stackHeight = 0;
    float _numberOfDepthPassageways = 0, _numberOfSmallDepthPassageways = 0;
    float _numberOfWidthPassageways = 0, _numberOfSmallWidthPassageways = 0;
    float _totalWidthBlocks = 0.0f;
    float _totalDepthBlocks = 0.0f;
};
