#pragma once

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizedText.h"
#include "services/tooltip/TooltipBuilder.h"
#include "services/tooltip/TooltipItem.h"
#include "services/tooltip/TooltipManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <string>

// A hub with the tooltip as the start-up builds it, an event system, a
// 1920 x 1080 screen and a scene canvas for hover sources. Frames of 0.05 s.
class TooltipTest : public EngineTest {
protected:
    static constexpr float kStep = 0.05f;

    void SetUp() override
    {
        EngineTest::SetUp();
        Managers::ResetStatics();
        Screen::Reset();
        Screen::SetSize(1920, 1080);
        Input::feed().pointer = Vector2(0.0f);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        hub = GameObject::Create("Managers");
        managers = hub->AddComponent<Managers>();
        tooltip = BuildTooltip(managers, hub->transform());
        scene = GameObject::Create("Canvas");
        RectTransform::Get(scene);
        scene->AddComponent<Canvas>();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        Managers::ResetStatics();
        Screen::Reset();
    }

    void Step(int n = 1) { Frames(n, kStep); }
    void RunFor(float seconds) { Step(static_cast<int>(std::ceil(seconds / kStep - 1e-4f))); }

    // A control at (x, y) of the screen, 200 x 48, whose label last looked up `text`.
    TooltipItem* Source(const std::string& text, float x = 200.0f, float y = 200.0f)
    {
        GameObject* go = GameObject::Create("Control", scene->transform());
        RectTransform* rt = RectTransform::Get(go);
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.0f);
        rt->anchoredPosition = Vector2(x, y);
        rt->sizeDelta = Vector2(200.0f, 48.0f);
        go->AddComponent<Image>();
        LocalizedText* label = go->AddComponent<LocalizedText>();
        label->tooltipText = text;
        TooltipItem* item = go->AddComponent<TooltipItem>();
        item->localizedTextReference = label;
        return item;
    }

    void PointAt(Vector2 screen) { Input::feed().pointer = screen; }
    // Moves the pointer onto the control and runs the frame that enters it.
    void Hover(Vector2 screen = Vector2(250.0f, 220.0f))
    {
        PointAt(screen);
        Step();
    }

    // Runs frames until the tooltip turned visible; false after `limit` seconds.
    bool WaitVisible(float limit = 5.0f)
    {
        for (float t = 0.0f; t < limit; t += kStep) {
            if (tooltip->alpha() == 1.0f)
                return true;
            Step();
        }
        return tooltip->alpha() == 1.0f;
    }

    bool Shown() const { return tooltip->gameObject()->activeSelf(); }
    Vector2 FrameSize() const { return tooltip->rectTooltip->rect().size(); }
    float TextY() const { return tooltip->rectTextTooltip->anchoredPosition.y; }

    // The text measured apart from the tooltip, with the tooltip's font size:
    // unwrapped width, and height wrapped at `width`.
    float NaturalWidth(const std::string& text) const { return Measure(text, 0.0f, HorizontalWrapMode::OVERFLOW).x; }
    float WrappedHeight(const std::string& text, float width) const
    {
        return Measure(text, width, HorizontalWrapMode::WRAP).y;
    }

    // The frame's margins and the room for the text at the largest size.
    static constexpr Vector2 kMax{480.0f, 240.0f};
    static constexpr Vector2 kMargins{32.0f, 16.0f};
    static constexpr Vector2 kInner{448.0f, 224.0f};

    LogCapture log;
    GameObject* hub = nullptr;
    Managers* managers = nullptr;
    TooltipManager* tooltip = nullptr;
    GameObject* scene = nullptr;

private:
    Vector2 Measure(const std::string& content, float width, HorizontalWrapMode wrap) const
    {
        GameObject* go = GameObject::Create("Measure");
        RectTransform* rt = RectTransform::Get(go);
        rt->sizeDelta = Vector2(width, 0.0f);
        Text* text = go->AddComponent<Text>();
        text->fontSize = tooltip->textTooltip->fontSize;
        text->horizontalOverflow = wrap;
        text->verticalOverflow = VerticalWrapMode::OVERFLOW;
        text->SetText(content);
        Vector2 size(text->preferredWidth(), text->preferredHeight());
        DestroyImmediate(go);
        return size;
    }
};
