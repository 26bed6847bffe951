// The image tracker on 640 x 480 synthetic frames: a first find (nothing
// known from the frame before) and tracking from the last pose (the frame
// before showed the picture a little elsewhere). The goal is 30 frames a
// second: median and 95th percentile under 33 ms per frame. Each repetition
// times one frame, so the statistics are those of single frames.
#include "engine/ar/ImageTracker.h"
#include "engine/ar/ReferenceImageLibrary.h"
#include "tests/engine/ar/SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using namespace SyntheticFrames;

const CameraIntrinsics kCamera = CameraIntrinsics::FromHorizontalFieldOfView(640, 480, 60.0f);

struct Case {
    CameraFrame frame;
    // What the camera saw the frame before, for tracking from the last pose.
    CameraFrame before;
};

struct Setup {
    Picture picture = MakePicture("card", 0.20f, 0.15f, 3);
    std::unique_ptr<ReferenceImageLibrary> library;
    std::unique_ptr<ImageTracker> tracker;
    std::vector<Case> cases;
    Setup()
    {
        const auto folder = std::filesystem::temp_directory_path() / ("vesk-bench-ar-" + std::to_string(::getpid()));
        library = std::make_unique<ReferenceImageLibrary>(ReferenceImageLibrary::Load(WriteLibrary(folder, {picture})));
        std::filesystem::remove_all(folder);
        tracker = std::make_unique<ImageTracker>(*library, kCamera);
        const CameraFrame seen = Render(kCamera, {{&picture, Facing(0.5f)}});
        cases.push_back({Render(kCamera, {{&picture, Facing(0.5f, 10.0f, 20.0f)}}),
                         Render(kCamera, {{&picture, Facing(0.51f, 8.0f, 17.0f, Vector2(0.005f, 0.0f))}})});
        cases.push_back({Render(kCamera, {{&picture, Facing(1.0f, 45.0f, 30.0f)}}),
                         Render(kCamera, {{&picture, Facing(0.98f, 43.0f, 27.0f, Vector2(0.0f, 0.005f))}})});
        cases.push_back({Render(kCamera, {{&picture, Facing(0.5f), 0.6f}}), seen});
        cases.push_back({Render(kCamera, {}), seen});
    }
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

double Percentile95(const std::vector<double>& v)
{
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(sorted.size() * 0.95))];
}

void BM_FirstFind(benchmark::State& state)
{
    Setup& s = Shared();
    const Case& c = s.cases[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        state.PauseTiming();
        s.tracker->Reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.tracker->Track(c.frame));
    }
}

void BM_TrackingFromLastPose(benchmark::State& state)
{
    Setup& s = Shared();
    const Case& c = s.cases[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        state.PauseTiming();
        s.tracker->Reset();
        if (s.tracker->Track(c.before).empty())
            state.SkipWithError("the frame before does not show the picture");
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.tracker->Track(c.frame));
    }
}

// 0: at 0.5 m, 1: at 1 m tilted 45 degrees, 2: 60 % covered, 3: absent.
BENCHMARK(BM_FirstFind)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(60)->ComputeStatistics("p95", Percentile95)->ReportAggregatesOnly(true);
BENCHMARK(BM_TrackingFromLastPose)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(60)->ComputeStatistics("p95", Percentile95)->ReportAggregatesOnly(true);

} // namespace
