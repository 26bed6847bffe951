/*
 * Tests which confirmation button a press of Return or keypad Enter clicks when several panels
 * exist. Panels built by the fixture append their name to a shared list when clicked, so that list
 * shows both who reacted and in what order. One group of cases arranges panels by canvas order,
 * position, visibility and state and sends a single Return. The last two tests change the visible
 * panels from within the click, where the same key press could reach a second panel in the same
 * frame.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/widgets/ConfirmDeleteKeyboard.h"
#include "tests/services/widgets/WidgetFixture.h"

#include <functional>
#include <ostream>
#include <map>
#include <string>
#include <vector>

namespace {

// Relies on Panel putting the button directly under the panel's object. Switching that object off
// hides the button and its keyboard component with it.
GameObject* PanelOf(Button* b)
{
    return b->transform()->parent()->gameObject();
}

class ConfirmDeleteKeyboardTest : public WidgetTest {
protected:
    // A confirmation panel with its button (carrying ConfirmDeleteKeyboard) under `parent`.
    Button* Panel(const std::string& name, Transform* parent)
    {
        GameObject* panel = Box(name, parent, 0, 0, 640, 320);
        GameObject* go = Box(name + "Confirm", panel->transform(), 400, 24, 160, 48);
        go->AddComponent<Image>();
        Button* button = go->AddComponent<Button>();
        go->AddComponent<ConfirmDeleteKeyboard>();
        // The name is captured by value because the listener is called long after Panel has
        // returned.
        button->onClick.AddListener([this, name] { clicks.push_back(name); });
        return button;
    }

    // Names of the clicked panels in click order. It is not cleared between presses, so later
    // expectations include the earlier clicks.
    std::vector<std::string> clicks;
};

TEST_F(ConfirmDeleteKeyboardTest, ReturnClicksTheButtonOfTheOnlyPanel)
{
    Panel("A", MakeCanvas("CanvasA", 10)->transform());
    Frame();
    PressKey(KeyCode::RETURN);
    PressKey(KeyCode::KEYPAD_ENTER);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "A"}));
    // Held down: one click per press.
    Input::feed().SetKey(KeyCode::RETURN, true);
    Frames(3);
    Input::feed().SetKey(KeyCode::RETURN, false);
    Frame();
    // Two clicks from the presses above and one from the key held for three frames; a click per
    // frame would give five.
    EXPECT_EQ(clicks.size(), 3u);
}

// Which panel one Return reaches, for several arrangements.
struct Arrangement {
    const char* name;
    // Builds the panels and stores their buttons by name, so that an arrangement can go on to hide
    // or disable one. It takes the base fixture because TopmostTest is declared later and itself
    // depends on this type.
    std::function<void(ConfirmDeleteKeyboardTest&, std::map<std::string, Button*>&)> build;
    // Empty when the Return must click nothing.
    std::vector<std::string> expected;
};

// GoogleTest finds this function by argument type and prints the name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const Arrangement& a, std::ostream* os)
{
    *os << a.name;
}

// The using declarations make the fixture's helpers public, because the arrangement lambdas call
// them from outside the class.
class TopmostTest : public ConfirmDeleteKeyboardTest, public ::testing::WithParamInterface<Arrangement> {
public:
    using ConfirmDeleteKeyboardTest::Panel;
    using WidgetTest::MakeCanvas;
};

TEST_P(TopmostTest, OnlyTheTopmostModalReacts)
{
    std::map<std::string, Button*> buttons;
    GetParam().build(*this, buttons);
    Frame();
    PressKey(KeyCode::RETURN);
    EXPECT_EQ(clicks, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, TopmostTest,
    ::testing::Values(
        Arrangement{"HigherSortingOrderWins",
                    [](ConfirmDeleteKeyboardTest& t, std::map<std::string, Button*>& b) {
                        // The cast down is valid because the test body passes itself, a
                        // TopmostTest, as the base reference. The same holds for the other
                        // arrangements.
                        auto& s = static_cast<TopmostTest&>(t);
                        // B is created first, so creation order and sorting order disagree: B wins
                        // by 20 over 10 and not by being the newest.
                        b["B"] = s.Panel("B", s.MakeCanvas("CanvasB", 20)->transform());
                        b["A"] = s.Panel("A", s.MakeCanvas("CanvasA", 10)->transform());
                    },
                    {"B"}},
        Arrangement{"LaterInTheSameCanvasWins",
                    [](ConfirmDeleteKeyboardTest& t, std::map<std::string, Button*>& b) {
                        auto& s = static_cast<TopmostTest&>(t);
                        // Both panels share one canvas and so one sorting order, which leaves
                        // their order within the canvas to decide.
                        GameObject* canvas = s.MakeCanvas("Canvas", 0);
                        b["A"] = s.Panel("A", canvas->transform());
                        b["B"] = s.Panel("B", canvas->transform());
                    },
                    {"B"}},
        Arrangement{"HiddenPanelTakesNoPart",
                    [](ConfirmDeleteKeyboardTest& t, std::map<std::string, Button*>& b) {
                        auto& s = static_cast<TopmostTest&>(t);
                        b["A"] = s.Panel("A", s.MakeCanvas("CanvasA", 10)->transform());
                        b["B"] = s.Panel("B", s.MakeCanvas("CanvasB", 20)->transform());
                        // B would win with order 20, but while hidden it is left out of the
                        // comparison and A at 10 gets the key.
                        PanelOf(b["B"])->SetActive(false);
                    },
                    {"A"}},
        Arrangement{"OnlyPanelHidden",
                    [](ConfirmDeleteKeyboardTest& t, std::map<std::string, Button*>& b) {
                        auto& s = static_cast<TopmostTest&>(t);
                        b["A"] = s.Panel("A", s.MakeCanvas("CanvasA", 10)->transform());
                        PanelOf(b["A"])->SetActive(false);
                    },
                    {}},
        Arrangement{"TopmostNotInteractableBlocksTheOneBelow",
                    [](ConfirmDeleteKeyboardTest& t, std::map<std::string, Button*>& b) {
                        auto& s = static_cast<TopmostTest&>(t);
                        b["A"] = s.Panel("A", s.MakeCanvas("CanvasA", 10)->transform());
                        b["B"] = s.Panel("B", s.MakeCanvas("CanvasB", 20)->transform());
                        // Unlike a hidden panel, B still counts as the topmost one. It can't be
                        // clicked itself, yet it keeps the Return from A, so nothing is clicked.
                        b["B"]->SetInteractable(false);
                    },
                    {}},
        Arrangement{"DisabledComponentTakesNoPart",
                    [](ConfirmDeleteKeyboardTest& t, std::map<std::string, Button*>& b) {
                        auto& s = static_cast<TopmostTest&>(t);
                        b["A"] = s.Panel("A", s.MakeCanvas("CanvasA", 10)->transform());
                        b["B"] = s.Panel("B", s.MakeCanvas("CanvasB", 20)->transform());
                        // Only the keyboard component is switched off; B's panel stays visible and
                        // its button interactable, and still A gets the key.
                        b["B"]->gameObject()->GetComponent<ConfirmDeleteKeyboard>()->SetEnabled(false);
                    },
                    {"A"}},
        Arrangement{"CanvasPanelAboveOneOutsideEveryCanvas",
                    [](ConfirmDeleteKeyboardTest& t, std::map<std::string, Button*>& b) {
                        auto& s = static_cast<TopmostTest&>(t);
                        // No canvas lies above this object, so its panel has no sorting order of
                        // its own. A canvas of order 0 is already enough to beat it.
                        GameObject* loose = GameObject::Create("Loose");
                        b["Loose"] = s.Panel("Loose", loose->transform());
                        b["A"] = s.Panel("A", s.MakeCanvas("CanvasA", 0)->transform());
                    },
                    {"A"}}),
    [](const ::testing::TestParamInfo<Arrangement>& info) { return std::string(info.param.name); });

TEST_F(ConfirmDeleteKeyboardTest, PanelShownByTheClickIgnoresThatReturn)
{
    Button* first = Panel("First", MakeCanvas("CanvasFirst", 10)->transform());
    Button* second = Panel("Second", MakeCanvas("CanvasSecond", 20)->transform());
    PanelOf(second)->SetActive(false);
    // Confirming the first panel hides it and opens the second, which lies
    // above it and comes later in the frame's update order.
    first->onClick.AddListener([&] {
        PanelOf(first)->SetActive(false);
        PanelOf(second)->SetActive(true);
    });
    Frame();
    PressKey(KeyCode::RETURN);
    // The key still counts as pressed when the second panel becomes active and has its turn in the
    // same frame, so it must leave that press alone.
    EXPECT_EQ(clicks, (std::vector<std::string>{"First"}));
    EXPECT_TRUE(PanelOf(second)->activeSelf());
    // A new press does reach the second panel, which shows that it ignored just the Return that
    // opened it.
    PressKey(KeyCode::RETURN);
    EXPECT_EQ(clicks, (std::vector<std::string>{"First", "Second"}));
}

TEST_F(ConfirmDeleteKeyboardTest, ClosingTheTopPanelDoesNotPassTheReturnDown)
{
    GameObject* lowCanvas = MakeCanvas("CanvasLow", 10);
    Button* high = Panel("High", MakeCanvas("CanvasHigh", 20)->transform());
    Panel("Low", lowCanvas->transform()); // updated after High
    // Hiding High makes Low the topmost visible panel while the frame is still running.
    high->onClick.AddListener([&] { PanelOf(high)->SetActive(false); });
    Frame();
    PressKey(KeyCode::RETURN);
    // Low has its turn later in that frame and would find itself on top with Return just pressed.
    // One press must confirm one panel, so Low may not click.
    EXPECT_EQ(clicks, (std::vector<std::string>{"High"}));
}

} // namespace
