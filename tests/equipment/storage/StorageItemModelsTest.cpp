/*
 * Builds storage item models in two ways: through the registry, whose result is indexed by the
 * item type's value, and through single builder functions placed by the fixture. The first test
 * looks at components and default parameters, the second at the mesh bounds, pivots and material
 * slots that stretching and placing depend on. The registry is filled inside the test and emptied
 * by the fixture's TearDown.
 */
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "equipment/storage/Item_Info_Almacen_BloqueCorto.h"
#include "equipment/storage/Item_Info_Almacen_Rollos.h"
#include "equipment/storage/Item_Info_Bloque.h"
#include "equipment/storage/Item_Info_Rack.h"
#include "equipment/storage/Item_Info_RackMovil.h"
#include "equipment/storage/Item_Info_Rollos.h"
#include "equipment/storage/StorageItemModels.h"
#include "tests/equipment/ModelChecks.h"
#include "tests/equipment/storage/StorageFixture.h"

#include <gtest/gtest.h>

namespace {

class StorageItemModelsTest : public StorageFixture {};

const ::ItemType kKinds[] = {::ItemType::BLOQUE, ::ItemType::RACK, ::ItemType::ALMACEN_BLOQUE_CORTO,
                             ::ItemType::ROLLOS, ::ItemType::ALMACEN_ROLLOS, ::ItemType::RACK_MOVIL};

} // namespace

TEST_F(StorageItemModelsTest, TheRegistryBuildsEachKindsRealModel)
{
    // Registration has to come first, as the next call builds what the registry holds.
    RegisterStorageItemModels();
    const std::vector<GameObject*> models = BuildRegisteredItemModels();
    for (::ItemType type : kKinds) {
        SCOPED_TRACE(static_cast<int>(type));
        ExpectRealItemModel(models[static_cast<std::size_t>(type)], type);
    }
    // Plain numbers instead of enum names pin the item type values too: renumbering a kind would
    // put its component at another index.
    EXPECT_NE(models[0]->GetComponent<Item_Info_Bloque>(), nullptr);
    EXPECT_NE(models[1]->GetComponent<Item_Info_Rack>(), nullptr);
    EXPECT_NE(models[18]->GetComponent<Item_Info_Almacen_BloqueCorto>(), nullptr);
    EXPECT_NE(models[21]->GetComponent<Item_Info_Rollos>(), nullptr);
    EXPECT_NE(models[22]->GetComponent<Item_Info_Almacen_Rollos>(), nullptr);
    EXPECT_NE(models[29]->GetComponent<Item_Info_RackMovil>(), nullptr);

    // A new block stack (no SetValues) has blocks and follows the layout.
    const auto* bloque = models[0]->GetComponent<Item_Info_Bloque>();
    EXPECT_GE((*bloque->ItemParameters())[0], 1);
    // Names run parallel to the parameters: entry 0 is the level count and entry 1 the length. The
    // mobile rack keeps its level count in entry 3 instead.
    EXPECT_EQ(*bloque->ItemParameterNames(),
        (std::vector<ItemText>{"vesk_parameterStacks", "vesk_parameterLength", "", ""}));
    EXPECT_EQ((*models[29]->GetComponent<Item_Info>()->ItemParameterNames())[3], ItemText("vesk_parameterStacks"));
}

TEST_F(StorageItemModelsTest, TemplatesHaveTheShapesTheKindsBuildFrom)
{
    auto* stack = Place<Item_Info_Bloque>(BuildBloqueModel, {1, 12, 0, 0});
    // One block: its pivot at its bottom centre, 1.2 m high, its y scale its length along z.
    const Bounds block = Built(stack->gameObject()).at(0)->gameObject()->GetComponent<Renderer>()->bounds();
    EXPECT_NEAR(block.min().y, 0.0f, 1e-5f);
    EXPECT_NEAR(block.max().y, 1.2f, 1e-5f);
    EXPECT_NEAR(block.size().z, 12.0f, 1e-4f);
    EXPECT_NEAR(block.center.x, 0.0f, 1e-5f);

    auto* rack = Place<Item_Info_RackMovil>(BuildRackMovilModel, {0, 1, 0, 0});
    // Mesh bounds are in the mesh's own space, so the scale and position given to the placed rack
    // do not enter these numbers.
    const Bounds end = rack->baseEsquina->GetComponent<MeshFilter>()->sharedMesh->bounds();
    EXPECT_NEAR(end.size().x, 3.0f, 1e-5f);
    EXPECT_NEAR(end.max().y, 0.8f, 1e-5f);
    EXPECT_EQ(rack->baseTile->GetComponent<Renderer>()->sharedMaterials().size(), 2u);
    const Bounds cover = rack->cubierta->GetComponent<MeshFilter>()->sharedMesh->bounds();
    // The cover is centred in x and y but begins at z = 0, so a z scale stretches it away from
    // that end and leaves the end where it is.
    EXPECT_EQ(cover.min(), Vector3(-0.5f, -0.5f, 0.0f));
    EXPECT_EQ(cover.max(), Vector3(0.5f, 0.5f, 1.0f));
}
