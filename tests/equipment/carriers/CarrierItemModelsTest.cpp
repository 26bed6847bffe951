/*
 * Checks the carrier models together: the registry must yield the right component at each
 * carrier's type index, with its item layer and parameter labels, and the solids a carrier sends
 * to print must be closed. The first test goes through the registry. The second places models
 * straight from their builders and inspects them between the hook that prepares the print and the
 * one that undoes it. The registry is static and outlives a test, so the fixture empties it in
 * teardown.
 */
#include "editor/items/ItemModelRegistry.h"
#include "engine/scene/Layers.h"
#include "equipment/carriers/CarrierItemModels.h"
#include "equipment/carriers/Item_Info_Cart.h"
#include "equipment/carriers/Item_Info_Mesa_Elevadora.h"
#include "equipment/carriers/Item_Info_Rampa.h"
#include "equipment/carriers/Item_Info_Shuttle.h"
#include "tests/equipment/ModelChecks.h"
#include "tests/equipment/carriers/CarrierFixture.h"

namespace {

class CarrierItemModelsTest : public CarrierFixture {
protected:
    void TearDown() override
    {
        ItemModelRegistry::Clear();
        CarrierFixture::TearDown();
    }
};

} // namespace

TEST_F(CarrierItemModelsTest, TheRegistryBuildsTheCarriersRealModels)
{
    RegisterCarrierItemModels();
    const std::vector<GameObject*> models = BuildRegisteredItemModels();
    for (::ItemType type : {::ItemType::CART, ::ItemType::SHUTTLE, ::ItemType::MESA_ELEVADORA, ::ItemType::RAMPA}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The list is indexed by the numeric item type, which the literal indices further down
        // rely on: 7 cart, 16 shuttle, 2 lift table, 30 ramp.
        GameObject* root = models[static_cast<std::size_t>(type)];
        const Item_Info* info = ExpectRealItemModel(root, type);
        // Without an info the label check would dereference null, so this type is skipped and the
        // loop goes on to the next.
        if (!info)
            continue;
        EXPECT_EQ((*info->ItemParameterNames())[0], ItemText("vesk_parameterDisplacement"));
        EXPECT_EQ(root->layer, Layers::NameToLayer("Item"));
        for (Transform* t : root->GetComponentsInChildren<Transform>())
            EXPECT_EQ(t->gameObject()->layer, Layers::NameToLayer("Item")) << t->gameObject()->name;
    }
    EXPECT_NE(models[7]->GetComponent<Item_Info_Cart>(), nullptr);
    EXPECT_NE(models[16]->GetComponent<Item_Info_Shuttle>(), nullptr);
    EXPECT_NE(models[2]->GetComponent<Item_Info_Mesa_Elevadora>(), nullptr);
    EXPECT_NE(models[30]->GetComponent<Item_Info_Rampa>(), nullptr);
    // The cart's hide-cover parameter has no field: a labelled one would be
    // raised to 1 by the edit panel and hide the cover for good. The lift
    // table's and the ramp's are their check boxes.
    EXPECT_EQ((*models[7]->GetComponent<Item_Info>()->ItemParameterNames())[2], ItemText(""));
    EXPECT_EQ((*models[2]->GetComponent<Item_Info>()->ItemParameterNames())[3], ItemText("vesk_hideCovers"));
    EXPECT_EQ((*models[30]->GetComponent<Item_Info>()->ItemParameterNames())[3], ItemText("vesk_hideCovers"));
    EXPECT_EQ((*models[30]->GetComponent<Item_Info>()->ItemParameterNames())[2], ItemText("vesk_parameterLevels"));
    EXPECT_EQ((*models[7]->GetComponent<Item_Info>()->ItemParameterNames())[1], ItemText("vesk_parameterLength"));
}

TEST_F(CarrierItemModelsTest, EveryPrintedPartOfTheCarriersIsClosedAndOutward)
{
    auto* cart = Place<Item_Info_Cart>(BuildCartModel);
    cart->Rebuild(Editor(6.0f));
    Frame();
    for (bool printCover : {false, true}) {
        cart->PrintCover(printCover);
        cart->ModifyGeometryForPrint();
        // This has to run between the two hooks: after the reset the print solid is gone again and
        // the cover would not be covered by the check.
        ExpectEachPrintedSolidClosed(cart->gameObject());
        cart->ResetGeometryToNormal();
        Frame();
    }
    auto* lift = Place<Item_Info_Mesa_Elevadora>(BuildMesaElevadoraModel);
    SceneContext scene = Editor(6.0f);
    // Set by hand because Editor fills in the kind, block length and visibility but not the
    // levels.
    scene.rackLevels = 3.0f;
    lift->Rebuild(scene);
    Frame();
    lift->ModifyGeometryForPrint();
    ExpectEachPrintedSolidClosed(lift->gameObject());
    lift->ResetGeometryToNormal();
    auto* ramp = Place<Item_Info_Rampa>(BuildRampaModel);
    ramp->Rebuild(scene);
    Frame();
    ramp->ModifyGeometryForPrint();
    ExpectEachPrintedSolidClosed(ramp->gameObject());
    ramp->ResetGeometryToNormal();
    auto* shuttle = Place<Item_Info_Shuttle>(BuildShuttleModel);
    shuttle->ModifyGeometryForPrint(); // no hooks: the parts go in unchanged
    ExpectEachPrintedSolidClosed(shuttle->gameObject());
}
