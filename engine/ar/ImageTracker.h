#pragma once

#include "engine/ar/CameraFrame.h"
#include "engine/ar/CameraIntrinsics.h"
#include "engine/ar/Pose.h"
#include "engine/ar/ReferenceImageLibrary.h"

#include <array>
#include <memory>
#include <vector>

// One reference picture found in a frame.
struct ImageObservation {
    int image = -1; // index into the library
    // The picture seen from the camera, in the scene's frame (see
    // PoseConversion): its centre at `position`, metres.
    Pose pose;
    // The picture's corners in frame pixels from the top-left of the frame:
    // top-left, top-right, bottom-right, bottom-left.
    std::array<Vector2, 4> corners{};
    int inliers = 0;
};

// Finds the library's pictures in camera frames and recovers their poses.
// Per picture: ORB features of the frame are matched to the picture's
// (Hamming distance through a HammingIndex, ratio test against the best
// match elsewhere on the picture), a homography is fitted with RANSAC and
// checked (enough inliers, spread over at least half of the picture, its
// corners forming a convex quadrilateral the right way round), the pose is
// solved with the planar PnP method on the inliers and refined, and kept
// only when its corners reproject closely. A picture found in the last
// frame is first searched for near where the last pose puts its features,
// then anywhere.
//
// Not thread-safe: one thread tracks at a time.
class ImageTracker {
public:
    ImageTracker(const ReferenceImageLibrary& library, const CameraIntrinsics& intrinsics);
    ~ImageTracker();
    ImageTracker(const ImageTracker&) = delete;
    ImageTracker& operator=(const ImageTracker&) = delete;

    // The pictures found in `frame`, which must have the intrinsics' size.
    std::vector<ImageObservation> Track(const CameraFrame& frame);
    // Forgets the last poses: the next frame is searched from scratch.
    void Reset();

    const CameraIntrinsics& intrinsics() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
