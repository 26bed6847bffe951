/*
 * Drives text labels, input fields and dropdowns through whole frames, the way a player would: a
 * test feeds pointer, key or text state into the shared input feed, runs a frame, then reads back
 * what the widgets show and report. A common base supplies the typing and key helpers, and two
 * derived fixtures build one field and one dropdown and record their events in vectors. Those
 * vectors keep growing within a test, so each expected list is the full history up to that check.
 * Widgets stand at fixed canvas coordinates, and the literal click points depend on those
 * rectangles.
 */
#include "engine/input/KeyCode.h"
#include "engine/scene/Find.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TextInputTest : public UiTest {
protected:
    Text* Label(const std::string& name, Transform* parent, float x, float y, float w, float h)
    {
        return Box(name, parent, x, y, w, h)->AddComponent<Text>();
    }
    // The text stays in the feed for exactly one frame. Without the clear, the next Frame(), even
    // one run by a click or a key, would deliver the same characters again.
    void Type(const std::string& text)
    {
        Input::feed().text = text;
        Frame();
        Input::feed().text.clear();
    }
    // Press and release get a frame each, so calling this repeatedly with the same key gives
    // separate presses rather than one long hold. The loops that send 40 or 70 keys rely on that.
    void Key(KeyCode key)
    {
        Input::feed().SetKey(key, true);
        Frame();
        Input::feed().SetKey(key, false);
        Frame();
    }
};

TEST_F(TextInputTest, LinksAreFoundUnderThePointer)
{
    Text* label = Label("crumbs", canvasObject->transform(), 100, 500, 800, 40);
    label->fontSize = 24;
    label->SetText("<link=\"zone\">North</link> > <link=\"client\">Acme</link>");
    Frame();
    const TextLayout& layout = label->layout();
    ASSERT_EQ(layout.links().size(), 2u);
    // Turns a glyph into a pointer position: the label's corner (100, 500), plus the glyph's
    // origin within the label, plus half its advance and 4 units up, which lands inside the
    // character. The first glyph with the code point wins, so it suits only characters that occur
    // once in the visible text.
    auto screenOf = [&](char32_t c) {
        for (const TextGlyph& g : layout.glyphs())
            if (g.codePoint == c)
                return Vector2(100, 500) + g.origin + Vector2(g.advance / 2, 4);
        // ADD_FAILURE does not stop the test, so a point still has to be returned.
        ADD_FAILURE() << "no glyph";
        return Vector2(0);
    };
    EXPECT_EQ(label->FindLinkIdAt(screenOf('N')), "zone");
    EXPECT_EQ(label->FindLinkIdAt(screenOf('A')), "client");
    // The arrow is drawn between the two links and belongs to neither, so a hit on the label's own
    // text can still give -1. The next check misses the label altogether.
    EXPECT_EQ(label->FindIntersectingLink(screenOf('>')), -1);
    EXPECT_EQ(label->FindIntersectingLink(Vector2(50, 50)), -1);
}

TEST_F(TextInputTest, TextPreferredSizeDrivesAContentSizeFitter)
{
    Text* label = Label("label", canvasObject->transform(), 0, 0, 10, 10);
    label->fontSize = 20;
    // With overflow the text stays on one line, so its preferred width does not depend on the 10
    // units the label starts with.
    label->horizontalOverflow = HorizontalWrapMode::OVERFLOW;
    auto* fitter = label->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PREFERRED_SIZE;
    label->SetText("Configuration");
    // The fitter writes the width during the frame, so sizeDelta is read only after it has run.
    Frame();
    float shortWidth = label->rectTransform()->sizeDelta.x;
    EXPECT_GT(shortWidth, 20.0f);
    EXPECT_FLOAT_EQ(shortWidth, label->preferredWidth());
    label->SetText("Configuration list");
    Frame();
    EXPECT_GT(label->rectTransform()->sizeDelta.x, shortWidth);
}

class InputFieldTest : public TextInputTest {
protected:
    // The field covers x 100 to 400 and y 100 to 140, so a click at (150, 120) lands on it. The
    // image at x 600 to 700 gives (650, 120) something else to hit when a test needs to leave the
    // field. Listeners are attached before any text is set, so the vectors start empty and miss
    // nothing.
    void SetUp() override
    {
        TextInputTest::SetUp();
        GameObject* go = Box("field", canvasObject->transform(), 100, 100, 300, 40);
        go->AddComponent<Image>();
        field = go->AddComponent<InputField>();
        field->textComponent = Label("text", go->transform(), 0, 0, 300, 40);
        field->placeholder = Label("placeholder", go->transform(), 0, 0, 300, 40);
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        field->onDeselect.AddListener([this](const std::string& t) { deselects.push_back(t); });
        ImageBox("elsewhere", canvasObject->transform(), 600, 100, 100, 40);
        Frame();
    }
    InputField* field = nullptr;
    std::vector<std::string> changes, ends, deselects;
};

