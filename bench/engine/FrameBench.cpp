#include "engine/loop/FrameLoop.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Ref.h"

#include <benchmark/benchmark.h>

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

} // namespace
