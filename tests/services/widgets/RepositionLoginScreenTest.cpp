/*
 * Checks that a login panel sits in the middle of its parent and moves to the top edge while the
 * touch keyboard shows. Each test sets the keyboard state, runs one frame and reads the panel's
 * rectangle.
 */
#include "engine/ui/RectTransform.h"
#include "services/widgets/RepositionLoginScreen.h"
#include "tests/services/widgets/WidgetFixture.h"

namespace {

class RepositionLoginScreenTest : public WidgetTest {
protected:
    RectTransform* Panel()
    {
        GameObject* canvas = MakeCanvas("Canvas", 0);
        GameObject* go = Box("LoginPanel", canvas->transform(), 40, 40, 640, 480);
        go->AddComponent<RepositionLoginScreen>();
        return RectTransform::Get(go);
    }
    // With pivot and both anchors equal and no offset, the panel's own point lies on the same
    // point of the parent: (0.5, 1) puts its top centre on the parent's top centre.
    static void ExpectPlaced(const RectTransform* rt, Vector2 anchor)
    {
        EXPECT_EQ(rt->pivot, anchor);
        EXPECT_EQ(rt->anchorMin, anchor);
        EXPECT_EQ(rt->anchorMax, anchor);
        EXPECT_EQ(rt->anchoredPosition, Vector2(0.0f));
    }
};

TEST_F(RepositionLoginScreenTest, FollowsTheKeyboardInTheSameFrame)
{
    RectTransform* rt = Panel();
    Frame();
    ExpectPlaced(rt, Vector2(0.5f, 0.5f));

    TouchScreenKeyboard::SetVisible(true);
    Frame();
    ExpectPlaced(rt, Vector2(0.5f, 1.0f));

    // Moved by someone else while the keyboard stays: left alone.
    rt->anchoredPosition = Vector2(0.0f, -16.0f);
    Frame();
    EXPECT_EQ(rt->anchoredPosition, Vector2(0.0f, -16.0f));

    TouchScreenKeyboard::SetVisible(false);
    Frame();
    ExpectPlaced(rt, Vector2(0.5f, 0.5f));
}

TEST_F(RepositionLoginScreenTest, StartsAtTheTopWhenTheKeyboardAlreadyShows)
{
    // Shown before the component exists, so there is no later change to react to; the first frame
    // must read the current state.
    TouchScreenKeyboard::SetVisible(true);
    RectTransform* rt = Panel();
    Frame();
    ExpectPlaced(rt, Vector2(0.5f, 1.0f));
}

} // namespace
