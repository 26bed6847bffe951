/*
 * Drives the UI event system with simulated pointer moves, presses, clicks and touches and checks
 * which objects react and in what order. Recorder components on the boxes append to one log held
 * by the fixture, so a single comparison covers both the routing and the sequence of events. Other
 * tests count callbacks or read a control's state, tint or value, often right after changing a
 * flag or sorting order that has to affect the next result.
 */
#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

#include <string>
#include <vector>

namespace {

// Writes every pointer event it gets into a shared log as "<name>:<event>".
class Recorder : public UIBehaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    // Borrowed from the fixture and used without a null check, so it has to be set before the
    // first event arrives; Recorded() does this right after adding the component.
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(PointerEventData&) override { Write("enter"); }
    void OnPointerExit(PointerEventData&) override { Write("exit"); }
    void OnPointerDown(PointerEventData&) override { Write("down"); }
    void OnPointerUp(PointerEventData&) override { Write("up"); }
    void OnPointerClick(PointerEventData&) override { Write("click"); }

private:
    void Write(const char* what) { log->push_back(gameObject()->name + ":" + what); }
};

class EventSystemTest : public UiTest {
protected:
    Recorder* Recorded(Image* image)
    {
        auto* r = image->gameObject()->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, RoutesEnterExitDownUpClickToTheTopmostGraphic)
{
    Image* back = ImageBox("back", canvasObject->transform(), 0, 0, 400, 400);
    Image* front = ImageBox("front", canvasObject->transform(), 100, 100, 100, 100); // later sibling: on top
    Recorded(back);
    Recorded(front);
    // (50, 50) lies only in back, while (150, 150) lies in both boxes. Moving there still gives
    // back an exit, because siblings do not share the hover: it belongs to the topmost one.
    MoveTo({50, 50});
    MoveTo({150, 150});
    ClickAt({150, 150});
    MoveTo({1000, 1000});
    EXPECT_EQ(log, (std::vector<std::string>{"back:enter", "back:exit", "front:enter", "front:down", "front:up",
                                             "front:click", "front:exit"}));
}

TEST_F(EventSystemTest, ParentsGetEnterOnceAndChildrenHandOnClicksUpwards)
{
    Image* panel = ImageBox("panel", canvasObject->transform(), 0, 0, 400, 400);
    Recorded(panel);
    // A label without handlers inside the panel: the click goes to the panel.
    ImageBox("label", panel->transform(), 10, 10, 50, 50);
    // (300, 300) is bare panel and (20, 20) is on the label. Moving onto the child must log
    // neither a panel:exit nor a second panel:enter, because a parent stays hovered while the
    // pointer is over its child.
    MoveTo({300, 300});
    MoveTo({20, 20});
    ClickAt({20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"panel:enter", "panel:down", "panel:up", "panel:click"}));
}

TEST_F(EventSystemTest, ReleasingOverAnotherObjectDoesNotClick)
{
    Recorded(ImageBox("a", canvasObject->transform(), 0, 0, 100, 100));
    Recorded(ImageBox("b", canvasObject->transform(), 200, 0, 100, 100));
    Press({50, 50});
    Release({250, 50});
    // The hover changes before the release is handled: a exits and b enters, then the up event
    // still goes to a, which took the press. b gets no up, and neither gets a click.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down", "a:exit", "b:enter", "a:up"}));
}

