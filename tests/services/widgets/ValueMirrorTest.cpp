/*
 * Checks the two directions between a slider and a text field: typed text sets the slider to a
 * whole number, and the slider's value is shown as whole-number text. The set-up wires the field's
 * change event to DisplayInputValue; the test of the other direction adds its own two mirrors and
 * takes that wiring off again. The number reading and the number text are also called directly,
 * for the locale and for values beyond the integer range.
 */
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "services/widgets/DisplayInputValue.h"
#include "services/widgets/DisplaySliderValue.h"
#include "services/widgets/DisplaySliderValueRich.h"
#include "tests/services/widgets/WidgetFixture.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

class ValueMirrorTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        GameObject* canvas = MakeCanvas("Canvas", 0);
        slider = Box("Slider", canvas->transform(), 0, 0, 400, 48)->AddComponent<Slider>();
        slider->SetMinValue(-100.0f);
        slider->SetMaxValue(100.0f);
        field = Box("Field", canvas->transform(), 0, 100, 400, 48)->AddComponent<InputField>();
        GameObject* mirrors = GameObject::Create("Mirrors", canvas->transform());
        inputMirror = mirrors->AddComponent<DisplayInputValue>();
        inputMirror->_slider = slider;
        field->onValueChanged.AddPersistentListener(inputMirror, &DisplayInputValue::ChangeValue);
    }

    Slider* slider = nullptr;
    InputField* field = nullptr;
    DisplayInputValue* inputMirror = nullptr;
};

struct TypedCase {
    const char* typed;
    float expected; // the slider afterwards; it starts at 5
};

TEST_F(ValueMirrorTest, InputFieldSetsTheSliderToTheWholeNumber)
{
    // Fractions are cut towards zero (-7.9 gives -7) and the slider's range holds 250 to 100. The
    // whole text has to be a finite number: \"12abc\", a leading blank or plus, \"nan\" and
    // \"1e999\" leave the slider at 5.
    const TypedCase cases[] = {
        {"12", 12.0f},   {"-3", -3.0f},  {"7.9", 7.0f},  {"-7.9", -7.0f}, {"0", 0.0f},
        {"250", 100.0f}, {"1e1", 10.0f}, {"", 5.0f},     {"-", 5.0f},     {"abc", 5.0f},
        {"12abc", 5.0f}, {"1,5", 5.0f},  {" 12", 5.0f},  {"+4", 5.0f},    {"nan", 5.0f},
        {"inf", 5.0f},   {"1e999", 5.0f}, {".", 5.0f},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        slider->SetValueWithoutNotify(5.0f);
        // Puts in a text that differs from each case without raising the event, so that SetText is
        // a real change even for the empty string.
        field->SetTextWithoutNotify("x");
        field->SetText(c.typed);
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
    }
}

TEST_F(ValueMirrorTest, ReadingDoesNotFollowTheDeviceLocale)
{
    // The returned pointer may be overwritten by the next setlocale call, hence the copy in
    // `saved`.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    bool commaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = true;
            break;
        }
    // A failed setlocale changes nothing, so there is no locale to restore before skipping.
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // Both results are taken first and the locale is put back before the checks, because a failing
    // ASSERT leaves the test at once and would pass the comma locale on to later tests.
    const auto read = DisplayInputValue::ReadWholeNumber("12.7");
    const auto comma = DisplayInputValue::ReadWholeNumber("12,7");
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, 12.0);
    EXPECT_FALSE(comma);
}

TEST_F(ValueMirrorTest, SliderShowsItsWholeNumberInTheField)
{
    GameObject* mirrors = inputMirror->gameObject();
    auto* plain = mirrors->AddComponent<DisplaySliderValue>();
    plain->_inputFieldText = field;
    GameObject* canvas = field->transform()->parent()->gameObject();
    InputField* richField = Box("RichField", canvas->transform(), 0, 200, 400, 48)->AddComponent<InputField>();
    auto* rich = mirrors->AddComponent<DisplaySliderValueRich>();
    rich->_inputFieldText = richField;
    slider->onValueChanged.AddPersistentListener(plain, &DisplaySliderValue::ChangeValue);
    slider->onValueChanged.AddPersistentListener(rich, &DisplaySliderValueRich::ChangeValue);
    // Only the slider-to-field direction here.
    field->onValueChanged.RemoveAllPersistentListeners();

    const std::pair<float, const char*> cases[] = {
        {3.9f, "3"}, {-0.5f, "0"}, {-3.9f, "-3"}, {100.0f, "100"}, {-100.0f, "-100"}, {0.0f, "0"},
    };
    for (auto [value, shown] : cases) {
        SCOPED_TRACE(value);
        // The start value must differ from the target or SetValue would bring no change to report;
        // 0 therefore starts from 1, the others from 0.
        slider->SetValueWithoutNotify(value == 0.0f ? 1.0f : 0.0f);
        slider->SetValue(value);
        EXPECT_EQ(field->text(), shown);
        EXPECT_EQ(richField->text(), shown);
    }
}

TEST(WholeNumberTextTest, HoldsOddValuesToTheIntegerRange)
{
    // Converting a float outside the int range, or NaN, is undefined in C++, so the text function
    // must settle these before it converts.
    EXPECT_EQ(DisplaySliderValue::WholeNumberText(1e10f), "2147483647");
    EXPECT_EQ(DisplaySliderValue::WholeNumberText(-1e10f), "-2147483648");
    EXPECT_EQ(DisplaySliderValue::WholeNumberText(std::numeric_limits<float>::quiet_NaN()), "0");
    EXPECT_EQ(DisplaySliderValue::WholeNumberText(-0.0f), "0");
}

} // namespace
