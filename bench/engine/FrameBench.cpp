#include "engine/loop/FrameLoop.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class Spinner : public Behaviour {
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += 1.0f; }
};

class Part : public Behaviour {
public:
    Ref<Transform> sibling;
    int parameter = 3;
};

// One frame with 10,000 live objects, each with an Update.
void BM_FrameOf10000Updates(benchmark::State& state)
{
    FrameLoop::Reset();
    for (int i = 0; i < 10000; ++i)
        GameObject::Create("item")->AddComponent<Spinner>();
    FrameLoop::RunFrame(0.016f); // runs the Starts
    for (auto _ : state)
        FrameLoop::RunFrame(0.016f);
    FrameLoop::Reset();
}
BENCHMARK(BM_FrameOf10000Updates)->Unit(benchmark::kMicrosecond);

// Instantiate of a 200-object hierarchy (an equipment model).
void BM_Instantiate200(benchmark::State& state)
{
    FrameLoop::Reset();
    std::unique_ptr<GameObject> model = GameObject::CreateDetached("model");
    Transform* previous = model->transform();
    for (int i = 0; i < 199; ++i) {
        Transform* parent = i % 10 == 0 ? model->transform() : previous;
        GameObject* go = GameObject::Create("part", parent);
        Part* p = go->AddComponent<Part>();
        p->sibling = previous;
        previous = go->transform();
    }
    for (auto _ : state) {
        GameObject* copy = Instantiate(model.get());
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        DestroyImmediate(copy);
        state.ResumeTiming();
    }
    FrameLoop::Reset();
}
BENCHMARK(BM_Instantiate200)->Unit(benchmark::kMicrosecond);

// The teardown cases run warm (the objects were just made and run, as many
// of them as the caches hold are still there) and cold (every cache emptied
// first, as when other work ran between the scene's last frame and its
// teardown). Warm, 10,000 objects fit in the last-level cache and 100,000
// do not, so their ratio mostly compares the memory's speed with the
// cache's; cold, both start from memory and the ratio is that of the work.
void EmptyCaches(bool cold)
{
    if (!cold)
        return;
    // Several times any last-level cache: written, so that nothing of the
    // scene stays in a cache line.
    static std::vector<char> buffer(256u << 20, 1);
    for (std::size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = static_cast<char>(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
}

// Objects as a layout has them: groups of ten under a root, each with a
// behaviour that updates.
void BuildItems(int count)
{
    for (int i = 0; i < count; i += 10) {
        GameObject* group = GameObject::Create("group");
        group->AddComponent<Spinner>();
        for (int j = 1; j < 10; ++j)
            GameObject::Create("item", group->transform())->AddComponent<Spinner>();
    }
}

// A scene of `count` objects replaced by an empty one.
void BM_SceneChangeDestroying(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    FrameLoop::Reset();
    SceneManager::RegisterScene("Items", [count] { BuildItems(count); });
    SceneManager::RegisterScene("Empty", [] {});
    for (auto _ : state) {
        state.PauseTiming();
        SceneManager::LoadScene("Items");
        FrameLoop::RunFrame(0.016f);
        EmptyCaches(state.range(1) != 0);
        state.ResumeTiming();
        SceneManager::LoadScene("Empty");
    }
    FrameLoop::Reset();
}
BENCHMARK(BM_SceneChangeDestroying)
    ->ArgNames({"objects", "cold"})
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// `count` objects, each destroyed by its own Destroy call in one frame:
// roots in the order they were made, and the children of one parent.
void BM_DestroyInOneFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool siblings = state.range(1) != 0;
    FrameLoop::Reset();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<GameObject*> objects;
        objects.reserve(static_cast<std::size_t>(count));
        GameObject* parent = siblings ? GameObject::Create("parent") : nullptr;
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("item", parent ? parent->transform() : nullptr);
            go->AddComponent<Spinner>();
            objects.push_back(go);
        }
        FrameLoop::RunFrame(0.016f);
        EmptyCaches(state.range(2) != 0);
        state.ResumeTiming();
        for (GameObject* go : objects)
            Destroy(go);
        FrameLoop::RunFrame(0.016f);
        state.PauseTiming();
        if (parent)
            DestroyImmediate(parent);
        state.ResumeTiming();
    }
    FrameLoop::Reset();
}
BENCHMARK(BM_DestroyInOneFrame)
    ->ArgNames({"objects", "siblings", "cold"})
    ->ArgsProduct({{10000, 100000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The whole runtime reset with `count` objects in it.
void BM_ResetDestroying(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    FrameLoop::Reset();
    for (auto _ : state) {
        state.PauseTiming();
        BuildItems(count);
        FrameLoop::RunFrame(0.016f);
        EmptyCaches(state.range(1) != 0);
        state.ResumeTiming();
        FrameLoop::Reset();
    }
}
BENCHMARK(BM_ResetDestroying)
    ->ArgNames({"objects", "cold"})
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
