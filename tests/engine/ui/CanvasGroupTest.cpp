/*
 * Checks how the alpha, raycast blocking and interactability of a canvas group reach the graphics
 * and buttons beneath it, and how ignoring parent groups or switching a group off ends that
 * influence. Each test builds a small tree under the fixture's canvas, changes the fields of the
 * groups and reads back the drawn colour, the object hit or the state of the button. Changes to
 * alpha and blocking are read back at once, while the loss of the selection is checked after a
 * frame has run.
 */
#include "engine/scene/Destroy.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

class CanvasGroupTest : public UiTest {};

TEST_F(CanvasGroupTest, AlphaMultipliesDownTheTreeUntilAGroupIgnoresItsParents)
{
    GameObject* outer = Box("Outer", canvasObject->transform(), 0, 0, 400, 400);
    GameObject* inner = Box("Inner", outer->transform(), 0, 0, 200, 200);
    Image* image = ImageBox("Image", inner->transform(), 0, 0, 100, 100);
    image->color = Vector4(0.2f, 0.4f, 0.6f, 0.8f);
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    auto* innerGroup = inner->AddComponent<CanvasGroup>();

    struct Case {
        float outerAlpha, innerAlpha;
        bool ignoreParents, outerEnabled;
        float expected; // the groups' part of the drawn alpha
    };
    const Case cases[] = {
        {1.0f, 1.0f, false, true, 1.0f},
        {0.5f, 0.5f, false, true, 0.25f},
        {0.0f, 1.0f, false, true, 0.0f},
        {0.5f, 0.4f, true, true, 0.4f},    // the inner group ends the chain
        {0.5f, 0.4f, false, false, 0.4f},  // a disabled group does not count
        {2.0f, -1.0f, false, true, 0.0f},  // clamped to 0..1
        {2.0f, 0.5f, false, true, 0.5f},
    };
    for (const Case& c : cases) {
        // Each case sets all four inputs, so nothing carries over from the row before.
        outerGroup->alpha = c.outerAlpha;
        innerGroup->alpha = c.innerAlpha;
        innerGroup->ignoreParentGroups = c.ignoreParents;
        outerGroup->SetEnabled(c.outerEnabled);
        Vector4 drawn = image->drawnColor();
        // The image's own alpha is 0.8, so two groups at 0.5 give 0.8 * 0.25 = 0.2. In the last
        // row an unclamped 2.0 would give a group factor of 1.0 instead of 0.5.
        EXPECT_FLOAT_EQ(drawn.a, 0.8f * c.expected) << c.outerAlpha << " " << c.innerAlpha;
        EXPECT_EQ(Vector3(drawn), Vector3(0.2f, 0.4f, 0.6f)) << "only alpha fades";
    }
    // A group on the graphic's own object counts too.
    outerGroup->SetEnabled(true);
    innerGroup->ignoreParentGroups = false;
    // With both outer groups back at full alpha, the new group on the image is the only one that
    // fades it: 0.8 * 0.5 = 0.4.
    outerGroup->alpha = innerGroup->alpha = 1.0f;
    image->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    EXPECT_FLOAT_EQ(image->drawnColor().a, 0.4f);
}

TEST_F(CanvasGroupTest, AGroupThatDoesNotBlockRaycastsLetsThePointerThroughToWhatLiesBelow)
{
    Image* below = ImageBox("Below", canvasObject->transform(), 0, 0, 300, 300);
    GameObject* panel = Box("Panel", canvasObject->transform(), 0, 0, 200, 200);
    Image* above = ImageBox("Above", panel->transform(), 0, 0, 100, 100);
    auto* group = panel->AddComponent<CanvasGroup>();
    Frame();
    // The point lies inside all three rectangles, so the result depends on which graphic is on top
    // and whether its groups let the pointer through.
    EXPECT_EQ(EventSystem::RaycastUI({50, 50}), above->gameObject());

    group->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::RaycastUI({50, 50}), below->gameObject());
    // A group below that blocks does not undo the one above.
    above->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = true;
    EXPECT_EQ(EventSystem::RaycastUI({50, 50}), below->gameObject());
    // Cuts the chain at the image's own group. That group blocks raycasts, so the panel's setting
    // no longer counts.
    above->gameObject()->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_EQ(EventSystem::RaycastUI({50, 50}), above->gameObject());

    above->gameObject()->GetComponent<CanvasGroup>()->ignoreParentGroups = false;
    // The panel's group still has blocksRaycasts set to false here, but a disabled group has no
    // say, so the upper image is hit again.
    group->SetEnabled(false);
    EXPECT_EQ(EventSystem::RaycastUI({50, 50}), above->gameObject());
    group->SetEnabled(true);
    group->blocksRaycasts = true;
    EXPECT_EQ(EventSystem::RaycastUI({50, 50}), above->gameObject());
}

TEST_F(CanvasGroupTest, AGroupThatIsNotInteractableDisablesItsButtonsAndTheirSelection)
{
    GameObject* panel = Box("Panel", canvasObject->transform(), 0, 0, 400, 400);
    auto* group = panel->AddComponent<CanvasGroup>();
    Image* image = ImageBox("Button", panel->transform(), 10, 10, 100, 40);
    auto* button = image->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frame();
    // The point is inside the button, which spans 10 to 110 across and 10 to 50 down. The click
    // also selects the button, which the later check for a lost selection needs.
    ClickAt({50, 30});
    ASSERT_EQ(clicks, 1);
    ASSERT_EQ(eventSystem->currentSelectedGameObject(), button->gameObject());

    group->interactable = false;
    // IsInteractable takes the groups into account, while interactable() reports only the button's
    // own flag.
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_TRUE(button->interactable()) << "its own setting stays";
    Frame();
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::DISABLED);
    EXPECT_EQ(image->tint, button->colors().disabledColor);
    ClickAt({50, 30});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);

    // A group below that ignores its parents gives the control back.
    auto* own = button->gameObject()->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    Frame();
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::HIGHLIGHTED) << "the pointer is on it";
    EXPECT_EQ(image->tint, button->colors().highlightedColor);
    ClickAt({50, 30});
    // One click from the start plus this one. The pointer click and the direct Click call made
    // while the group was blocking must have added nothing.
    EXPECT_EQ(clicks, 2);

    // Disabling the group that blocked is noticed as well.
    DestroyImmediate(own);
    Frame();
    EXPECT_FALSE(button->IsInteractable());
    group->SetEnabled(false);
    // No frame is run after the group is switched off, so both this answer and the selection state
    // have to be up to date at once.
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_NE(button->currentSelectionState(), Selectable::SelectionState::DISABLED);
    EXPECT_NE(image->tint, button->colors().disabledColor);
}

} // namespace