TEST_F(InputFieldTest, TypingIntoAFocusedFieldGoesThroughItsRules)
{
    field->SetContentType(InputContentType::INTEGER_NUMBER);
    field->SetCharacterLimit(4);
    // Input sent before the click is dropped, not queued: the 12 seen later comes from the text
    // typed after focus.
    Type("12");
    EXPECT_TRUE(changes.empty()); // not focused yet
    ClickAt({150, 120});
    ASSERT_TRUE(field->isFocused());
    // The letter is refused and the digits around it stay, giving 12 with a single notification
    // for the whole frame. The next text has room for two more characters under the limit of 4, so
    // 345 adds 34 and the 5 is lost.
    Type("1a2");
    Type("345");
    EXPECT_EQ(field->text(), "1234");
    EXPECT_EQ(changes, (std::vector<std::string>{"12", "1234"}));
    EXPECT_EQ(field->textComponent->text(), "1234");
    EXPECT_FALSE(field->placeholder->enabled());
    Key(KeyCode::BACKSPACE);
    EXPECT_EQ(field->text(), "123");
    // Return ends the edit of a single-line field. It reports the text as it stands after the
    // backspace, and focus goes with it.
    Key(KeyCode::RETURN);
    EXPECT_EQ(ends, (std::vector<std::string>{"123"}));
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, ValidatorsReplaceOrRefuseCharacters)
{
    // A validator answers with the character to insert, which may differ from the one typed, or
    // with REFUSE to drop it. Here 3,5 followed by a tab and ! becomes 3.5!.
    field->AddValidator([](const std::string&, std::size_t, char32_t c) -> char32_t {
        if (c == '\t')
            return InputFieldModel::REFUSE;
        return c == ',' ? U'.' : c;
    });
    // A single-line field drops tabs by itself; in a multi-line one it is the validator that has
    // to refuse them.
    field->SetLineType(InputLineType::MULTI_LINE_NEWLINE);
    // Selecting from code gives the field focus just as a click does, so the typed text reaches
    // it.
    field->Select();
    Type("3,5\t!");
    EXPECT_EQ(field->text(), "3.5!");
}

TEST_F(InputFieldTest, LeavingTheFieldEndsTheEditAndFiresDeselect)
{
    ClickAt({150, 120});
    Type("abc");
    // The click on the other image takes the focus away. Both events fire once and carry the final
    // text.
    ClickAt({650, 120});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"abc"}));
    EXPECT_EQ(deselects, (std::vector<std::string>{"abc"}));
}

TEST_F(InputFieldTest, TextFromCodeNotifiesOnlyWhenItChanges)
{
    // The second identical call is silent, and the quiet setter changes the text without a
    // notification, so one entry is expected after three calls. No frame runs before the shown
    // text and the placeholder are read, so the setters must update both at once.
    field->SetText("Hall 1");
    field->SetText("Hall 1");
    field->SetTextWithoutNotify("Hall 2");
    EXPECT_EQ(changes, (std::vector<std::string>{"Hall 1"}));
    EXPECT_EQ(field->textComponent->text(), "Hall 2");
    field->SetText("");
    EXPECT_TRUE(field->placeholder->enabled());
}

TEST_F(InputFieldTest, PasswordFieldsShowMaskedText)
{
    field->SetContentType(InputContentType::PASSWORD);
    field->SetText("s3cret");
    EXPECT_EQ(field->text(), "s3cret");
    // The mask exists only in the text component; text() keeps returning the real characters. Six
    // characters give six marks.
    EXPECT_EQ(field->textComponent->text(), "******");
}

