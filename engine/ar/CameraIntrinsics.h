#pragma once

// The pinhole model of a camera, in pixels of its frames: focal lengths fx,
// fy and the principal point (cx, cy) measured from the frame's top-left
// corner, for frames of width x height pixels.
struct CameraIntrinsics {
    float fx = 0.0f;
    float fy = 0.0f;
    float cx = 0.0f;
    float cy = 0.0f;
    int width = 0;
    int height = 0;

    // Square pixels, the principal point at the frame's centre and the given
    // horizontal field of view in degrees.
    static CameraIntrinsics FromHorizontalFieldOfView(int width, int height, float degrees);
};
