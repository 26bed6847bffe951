/*
 * Gives the widget tests a known screen, an event system and helpers to build canvases and boxes
 * and to press keys. Derived set-ups call WidgetTest::SetUp first, since it resets the runtime
 * before any object is made. Input set on the feed takes effect in the next Frame.
 */
#pragma once

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutSizes.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <string>

// A 1920 x 1080 screen with an event system; canvases made on demand.
class WidgetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::Reset();
        TouchScreenKeyboard::Reset();
        Screen::SetSize(1920, 1080);
        eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        Screen::Reset();
        TouchScreenKeyboard::Reset();
    }

    static GameObject* MakeCanvas(const std::string& name, int sortingOrder)
    {
        GameObject* go = GameObject::Create(name);
        RectTransform::Get(go);
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return go;
    }
    // A rectangle with its lower-left corner at (x, y) of the parent.
    static GameObject* Box(const std::string& name, Transform* parent, float x, float y, float w, float h)
    {
        GameObject* go = GameObject::Create(name, parent);
        RectTransform* rt = RectTransform::Get(go);
        // With both anchors on one point, sizeDelta is the size itself; with the pivot at the
        // lower left too, Box(..., 100, 100, 48, 48) covers 100 to 148 on both axes.
        rt->anchorMin = rt->anchorMax = Vector2(0.0f);
        rt->pivot = Vector2(0.0f);
        rt->anchoredPosition = Vector2(x, y);
        rt->sizeDelta = Vector2(w, h);
        return go;
    }
    void PressKey(KeyCode key)
    {
        // The frame between press and release lets widgets see the key down; a call therefore
        // advances the clock by two frames.
        Input::feed().SetKey(key, true);
        Frame();
        Input::feed().SetKey(key, false);
        Frame();
    }

    EventSystem* eventSystem = nullptr;
    LogCapture log;
};
