/*
 * Places one Item_Info_Espumadora per test and checks how its first parameter, the total length T,
 * turns into scene objects: the conveyors and cover, the places of base and cutter, the pick
 * volumes and the print solids. Build hands the array over and rebuilds at once, so the new
 * objects can be read before a frame passes; destroyed ones are gone only after a frame has been
 * played. The animation tests step through frames and watch the step number and the block
 * references. The print test also writes STL files and reads them back.
 */
#include "editor/print/STL.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/FoamMachineModels.h"
#include "equipment/foamline/Item_Info_Espumadora.h"
#include "tests/editor/print/StlReadBack.h"
#include "tests/equipment/foamline/FoamLineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 0.1f;

class EspumadoraTest : public FoamLineFixture {
protected:
    void SetUp() override
    {
        FoamLineFixture::SetUp();
        info = Place<Item_Info_Espumadora>(FoamMachineModels::BuildEspumadora);
    }
    Transform* Covered() const { return info->containerTransportadorCubierto ? info->containerTransportadorCubierto->transform() : nullptr; }
    Transform* Cover() const { return info->containerCubierta ? info->containerCubierta->transform() : nullptr; }
    Item_Info_Espumadora* info = nullptr;
};

} // namespace

TEST_F(EspumadoraTest, AShortLengthBecomesThirtyInTheCallersArrayWithNoCoveredConveyor)
{
    // The test holds the array itself so that the write-back can be seen: SetValues raises the 12
    // to 30 and zeroes the next two entries in this very array, and the machine keeps the same
    // pointer rather than a copy.
    auto given = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{12, 7, 9, 0});
    info->SetValues("Line", "", given, info->ItemParameterNames());
    EXPECT_EQ((std::vector<std::int32_t>(given->begin(), given->begin() + 3)), (std::vector<std::int32_t>{30, 0, 0}));
    EXPECT_EQ(info->ItemParameters(), given);
    EXPECT_EQ(info->totalLength(), 30);
    EXPECT_EQ(Covered(), nullptr);
    EXPECT_EQ(Cover(), nullptr);
    // The base starts 5 m from the front end.
    EXPECT_FLOAT_EQ(info->espumadora->transform()->localPosition.z, -15.0f + 5.0f);
    EXPECT_FLOAT_EQ(info->cortador->transform()->localPosition.z, -15.0f - 1.5f);
}

// Builds three lengths with no frame in between, so pieces of the earlier ones still exist as
// inactive children; Live leaves them out, and the counts below are those of the newest build.
TEST_F(EspumadoraTest, TheCoveredConveyorHasOneTileAMetreAndAChimneyEveryFive)
{
    struct Case {
        std::int32_t T;
        int tiles;
        std::vector<float> chimneys;
    };
    // M = T - 30 metres are covered, by two end pieces and M - 1 tiles: 42 gives 12 m and 11
    // tiles, 31 gives 1 m and none. Chimneys start 2 m in from the +z end and go down by 5: for 12
    // m that is 6 - 2 = 4, then -1; 1 m is too short for one.
    for (const Case& c : {Case{42, 11, {4.0f, -1.0f}}, Case{31, 0, {}}, Case{61, 30, {13.5f, 8.5f, 3.5f, -1.5f, -6.5f, -11.5f}}}) {
        SCOPED_TRACE(c.T);
        Build(info, {c.T, 0, 0, 0});
        const float M = static_cast<float>(c.T - 30);
        ASSERT_NE(Covered(), nullptr);
        EXPECT_EQ(Covered()->gameObject()->name, "ContainerTransportadorCubierto");
        EXPECT_FLOAT_EQ(Covered()->localPosition.z, c.T / 2.0f - 25.0f - M / 2.0f);
        const std::vector<Transform*> pieces = Live(Covered());
        ASSERT_EQ(static_cast<int>(pieces.size()), 2 + c.tiles);
        // The end pieces lie a quarter metre inside the ends; for M = 12 they are at -5.75 and
        // 5.75, with the tiles from -5 to 5 between them.
        EXPECT_FLOAT_EQ(pieces[0]->localPosition.z, 0.25f - M / 2.0f);
        EXPECT_FLOAT_EQ(pieces[1]->localPosition.z, M / 2.0f - 0.25f);
        EXPECT_LT(pieces[1]->localScale.x, 0.0f); // mirrored
        EXPECT_NEAR(Math::Angle(pieces[1]->localRotation, Math::Euler(0, 180, 0) * pieces[0]->localRotation), 0.0f, 1e-3f);
        for (int k = 0; k < c.tiles; ++k)
            EXPECT_FLOAT_EQ(pieces[2 + k]->localPosition.z, 1.0f - M / 2.0f + k);

        ASSERT_NE(Cover(), nullptr);
        const std::vector<Transform*> covers = Live(Cover());
        ASSERT_EQ(covers.size(), 1 + c.chimneys.size());
        EXPECT_EQ(covers[0]->localScale, Vector3(1.0f, M, 1.0f));
        for (std::size_t i = 0; i < c.chimneys.size(); ++i)
            EXPECT_EQ(covers[1 + i]->localPosition, Vector3(0.0f, 2.6f, c.chimneys[i]));
    }
}

