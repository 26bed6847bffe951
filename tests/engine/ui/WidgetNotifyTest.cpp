/*
 * Pins down when widgets call their listeners: a setter clamps or rounds its input first, compares
 * the result with the current value, and notifies only if it differs, while the WithoutNotify
 * variants store the same result silently. Toggles and sliders run through tables of cases;
 * scrollbar, colour picker, toggle group and button have tests of their own. Listeners append to
 * local logs, so a log holds both the number and the order of the calls.
 */
#include "engine/ui/Button.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class WidgetNotifyTest : public UiTest {};

// One row: a widget starts at `initial`, gets `set` from code, and its
// listeners must have seen exactly `expectedCalls`; the value ends at `expected`.
struct NotifyCase {
    std::string name;
    float initial;
    float set;
    bool notify;
    std::vector<float> expectedCalls;
    float expected;
};

TEST_F(WidgetNotifyTest, ToggleFromCodeNotifiesOnceAndOnlyOnChange)
{
    const std::vector<NotifyCase> cases = {
        {"off to on", 0, 1, true, {1}, 1},
        {"on to off", 1, 0, true, {0}, 0},
        {"on to on", 1, 1, true, {}, 1},
        {"off to off", 0, 0, true, {}, 0},
        {"without notify", 0, 1, false, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* toggle = Box("t", canvasObject->transform(), 0, 0, 10, 10)->AddComponent<Toggle>();
        // The start state is set before the listener is attached, so it cannot appear in the
        // recorded calls.
        toggle->SetIsOnWithoutNotify(c.initial != 0);
        std::vector<float> calls;
        toggle->onValueChanged.AddListener([&](bool on) { calls.push_back(on ? 1.0f : 0.0f); });
        if (c.notify)
            toggle->SetIsOn(c.set != 0);
        else
            toggle->SetIsOnWithoutNotify(c.set != 0);
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_EQ(toggle->isOn(), c.expected != 0);
    }
}

TEST_F(WidgetNotifyTest, SliderClampsRoundsAndNotifiesOnlyOnChange)
{
    // The row names take part in the test: a name containing "round" switches whole numbers on for
    // that row, so renaming a row can change what it checks. With rounding, 3.6 becomes 4 and
    // notifies, while 4.3 becomes 4, the value already held, and stays silent.
    const std::vector<NotifyCase> cases = {
        {"inside the range", 2, 5, true, {5}, 5},
        {"above the maximum clamps", 2, 15, true, {10}, 10},
        {"below the minimum clamps", 2, -3, true, {0}, 0},
        {"same value", 5, 5, true, {}, 5},
        {"clamped to the current value", 10, 12, true, {}, 10},
        {"whole numbers round", 2, 3.6f, true, {4}, 4},
        {"rounded to the current value", 4, 4.3f, true, {}, 4},
        {"without notify clamps quietly", 2, 99, false, {}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* slider = Box("s", canvasObject->transform(), 0, 0, 100, 10)->AddComponent<Slider>();
        // The range comes before the start value, because even the quiet setter clamps to the
        // range in force at that moment.
        slider->SetMaxValue(10);
        // The rows about rounding run with whole numbers.
        slider->SetWholeNumbers(c.name.find("round") != std::string::npos);
        slider->SetValueWithoutNotify(c.initial);
        std::vector<float> calls;
        slider->onValueChanged.AddListener([&](float v) { calls.push_back(v); });
        if (c.notify)
            slider->SetValue(c.set);
        else
            slider->SetValueWithoutNotify(c.set);
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
    }
}

TEST_F(WidgetNotifyTest, ScrollbarAndColorPickerFollowTheSameRules)
{
    auto* bar = Box("b", canvasObject->transform(), 0, 0, 100, 10)->AddComponent<Scrollbar>();
    std::vector<float> calls;
    bar->onValueChanged.AddListener([&](float v) { calls.push_back(v); });
    // 0.5 notifies, its repeat does not, and 2 is clamped to 1 and notifies. The quiet 0.25 leaves
    // no entry but is the value the steps act on next.
    bar->SetValue(0.5f);
    bar->SetValue(0.5f);
    bar->SetValue(2.0f);
    bar->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(calls, (std::vector<float>{0.5f, 1.0f}));
    // Three steps allow 0, 0.5 and 1. The value lies midway between the first two and goes up, and
    // because it changed, this counts as the third notification.
    bar->SetNumberOfSteps(3); // 0.25 snaps to 0.5
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    EXPECT_EQ(calls.size(), 3u);

    auto* picker = Box("p", canvasObject->transform(), 0, 0, 10, 10)->AddComponent<ColorPicker>();
    int fired = 0;
    picker->onValueChanged.AddListener([&](Vector4) { ++fired; });
    // The picker starts out white with full alpha, so setting all four channels to 1 changes
    // nothing. Of the calls that follow, only the new red value notifies.
    picker->SetColor(Vector4(1.0f));
    EXPECT_EQ(fired, 0);
    picker->SetRed(0.2f);
    picker->SetGreen(1.7f); // clamped to 1, unchanged
    picker->SetColorWithoutNotify(Vector4(0, 0, 0, 1));
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(picker->red(), 0.0f);
}

TEST_F(WidgetNotifyTest, ChangingTheSliderRangeReclampsAndNotifies)
{
    auto* slider = Box("s", canvasObject->transform(), 0, 0, 100, 10)->AddComponent<Slider>();
    slider->SetMaxValue(100);
    // The listener is added after this, so the log starts with the change of range.
    slider->SetValue(80);
    std::vector<float> calls;
    slider->onValueChanged.AddListener([&](float v) { calls.push_back(v); });
    // The value 80 no longer fits and drops to 50, which notifies although nobody set the value
    // directly. At 50 of 50 the normalized value is 1.
    slider->SetMaxValue(50);
    EXPECT_EQ(calls, (std::vector<float>{50}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);
}

TEST_F(WidgetNotifyTest, AHandlerSwitchingItsOwnToggleIsNotifiedLikeAClick)
{
    auto* a = Box("a", canvasObject->transform(), 0, 0, 10, 10)->AddComponent<Toggle>();
    auto* b = Box("b", canvasObject->transform(), 20, 0, 10, 10)->AddComponent<Toggle>();
    std::vector<std::string> log;
    // The handler logs its own change before it switches the other toggle, so the nested
    // notification for b lands after a1. That nested call is neither suppressed nor put off until
    // later.
    a->onValueChanged.AddListener([&](bool on) {
        log.push_back(std::string("a") + (on ? "1" : "0"));
        if (on)
            b->SetIsOn(false);
    });
    b->onValueChanged.AddListener([&](bool on) { log.push_back(std::string("b") + (on ? "1" : "0")); });
    // b has to be on first, otherwise switching it off in the handler would be no change and leave
    // no entry.
    b->SetIsOn(true);
    a->SetIsOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "a1", "b0"}));
}

