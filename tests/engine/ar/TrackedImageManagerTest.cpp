/*
 * Runs the image tracking from picture files to scene objects on a short made-up sequence. The
 * fixture gives each test a folder of its own; the test writes four frames and a library there,
 * configures XRLoader, and then steps the engine frame by frame, collecting the change events. The
 * steps build on each other: the image found in frame 1 is the one later held, limited and removed
 * by the reset.
 */
#include "engine/ar/ARSession.h"
#include "engine/ar/TrackedImage.h"
#include "engine/ar/TrackedImageManager.h"
#include "engine/ar/XRLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/ar/SyntheticFrames.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace SyntheticFrames;

class TrackedImageManagerTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("vesk-tim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "frames");
    }
    void TearDown() override
    {
        // The settings were handed to XRLoader and not to the fixture, so empty ones are put back
        // before the engine is torn down. The folder goes last, once nothing configured points
        // into it.
        XRLoader::Configure({});
        EngineTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(TrackedImageManagerTest, ImagesAreAddedOnceUpdatedEveryFrameHeldLimitedWhenTheSourceEndsAndRemovedByAReset)
{
    const CameraIntrinsics k = CameraIntrinsics::FromHorizontalFieldOfView(320, 240, 60.0f);
    const Picture card = MakePicture("card", 0.20f, 0.15f, 5, 320);
    for (int i = 0; i < 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%02d.png", i);
        // Frame 0 shows the background alone, and frames 1 to 3 show the card at 0.35 m, tilted by
        // 10, 20 and 30 degrees. The padded numbers keep the order of the names the order of the
        // frames.
        WritePng(Render(k, i == 0 ? std::vector<Placement>{} : std::vector<Placement>{{&card, Facing(0.35f, 10.0f * i)}}),
                 folder / "frames" / name);
    }
    XRSettings settings;
    settings.cameraSource = (folder / "frames").string();
    settings.libraryFile = WriteLibrary(folder / "library", {card});
    settings.stepMode = true;
    XRLoader::Configure(settings);

    ARSession::CheckAvailability();
    Frames(2);
    // The session is only created once the availability check has come through, which takes the
    // frames stepped above.
    ASSERT_EQ(ARSession::state(), ARSessionState::READY);
    ARSession* session = GameObject::Create("Session")->AddComponent<ARSession>();
    TrackedImageManager* manager = GameObject::Create("Images")->AddComponent<TrackedImageManager>();
    // Declared before the subscription and so destroyed after it, because the handler holds a
    // reference to this vector.
    std::vector<TrackedImagesChangedEventArgs> events;
    Subscription subscription =
        manager->trackedImagesChanged.Subscribe([&](TrackedImagesChangedEventArgs& e) { events.push_back(e); });

    Frame(); // frame 0: nothing in view
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ARSession::state(), ARSessionState::SESSION_INITIALIZING);
    Frame(); // frame 1: found
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].added.size(), 1u);
    TrackedImage* image = events[0].added[0].get();
    EXPECT_EQ(image->referenceName, "card");
    EXPECT_EQ(image->size, Vector2(0.20f, 0.15f));
    EXPECT_EQ(ARSession::state(), ARSessionState::SESSION_TRACKING);
    const Vector3 placed = image->transform()->position();
    // The pose is estimated from noisy pixels, so a centimetre of error is allowed; the
    // comparisons with placed further down are far stricter.
    EXPECT_LT(glm::distance(placed, Vector3(0, 0, 0.35f)), 0.01f);

    Frames(2); // frames 2, 3: the picture stays put; the camera moves instead
    // One event from frame 1 and one from each of the two frames since. The card's tilt differs in
    // each, yet its object must not move.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[2].added.empty());
    ASSERT_EQ(events[2].updated.size(), 1u);
    EXPECT_EQ(image->trackingState, TrackingState::TRACKING);
    EXPECT_LT(glm::distance(image->transform()->position(), placed), 1e-6f);

    // Capturing starts after the last real frame, so the count below covers just the two frames
    // past the end: one warning in all, not one per frame.
    LogCapture log;
    Frames(2); // the sequence has ended
    EXPECT_EQ(image->trackingState, TrackingState::LIMITED);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the image sequence has ended"));

    // What hangs on the picture survives the reset at its world pose.
    GameObject* model = GameObject::Create("Model", image->transform());
    // An offset from the picture makes the check below tell a kept world position from a kept
    // local one.
    model->transform()->localPosition = Vector3(0.01f, 0.02f, 0.0f);
    const Vector3 modelAt = model->transform()->position();
    // A Ref tests false once its object is destroyed, so it can be asked after the reset, when the
    // raw image pointer must no longer be used.
    const Ref<TrackedImage> removed(image);
    session->Reset();
    Frame();
    EXPECT_FALSE(removed);
    ASSERT_TRUE(Ref<GameObject>(model));
    EXPECT_EQ(model->transform()->parent(), nullptr);
    EXPECT_LT(glm::distance(model->transform()->position(), modelAt), 1e-6f);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().removed.size(), 1u);
    EXPECT_TRUE(manager->trackables().empty());
}

} // namespace
