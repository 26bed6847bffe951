/*
 * Times ray casts and the physics step against up to 10,000 turned boxes standing over one floor
 * box. Each bench builds a Layout, which resets the frame loop, fills the scene from a fixed seed
 * and casts one ray so that the tree exists before timing starts. The ray benches then cycle
 * through the layout's prepared rays, with a layer mask or without one. The layout must outlive
 * the timed loop, as its destructor resets the frame loop again.
 */
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// A layout of `count` items on a square grid 3 m apart, each a turned box
// on the layer "Item", over one floor box; rays come from above like
// pointer rays of a camera looking down at a slant.
struct Layout {
    std::vector<Ray> rays;

    explicit Layout(int count)
    {
        FrameLoop::Reset();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> turn(0, 360), size(0.5f, 2.5f), unit(0, 1);
        // The smallest square that holds all items: 1,000 items give a side of 32 and an extent of
        // 96 m, 10,000 give 100 and 300 m.
        int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        float extent = side * 3.0f;
        GameObject* floor = GameObject::Create("floor");
        floor->layer = Layers::NameToLayer("Floor");
        // Centred at -0.05 with a height of 0.1, so the floor's top lies at y = 0.
        floor->AddComponent<BoxCollider>(Vector3(extent * 0.5f, -0.05f, extent * 0.5f), Vector3(extent, 0.1f, extent));
        for (int i = 0; i < count; ++i) {
            GameObject* item = GameObject::Create("item");
            item->layer = Layers::NameToLayer("Item");
            item->transform()->SetPosition({(i % side) * 3.0f, 0.5f, (i / side) * 3.0f});
            item->transform()->SetEulerAngles({0, turn(rng), 0});
            item->AddComponent<BoxCollider>()->size = {size(rng), 1.0f, size(rng)};
        }
        for (int r = 0; r < 1024; ++r) {
            // Targets lie on the floor's top, and each origin is offset by the same amount, so all
            // rays run parallel along (10, -30, 10).
            Vector3 target(unit(rng) * extent, 0, unit(rng) * extent);
            Vector3 origin = target + Vector3(-10, 30, -10);
            rays.emplace_back(origin, target - origin);
        }
        Physics::SyncTransforms();
        Physics::Raycast(rays[0]); // builds the tree
    }
    ~Layout() { FrameLoop::Reset(); }
};

void BM_RaycastItems(benchmark::State& state)
{
    Layout layout(static_cast<int>(state.range(0)));
    unsigned mask = Layers::GetMask({"Item"});
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        // The mask wraps the index over the 1,024 rays, so ray 1024 is ray 0 again; the two
        // numbers must change together.
        hits += Physics::Raycast(layout.rays[i++ & 1023], hit, Physics::INFINITY_DISTANCE, mask);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastItems)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RaycastFloorPastItems(benchmark::State& state)
{
    Layout layout(static_cast<int>(state.range(0)));
    // Boxes on the "Item" layer are left out, so a ray has to get past them to reach the floor.
    unsigned mask = Layers::GetMask({"Floor"});
    std::size_t i = 0;
    for (auto _ : state) {
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(layout.rays[i++ & 1023], hit, Physics::INFINITY_DISTANCE, mask));
    }
}
BENCHMARK(BM_RaycastFloorPastItems)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What a ray costs when every pose is read before it (autoSyncTransforms).
void BM_RaycastWithPoseSync(benchmark::State& state)
{
    Layout layout(static_cast<int>(state.range(0)));
    // This flag is global, so it is switched off again after the loop to keep it from slowing
    // other benches.
    Physics::autoSyncTransforms = true;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::Raycast(layout.rays[i++ & 1023]));
    Physics::autoSyncTransforms = false;
}
BENCHMARK(BM_RaycastWithPoseSync)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The per-frame trigger step with a ghost of 20 trigger volumes over the layout.
void BM_TriggerStep(benchmark::State& state)
{
    Layout layout(static_cast<int>(state.range(0)));
    GameObject* ghost = GameObject::Create("ghost");
    ghost->AddComponent<Rigidbody>();
    for (int i = 0; i < 20; ++i) {
        // The parts are children of the one object with a Rigidbody, spaced 0.5 m apart from x = 0
        // to 9.5.
        GameObject* part = GameObject::Create("part", ghost->transform());
        part->transform()->localPosition = {i * 0.5f, 0.5f, 0};
        part->AddComponent<BoxCollider>()->isTrigger = true;
    }
    for (auto _ : state)
        Physics::Step();
}
BENCHMARK(BM_TriggerStep)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