TEST_F(EventSystemTest, DisablingTheEventSystemTurnsAllInputOff)
{
    auto* button = ImageBox("b", canvasObject->transform(), 0, 0, 100, 100)->gameObject()->AddComponent<Button>();
    Recorded(button->gameObject()->GetComponent<Image>());
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Hovering first gives the disable something to undo. The exit must come from
    // SetEnabled(false) itself, as the test runs no frame before it reads the log.
    MoveTo({50, 50});
    eventSystem->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    EXPECT_EQ(log.back(), "b:exit"); // the pointer leaves what it was over
    ClickAt({50, 50});
    EXPECT_EQ(clicks, 0);
    // The UI ray cast still answers, so the scene below knows the pointer is on UI.
    EXPECT_TRUE(EventSystem::IsPointerOverUI({50, 50}));

    eventSystem->SetEnabled(true);
    EXPECT_EQ(EventSystem::current(), eventSystem);
    ClickAt({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, OnlyInteractableButtonsClick)
{
    auto* button = ImageBox("b", canvasObject->transform(), 0, 0, 100, 100)->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->SetInteractable(false);
    ClickAt({50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::DISABLED);
    button->SetInteractable(true);
    ClickAt({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AFullScreenBlockerTakesThePointerFromWhatLiesUnderIt)
{
    auto* button = ImageBox("b", canvasObject->transform(), 0, 0, 100, 100)->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    GameObject* modalCanvas = GameObject::Create("Modal");
    RectTransform::Get(modalCanvas);
    modalCanvas->AddComponent<Canvas>()->sortingOrder = 10;
    Image* blocker = ImageBox("blocker", modalCanvas->transform(), 0, 0, 0, 0);
    // The box is created with zero size; Stretch() makes it fill its canvas, so that it covers
    // (50, 50).
    blocker->rectTransform()->Stretch();
    ClickAt({50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(EventSystem::RaycastUI({50, 50}), blocker->gameObject());

    // A blocker that does not catch the pointer lets it through.
    blocker->raycastTarget = false;
    ClickAt({50, 50});
    EXPECT_EQ(clicks, 1);
    // A hidden blocker blocks nothing.
    blocker->raycastTarget = true;
    modalCanvas->SetActive(false);
    ClickAt({50, 50});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, HigherSortingOrderWinsOverHierarchyOrder)
{
    GameObject* second = GameObject::Create("Second");
    RectTransform::Get(second);
    second->AddComponent<Canvas>()->sortingOrder = -1; // created later but sorted below
    Image* below = ImageBox("below", second->transform(), 0, 0, 100, 100);
    Image* above = ImageBox("above", canvasObject->transform(), 0, 0, 100, 100);
    Frame();
    EXPECT_EQ(EventSystem::RaycastUI({50, 50}), above->gameObject());
    // Now -2 is below the second canvas's -1 and the winner flips. No frame runs in between, so
    // the ray cast has to use the current order, not one kept from the last frame.
    canvas->sortingOrder = -2;
    EXPECT_EQ(EventSystem::RaycastUI({50, 50}), below->gameObject());
    EXPECT_FALSE(EventSystem::IsPointerOverUI({500, 500}));
}

TEST_F(EventSystemTest, PressingSelectsAndPressingElsewhereDeselects)
{
    auto* a = ImageBox("a", canvasObject->transform(), 0, 0, 100, 100)->gameObject()->AddComponent<Button>();
    ImageBox("plain", canvasObject->transform(), 300, 0, 100, 100);
    ClickAt({50, 50});
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), a->gameObject());
    // The pointer still rests on the button after ClickAt(), so SELECTED has to win over the hover
    // state.
    EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::SELECTED);
    ClickAt({350, 50});
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
    a->Select();
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), a->gameObject());
    // Losing interactability drops the selection at once, without a frame or a pointer event.
    a->SetInteractable(false);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, HoverAndPressTintTheTargetGraphic)
{
    Image* image = ImageBox("b", canvasObject->transform(), 0, 0, 100, 100);
    auto* button = image->gameObject()->AddComponent<Button>();
    ColorBlock colors;
    colors.normalColor = Vector4(0.451f, 0.518f, 0.557f, 1.0f);
    colors.highlightedColor = Vector4(1.0f);
    colors.pressedColor = Vector4(0.5f, 0.5f, 0.5f, 1.0f);
    button->SetColors(colors);
    // SetColors() applies the normal colour right away. The tints are compared exactly, so a fade
    // still running at a check would fail it.
    EXPECT_EQ(image->tint, colors.normalColor);
    MoveTo({50, 50});
    EXPECT_EQ(image->tint, colors.highlightedColor);
    Press({50, 50});
    EXPECT_EQ(image->tint, colors.pressedColor);
}

TEST_F(EventSystemTest, EventTriggerForwardsEnterAndExit)
{
    Image* image = ImageBox("b", canvasObject->transform(), 0, 0, 100, 100);
    auto* trigger = image->gameObject()->AddComponent<EventTrigger>();
    int enters = 0, exits = 0;
    trigger->onPointerEnter.AddListener([&](const PointerEventData&) { ++enters; });
    trigger->onPointerExit.AddListener([&](const PointerEventData&) { ++exits; });
    MoveTo({50, 50});
    // This move stays inside the box and must not raise a second enter; the next one leaves it and
    // gives the single exit.
    MoveTo({60, 60});
    MoveTo({500, 500});
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(EventSystemTest, TouchesRouteLikeTheMouse)
{
    auto* button = ImageBox("b", canvasObject->transform(), 0, 0, 100, 100)->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Input::feed().pointerPresent = false;
    Input::feed().touches = {Touch{3, {40, 40}, {0, 0}, TouchPhase::BEGAN, 1}};
    Frame();
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    // The touch ends where it began, so press and release meet on the button. Clearing the feed
    // afterwards leaves nothing to hover with, as the mouse was taken out above, and the last
    // check relies on that.
    Input::feed().touches = {Touch{3, {40, 40}, {0, 0}, TouchPhase::ENDED, 1}};
    Frame();
    Input::feed().touches.clear();
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, DraggingASliderFollowsThePointer)
{
    GameObject* go = Box("slider", canvasObject->transform(), 100, 100, 200, 20);
    go->AddComponent<Image>();
    auto* slider = go->AddComponent<Slider>();
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // The slider spans x from 100 to 300 with a maximum of 10: x = 150 gives 50 / 200 * 10 = 2.5,
    // x = 250 gives 7.5, and x = 400 is clamped to 10. Release repeats the last position and adds
    // no entry, as the value does not change.
    Press({150, 110});  // a quarter
    MoveTo({250, 110}); // three quarters, dragging
    MoveTo({400, 110}); // past the end
    Release({400, 110});
    EXPECT_EQ(values, (std::vector<float>{2, 8, 10})); // 2.5 and 7.5 round to even
}

} // namespace
