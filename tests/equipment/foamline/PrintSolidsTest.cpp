/*
 * Checks that equipment models come out printable. A table pairs a name with a builder function,
 * and the parameterised test places the item, switches it to its print geometry, hands its object
 * and a scratch directory to the shared closed-solid check, then switches it back. A new model
 * joins the check by adding a row to the table.
 */
#include "editor/items/Item_Info.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/FoamMachineModels.h"
#include "equipment/site/SiteModels.h"
#include "equipment/stations/StationModels.h"
#include "tests/equipment/ModelChecks.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// kind becomes part of a GoogleTest test name, so it must be unique in the table and hold just
// letters, digits or underscores.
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
    ScratchDirectory _print{"kind-print-"};
};

} // namespace

// What the print writes of a placed item, each part alone through the real
// STL writer: closed, facing outward, with volume.
TEST_P(PrintSolidsTest, EveryPartThePrintWritesIsAClosedOutwardSolid)
{
    // Placed through the base type, which carries both geometry calls, so one body serves whatever
    // item class the builder attaches.
    auto* info = Place<Item_Info>(GetParam().build);
    info->ModifyGeometryForPrint();
    ExpectEachPrintedSolidClosed(info->gameObject(), _print.path());
    info->ResetGeometryToNormal();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrintSolidsTest, ::testing::ValuesIn(kKinds),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.kind); });
