/*
 * Checks the item models of the four conveyors: that the registry builds the right kind in the
 * right slot, that the meshes have the sizes the tiling relies on, and that the printed geometry
 * consists of closed solids. The registry test goes through RegisterConveyorItemModels and
 * BuildRegisteredItemModels, while the others place a live copy from a builder function directly.
 * The print test needs its calls in order: give a length, let a frame pass, switch to print
 * geometry, check, switch back.
 */
#include "editor/items/ItemModelRegistry.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/conveyors/ConveyorItemModels.h"
#include "equipment/conveyors/Item_Info_CVColchones.h"
#include "equipment/conveyors/Item_Info_RollerConveyor.h"
#include "equipment/conveyors/Item_Info_Transportador.h"
#include "equipment/conveyors/Item_Info_TransportadorSalida.h"
#include "tests/equipment/ModelChecks.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

namespace {

class ConveyorItemModelsTest : public ConveyorFixture {
protected:
    void TearDown() override
    {
        // The registry is static, so builders registered by one test would otherwise still be
        // there for the next.
        ItemModelRegistry::Clear();
        ConveyorFixture::TearDown();
    }

    // The leading :: is needed, because inside the class the bare name finds this member and not
    // the shared helper.
    void ExpectEachPrintedSolidClosed(GameObject* root) { ::ExpectEachPrintedSolidClosed(root, _print.path()); }

    ScratchDirectory _print{"conveyor-print-"};
};

const ::ItemType kConveyors[] = {::ItemType::TRANSPORTADOR, ::ItemType::TRANSPORTADOR_SALIDA_ESPUMACION,
                                 ::ItemType::ROLLER_CONVEYOR, ::ItemType::CV_COLCHONES};

// Bounds in the mesh's own space: the scale on the part's transform is not included, so callers
// apply it themselves where it matters.
Bounds MeshBounds(const GameObject* part) { return part->GetComponent<MeshFilter>()->sharedMesh->bounds(); }

void ExpectBounds(const Bounds& b, const Vector3& min, const Vector3& max)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.min()[i], min[i], 1e-4f) << "axis " << i;
        EXPECT_NEAR(b.max()[i], max[i], 1e-4f) << "axis " << i;
    }
}

} // namespace

TEST_F(ConveyorItemModelsTest, TheRegistryBuildsEachConveyorsRealModel)
{
    RegisterConveyorItemModels();
    const std::vector<GameObject*> models = BuildRegisteredItemModels();
    for (::ItemType type : kConveyors) {
        SCOPED_TRACE(static_cast<int>(type));
        GameObject* root = models[static_cast<std::size_t>(type)];
        const Item_Info* info = ExpectRealItemModel(root, type);
        // Leaves out only this conveyor and goes on with the rest, where using the null pointer
        // would end the whole run.
        if (!info)
            continue;
        EXPECT_EQ(info->ItemDescription(), "");
        EXPECT_EQ(root->layer, Layers::NameToLayer("Item"));
    }
    // The plain numbers pin the values of the item types. The loop above indexes through the enum
    // and would still pass if the types were renumbered together with their models.
    EXPECT_NE(models[5]->GetComponent<Item_Info_Transportador>(), nullptr);
    EXPECT_NE(models[32]->GetComponent<Item_Info_RollerConveyor>(), nullptr);
    EXPECT_NE(models[33]->GetComponent<Item_Info_CVColchones>(), nullptr);
    EXPECT_NE(models[8]->GetComponent<Item_Info_TransportadorSalida>(), nullptr);
    // The three tile conveyors are labelled by their length; the exit
    // conveyor has a fixed shape and nothing to edit.
    for (int type : {5, 32, 33})
        EXPECT_EQ((*models[static_cast<std::size_t>(type)]->GetComponent<Item_Info>()->ItemParameterNames())[0],
            ItemText("vesk_parameterConveyorLength"));
    for (const ItemText& key : *models[8]->GetComponent<Item_Info>()->ItemParameterNames())
        EXPECT_EQ(key, ItemText(""));
}

TEST_F(ConveyorItemModelsTest, EndPiecesAndTilesAreThreeMetresWideAndStandOnTheirPivot)
{
    for (auto build : {BuildTransportadorModel, BuildRollerConveyorModel, BuildCVColchonesModel}) {
        // Asking for the base class works for all three because GetComponent also finds derived
        // components, which lets one loop cover them.
        auto* info = Place<Item_Info_Transportador>(build);
        SCOPED_TRACE(info->ItemName());
        // A lowest y of 0 puts the pivot on the floor, so parts placed at height 0 stand on it.
        // The depth of 0.5 is what the end positions along the conveyor are worked out from.
        ExpectBounds(MeshBounds(info->baseEsquina.get()), Vector3(-1.5f, 0.0f, -0.25f), Vector3(1.5f, 0.8f, 0.25f));
        if (info->itemType != ::ItemType::CV_COLCHONES)
            ExpectBounds(MeshBounds(info->baseTile.get()), Vector3(-1.5f, 0.0f, -0.5f), Vector3(1.5f, 0.8f, 0.5f));
    }
    // The belt tile meets its neighbours and the end pieces once the kind
    // scales it (1.2, 1, 1.43): 2.5 m wide, 1 m deep.
    auto* belt = Place<Item_Info_CVColchones>(BuildCVColchonesModel);
    const Bounds b = MeshBounds(belt->baseTile.get());
    // The mesh is narrower than the finished belt: about 2.083 m, times 1.2, gives the 2.5 m. In
    // depth about 0.699 m times 1.43 gives 1 m, with a tighter tolerance because an error there
    // repeats with each tile as a gap or overlap.
    EXPECT_NEAR(b.size().x * 1.2f, 2.5f, 0.01f);
    EXPECT_NEAR(b.size().z * 1.43f, 1.0f, 1e-3f);
    // The y scale is 1, so the mesh height is the final height and has to match the 0.8 of the end
    // pieces.
    EXPECT_NEAR(b.max().y, 0.8f, 1e-5f);
}

TEST_F(ConveyorItemModelsTest, ThePrintedGeometryOfEveryConveyorIsClosedAndOutward)
{
    for (auto build : {BuildTransportadorModel, BuildRollerConveyorModel, BuildCVColchonesModel}) {
        auto* info = Place<Item_Info_Transportador>(build);
        SCOPED_TRACE(info->ItemName());
        Give(info, {4, 0, 0, 0});
        // Lets the parts of the build before Give be destroyed, so that only the current ones are
        // under the root when the solids are checked.
        Frame();
        info->ModifyGeometryForPrint();
        ExpectEachPrintedSolidClosed(info->gameObject());
        info->ResetGeometryToNormal();
    }
    // No parameters are given here, since the exit conveyor has none to edit and its shape is the
    // same each time.
    auto* exit = Place<Item_Info_TransportadorSalida>(BuildTransportadorSalidaModel);
    exit->ModifyGeometryForPrint();
    ExpectEachPrintedSolidClosed(exit->gameObject());
    exit->ResetGeometryToNormal();
}
