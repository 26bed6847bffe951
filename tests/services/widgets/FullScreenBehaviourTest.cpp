/*
 * Checks a button that switches the screen mode and swaps its picture. The set-up puts image,
 * button and behaviour on one object and wires the click to SwitchFullScreen; a test then clicks
 * or moves the pointer and compares the image's sprite or colour. No frame runs after a click, so
 * mode and sprite must have changed before Click returns.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "services/widgets/FullScreenBehaviour.h"
#include "tests/services/widgets/WidgetFixture.h"

namespace {

class FullScreenBehaviourTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        GameObject* canvas = MakeCanvas("Canvas", 0);
        GameObject* go = Box("FullScreen", canvas->transform(), 100, 100, 48, 48);
        image = go->AddComponent<Image>();
        button = go->AddComponent<Button>();
        behaviour = go->AddComponent<FullScreenBehaviour>();
        behaviour->maximizeSprite = Sprite::Named("maximize");
        behaviour->minimizeSprite = Sprite::Named("minimize");
        button->onClick.AddPersistentListener(behaviour, &FullScreenBehaviour::SwitchFullScreen);
        Frame();
    }

    Image* image = nullptr;
    Button* button = nullptr;
    FullScreenBehaviour* behaviour = nullptr;
};

TEST_F(FullScreenBehaviourTest, SwitchesAndShowsThePictureOfTheNewState)
{
    ASSERT_FALSE(Screen::fullScreen());
    button->Click();
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(image->sprite, behaviour->maximizeSprite);
    button->Click();
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(image->sprite, behaviour->minimizeSprite);
}

TEST_F(FullScreenBehaviourTest, PictureFollowsTheStateAskedForWhenTheReadBackLags)
{
    // A backend that reports the change only in a later frame.
    bool asked = false, reverting = false;
    Screen::SetFullScreenListener([&](bool fullScreen) {
        // SetFullScreen below can re-enter this listener; the guard ends the nested call, so
        // `asked` keeps the value the behaviour requested and not the reverted one.
        if (reverting)
            return;
        asked = fullScreen;
        reverting = true;
        Screen::SetFullScreen(!fullScreen);
        reverting = false;
    });
    button->Click();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Screen::fullScreen()) << "the read-back still lags";
    EXPECT_EQ(image->sprite, behaviour->maximizeSprite);
}

TEST_F(FullScreenBehaviourTest, PointerTintsThePicture)
{
    behaviour->hoverColor = Vector4(0.9f, 0.9f, 0.2f, 1.0f);
    // The box spans 100 to 148 on both axes, so 120 lies on it and 600 lies off it. The tint is
    // read only after a frame has taken in the pointer.
    Input::feed().pointer = Vector2(120, 120);
    Frame();
    EXPECT_EQ(image->color, behaviour->hoverColor);
    Input::feed().pointer = Vector2(600, 600);
    Frame();
    EXPECT_EQ(image->color, Vector4(0.451f, 0.518f, 0.557f, 1.0f));
}

} // namespace
