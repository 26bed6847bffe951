#pragma once

#include "engine/ar/CameraFrame.h"
#include "engine/ar/CameraIntrinsics.h"

#include <memory>
#include <string>

// Where the AR camera's frames come from. Three kinds, told apart by the
// text that names them:
//   - a video device: "/dev/videoN" (opened through V4L2 at 640 x 480);
//   - an image sequence: a folder of numbered PNG pictures (frame_0000.png,
//     frame_0001.png, ... in the order of their numbers);
//   - a video file: any other path.
// A file or a sequence may carry its intrinsics in a camera.json beside it
// (in the sequence's folder, or the video's folder):
//   {"fx": 554.3, "fy": 554.3, "cx": 320, "cy": 240}
// otherwise the intrinsics are those of the default horizontal field of
// view with the principal point at the frame's centre.
class CameraSource {
public:
    virtual ~CameraSource() = default;

    // Opens the named source; throws ARError saying why it cannot.
    static std::unique_ptr<CameraSource> Open(const std::string& name, float defaultHorizontalFieldOfView);
    // The first of /dev/video0 ... /dev/video9 that opens, or null.
    static std::unique_ptr<CameraSource> OpenFirstDevice(float defaultHorizontalFieldOfView);

    // The next frame, or false once the source has ended or failed (then
    // failure() says why).
    virtual bool Read(CameraFrame& frame) = 0;
    const CameraIntrinsics& intrinsics() const { return _intrinsics; }
    const std::string& name() const { return _name; }
    const std::string& failure() const { return _failure; }
    // Seconds between frames of a recorded source; 0 for a live device,
    // which paces itself.
    virtual double frameInterval() const = 0;

protected:
    CameraSource(std::string name, CameraIntrinsics intrinsics)
        : _intrinsics(intrinsics), _name(std::move(name)) {}
    bool Fail(std::string reason)
    {
        _failure = std::move(reason);
        return false;
    }

    CameraIntrinsics _intrinsics;

private:
    std::string _name;
    std::string _failure;
};
