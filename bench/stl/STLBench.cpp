// Export of a print model as one binary STL file, by default 1,000,008
// triangles (83,334 turned unit cubes under a print container, 50 MB); set
// VESK_STL_TRIANGLES for another size. Three figures, wall time each:
//   ExportToMemory  collect, transform and encode, the file on tmpfs
//                   (/dev/shm), so its flush costs next to nothing;
//   ExportToDisk    the same export into the temporary folder, the flush
//                   to the disk before the rename included;
//   WriteSameBytes  the same number of bytes written and flushed with plain
//                   fwrite and fsync, the floor any writer has on this disk;
//   WriteSameBytesToMemory  the same on tmpfs, the floor of ExportToMemory.
// bench/stl/compare.sh runs these beside numpy-stl when it is installed.

#include "editor/print/STL.h"
#include "engine/loop/FrameLoop.h"
#include "engine/math/Math.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::int64_t Triangles()
{
    const char* set = std::getenv("VESK_STL_TRIANGLES");
    const long long n = set ? std::atoll(set) : 0;
    return n > 0 ? n : 1000008;
}

// Cubes in a square, turned one by one, under one container turned as the
// print mode turns it.
struct Model {
    std::vector<GameObject*> objects;
    GameObject* container = nullptr;

    explicit Model(std::int64_t triangles)
    {
        FrameLoop::Reset();
        const std::int64_t cubes = (triangles + 11) / 12;
        const int side = static_cast<int>(std::ceil(std::sqrt(double(cubes))));
        container = GameObject::Create("PrintContainer");
        for (std::int64_t i = 0; i < cubes; ++i) {
            const int x = static_cast<int>(i % side), z = static_cast<int>(i / side);
            GameObject* cube = PrimitiveFactory::CreateCube("Cube", container->transform());
            cube->transform()->localPosition = Vector3((x - side / 2) * 2.0f, 0.5f, (z - side / 2) * 2.0f);
            cube->transform()->localRotation = Math::Euler(0, float((x * 7 + z) % 360), 0);
            objects.push_back(cube);
        }
        container->transform()->SetEulerAngles(Vector3(90, 0, 0));
        container->transform()->localScale = Vector3(-1, 1, -1);
    }
    ~Model() { FrameLoop::Reset(); }
};

fs::path Folder(const fs::path& base)
{
    std::random_device random;
    fs::path dir = base / ("stl-bench-" + std::to_string(random()));
    fs::create_directories(dir);
    return dir;
}

void Export(benchmark::State& state, const fs::path& base)
{
    Model model(Triangles());
    const fs::path dir = Folder(base);
    const fs::path path = dir / "Vesk_3DPrint.stl";
    for (auto _ : state)
        if (!STL::Export(model.objects, path, false)) {
            state.SkipWithError("export failed");
            break;
        }
    const auto bytes = fs::exists(path) ? fs::file_size(path) : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["triangles"] = static_cast<double>(model.objects.size() * 12);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    fs::remove_all(dir);
}

void ExportToMemory(benchmark::State& state)
{
    if (!fs::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm on this machine");
        return;
    }
    Export(state, "/dev/shm");
}

void ExportToDisk(benchmark::State& state) { Export(state, fs::temp_directory_path()); }

void WriteSame(benchmark::State& state, const fs::path& base)
{
    const std::int64_t triangles = (Triangles() + 11) / 12 * 12;
    const std::size_t bytes = 84 + 50 * static_cast<std::size_t>(triangles);
    const std::vector<unsigned char> data(bytes, 0x5a);
    const fs::path dir = Folder(base);
    const fs::path path = dir / "same-bytes.bin";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(data.data(), 1, data.size(), file) != data.size() || std::fflush(file) != 0
            || ::fsync(fileno(file)) != 0) {
            state.SkipWithError("cannot write the comparison file");
            if (file)
                std::fclose(file);
            break;
        }
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    fs::remove_all(dir);
}

void WriteSameBytes(benchmark::State& state) { WriteSame(state, fs::temp_directory_path()); }

void WriteSameBytesToMemory(benchmark::State& state)
{
    if (!fs::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm on this machine");
        return;
    }
    WriteSame(state, "/dev/shm");
}

} // namespace

BENCHMARK(ExportToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExportToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteSameBytesToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