TEST_F(WidgetNotifyTest, ToggleGroupKeepsOneOnAndNotifiesTheOneSwitchedOff)
{
    auto* group = canvasObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        // The toggles sit 100 units apart and are 50 wide, so (125, 25) is the middle of the
        // second. The image is what lets the click find it.
        auto* t = ImageBox("t" + std::to_string(i), canvasObject->transform(), i * 100.0f, 0, 50, 50)
                      ->gameObject()
                      ->AddComponent<Toggle>();
        t->SetGroup(group);
        // The index is captured by value because each listener outlives its pass through the loop;
        // the log is shared by reference.
        t->onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    // The group switches the old toggle off before the new one reports, so 0- comes ahead of 1+.
    toggles[1]->SetIsOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "1+"}));
    EXPECT_FALSE(toggles[0]->isOn());

    // Without allowSwitchOff the last one on stays on, by code and by click.
    log.clear();
    // The refused switch-off is silent as well: a listener never hears of an off state that did
    // not last.
    toggles[1]->SetIsOn(false);
    ClickAt({125, 25});
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_TRUE(log.empty());

    // With the rule lifted, the same click now switches the toggle off, and the group may end up
    // with none on.
    group->allowSwitchOff = true;
    ClickAt({125, 25});
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"1-"}));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(WidgetNotifyTest, ToggleShowsItsGraphicOnlyWhileOn)
{
    auto* toggle = Box("t", canvasObject->transform(), 0, 0, 10, 10)->AddComponent<Toggle>();
    auto* check = ImageBox("check", toggle->transform(), 0, 0, 10, 10);
    toggle->graphic = check;
    // The graphic follows the state and not the notification, so the quiet setter has to update it
    // too. The later switch to on is checked without another frame.
    toggle->SetIsOnWithoutNotify(false);
    Frame();
    EXPECT_FALSE(check->enabled());
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
}

TEST_F(WidgetNotifyTest, ButtonClicksFromCodeOnlyWhenInteractableAndActive)
{
    auto* button = ImageBox("b", canvasObject->transform(), 0, 0, 10, 10)->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Click() reports whether the click went through, and the listener runs before it returns.
    EXPECT_TRUE(button->Click());
    button->SetInteractable(false);
    EXPECT_FALSE(button->Click());
    // Interactable is restored first, so the next refusal can come only from the inactive object.
    button->SetInteractable(true);
    button->gameObject()->SetActive(false);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(clicks, 1);
}

} // namespace