TEST_F(InputFieldTest, ASingleLineFieldScrollsSidewaysToKeepTheCaretInView)
{
    Text* shown = field->textComponent.get();
    shown->horizontalOverflow = HorizontalWrapMode::WRAP; // the field keeps a single line whatever it was given
    ClickAt({150, 120});
    const std::string text = "a rather long text that is much wider than the three hundred units of the field";
    Type(text);
    // The caret's x is measured in the text's own 300 unit wide rectangle with scrolling included,
    // so 0 is the left edge, 300 the right edge, and a negative value means scrolled out to the
    // left.
    auto caretX = [&] { return shown->layout().CaretPosition(field->model().caretPosition()).x; };
    ASSERT_EQ(shown->layout().lines().size(), 1u);
    // The line has to be wider than the field, otherwise the caret checks below would pass without
    // any scrolling.
    EXPECT_GT(shown->layout().lines()[0].width, 300.0f);
    EXPECT_GE(caretX(), 0.0f);
    EXPECT_LE(caretX(), 300.0f);
    EXPECT_LT(shown->layout().CaretPosition(0).x, 0.0f); // the start is scrolled out

    Key(KeyCode::HOME);
    EXPECT_EQ(field->model().caretPosition(), 0u);
    EXPECT_NEAR(caretX(), 0.0f, 0.01f);
    // Walking right past the edge scrolls just enough.
    for (int i = 0; i < 40; ++i)
        Key(KeyCode::RIGHT_ARROW);
    EXPECT_GE(caretX(), 0.0f);
    EXPECT_LE(caretX(), 300.0f);
    Key(KeyCode::END);
    EXPECT_LE(caretX(), 300.0f);
    EXPECT_GT(caretX(), 290.0f); // the end at the right edge, no blank beyond it

    // Erasing back to a short text shows it whole from the left edge.
    for (int i = 0; i < 70; ++i)
        Key(KeyCode::BACKSPACE);
    EXPECT_NEAR(shown->layout().CaretPosition(0).x, 0.0f, 0.01f);

    // Leaving shows the start again.
    Type(" grows long again, wider than the field, much wider than it");
    // Losing focus resets the scroll to 0 while the text itself stays: the nine remaining
    // characters still begin it.
    ClickAt({650, 120});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(shown->horizontalScroll, 0.0f);
    EXPECT_EQ(field->text().substr(0, 8), "a rather");
}

TEST_F(InputFieldTest, AMultiLineFieldWrapsInsteadOfScrolling)
{
    field->SetLineType(InputLineType::MULTI_LINE_NEWLINE);
    // Wrapping is set on the text component here, and unlike the single-line field this one
    // honours it: the text breaks into several lines and the sideways scroll stays at 0.
    field->textComponent->horizontalOverflow = HorizontalWrapMode::WRAP;
    ClickAt({150, 120});
    Type("a description of several words that needs more than one line");
    EXPECT_GT(field->textComponent->layout().lines().size(), 1u);
    EXPECT_EQ(field->textComponent->horizontalScroll, 0.0f);
}

TEST_F(InputFieldTest, CtrlASelectsEverythingAndTypingReplacesIt)
{
    ClickAt({150, 120});
    Type("Hall one");
    // Control is pressed without a frame of its own and stays down through both frames of the A
    // key, so the field sees the two together.
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, true);
    Key(KeyCode::A);
    // It must be released before the plain A at the end, which would otherwise select everything
    // again.
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
    EXPECT_EQ(field->text(), "Hall one"); // the key is a command, not typing
    EXPECT_EQ(field->model().selectionStart(), 0u);
    EXPECT_EQ(field->model().selectionEnd(), 8u);
    // The selection covers positions 0 to 8, the whole of "Hall one", so the first typed character
    // replaces it and the rest follow.
    Type("Store");
    EXPECT_EQ(field->text(), "Store");
    // A without Ctrl is only a key; the letter comes as typed text.
    Key(KeyCode::A);
    EXPECT_FALSE(field->model().hasSelection());
}

class DropdownTest : public TextInputTest {
protected:
    // Builds a control at y 800 to 840 whose inactive template is the pattern for the opened list.
    // The item toggle and label must sit inside the template, and the three options give valid
    // values 0 to 2. The listener comes after the options, so filling them is not recorded.
    void SetUp() override
    {
        TextInputTest::SetUp();
        GameObject* go = Box("dropdown", canvasObject->transform(), 100, 800, 300, 40);
        go->AddComponent<Image>();
        dropdown = go->AddComponent<Dropdown>();
        dropdown->captionText = Label("caption", go->transform(), 0, 0, 300, 40);
        // The template: a 300 x 120 panel under the control with a column of 40-high items.
        GameObject* list = Box("Template", go->transform(), 0, -120, 300, 120);
        list->AddComponent<Image>();
        auto* column = list->AddComponent<VerticalLayoutGroup>();
        // The column leaves item heights alone; tests that click an item count on each one being
        // 40 high.
        column->childControlHeight = false;
        column->childForceExpandHeight = false;
        GameObject* item = Box("Item", list->transform(), 0, 0, 300, 40);
        item->AddComponent<Image>();
        dropdown->itemToggle = item->AddComponent<Toggle>();
        dropdown->itemText = Label("Item Label", item->transform(), 0, 0, 300, 40);
        dropdown->listTemplate = RectTransform::Get(list);
        list->SetActive(false);
        dropdown->AddOptions({"Direct", "From picture", "Other"});
        dropdown->onValueChanged.AddListener([this](int v) { values.push_back(v); });
        Frame();
    }
    Dropdown* dropdown = nullptr;
    std::vector<int> values;
};

