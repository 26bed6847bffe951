#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 2000;

struct ListScene {
    Canvas* canvas = nullptr;
    EventSystem* eventSystem = nullptr;
};

// A full-screen configuration list: a scroll view over 2,000 rows, each row
// a horizontal group of a check toggle, a name label, a version label and a
// download button (five graphics, six objects per row).
ListScene BuildList()
{
    FrameLoop::Reset();
    Screen::SetSize(1920, 1080);
    ListScene scene;
    scene.eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvasObject = GameObject::Create("Canvas");
    RectTransform::Get(canvasObject);
    scene.canvas = canvasObject->AddComponent<Canvas>();

    GameObject* view = GameObject::Create("View", canvasObject->transform());
    RectTransform::Get(view)->Stretch();
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    GameObject* content = GameObject::Create("Content", view->transform());
    RectTransform* contentRect = RectTransform::Get(content);
    contentRect->anchorMin = Vector2(0, 1);
    contentRect->anchorMax = Vector2(1, 1);
    contentRect->pivot = Vector2(0.5f, 1);
    contentRect->sizeDelta = Vector2(0, 0);
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->childControlWidth = true;
    column->childForceExpandHeight = false;
    column->spacing = 8;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PREFERRED_SIZE;
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = contentRect;
    scroll->horizontal = false;

    for (int i = 0; i < kRows; ++i) {
        GameObject* row = GameObject::Create("Ticket", content->transform());
        RectTransform::Get(row)->sizeDelta = Vector2(1800, 48);
        row->AddComponent<Image>();
        auto* cells = row->AddComponent<HorizontalLayoutGroup>();
        cells->childControlWidth = true;
        cells->childControlHeight = true;
        cells->spacing = 16;
        cells->padding = RectOffset{8, 8, 4, 4};

        GameObject* check = GameObject::Create("Check", row->transform());
        RectTransform::Get(check);
        check->AddComponent<Image>();
        check->AddComponent<Toggle>();
        auto label = [&](const std::string& name, const std::string& text) {
            GameObject* go = GameObject::Create(name, row->transform());
            RectTransform::Get(go);
            auto* t = go->AddComponent<Text>();
            t->fontSize = 20;
            t->raycastTarget = false;
            t->SetText(text);
        };
        label("Name", "Line " + std::to_string(i) + " foaming hall");
        label("Version", "v" + std::to_string(i % 17));
        GameObject* download = GameObject::Create("Download", row->transform());
        RectTransform::Get(download);
        download->AddComponent<Image>();
        download->AddComponent<Button>();
    }
    FrameLoop::RunFrame(0.016f); // wakes everything and runs the first layout pass
    FrameLoop::RunFrame(0.016f);
    return scene;
}

// One full layout pass over the whole list (sizes bottom-up, rectangles top-down, targets).
void BM_LayoutPass2000Rows(benchmark::State& state)
{
    ListScene scene = BuildList();
    for (auto _ : state)
        scene.canvas->UpdateLayout();
    FrameLoop::Reset();
}
BENCHMARK(BM_LayoutPass2000Rows)->Unit(benchmark::kMicrosecond);

// The UI ray cast the editor asks every frame (is the pointer over UI?).
void BM_RaycastUI2000Rows(benchmark::State& state)
{
    BuildList();
    Vector2 p(900, 500);
    for (auto _ : state)
        benchmark::DoNotOptimize(EventSystem::RaycastUI(p));
    FrameLoop::Reset();
}
BENCHMARK(BM_RaycastUI2000Rows)->Unit(benchmark::kMicrosecond);

// The event system's frame step with the pointer moving between two rows'
// buttons (exit, enter and tint changes each step).
void BM_PointerRouting2000Rows(benchmark::State& state)
{
    ListScene scene = BuildList();
    Vector2 a(1850, 1050), b(1850, 990);
    bool flip = false;
    for (auto _ : state) {
        Input::feed().pointer = flip ? a : b;
        flip = !flip;
        Input::NewFrame();
        scene.eventSystem->Process();
    }
    FrameLoop::Reset();
}
BENCHMARK(BM_PointerRouting2000Rows)->Unit(benchmark::kMicrosecond);

} // namespace
