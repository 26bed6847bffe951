// Frames of a large layout in the desktop window under Mesa's software
// renderer: 10,000 cubes sharing 8 materials, all in view. Reports the time
// per frame (drawing finished) and the draw calls the frame took.

#include "bench/support/BenchWindow.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/GlApi.h"
#include "engine/platform/sdl/SdlGlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Lays side x side cubes on a grid 2 units apart, so side 100 gives 10,000 cubes with x and z
// running from -100 to 98. Both variants give the same picture; ownCopies only decides whether the
// renderers share the 8 materials or hold one each.
void BuildLayout(int side, bool ownCopies)
{
    GameObject* eye = GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->transform()->localPosition = Vector3(0, 140, -170);
    eye->transform()->LookAt(Vector3(0, 0, 0));
    auto* camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SOLID_COLOR;
    // The eye is about 220 units from the origin and the farthest cubes are about 320 from it, so
    // no cube is cut off by the far plane.
    camera->farClipPlane = 2000.0f;

    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_shared<Material>("M" + std::to_string(i));
        // Red climbs from 0.2 to 0.9 while green falls from 0.9 to 0.2, so no two of the 8
        // materials have the same colour.
        m->color = Color(0.2f + 0.1f * i, 0.9f - 0.1f * i, 0.5f, 1.0f);
        materials.push_back(m);
    }
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            GameObject* cube = GameObject::Create("Cube");
            cube->AddComponent<MeshFilter>(PrimitiveFactory::CubeMesh());
            auto* renderer = cube->AddComponent<MeshRenderer>();
            // The materials run in diagonals: cubes made one after the other in a row differ in
            // material, so creation order alone gives no runs of equal material.
            renderer->SetSharedMaterial(materials[static_cast<std::size_t>((x + z) % 8)]);
            // The alpha is already 1.0, so the write changes nothing on screen; it is the call to
            // material() that ends the sharing.
            if (ownCopies)
                renderer->material()->color.a = 1.0f; // a copy per renderer, as per-item tints make
            cube->transform()->localPosition = Vector3((x - side / 2) * 2.0f, 0.5f, (z - side / 2) * 2.0f);
        }
}

void RenderFrames(benchmark::State& state, bool ownCopies)
{
    std::unique_ptr<SdlGlBackend> window = OpenBenchWindow(state);
    if (!window)
        return;
    SdlGlBackend& backend = *window;
    BuildLayout(100, ownCopies);
    TimeFrames(state, backend);
    // The figures are read from the backend's own statistics before it is closed.
    state.counters["drawCalls"] = backend.stats().drawCalls;
    state.counters["cubes"] = backend.stats().instances;
    state.counters["triangles"] = static_cast<double>(backend.stats().triangles);
    state.SetLabel(backend.rendererName());
    backend.Close();
    FrameLoop::Reset();
}

void BM_TenThousandCubesEightMaterials(benchmark::State& state) { RenderFrames(state, false); }
void BM_TenThousandCubesOwnMaterialCopies(benchmark::State& state) { RenderFrames(state, true); }

} // namespace

// Wall time counts here, because a software renderer can draw on threads whose work the main
// thread's CPU time would miss.
BENCHMARK(BM_TenThousandCubesEightMaterials)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_TenThousandCubesOwnMaterialCopies)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
