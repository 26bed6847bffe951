#pragma once

#include "engine/ar/CameraFrame.h"
#include "engine/ar/CameraIntrinsics.h"
#include "engine/ar/Pose.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Camera frames made from known poses: the reference picture warped into a
// textured, noisy background as a pinhole camera with the given intrinsics
// would see it.
namespace SyntheticFrames {

struct Picture {
    std::string name;
    float width = 0.0f;  // metres
    float height = 0.0f;
    int pixelWidth = 0;
    int pixelHeight = 0;
    unsigned seed = 1;
    std::vector<std::uint8_t> rgba;
};

// Draws the picture with the program's own reference-picture generator.
Picture MakePicture(std::string name, float width, float height, unsigned seed, int pixelWidth = 480);

// Writes the pictures as PNG and their list file into `folder`; returns the list file.
std::filesystem::path WriteLibrary(const std::filesystem::path& folder, const std::vector<Picture>& pictures);

struct Placement {
    const Picture* picture = nullptr;
    // The picture seen from the camera, in the scene's frame.
    Pose pose;
    // Part of the picture's area hidden under a patch across its top.
    float covered = 0.0f;
};

struct Look {
    unsigned noiseSeed = 7;
    float noiseSigma = 6.0f; // grey levels
    float gain = 0.85f;      // a brightness change
    float offset = 12.0f;
};

CameraFrame Render(const CameraIntrinsics& k, const std::vector<Placement>& placements, const Look& look = {});

// Where the camera sees a picture's corners (top-left, top-right,
// bottom-right, bottom-left), in frame pixels from the top-left.
std::array<Vector2, 4> Corners(const CameraIntrinsics& k, const Picture& picture, const Pose& pose);

void WritePng(const CameraFrame& frame, const std::filesystem::path& file);
void WriteCameraJson(const CameraIntrinsics& k, const std::filesystem::path& folder);

// The picture facing the camera at `distance` metres, tilted back by `tilt`
// degrees about its width and turned by `turn` degrees about its normal,
// centred on the optical axis or at `offset` (metres, camera x right, y up).
Pose Facing(float distance, float tilt = 0.0f, float turn = 0.0f, Vector2 offset = Vector2(0.0f));

} // namespace SyntheticFrames
