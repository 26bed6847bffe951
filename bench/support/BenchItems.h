#pragma once

// The item models the equipment benchmarks place, and the rebuilds they time.

#include "engine/loop/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

// The models `builders` make, in their order, under an inactive container,
// as the scenes keep them.
template <typename Builders>
std::vector<GameObject*> BenchItemModels(const Builders& builders)
{
    GameObject* container = GameObject::Create("ItemModels");
    container->SetActive(false);
    std::vector<GameObject*> models;
    for (const auto& build : builders)
        models.push_back(build(container->transform()));
    return models;
}

// One timed `rebuild` per iteration; the frame after it, which removes the
// old parts, outside the timing.
template <typename Rebuild>
void TimeRebuilds(benchmark::State& state, const Rebuild& rebuild)
{
    for (auto _ : state) {
        rebuild();
        state.PauseTiming();
        FrameLoop::RunFrame(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
