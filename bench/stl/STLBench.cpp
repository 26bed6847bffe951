// Export of a large print model: 10,000 unit cubes (120,000 facets, about
// 6 MB) written as one binary STL file. Reports the time per export and the
// file bytes written per second (wall time, the flush to disk included).

#include "editor/print/STL.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

void ExportCubes(benchmark::State& state)
{
    FrameLoop::Reset();
    const int side = 100;
    std::vector<GameObject*> objects;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            GameObject* cube = PrimitiveFactory::CreateCube();
            cube->transform()->localPosition = Vector3((x - side / 2) * 2.0f, 0.5f, (z - side / 2) * 2.0f);
            cube->transform()->localRotation = Math::Euler(0, float((x * 7 + z) % 360), 0);
            objects.push_back(cube);
        }
    std::random_device random;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("stl-bench-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    std::filesystem::path path = dir / "Vesk_3DPrint.stl";

    for (auto _ : state)
        if (!STL::Export(objects, path, false)) {
            state.SkipWithError("export failed");
            break;
        }
    auto bytes = std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    std::filesystem::remove_all(dir);
    FrameLoop::Reset();
}

} // namespace

// Wall time: the export waits for the file to reach the disk before moving it into place.
BENCHMARK(ExportCubes)->Unit(benchmark::kMillisecond)->UseRealTime();
