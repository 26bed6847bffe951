#pragma once

#include "engine/ar/TrackedImage.h"
#include "engine/ar/XRLoader.h"
#include "engine/scene/Find.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ar/SyntheticFrames.h"
#include "tests/viewer/ViewerFixture.h"
#include "viewer/ImageTrackingManager.h"

#include <filesystem>
#include <string>
#include <vector>

// The viewer with an AR camera that plays an image sequence made by the test,
// one frame per engine frame at 30 frames a second of the virtual clock.
class ARTest : public ViewerTest {
protected:
    static constexpr float kFrameTime = 1.0f / 30.0f;
    // Small frames keep the tracker quick over the long timelines.
    const CameraIntrinsics camera = CameraIntrinsics::FromHorizontalFieldOfView(320, 240, 60.0f);

    void SetUp() override
    {
        ViewerTest::SetUp();
        _folder = std::filesystem::temp_directory_path() /
                  ("vesk-ar-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder / "frames");
    }
    void TearDown() override
    {
        XRLoader::Configure({});
        ViewerTest::TearDown();
        std::filesystem::remove_all(_folder);
    }

    // Writes the pictures' library and one frame per entry of `frames`.
    void Play(const std::vector<SyntheticFrames::Picture>& pictures,
              const std::vector<std::vector<SyntheticFrames::Placement>>& frames)
    {
        const std::filesystem::path list = SyntheticFrames::WriteLibrary(_folder / "library", pictures);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%04zu.png", i);
            SyntheticFrames::WritePng(SyntheticFrames::Render(camera, frames[i], {static_cast<unsigned>(i % 5 + 1)}),
                                      _folder / "frames" / name);
        }
        SyntheticFrames::WriteCameraJson(camera, _folder / "frames");
        XRSettings settings;
        settings.cameraSource = (_folder / "frames").string();
        settings.libraryFile = list;
        settings.stepMode = true;
        XRLoader::Configure(settings);
    }

    const std::filesystem::path& folder() const { return _folder; }

    void Step(int n = 1) { Frames(n, kFrameTime); }
    UserHands Hands() { return UserHands([this] { Step(); }); }
    static Toggle* ARToggle() { return FindGameObject("ARToggle")->GetComponent<Toggle>(); }
    static ImageTrackingManager* Follow() { return FindObjectOfType<ImageTrackingManager>(true); }

private:
    std::filesystem::path _folder;
};
