#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemModelRegistry.h"
#include "editor/print/STL.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/conveyors/ConveyorItemModels.h"
#include "equipment/conveyors/Item_Info_CVColchones.h"
#include "equipment/conveyors/Item_Info_RollerConveyor.h"
#include "equipment/conveyors/Item_Info_Transportador.h"
#include "equipment/conveyors/Item_Info_TransportadorSalida.h"
#include "tests/editor/print/StlReadBack.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

class ConveyorItemModelsTest : public ConveyorFixture {
protected:
    void SetUp() override
    {
        ConveyorFixture::SetUp();
        std::random_device random;
        _dir = fs::temp_directory_path() / ("conveyor-print-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(_dir);
    }
    void TearDown() override
    {
        ItemModelRegistry::Clear();
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
        ConveyorFixture::TearDown();
    }

    // Writes each drawn object under `root` to an STL file of its own and
    // checks that every one reads back as closed solids facing outward.
    void ExpectEachPrintedSolidClosed(GameObject* root)
    {
        int files = 0;
        for (MeshFilter* filter : root->GetComponentsInChildren<MeshFilter>()) {
            GameObject* part = filter->gameObject();
            SCOPED_TRACE(part->name);
            const fs::path file = _dir / (std::to_string(files++) + ".stl");
            ASSERT_TRUE(STL::Export({part}, file, false));
            const StlReadBack stl = StlReadBack::Read(file);
            ASSERT_GT(stl.count, 0u);
            EXPECT_EQ(stl.UnpairedEdges(), 0);
            EXPECT_GT(stl.SignedVolume(), 0.0);
        }
        EXPECT_GT(files, 0);
    }

    fs::path _dir;
};

const ::ItemType kConveyors[] = {::ItemType::TRANSPORTADOR, ::ItemType::TRANSPORTADOR_SALIDA_ESPUMACION,
                                 ::ItemType::ROLLER_CONVEYOR, ::ItemType::CV_COLCHONES};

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
    GameObject* container = GameObject::Create("ItemModels");
    container->SetActive(false);
    const std::vector<GameObject*> models = ItemModelRegistry::BuildItemModels(container->transform());
    for (::ItemType type : kConveyors) {
        SCOPED_TRACE(static_cast<int>(type));
        const ItemCatalogueEntry& entry = ItemCatalogue::Get(static_cast<int>(type));
        GameObject* root = models[static_cast<std::size_t>(type)];
        const auto* info = root->GetComponent<Item_Info>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->itemType, type);
        EXPECT_EQ(info->ItemName(), entry.defaultName);
        EXPECT_EQ(info->ItemDescription(), "");
        EXPECT_GE(info->ItemParameters()->size(), 3u);
        EXPECT_EQ(info->ItemParameterNames()->size(), 4u);
        EXPECT_NE(root->GetComponent<BoxCollider>(), nullptr);
        EXPECT_EQ(root->layer, Layers::NameToLayer("Item"));
        EXPECT_EQ(root->transform()->Find("Box"), nullptr); // no stand-in box
    }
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
        auto* info = Place<Item_Info_Transportador>(build);
        SCOPED_TRACE(info->ItemName());
        ExpectBounds(MeshBounds(info->baseEsquina.get()), Vector3(-1.5f, 0.0f, -0.25f), Vector3(1.5f, 0.8f, 0.25f));
        if (info->itemType != ::ItemType::CV_COLCHONES)
            ExpectBounds(MeshBounds(info->baseTile.get()), Vector3(-1.5f, 0.0f, -0.5f), Vector3(1.5f, 0.8f, 0.5f));
    }
    // The belt tile meets its neighbours and the end pieces once the kind
    // scales it (1.2, 1, 1.43): 2.5 m wide, 1 m deep.
    auto* belt = Place<Item_Info_CVColchones>(BuildCVColchonesModel);
    const Bounds b = MeshBounds(belt->baseTile.get());
    EXPECT_NEAR(b.size().x * 1.2f, 2.5f, 0.01f);
    EXPECT_NEAR(b.size().z * 1.43f, 1.0f, 1e-3f);
    EXPECT_NEAR(b.max().y, 0.8f, 1e-5f);
}

TEST_F(ConveyorItemModelsTest, ThePrintedGeometryOfEveryConveyorIsClosedAndOutward)
{
    for (auto build : {BuildTransportadorModel, BuildRollerConveyorModel, BuildCVColchonesModel}) {
        auto* info = Place<Item_Info_Transportador>(build);
        SCOPED_TRACE(info->ItemName());
        Give(info, {4, 0, 0, 0});
        Frame();
        info->ModifyGeometryForPrint();
        ExpectEachPrintedSolidClosed(info->gameObject());
        info->ResetGeometryToNormal();
    }
    auto* exit = Place<Item_Info_TransportadorSalida>(BuildTransportadorSalidaModel);
    exit->ModifyGeometryForPrint();
    ExpectEachPrintedSolidClosed(exit->gameObject());
    exit->ResetGeometryToNormal();
}
