/*
 * Renders a synthetic picture at known poses, runs the tracker on the frames and compares the
 * poses it finds with the true ones. The picture and its library are built once for the whole
 * suite and shared read-only, while each test makes its own tracker. A tracker carries its last
 * pose from frame to frame, so tests either reset it or rely on that memory.
 */
#include "engine/ar/ARError.h"
#include "engine/ar/ImageTracker.h"
#include "engine/ar/ReferenceImageLibrary.h"
#include "tests/engine/ar/SyntheticFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>

namespace {

using namespace SyntheticFrames;

// Rendering and tracking use the same intrinsics, so a pose error does not come from a mismatch
// between the two cameras.
const CameraIntrinsics kCamera = CameraIntrinsics::FromHorizontalFieldOfView(640, 480, 60.0f);

class ImageTrackerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        picture = new Picture(MakePicture("card", 0.20f, 0.15f, 3));
        // The process id keeps test processes running side by side from writing to, or removing,
        // each other's folder.
        folder = std::filesystem::temp_directory_path() / ("vesk-tracker-" + std::to_string(::getpid()));
        library = new ReferenceImageLibrary(ReferenceImageLibrary::Load(WriteLibrary(folder, {*picture})));
    }
    static void TearDownTestSuite()
    {
        delete library;
        delete picture;
        std::filesystem::remove_all(folder);
    }
    static inline Picture* picture = nullptr;
    static inline ReferenceImageLibrary* library = nullptr;
    static inline std::filesystem::path folder;
};

float DegreesBetween(const Quaternion& a, const Quaternion& b)
{
    // A quaternion and its negative are the same rotation, hence the absolute value. Rounding can
    // push the product just above 1, where acos gives NaN, hence the limit.
    const float d = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    // The product is the cosine of half the angle: for 90 degrees apart it is 0.707, acos gives 45
    // degrees, and doubling gives 90.
    return 2.0f * std::acos(d) * 180.0f / std::numbers::pi_v<float>;
}

TEST_F(ImageTrackerTest, RecoversThePoseAtEveryDistanceTiltAndTurn)
{
    ImageTracker tracker(*library, kCamera);
    float worstAtHalfMetre = 0.0f, worstRelative = 0.0f, worstDegrees = 0.0f, worstCorner = 0.0f;
    for (float distance : {0.3f, 0.5f, 1.0f}) {
        for (float tilt : {0.0f, 30.0f, 50.0f}) {
            for (float turn : {0.0f, 90.0f, 180.0f}) {
                std::ostringstream name;
                name << distance << " m, tilt " << tilt << ", turn " << turn;
                SCOPED_TRACE(name.str());
                const Pose truth = Facing(distance, tilt, turn);
                // The last argument follows from the pose, so a run can be repeated: 0.5 m, tilt
                // 30 and turn 90 give 50 + 30 + 90 = 170.
                const CameraFrame frame = Render(kCamera, {{picture, truth}}, {static_cast<unsigned>(distance * 100 + tilt + turn)});
                // Forgets the pose before, so each of the 27 combinations has to be found from the
                // frame alone.
                tracker.Reset();
                const std::vector<ImageObservation> found = tracker.Track(frame);
                // An assertion, because found[0] is read below. If it fails the test ends here and
                // the worst values are not recorded.
                ASSERT_EQ(found.size(), 1u);
                const float error = glm::distance(found[0].pose.position, truth.position);
                const float degrees = DegreesBetween(found[0].pose.rotation, truth.rotation);
                if (distance == 0.5f) {
                    EXPECT_LT(error, 0.01f);
                    EXPECT_LT(degrees, 2.0f);
                    worstAtHalfMetre = std::max(worstAtHalfMetre, error);
                    worstDegrees = std::max(worstDegrees, degrees);
                } else {
                    // Two percent of the distance: 6 mm at 0.3 m and 20 mm at 1 m. Rotation is
                    // checked at half a metre only.
                    EXPECT_LT(error, 0.02f * distance);
                    worstRelative = std::max(worstRelative, error / distance);
                }
                const std::array<Vector2, 4> corners = Corners(kCamera, *picture, truth);
                for (int c = 0; c < 4; ++c) {
                    // Corners are compared index by index, so a picture found in the right place
                    // but turned by 90 degrees would fail.
                    const float off = glm::distance(found[0].corners[static_cast<std::size_t>(c)], corners[static_cast<std::size_t>(c)]);
                    EXPECT_LT(off, 2.0f) << "corner " << c;
                    worstCorner = std::max(worstCorner, off);
                }
            }
        }
    }
    RecordProperty("worst_translation_at_half_metre_mm", std::to_string(worstAtHalfMetre * 1000.0f));
    RecordProperty("worst_rotation_at_half_metre_deg", std::to_string(worstDegrees));
    RecordProperty("worst_translation_elsewhere_percent", std::to_string(worstRelative * 100.0f));
    RecordProperty("worst_corner_px", std::to_string(worstCorner));
    std::printf("pose errors: 0.5 m worst %.2f mm, %.3f deg; elsewhere worst %.2f %% of the distance; corners worst %.2f px\n",
                worstAtHalfMetre * 1000.0f, worstDegrees, worstRelative * 100.0f, worstCorner);
}

TEST_F(ImageTrackerTest, FollowsAMovingPictureFromItsLastPoseAndFindsNothingWhereItIsCoveredOrAbsent)
{
    ImageTracker tracker(*library, kCamera);
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        // Each step changes the pose a little, up to 0.6 m, tilt 25, turn 50 and 5 cm sideways.
        // There is no Reset here, so the tracker can start from its last pose.
        const Pose truth = Facing(0.5f + 0.02f * step, 5.0f * step, 10.0f * step, Vector2(0.01f * step, 0.0f));
        const std::vector<ImageObservation> found = tracker.Track(Render(kCamera, {{picture, truth}}));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_LT(glm::distance(found[0].pose.position, truth.position), 0.01f);
    }
    EXPECT_TRUE(tracker.Track(Render(kCamera, {{picture, Facing(0.5f), 0.6f}})).empty());
    EXPECT_TRUE(tracker.Track(Render(kCamera, {})).empty());
    // After two frames with nothing found, the same tracker must still pick the picture up again
    // at a new pose.
    EXPECT_EQ(tracker.Track(Render(kCamera, {{picture, Facing(0.6f, 20.0f)}})).size(), 1u);
}

TEST_F(ImageTrackerTest, AFrameOfAnotherSizeIsRefused)
{
    ImageTracker tracker(*library, kCamera);
    // The field of view is the same as the tracker's, so the size is what differs.
    const CameraFrame small = Render(CameraIntrinsics::FromHorizontalFieldOfView(320, 240, 60.0f), {});
    EXPECT_THROW(tracker.Track(small), ARError);
}

} // namespace
