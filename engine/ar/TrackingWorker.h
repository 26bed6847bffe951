#pragma once

#include "engine/ar/CameraFrame.h"
#include "engine/ar/CameraSource.h"
#include "engine/ar/ImageTracker.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A camera frame and the pictures found in it.
struct TrackingResult {
    std::shared_ptr<const CameraFrame> frame;
    std::vector<ImageObservation> observations;
};

// Reads frames from a camera source and tracks them, either on a thread of
// its own (recorded sources paced at their frame rate, devices at theirs) or,
// in step mode, one frame per Step() on the caller's thread. The newest
// result waits to be taken; older untaken ones are dropped. When the source
// ends or fails, reading stops and failure() says why.
class TrackingWorker {
public:
    TrackingWorker(std::unique_ptr<CameraSource> source, const ReferenceImageLibrary& library);
    ~TrackingWorker();
    TrackingWorker(const TrackingWorker&) = delete;
    TrackingWorker& operator=(const TrackingWorker&) = delete;

    // Starts the thread (not in step mode). Starting a running worker does nothing.
    void Start();
    // Stops and joins the thread; the source keeps its place.
    void Stop();
    bool running() const { return _thread.joinable(); }
    // Reads and tracks one frame on this thread (step mode).
    void Step();

    // The newest result not yet taken.
    std::optional<TrackingResult> TakeNewest();
    // Forgets the tracker's last poses before its next frame.
    void ResetTracking() { _resetTracking = true; }

    bool ended() const { return _ended; }
    // Why reading stopped, once ended().
    std::string failure() const;
    const CameraIntrinsics& intrinsics() const { return _source->intrinsics(); }

private:
    void Run();
    // Reads and tracks one frame; false once the source has ended.
    bool ReadOne();
    bool End(std::string reason);

    std::unique_ptr<CameraSource> _source;
    ImageTracker _tracker;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _resetTracking{false};
    std::atomic<bool> _ended{false};
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::optional<TrackingResult> _newest;
    std::string _failure;
};
