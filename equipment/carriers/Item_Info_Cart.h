#pragma once

#include "engine/scene/Ref.h"
#include "equipment/carriers/RailCarrier.h"

#include <memory>

class GameObject;
class Material;

// The rail cart: a covered deck of tiles on two wheel sets, as long as the
// block it carries plus a metre, running on rails across the span
// (parameter 0). Parameter 1 is the block length and follows the layout's;
// parameter 2 at 1 hides the cover for good.
class Item_Info_Cart final : public RailCarrier {
public:
    static constexpr int kHideCoverParameter = 2;
    // The print solid in the cover's frame (its y axis runs along the deck,
    // stretched to the cart's length; z points up).
    static inline const Vector3 kPrintCubePosition{0.0f, 0.0f, 1.62f};
    static inline const Vector3 kPrintCubeScale{3.0f, 1.0f, 1.7f};

    // Part templates (item model).
    Ref<GameObject> cartEsquina;
    Ref<GameObject> cartTile;
    Ref<GameObject> cartWheels;
    Ref<GameObject> cubierta;

    // Dimensions of the last build.
    int _blockLength = 0;
    int cartLength = 0;
    // Generated at each rebuild.
    Ref<GameObject> _movingPartsHorizontalContainer;
    Ref<GameObject> cover;
    // Set only between ModifyGeometryForPrint and ResetGeometryToNormal.
    Ref<GameObject> printCube;

    Item_Info_Cart();

    GameObject* vehicle() const override { return _movingPartsHorizontalContainer.get(); }

    // Leaves the cover out of the STL file when it is not to be printed.
    void CheckRemoveCoversFromPrint() override;
    void CheckRemoveCoversFromPrint(const SceneContext& scene);
    // When the cover is printed, a solid that fills it.
    void ModifyGeometryForPrint() override;
    void ResetGeometryToNormal() override;

protected:
    void ReadParameters(const SceneContext& layout) override;
    void BuildParts() override;

private:
    void BuildContainers();
    void BuildWheels();
    void BuildCart();
    void BuildCubierta();
    void BuildBlock();
};
