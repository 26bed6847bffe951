/*
 * Base fixture for the interface tests: it sets up a screen, a canvas and an event system, and
 * offers helpers that place rectangles and act as the mouse. The pointer helpers change the shared
 * input feed and then run one frame, so widgets have reacted by the time they return. Pointer
 * position and button state stay in the feed between calls.
 */
#pragma once

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

#include <string>

// A 1920 x 1080 screen with one overlay canvas (scale 1) and an event system.
class UiTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, and the screen size is set before the canvas is created.
        EngineTest::SetUp();
        Screen::SetSize(1920, 1080);
        eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvasObject = GameObject::Create("Canvas");
        RectTransform::Get(canvasObject);
        canvas = canvasObject->AddComponent<Canvas>();
    }

    // A child rectangle with its lower-left corner at (x, y) of the parent, anchored there.
    static GameObject* Box(const std::string& name, Transform* parent, float x, float y, float w, float h)
    {
        GameObject* go = GameObject::Create(name, parent);
        RectTransform* rt = RectTransform::Get(go);
        // With both anchors on one point, sizeDelta is the size itself, and the zero pivot makes
        // anchoredPosition the lower-left corner.
        rt->anchorMin = rt->anchorMax = Vector2(0.0f);
        rt->pivot = Vector2(0.0f);
        rt->anchoredPosition = Vector2(x, y);
        rt->sizeDelta = Vector2(w, h);
        return go;
    }
    // The same with an image that catches the pointer.
    static Image* ImageBox(const std::string& name, Transform* parent, float x, float y, float w, float h)
    {
        return Box(name, parent, x, y, w, h)->AddComponent<Image>();
    }

    void MoveTo(Vector2 p)
    {
        Input::feed().pointer = p;
        Frame();
    }
    // The button stays down after this returns; a matching Release is needed before another press
    // can count as new.
    void Press(Vector2 p)
    {
        Input::feed().pointer = p;
        Input::feed().SetMouseButton(0, true);
        Frame();
    }
    void Release(Vector2 p)
    {
        Input::feed().pointer = p;
        Input::feed().SetMouseButton(0, false);
        Frame();
    }
    // Takes two frames, both at the same point, so press and release meet the same widget unless
    // the press itself changes what lies there.
    void ClickAt(Vector2 p)
    {
        Press(p);
        Release(p);
    }

    EventSystem* eventSystem = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};
