// Custom lines over a layout of 500 placed items: the held group of all 500
// saved as a line (the records, the line's encoding and its row in a real
// database file, the side list rebuilt, the group released), then the line
// picked from its row and dropped once (its items made, the group ghost, the
// physics step of the ghost's contacts and the copies placed).

#include "bench/support/BenchEditor.h"
#include "bench/support/BenchHub.h"
#include "bench/support/BenchLayout.h"
#include "editor/CameraEditor.h"
#include "editor/CustomLineUIButton.h"
#include "editor/EditorScene.h"
#include "editor/GeneralManager.h"
#include "editor/ItemManager.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "services/LayoutRecord.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int kItems = 500;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_SaveAFiveHundredItemLineAndDropItOnce(benchmark::State& state)
{
    FrameLoop::Reset();
    GeneralManager::ResetCache();
    BenchHub bench("custom-line");
    DataService& data = bench.data();

    GeneralManager* manager = EditorWithLayout(StandInGrid(kItems));
    ItemManager* items = manager->itemManager.get();
    Camera* camera = manager->cameraEditor->currentActiveCamera.get();
    camera->transform()->SetPosition(Vector3(0.0f, 120.0f, -60.0f));
    camera->transform()->SetEulerAngles(Vector3(60.0f, 0.0f, 0.0f));
    // Free floor for the drop, away from the rows of items.
    const Vector3 spot = camera->WorldToScreenPoint(Vector3(0.0f, 0.0f, 60.0f));

    double save = 0.0, drop = 0.0;
    std::size_t placed = 0;
    for (auto _ : state) {
        std::vector<GameObject*> members;
        for (const auto& entry : items->itemDictionary)
            members.push_back(entry.item.get());
        items->SelectGroup(members);
        items->newCustomLineNameInput->SetText("Bench line");

        const auto start = Clock::now();
        items->SaveNewCustomLine();
        const auto saved = Clock::now();
        CustomLineUIButton* row = items->customLineCategoryGroup->GetComponentInChildren<CustomLineUIButton>(true);
        if (!row) {
            state.SkipWithError("the line was not saved");
            break;
        }
        row->button->onClick.Invoke();
        Input::feed().pointer = Vector2(spot.x, spot.y);
        Input::feed().SetMouseButton(0, true);
        Input::NewFrame();
        Physics::Step();
        items->Update();
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        save += Milliseconds(start, saved);
        drop += Milliseconds(saved, end);

        // Back to the 500 items and no line, untimed.
        Input::feed().SetMouseButton(0, false);
        items->CancelGhost();
        placed = items->itemDictionary.Count() - kItems;
        std::vector<std::string> copies;
        for (std::size_t i = kItems; i < items->itemDictionary.Count(); ++i)
            copies.push_back(items->itemDictionary.Entries()[i].key);
        for (const std::string& key : copies) {
            Destroy(items->itemDictionary.Get(key));
            items->itemDictionary.Remove(key);
        }
        for (const CustomLineData& line : data.GetCustomLines())
            data.DeleteCustomLine(line);
        FrameLoop::RunFrame(0.0f);
    }
    if (placed != static_cast<std::size_t>(kItems))
        state.SkipWithError("the drop did not place the whole line");
    const double runs = static_cast<double>(state.iterations());
    state.counters["items"] = kItems;
    state.counters["saveMs"] = save / runs;
    state.counters["pickAndDropMs"] = drop / runs;
    GeneralManager::ResetCache();
    FrameLoop::Reset();
}

} // namespace

BENCHMARK(BM_SaveAFiveHundredItemLineAndDropItOnce)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
