/*
 * Checks the hall and crane models first as the registry builds them and then as placed copies.
 * The registry test registers the builders, builds the list of models and picks each one out by
 * its item type to check its layer, covers, parameter names and block-stack prefab. The template
 * test measures the meshes of single pieces, because code that stretches or repeats a piece
 * depends on its unscaled length, its origin and the axis it lies along.
 */
#include "editor/items/ItemModelRegistry.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Layers.h"
#include "equipment/halls/Item_Info_Edificio.h"
#include "equipment/halls/Item_Info_Grua_Biapoyada.h"
#include "equipment/halls/Item_Info_Grua_Colgada.h"
#include "equipment/halls/Item_Info_Grua_Monoviga.h"
#include "tests/equipment/ModelChecks.h"
#include "tests/equipment/halls/HallFixture.h"

#include <gtest/gtest.h>

namespace {

class HallItemModelsTest : public HallFixture {
protected:
    void TearDown() override
    {
        // The registry is static and outlives the test, so builders left in it would carry over
        // into the next test of the same process.
        ItemModelRegistry::Clear();
        HallFixture::TearDown();
    }
};

// These bounds are in the mesh's own space, before any transform. A 1 m extent therefore means
// that the scale on that axis is the length in metres.
Bounds MeshBounds(const GameObject* part) { return part->GetComponent<MeshFilter>()->sharedMesh->bounds(); }

} // namespace

TEST_F(HallItemModelsTest, TheRegistryBuildsTheBuildingAndEachCraneHallsRealModel)
{
    // Registration must come first, as the list is built from what the registry holds at that
    // moment.
    RegisterHallItemModels();
    const std::vector<GameObject*> models = BuildRegisteredItemModels();
    for (::ItemType type : {::ItemType::EDIFICIO, ::ItemType::GRUA_BI_APOYADA, ::ItemType::GRUA_MONOVIGA,
                            ::ItemType::GRUA_COLGADA}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The list is indexed by the numeric value of the item type, not by the order of
        // registration.
        GameObject* root = models[static_cast<std::size_t>(type)];
        ExpectRealItemModel(root, type);
        const auto* info = root->GetComponent<HallModel>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(root->layer, Layers::NameToLayer("Item"));
        EXPECT_NE(info->transparentMaterial, nullptr);
        EXPECT_FALSE(info->covers().empty());
    }
    const auto keys = [&](::ItemType type) { return *models[static_cast<std::size_t>(type)]->GetComponent<Item_Info>()->ItemParameterNames(); };
    // The whole vector is compared here, so the building must have exactly four names, the last
    // one empty. The cranes below are checked slot by slot.
    EXPECT_EQ(keys(::ItemType::EDIFICIO),
              (std::vector<ItemText>{"vesk_parameterWidth", "vesk_parameterDepth", "vesk_parameterHeight", ""}));
    for (::ItemType crane : {::ItemType::GRUA_BI_APOYADA, ::ItemType::GRUA_MONOVIGA, ::ItemType::GRUA_COLGADA}) {
        EXPECT_EQ(keys(crane)[0], ItemText("vesk_parameterStacks"));
        EXPECT_EQ(keys(crane)[1], ItemText("vesk_parameterDisplacement"));
        EXPECT_EQ(keys(crane)[2], ItemText("vesk_parameterLength"));
        // Only GRUA_COLGADA gives its fourth parameter a name; the other two cranes leave it
        // blank.
        EXPECT_EQ(keys(crane)[3], ItemText(crane == ::ItemType::GRUA_COLGADA ? "vesk_doubleHungCrane" : ""));
        // The stacks are the registry's block-stack model.
        const auto* info = models[static_cast<std::size_t>(crane)]->GetComponent<Item_Info_Grua>();
        // This stops the test on a missing prefab, because the next line dereferences it.
        ASSERT_NE(info->blockPrefab.get(), nullptr);
        EXPECT_EQ(info->blockPrefab->GetComponent<Item_Info>()->itemType, ::ItemType::BLOQUE);
    }
}

TEST_F(HallItemModelsTest, TemplatesLieInTheFramesTheirScalesImply)
{
    // In the order of the names checked above: 2 stacks, displacement 20, length 12 and the fourth
    // slot 0.
    auto* bi = Place<Item_Info_Grua_Biapoyada>(BuildGruaBiapoyadaModel, {2, 20, 12, 0});
    // The middle piece is long along its own y, which its template turns
    // along the bridge (z).
    const Transform* tile = bi->gruaTile->transform();
    EXPECT_NEAR(MeshBounds(bi->gruaTile.get()).size().y, 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(tile->TransformDirection(Vector3(0, 1, 0)).z), 1.0f, 1e-5f);
    // Gripper pieces tile: the end piece 1.5 m, a tile 1 m along z.
    EXPECT_NEAR(MeshBounds(bi->pinzaEsquina.get()).max().z, 0.0f, 1e-5f);
    // With its maximum at 0, the end piece has its origin on its +z face and its whole body on the
    // negative side.
    EXPECT_NEAR(MeshBounds(bi->pinzaEsquina.get()).min().z, -1.5f, 1e-5f);
    EXPECT_NEAR(MeshBounds(bi->pinzaTile.get()).size().z, 1.0f, 1e-5f);
    // The roof top spans 1 x 1 in x and z, thin in y.
    const Bounds roof = MeshBounds(bi->tejadoCubierta.get());
    EXPECT_NEAR(roof.size().x, 1.0f, 1e-5f);
    EXPECT_NEAR(roof.size().z, 1.0f, 1e-5f);
    EXPECT_LT(roof.size().y, 0.2f);

    // The single-girder end's child 1 is its girder, 1 m along z.
    auto* mono = Place<Item_Info_Grua_Monoviga>(BuildGruaMonovigaModel, {2, 20, 12, 0});
    // The girder is found by child index, so reordering the children of the end piece breaks this
    // lookup.
    const Transform* girder = mono->gruaEsquina->transform()->GetChild(Item_Info_Grua_Monoviga::kGirderChild);
    EXPECT_NEAR(MeshBounds(girder->gameObject()).size().z, 1.0f, 1e-5f);
    EXPECT_NEAR(girder->localPosition.z, -Item_Info_Grua_Monoviga::_esquinaLength, 1e-6f);
}