TEST_F(EspumadoraTest, PickingUsesTheContainersVolumesOnTheItemLayerNotTheRoots)
{
    Build(info, {42, 0, 0, 0});
    auto* root = info->GetComponent<BoxCollider>();
    EXPECT_FALSE(root->enabled());
    EXPECT_NEAR(root->size.z, 0.999f * 42.0f, 1e-4f);
    auto* covered = Covered()->GetComponent<BoxCollider>();
    auto* open = info->containerTransporadorDescubierto->GetComponent<BoxCollider>();
    ASSERT_TRUE(covered && open);
    EXPECT_TRUE(covered->enabled() && open->enabled());
    EXPECT_NEAR(covered->size.z, 0.999f * 12.0f, 1e-4f);
    EXPECT_EQ(open->size, Vector3(2.997f, 0.7992f, 4.995f));
    const int item = Layers::NameToLayer("Item");
    for (const Transform* t : {Covered(), info->containerTransporadorDescubierto->transform(), Live(Cover())[0]})
        EXPECT_EQ(t->gameObject()->layer, item);
}

TEST_F(EspumadoraTest, TheLoopGrowsEachBlockPastTheBlockLengthCutsItAndSendsItAway)
{
    Build(info, {42, 0, 0, 0});
    ASSERT_EQ(info->blockLength(), 12);
    info->PlayAnimations(true);
    std::vector<int> order{info->animationStep()};
    std::vector<float> grown;
    // The 400 frames are 40 s, a limit that ends the loop if the machine stalls. Three growths
    // take 16 step entries, so the twelve compared below exist once the count is met.
    for (int frame = 0; frame < 400 && grown.size() < 3; ++frame) {
        const int before = info->animationStep();
        Frame(kFrame);
        if (info->animationStep() != before)
            order.push_back(info->animationStep());
        // The length is read after the frame that leaves step 5, when the block has just passed
        // the block length and growingBlock still refers to it.
        if (before == 5 && info->animationStep() == 6)
            grown.push_back(info->growingBlock->transform()->localScale.x);
    }
    ASSERT_EQ(grown.size(), 3u);
    const std::vector<int> cycle{1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 2};
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + cycle.size()), cycle);
    // One frame adds 0.25 m, so taking one frame's growth away must bring the length back to 12 or
    // less.
    for (const float g : grown) {
        EXPECT_GT(g, 12.0f);
        EXPECT_LE(g - 2.5f * kFrame, 12.0f + 1e-4f); // the first value above
    }
    EXPECT_EQ(info->stillBlock->name, "StillBlock");
    EXPECT_EQ(info->growingBlock->name, "GrowingBlock");
    // The still block runs from the cutter into the line, the growing one out of it.
    const Bounds still = info->stillBlock->GetComponent<MeshRenderer>()->bounds();
    const float cutterZ = info->cortador->transform()->position().z;
    EXPECT_NEAR(still.min().z, cutterZ, 1e-3f);
    EXPECT_NEAR(still.max().z, cutterZ + 37.0f, 1e-3f);
    EXPECT_NEAR(still.min().y, 0.8f, 1e-4f);
}

TEST_F(EspumadoraTest, TheCutBlockIsGoneTwoSecondsAfterStep4EvenWhilePausedAndStopOrRebuildLeavesNoBlock)
{
    Build(info, {42, 0, 0, 0});
    info->PlayAnimations(true);
    for (int i = 0; i < 200 && info->animationStep() != 5; ++i)
        Frame(kFrame);
    ASSERT_EQ(info->animationStep(), 5);
    // A Ref turns false once its object is destroyed, so this copy tells when the cut block goes,
    // whatever the machine does with its own reference.
    const Ref<GameObject> cut = info->firstBlock;
    ASSERT_TRUE(cut);
    info->PlayAnimations(false);
    // After 1.9 s the block is still there and after 2.1 s it is gone: the delay runs on though
    // the animation is paused.
    Frames(19, kFrame);
    EXPECT_TRUE(cut);
    Frames(2, kFrame);
    EXPECT_FALSE(cut);

    info->PlayAnimations(true);
    Frames(30, kFrame);
    const Ref<GameObject> growing = info->growingBlock, still = info->stillBlock;
    ASSERT_TRUE(growing && still);
    info->StopAnimations();
    // The machine drops its references and hides the blocks at once, but the objects live until
    // the frame ends; hence the copies taken above.
    EXPECT_FALSE(info->growingBlock || info->stillBlock || info->firstBlock);
    EXPECT_FALSE(growing->activeInHierarchy());
    Frame(kFrame);
    EXPECT_FALSE(growing || still);

    info->PlayAnimations(true);
    Frames(30, kFrame);
    const Ref<GameObject> again = info->growingBlock;
    ASSERT_TRUE(again);
    Build(info, {42, 0, 0, 0});
    EXPECT_FALSE(info->bPlay());
    EXPECT_FALSE(again->activeInHierarchy());
    Frame(kFrame);
    EXPECT_FALSE(again);
}

