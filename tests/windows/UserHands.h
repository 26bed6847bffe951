#pragma once

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// A user at the keyboard and mouse: pointer moves, button presses, typed text
// and keys written into the input feed as the platform backend writes SDL's
// events, each followed by frames so that the event system delivers them to
// the real hierarchy. Nothing is set or pressed from code.
class UserHands {
public:
    explicit UserHands(std::function<void()> frame) : _frame(std::move(frame)) {}

    // The centre of an object's rectangle on the screen.
    static Vector2 CentreOf(GameObject* go)
    {
        Vector3 corners[4];
        RectTransform::Of(go)->GetWorldCorners(corners);
        return Vector2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    }

    // Clicks the centre of `target`, which must be what the pointer hits
    // there (the object or one of its children), as it would be for a user.
    void Click(GameObject* target)
    {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->activeInHierarchy()) << target->name << " is not shown";
        // Where a user sees it: the frame on screen is laid out.
        Canvas::ForceUpdateCanvases();
        const Vector2 p = CentreOf(target);
        MoveTo(p);
        GameObject* hit = EventSystem::RaycastUI(p);
        ASSERT_TRUE(hit && (hit == target || hit->transform()->IsChildOf(target->transform())))
            << target->name << " is covered by " << (hit ? hit->name : std::string("nothing"));
        ClickAt(p);
    }
    void MoveTo(Vector2 p)
    {
        Input::feed().pointer = p;
        _frame();
    }
    void ClickAt(Vector2 p)
    {
        Input::feed().pointer = p;
        Input::feed().SetMouseButton(0, true);
        _frame();
        Input::feed().SetMouseButton(0, false);
        _frame();
    }
    // Text as the platform's text-input events bring it, in one frame.
    void Type(const std::string& text)
    {
        Input::feed().text = text;
        _frame();
        Input::feed().text.clear();
    }
    // A key pressed and released, with Shift or Ctrl held around it.
    void Press(KeyCode key, bool shift = false, bool ctrl = false)
    {
        Input::feed().SetKey(KeyCode::LEFT_SHIFT, shift);
        Input::feed().SetKey(KeyCode::LEFT_CONTROL, ctrl);
        Input::feed().SetKey(key, true);
        _frame();
        Input::feed().SetKey(key, false);
        Input::feed().SetKey(KeyCode::LEFT_SHIFT, false);
        Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
        _frame();
    }
    // Ctrl+A, then the text: replaces what the focused field holds.
    void Retype(const std::string& text)
    {
        Press(KeyCode::A, false, true);
        Type(text);
    }

private:
    std::function<void()> _frame;
};
