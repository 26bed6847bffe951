#include "editor/items/Item_Info.h"
#include "editor/print/STL.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/FoamMachineModels.h"
#include "equipment/site/SiteModels.h"
#include "equipment/stations/StationModels.h"
#include "tests/editor/print/StlReadBack.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

struct KindCase {
    const char* kind;
    GameObject* (*build)(Transform*);
};

const KindCase kKinds[] = {
    {"Espumadora", FoamMachineModels::BuildEspumadora}, {"Slitter", FoamMachineModels::BuildSlitter},
    {"FoamCrusher", FoamMachineModels::BuildFoamCrusher}, {"Tanque", FoamMachineModels::BuildTanque},
    {"CVGiratorio", StationModels::BuildCVGiratorio}, {"TurningTable", StationModels::BuildTurningTable},
    {"TapeEdge", StationModels::BuildTapeEdge}, {"Model1", StationModels::BuildModel1},
    {"Model2", StationModels::BuildModel2}, {"PopUp", StationModels::BuildPopUp},
    {"Camion8m", SiteModels::BuildCamion8m}, {"Camion16m", SiteModels::BuildCamion16m},
    {"Operario", SiteModels::BuildOperario},
};

class PrintSolidsTest : public ConveyorFixture, public ::testing::WithParamInterface<KindCase> {
protected:
    void SetUp() override
    {
        ConveyorFixture::SetUp();
        std::random_device random;
        _dir = fs::temp_directory_path() / ("kind-print-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(_dir);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
        ConveyorFixture::TearDown();
    }
    fs::path _dir;
};

} // namespace

// What the print writes of a placed item, each part alone through the real
// STL writer: closed, facing outward, with volume.
TEST_P(PrintSolidsTest, EveryPartThePrintWritesIsAClosedOutwardSolid)
{
    auto* info = Place<Item_Info>(GetParam().build);
    info->ModifyGeometryForPrint();
    int files = 0;
    for (MeshFilter* filter : info->gameObject()->GetComponentsInChildren<MeshFilter>()) {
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
    info->ResetGeometryToNormal();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrintSolidsTest, ::testing::ValuesIn(kKinds),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.kind); });