TEST_F(DropdownTest, ValueIsKeptWithinTheOptionsAndNotifiesOnChange)
{
    EXPECT_EQ(dropdown->captionText->text(), "Direct");
    // The first call goes from 0 to 1 and notifies, the repeat is silent, and 7 is clamped to 2,
    // the last option, and notifies. The quiet return to 0 still updates the caption.
    dropdown->SetValue(1);
    dropdown->SetValue(1);
    dropdown->SetValue(7);
    dropdown->SetValueWithoutNotify(0);
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    EXPECT_EQ(dropdown->captionText->text(), "Direct");
    dropdown->SetOptions({{"Only", nullptr}});
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(dropdown->captionText->text(), "Only");
}

TEST_F(DropdownTest, AListRefilledFromScratchAnnouncesItsFirstChoiceOnce)
{
    dropdown->ClearOptions();
    dropdown->AddOptions({"Placeholder"});
    dropdown->SetValue(-1); // kept within the options: still 0, no change
    dropdown->AddOptions({"North", "South"});
    // Reselect notifies even when the value stays the same, where SetValue(0) would be silent. The
    // single entry also shows that clearing and adding options announce nothing.
    dropdown->Reselect(0);
    EXPECT_EQ(values, (std::vector<int>{0}));
    // Reselect clamps too: the list now holds Placeholder, North and South, so 9 becomes 2.
    dropdown->Reselect(9);
    EXPECT_EQ(values, (std::vector<int>{0, 2}));
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText->text(), "South");
}

TEST_F(DropdownTest, TheOpenedListIsWideEnoughForItsLongestOption)
{
    dropdown->AddOptions({"An option far longer than the three hundred units of the control"});
    ClickAt({200, 820});
    ASSERT_TRUE(dropdown->IsExpanded());
    // The opened list needs a frame of layout before its rectangles and labels can be measured.
    Frame();
    GameObject* list = FindGameObject("Dropdown List");
    ASSERT_NE(list, nullptr);
    float widest = 0.0f;
    for (Text* label : list->GetComponentsInChildren<Text>(false)) {
        widest = std::max(widest, label->preferredWidth());
        EXPECT_FALSE(label->layout().truncated()) << label->text();
        // The half unit of slack absorbs rounding in the layout.
        EXPECT_LE(label->layout().textWidth(), RectTransform::Of(label->gameObject())->laidOutRect().width + 0.5f)
            << label->text();
    }
    // Confirms that the long option really exceeds the control's 300 units; otherwise the list
    // would not have had to widen.
    EXPECT_GT(widest, 300.0f);
    // Growing must not push the list's right edge beyond the canvas.
    EXPECT_LE(RectTransform::Of(list)->laidOutRect().x + RectTransform::Of(list)->laidOutRect().width,
              canvasObject->GetComponent<Canvas>()->rootRect().width + 0.5f);
}

TEST_F(DropdownTest, PickingFromTheOpenedListSetsTheValue)
{
    ClickAt({200, 820});
    ASSERT_TRUE(dropdown->IsExpanded());
    Frame();
    // Items stand 40 high from the template's top (y 800 down to 680): the second at 720..760.
    {
        // The pointer hits the label, the topmost graphic, and the item is its parent. The number
        // in the item's name is the option's index counted from 0.
        GameObject* hit = EventSystem::RaycastUI({200, 740});
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->transform()->parent()->gameObject()->name, "Item 1: From picture"); // its label
    }
    ClickAt({200, 740});
    EXPECT_EQ(values, (std::vector<int>{1}));
    EXPECT_EQ(dropdown->captionText->text(), "From picture");
    EXPECT_FALSE(dropdown->IsExpanded());

    // A click beside the open list closes it without a change.
    ClickAt({200, 820});
    ASSERT_TRUE(dropdown->IsExpanded());
    Frame();
    ClickAt({1500, 300});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(values, (std::vector<int>{1}));
}

} // namespace
