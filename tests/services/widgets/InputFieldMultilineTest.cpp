/*
 * Checks how a multi-line input field filters typed characters and trims its text on losing the
 * selection. Typed text goes through the input feed and needs a selected field and a frame, while
 * the trim runs from the field's deselect event, which the set-up wires to CheckValueOnDeselect.
 */
#include "engine/ui/InputField.h"
#include "services/widgets/InputFieldMultiline.h"
#include "tests/services/widgets/WidgetFixture.h"

#include <string>

namespace {

class InputFieldMultilineTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        GameObject* canvas = MakeCanvas("Canvas", 0);
        GameObject* go = Box("Description", canvas->transform(), 0, 0, 600, 200);
        field = go->AddComponent<InputField>();
        field->SetLineType(InputLineType::MULTI_LINE_NEWLINE);
        multiline = go->AddComponent<InputFieldMultiline>();
        // The event passes the field's text, which CheckValueOnDeselect does not take, so the
        // lambda drops it.
        field->onDeselect.AddPersistentListener(multiline, [](InputFieldMultiline& m, const std::string&) {
            m.CheckValueOnDeselect();
        });
        Frame(); // start
    }
    void Type(const std::string& text)
    {
        Input::feed().text = text;
        Frame();
    }

    InputField* field = nullptr;
    InputFieldMultiline* multiline = nullptr;
};

TEST_F(InputFieldMultilineTest, TypedTabIsDroppedOtherCharactersPass)
{
    // The set-up never assigns mainInputField; the component has to find the field on its own
    // object.
    EXPECT_EQ(multiline->mainInputField.get(), field);
    field->Select();
    Frame();
    Type("a\tb c");
    EXPECT_EQ(field->text(), "ab c");
}

TEST_F(InputFieldMultilineTest, LeavingTheFieldTrimsLeadingBlanksOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\n  hello  ", "hello  "},
        {"\t\v\f x\ny ", "x\ny "},
        {"   ", ""},
        {"x \n", "x \n"},
        {"\xC2\xA0x", "\xC2\xA0x"}, // a no-break space is not trimmed
        {"", ""},
    };
    for (auto [before, after] : cases) {
        SCOPED_TRACE(before);
        field->SetText(before);
        field->Select();
        Frame();
        // Clearing the selection raises the deselect event at once: the text is compared with no
        // frame in between.
        eventSystem->SetSelectedGameObject(nullptr);
        EXPECT_EQ(field->text(), after);
    }
}

} // namespace
