#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/CutterItemModels.h"
#include "equipment/foamline/Item_Info_CortadorK1.h"
#include "equipment/foamline/Item_Info_CortadorT1.h"
#include "equipment/foamline/Item_Info_CortadorW22.h"
#include "tests/equipment/cutters/CutterFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

namespace {

struct KindCase {
    const char* kind;
    GameObject* (*build)(Transform*);
    int steps;
};

const KindCase kKinds[] = {
    {"K1", CutterItemModels::BuildCortadorK1, 4},
    {"T1", CutterItemModels::BuildCortadorT1, 5},
    {"T8", CutterItemModels::BuildCortadorT8, 5},
    {"W22", CutterItemModels::BuildCortadorW22, 3},
};

// A placed cutter with what it holds at rest: its objects and the pose of
// its body's parts (the wheel's turn, the blade's place).
class CutterRestTest : public CutterFixture, public ::testing::WithParamInterface<KindCase> {
protected:
    CutterModel* PlaceAtRest()
    {
        CutterModel* cutter = Place<CutterModel>(GetParam().build);
        _atRest = Objects(cutter->gameObject());
        return cutter;
    }
    // Plays from rest until `step`, and a few frames into it.
    void PlayInto(CutterModel* cutter, int step)
    {
        cutter->PlayAnimations(true);
        Frame(kTick);
        ASSERT_GE(RunToStep(cutter, step), 0.0f) << "step " << step << " never came";
        for (int i = 0; i < 3 && cutter->animationStep() == step; ++i)
            Frame(kTick);
    }
    // The body's parts' local poses.
    static std::vector<Vector3> BodyPoses(const CutterModel* cutter)
    {
        std::vector<Vector3> poses;
        const Transform* body = cutter->transform()->GetChild(0);
        for (int i = 0; i < body->childCount(); ++i) {
            poses.push_back(body->GetChild(i)->localPosition);
            poses.push_back(body->GetChild(i)->localRotation * Vector3(1.0f, 0.0f, 0.0f));
        }
        return poses;
    }
    // Runs `check` on a fresh cutter played into each of its steps in turn.
    void InEveryStep(const std::function<void(CutterModel*)>& check)
    {
        for (int step = 1; step <= GetParam().steps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            CutterModel* cutter = PlaceAtRest();
            PlayInto(cutter, step);
            if (HasFatalFailure())
                return;
            check(cutter);
            Destroy(cutter->gameObject());
            Frame(kTick);
        }
    }
    void ExpectNoBlock(const CutterModel* cutter)
    {
        EXPECT_EQ(Objects(cutter->gameObject()), _atRest);
    }

    std::size_t _atRest = 0;
};

} // namespace

// Whatever step a stop comes in, the frame ends with no block anywhere
// under the cutter, and the wheel and the blade stay where they were.
TEST_P(CutterRestTest, AStopInEveryStepLeavesNoBlockAfterTheFrame)
{
    InEveryStep([this](CutterModel* cutter) {
        const std::vector<Vector3> poses = BodyPoses(cutter);
        cutter->StopAnimations();
        EXPECT_EQ(cutter->animationStep(), 0);
        EXPECT_FALSE(cutter->bPlay());
        Frame(kTick);
        ExpectNoBlock(cutter);
        EXPECT_EQ(BodyPoses(cutter), poses);
    });
}

// A rebuild mid-step (an edit, the placement ghost, a duplicate) puts the
// cutter at rest with its blocks gone: played and stopped again, nothing is
// left behind.
TEST_P(CutterRestTest, ARebuildMidStepThenPlayAndStopLeavesNoBlock)
{
    InEveryStep([this](CutterModel* cutter) {
        const std::vector<Vector3> poses = BodyPoses(cutter);
        cutter->ApplyParameters();
        EXPECT_EQ(cutter->animationStep(), 0);
        EXPECT_FALSE(cutter->bPlay());
        EXPECT_EQ(BodyPoses(cutter), poses);
        Frame(kTick);
        ExpectNoBlock(cutter);
        cutter->PlayAnimations(true);
        Frames(5, kTick);
        cutter->StopAnimations();
        Frame(kTick);
        ExpectNoBlock(cutter);
    });
}

// A copy made mid-cut, rebuilt as the editor rebuilds a duplicate or the
// placement ghost, has no block, not even in a print of that same frame;
// the original cuts on.
TEST_P(CutterRestTest, ACopyMadeMidCutKeepsNoBlockAndTheOriginalCutsOn)
{
    CutterModel* original = PlaceAtRest();
    const std::uint32_t printedAtRest = PrintedTriangles(original->gameObject());
    PlayInto(original, GetParam().steps == 3 ? 2 : 3); // a block on its way (K1: on the wheel)
    const std::size_t cutting = Objects(original->gameObject());
    ASSERT_GT(cutting, _atRest);
    GameObject* copy = Instantiate(original->gameObject());
    auto* info = copy->GetComponent<CutterModel>();
    EXPECT_GT(PrintedTriangles(copy), printedAtRest);
    info->ApplyParameters();
    EXPECT_EQ(PrintedTriangles(copy), printedAtRest);
    Frame(kTick);
    EXPECT_EQ(Objects(copy), _atRest);
    EXPECT_TRUE(original->bPlay());
    EXPECT_EQ(Objects(original->gameObject()), cutting);
}

// Parameters the cutters do not read: hostile values and arrays of any
// length change nothing of the machine, are stored as given (a short array
// padded with zeros, logged) and the animation runs as ever.
TEST_P(CutterRestTest, HostileParametersChangeNothingAndAreKept)
{
    CutterModel* cutter = PlaceAtRest();
    const std::vector<Vector3> poses = BodyPoses(cutter);
    LogCapture capture;
    for (const std::vector<std::int32_t>& p :
        {std::vector<std::int32_t>{INT_MAX, -5}, {INT_MIN, INT_MAX, -1, 7, 200000, 3}, {}}) {
        Give(cutter, p);
        std::vector<std::int32_t> stored = p;
        stored.resize(std::max<std::size_t>(p.size(), 4), 0);
        EXPECT_EQ(*cutter->ItemParameters(), stored);
        Frame(kTick);
        EXPECT_EQ(Objects(cutter->gameObject()), _atRest);
        EXPECT_EQ(BodyPoses(cutter), poses);
    }
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "the missing ones are read as 0"));
    cutter->PlayAnimations(true);
    Frames(3, kTick);
    EXPECT_GT(Objects(cutter->gameObject()), _atRest);
}

INSTANTIATE_TEST_SUITE_P(Cutters, CutterRestTest, ::testing::ValuesIn(kKinds),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.kind); });

// A carousel whose body lacks its wheel says so at its rebuild and still
// runs its block through, never touching what is not there.
TEST_F(CutterFixture, ACarouselWithoutItsWheelLogsItAndRunsTheBlockAlone)
{
    auto* k1 = Place<Item_Info_CortadorK1>(CutterItemModels::BuildCortadorK1);
    DestroyImmediate(k1->transform()->GetChild(0)->GetChild(Item_Info_CortadorK1::kWheelChild)->gameObject());
    LogCapture capture;
    k1->ApplyParameters();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "lacks its wheel"));
    EXPECT_EQ(k1->rueda.get(), nullptr);
    k1->PlayAnimations(true);
    EXPECT_GT(RunToStep(k1, 4, 2000), 0.0f);
    EXPECT_EQ(k1->block->transform()->parent(), k1->transform());
    k1->StopAnimations();
    Frame(kTick);
    EXPECT_EQ(k1->block.get(), nullptr);
}
