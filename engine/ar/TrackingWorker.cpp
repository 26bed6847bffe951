/*
 * Pulls camera frames through the tracker and keeps only the latest result for the taker. Run on
 * the worker's thread and Step on the caller's both go through ReadOne. The mutex guards _newest
 * and _failure, while the flags are atomic.
 */
#include "engine/ar/TrackingWorker.h"

#include <chrono>
#include <exception>
#include <utility>

TrackingWorker::TrackingWorker(std::unique_ptr<CameraSource> source, const ReferenceImageLibrary& library)
    : _source(std::move(source)), _tracker(library, _source->intrinsics())
{
}

TrackingWorker::~TrackingWorker() { Stop(); }

void TrackingWorker::Start()
{
    if (_thread.joinable() || _ended)
        return;
    _stop = false;
    _thread = std::thread([this] { Run(); });
}

void TrackingWorker::Stop()
{
    if (!_thread.joinable())
        return;
    {
        // Setting the flag under the lock keeps Run from missing the wake-up between testing it
        // and falling asleep.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
}

void TrackingWorker::Step()
{
    if (!_ended)
        ReadOne();
}

std::optional<TrackingResult> TrackingWorker::TakeNewest()
{
    std::lock_guard lock(_mutex);
    return std::exchange(_newest, std::nullopt);
}

std::string TrackingWorker::failure() const
{
    std::lock_guard lock(_mutex);
    return _failure;
}

bool TrackingWorker::ReadOne()
{
    auto frame = std::make_shared<CameraFrame>();
    TrackingResult result;
    try {
        if (!_source->Read(*frame))
            return End(_source->failure());
        // Checked after Read, so a reset asked for while waiting still applies to this frame.
        if (_resetTracking.exchange(false))
            _tracker.Reset();
        result.observations = _tracker.Track(*frame);
    } catch (const std::exception& e) {
        return End(e.what());
    }
    result.frame = std::move(frame);
    std::lock_guard lock(_mutex);
    _newest = std::move(result);
    return true;
}

bool TrackingWorker::End(std::string reason)
{
    std::lock_guard lock(_mutex);
    _failure = std::move(reason);
    _ended = true;
    return false;
}

void TrackingWorker::Run()
{
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(_source->frameInterval()));
    auto due = Clock::now();
    while (!_stop) {
        if (!ReadOne())
            return;
        if (interval.count() <= 0)
            continue;
        // Counts from the previous due time, so a late frame shortens the following waits instead
        // of shifting the schedule.
        due += interval;
        std::unique_lock lock(_mutex);
        _wake.wait_until(lock, due, [this] { return _stop.load(); });
    }
}