TEST_F(EspumadoraTest, HostileLengthsAreBuiltCappedAndStoredAsGiven)
{
    LogCapture capture;
    // The cap applies to what is built, not to the stored parameter: 2000 leaves M = 1970, so 1969
    // tiles and two end pieces.
    Build(info, {INT_MAX, 0, 0, 0});
    EXPECT_EQ(info->totalLength(), 2000);
    EXPECT_EQ((*info->ItemParameters())[0], INT_MAX);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "total length"));
    EXPECT_EQ(static_cast<int>(Live(Covered()).size()), 2 + 1969);

    editor.blockLength = 1e9f;
    // Through Build a negative length comes out as 0, not raised to 30 as SetValues does with 12,
    // and the scene's block length is capped at 200.
    Build(info, {-5, 0, 0, 0});
    EXPECT_EQ(info->blockLength(), 200);
    EXPECT_EQ(info->totalLength(), 0);
    EXPECT_EQ(Covered(), nullptr);
    EXPECT_GE(info->GetComponent<BoxCollider>()->size.z, 0.0f);
}

TEST_F(EspumadoraTest, PrintSwapsInTheConveyorSolidsAndLeavesTheBladeOutInTheEditorOnly)
{
    std::random_device random;
    const fs::path dir = fs::temp_directory_path() / ("foaming-print-" + std::to_string(random()));
    fs::create_directories(dir);
    // One length with a covered conveyor and the longest without: at 30, M is 0 and there must be
    // no covered solid to swap in.
    for (const std::int32_t T : {42, 30}) {
        SCOPED_TRACE(T);
        Build(info, {T, 0, 0, 0});
        info->ModifyGeometryForPrint(editor.Context());
        EXPECT_EQ(static_cast<bool>(info->coveredConveyorCube), T > 30);
        ASSERT_TRUE(info->uncoveredConveyorCube);
        EXPECT_EQ(info->uncoveredConveyorCube->transform()->localScale, Vector3(3.0f, 0.72f, 5.0f));
        if (T > 30) {
            EXPECT_EQ(info->coveredConveyorCube->transform()->localScale, Vector3(3.0f, 2.7f, 12.0f));
        }
        Transform* base = info->espumadora->transform();
        EXPECT_TRUE(base->GetChild(0)->gameObject()->activeSelf() && base->GetChild(1)->gameObject()->activeSelf());
        EXPECT_TRUE(info->cortador->transform()->GetChild(5)->gameObject()->activeSelf());
        ASSERT_EQ(editor.ignoreList.size(), 2u);
        EXPECT_EQ(editor.ignoreList[0].get(), info->cortadorCuchilla.get());
        EXPECT_EQ(editor.ignoreList[1].get(), info->cortadorCuchilla->transform()->GetChild(0)->gameObject());
        // The same scene serves both lengths, so the list is emptied to let the count of two hold
        // again.
        editor.ignoreList.clear();

        // The mirrored end pieces face outward in the file.
        std::vector<Transform*> mirrored{Live(info->containerTransporadorDescubierto->transform())[1]};
        if (T > 30)
            mirrored.push_back(Live(Covered())[1]);
        for (Transform* piece : mirrored) {
            const fs::path file = dir / "end.stl";
            ASSERT_TRUE(STL::Export({piece->gameObject()}, file, false));
            const StlReadBack stl = StlReadBack::Read(file);
            EXPECT_EQ(stl.UnpairedEdges(), 0);
            // Signed volume is positive when the triangles wind outward; a mirrored piece exported
            // without turning its winding would give a negative one.
            EXPECT_GT(stl.SignedVolume(), 0.0);
        }
        info->ResetGeometryToNormal();
        EXPECT_FALSE(info->coveredConveyorCube || info->uncoveredConveyorCube);
        EXPECT_FALSE(base->GetChild(0)->gameObject()->activeSelf());
        EXPECT_FALSE(info->cortador->transform()->GetChild(5)->gameObject()->activeSelf());
    }
    FakeItemScene viewer(ItemScene::Kind::VIEWER, 12, 4, Visibility::VISIBLE);
    info->ModifyGeometryForPrint(viewer.Context());
    EXPECT_TRUE(viewer.ignoreList.empty());
    info->ResetGeometryToNormal();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
