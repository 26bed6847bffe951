/*
 * Places conveyors through the shared fixture, gives them parameter arrays and compares the
 * resulting child pieces, box collider, stored values and log with what the length calls for.
 * ExpectLaidOut holds the geometry rules that most of the tests share, and reads the pieces
 * through ConveyorFixture::Built. Pieces replaced by a rebuild stay children of the root until the
 * frame ends, so a raw child count is taken only after Frame(), while Built can be read straight
 * after Give.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/conveyors/ConveyorItemModels.h"
#include "equipment/conveyors/Item_Info_RollerConveyor.h"
#include "equipment/conveyors/Item_Info_Transportador.h"
#include "tests/equipment/conveyors/ConveyorFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class TileConveyorTest : public ConveyorFixture {};

const Quaternion kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// The pieces of an L-metre conveyor: the two end pieces first, then the
// tiles, all children of the root.
void ExpectLaidOut(const Item_Info_Transportador* info, int length)
{
    const std::vector<Transform*> parts = ConveyorFixture::Built(info->gameObject());
    // For length 4, half is 2: the end pieces stand at z -1.75 and 1.75 and the three tiles at -1,
    // 0 and 1. Lengths 0 and 1 get no tiles, and at 0 the end pieces cross over, to 0.25 and
    // -0.25.
    const float half = static_cast<float>(length) * 0.5f;
    const int tiles = length > 1 ? length - 1 : 0;
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test
    // carries on.
    ASSERT_EQ(parts.size(), static_cast<std::size_t>(2 + tiles));

    const GameObject* end = info->baseEsquina.get();
    EXPECT_EQ(parts[0]->localPosition, Vector3(0.0f, 0.0f, 0.25f - half));
    EXPECT_EQ(parts[0]->localRotation, end->transform()->localRotation);
    EXPECT_EQ(parts[1]->localPosition, Vector3(0.0f, 0.0f, half - 0.25f));
    // The far end is the same piece turned half round in the root's frame, hence the turn on the
    // left. It comes from a quaternion product, so it is compared by angle and not bit for bit.
    EXPECT_LT(Math::Angle(parts[1]->localRotation, Math::Euler(0.0f, 180.0f, 0.0f) * end->transform()->localRotation), 1e-3f);
    for (int k : {0, 1}) {
        EXPECT_EQ(parts[k]->gameObject()->name, "baseEsquina");
        EXPECT_EQ(parts[k]->localScale, Vector3(0.8333f, 1.0f, 1.0f));
    }
    for (int i = 0; i < tiles; ++i) {
        const Transform* tile = parts[static_cast<std::size_t>(2 + i)];
        EXPECT_EQ(tile->gameObject()->name, "baseTile");
        // Exact equality holds because whole and half metres have exact float values, even at 2000
        // m.
        EXPECT_EQ(tile->localPosition, Vector3(0.0f, 0.0f, 1.0f - half + static_cast<float>(i))) << "tile " << i;
        EXPECT_EQ(tile->localScale, Vector3(0.8333f, 1.0f, 1.0f));
    }
    const auto* box = info->GetComponent<BoxCollider>();
    // The box is a thousandth smaller than the conveyor in each direction; at length 0 it has no
    // depth.
    EXPECT_EQ(box->size, Vector3(2.5f * 0.999f, 0.8f * 0.999f, static_cast<float>(length) * 0.999f));
    EXPECT_EQ(box->center, Vector3(0.0f, 0.4f, 0.0f));
}

} // namespace

TEST_F(TileConveyorTest, LaysOutTwoEndPiecesAndATileForEveryWholeMetreBetween)
{
    auto* info = Place<Item_Info_Transportador>(BuildTransportadorModel);
    {
        SCOPED_TRACE("the catalogue's 10 m");
        ExpectLaidOut(info, 10);
    }
    // The order makes the conveyor shrink as well as grow: 200 down to 3 must drop 197 tiles.
    for (int length : {0, 1, 4, 200, 3}) {
        SCOPED_TRACE(length);
        Give(info, {length, 0, 0, 0});
        EXPECT_EQ(info->length(), length);
        ExpectLaidOut(info, length);
        Frame(); // the previous pieces go at the frame's end
        EXPECT_EQ(info->transform()->childCount(), 2 + (length > 1 ? length - 1 : 0));
    }
}

TEST_F(TileConveyorTest, TheRollerConveyorIsTheSameCodeUnderItsOwnType)
{
    // Held by its base type, so the same helpers serve it. Its length before any Give is 6 m.
    Item_Info_Transportador* info = Place<Item_Info_RollerConveyor>(BuildRollerConveyorModel);
    EXPECT_EQ(info->itemType, ItemType::ROLLER_CONVEYOR);
    ExpectLaidOut(info, 6);
    Give(info, {4, 0, 0, 0});
    ExpectLaidOut(info, 4);
}

TEST_F(TileConveyorTest, ARotatedConveyorIsRebuiltAlongItsOwnAxisAndKeepsItsRotation)
{
    for (float yaw : {90.0f, 37.0f}) {
        SCOPED_TRACE(yaw);
        auto* info = Place<Item_Info_Transportador>(BuildTransportadorModel);
        const Quaternion turned = Math::Euler(0.0f, yaw, 0.0f);
        // Turned before Give, so that the rebuild itself runs on a rotated root. ExpectLaidOut
        // then compares local poses, which the yaw must not change.
        info->transform()->SetRotation(turned);
        Give(info, {4, 0, 0, 0});
        EXPECT_LT(Math::Angle(info->transform()->rotation(), turned), 1e-4f);
        ExpectLaidOut(info, 4);
        // The far end piece lies 1.75 m along the item's own z axis.
        const Vector3 far = ConveyorFixture::Built(info->gameObject())[1]->position();
        // Half of 4 m less 0.25 is 1.75; at a yaw of 90 degrees that offset points along world x.
        const Vector3 expected = turned * Vector3(0.0f, 0.0f, 1.75f);
        EXPECT_NEAR(far.x, expected.x, 1e-5f);
        EXPECT_NEAR(far.z, expected.z, 1e-5f);
    }
}

TEST_F(TileConveyorTest, ARebuildStopsTheAnimation)
{
    auto* info = Place<Item_Info_Transportador>(BuildTransportadorModel);
    info->PlayAnimations(true);
    // Without a running animation here, the checks after the rebuild would pass for nothing.
    ASSERT_TRUE(info->bPlay());
    Give(info, {5, 0, 0, 0});
    EXPECT_FALSE(info->bPlay());
    EXPECT_EQ(info->animationStep(), 0);
}

// Values no layout should hold, and records from elsewhere: each is built
// within the caps with a log line naming the item, and what is stored stays.
TEST_F(TileConveyorTest, HostileLengthsAreBuiltWithinTheCapsAndKeptAsStored)
{
    struct Case {
        const char* what;
        // What goes in and what the record must hold afterwards differ only for short arrays,
        // which are filled up with zeros to four values: {7} becomes {7, 0, 0, 0}.
        std::vector<std::int32_t> given;
        int built;
        std::vector<std::int32_t> stored;
    };
    const Case cases[] = {
        {"2^31 - 1", {std::numeric_limits<std::int32_t>::max(), 0, 0, 0}, 2000,
            {std::numeric_limits<std::int32_t>::max(), 0, 0, 0}},
        {"negative", {-5, 0, 0, 0}, 0, {-5, 0, 0, 0}},
        {"empty array", {}, 0, {0, 0, 0, 0}},
        {"one parameter", {7}, 7, {7, 0, 0, 0}},
    };
    auto* info = Place<Item_Info_Transportador>(BuildTransportadorModel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case, so that a warning from an earlier one can't satisfy the
        // check.
        LogCapture log;
        auto stored = std::make_shared<std::vector<std::int32_t>>(c.given);
        info->SetValues("Line 1", "", stored, info->ItemParameterNames());
        // The array is padded in place through the shared pointer, while an out-of-range length
        // stays as given: -5 is still stored although length() reads 0.
        EXPECT_EQ(*stored, c.stored);
        EXPECT_EQ(info->ItemParameters(), stored); // still the layout record's array
        EXPECT_EQ(info->length(), c.built);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "conveyor-1"));
        ExpectLaidOut(info, c.built);
        Frame();
    }
}

TEST_F(TileConveyorTest, ThePrintCubeComesForThePrintAndGoesAfter)
{
    auto* info = Place<Item_Info_Transportador>(BuildTransportadorModel);
    Give(info, {7, 0, 0, 0});
    // Lets the pieces of the former length go first, or the count below would include them.
    Frame();
    const int before = info->transform()->childCount();

    info->ModifyGeometryForPrint();
    GameObject* cube = info->printCube.get();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->transform()->parent(), info->transform());
    // The cube is 0.72 high, so a centre at 0.36 stands it on the root's floor.
    EXPECT_EQ(cube->transform()->localPosition, Vector3(0.0f, 0.8f * 0.9f * 0.5f, 0.0f));
    EXPECT_EQ(cube->transform()->localRotation, kIdentity);
    EXPECT_EQ(cube->transform()->localScale, Vector3(2.5f, 0.8f * 0.9f, 7.0f));
    EXPECT_EQ(cube->GetComponent<BoxCollider>(), nullptr);
    // The pieces stay for the export.
    EXPECT_EQ(static_cast<int>(ConveyorFixture::Built(info->gameObject()).size()), before + 1);

    info->ResetGeometryToNormal();
    EXPECT_EQ(info->printCube.get(), nullptr);
    // The raw pointer can still be read here, as the object lives on, inactive, until the frame
    // ends.
    EXPECT_FALSE(cube->activeSelf());
    Frame();
    EXPECT_EQ(info->transform()->childCount(), before);
    info->ResetGeometryToNormal(); // nothing left to take away
    EXPECT_EQ(info->transform()->childCount(), before);
}
