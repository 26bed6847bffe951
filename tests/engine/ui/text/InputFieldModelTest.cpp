/*
 * Exercises the text editing model behind input fields directly, without a scene, frames or input
 * devices. Inserted text passes through the content type's rules, the validators, the line type
 * and the character limit, and whatever survives replaces the selection at the caret. Positions,
 * lengths and limits count characters, while the strings are UTF-8 bytes. Editing calls return
 * whether the text changed, but PressReturn returns whether the field submits.
 */
#include "engine/ui/text/InputFieldModel.h"

#include "engine/core/Culture.h"
#include "engine/ui/text/Utf8.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ContentCase {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    InputContentType type;
    const char* typed;
    const char* expected;
};

class InputContentTypeTest : public testing::TestWithParam<ContentCase> {};

TEST_P(InputContentTypeTest, TypedCharactersFollowTheContentType)
{
    InputFieldModel field;
    field.SetContentType(GetParam().type);
    // Results of the single inserts are ignored because refused characters are expected. Pasting
    // the whole string into a second model must give the same text, so the rules have to look at
    // the text built up so far and not just at the input.
    for (char32_t c : Utf8::Decode(GetParam().typed)) // one key at a time
        field.Insert(Utf8::Encode(c));
    EXPECT_EQ(field.text(), GetParam().expected);

    InputFieldModel pasted;
    pasted.SetContentType(GetParam().type);
    pasted.Insert(GetParam().typed);
    EXPECT_EQ(pasted.text(), GetParam().expected);
}

// Some rules depend on what is already there. For the integer, the first minus stays and the later
// minus, letter and point are dropped. For the name, leading and doubled spaces go, words are
// capitalised, and the second apostrophe of a word is dropped. For the email, the space, the
// repeated dot and the second @ go. String literals are split after some hex escapes because a
// following letter such as e would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Types, InputContentTypeTest,
    testing::Values(
        ContentCase{"standard_single_line_drops_tab_and_newline", InputContentType::STANDARD, "a\tb\nc\r", "abc"},
        ContentCase{"integer", InputContentType::INTEGER_NUMBER, "-12-3a.4", "-1234"},
        ContentCase{"integer_minus_only_first", InputContentType::INTEGER_NUMBER, "5-", "5"},
        ContentCase{"decimal_one_point", InputContentType::DECIMAL_NUMBER, "-1.2.3", "-1.23"},
        ContentCase{"alphanumeric", InputContentType::ALPHANUMERIC, "ab_12!\xC3\xB1", "ab12"},
        ContentCase{"name_capitalises_words", InputContentType::NAME, "  jOHN  o'ne'il", "John O'neil"},
        ContentCase{"name_latin1", InputContentType::NAME, "\xC3\xA1ngel \xC3\xB1" "U\xC3\x91" "ez",
                    "\xC3\x81ngel \xC3\x91u\xC3\xB1" "ez"},
        ContentCase{"email", InputContentType::EMAIL_ADDRESS, "jo se..x@@a.es", "jose.x@a.es"},
        ContentCase{"password_any", InputContentType::PASSWORD, "p4 ss!", "p4 ss!"},
        ContentCase{"pin_digits", InputContentType::PIN, "12-a3", "123"}),
    [](const testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

TEST(InputFieldModelTest, DecimalAcceptsTheCultureSeparator)
{
    // The culture is global state, so it is reset as soon as the insert is done to keep it out of
    // other tests. The comma is taken as the separator, and the later point is then dropped as a
    // second one, leaving 1,52.
    Culture::SetCurrent(std::make_shared<Culture>("dd/MM/yyyy", ','));
    InputFieldModel field;
    field.SetContentType(InputContentType::DECIMAL_NUMBER);
    field.Insert("1,5.2");
    Culture::Reset();
    EXPECT_EQ(field.text(), "1,52");
}

TEST(InputFieldModelTest, NothingGoesBeforeALeadingMinus)
{
    InputFieldModel field;
    field.SetContentType(InputContentType::INTEGER_NUMBER);
    field.Insert("-5");
    // With the caret in front of the minus, a digit would give 7-5 and another minus --5, so both
    // are refused.
    field.SetCaret(0);
    EXPECT_FALSE(field.Insert("7"));
    EXPECT_FALSE(field.Insert("-"));
    EXPECT_EQ(field.text(), "-5");
}

// The multi-line field of the descriptions refuses tabs but keeps line feeds.
TEST(InputFieldModelTest, ValidatorRefusesTabsInAMultiLineField)
{
    InputFieldModel field;
    field.SetLineType(InputLineType::MULTI_LINE_NEWLINE);
    field.AddValidator([](const std::string&, std::size_t, char32_t c) { return c == '\t' ? InputFieldModel::REFUSE : c; });
    // The carriage return and line feed pair ends up as one line feed. The insert counts as a
    // success because some characters got in, while a lone tab below changes nothing and returns
    // false.
    EXPECT_TRUE(field.Insert("a\tb\r\nc"));
    EXPECT_EQ(field.text(), "ab\nc");
    EXPECT_FALSE(field.Insert("\t"));
    // False means that Return was not a submit; here it added a line feed at the caret instead.
    EXPECT_FALSE(field.PressReturn());
    EXPECT_EQ(field.text(), "ab\nc\n");
}

TEST(InputFieldModelTest, ValidatorsChainAndSeeTheTextBeforeTheCharacter)
{
    InputFieldModel field;
    std::vector<std::pair<std::string, std::size_t>> seen;
    // Validators run in the order they were added, each receiving the previous one's result: a
    // becomes b, then B. The first is called with an empty text and index 0 for x, then with "x"
    // and index 1 for a, so it sees characters accepted earlier in the same insert.
    field.AddValidator([&](const std::string& text, std::size_t index, char32_t c) {
        seen.emplace_back(text, index);
        return c == 'a' ? U'b' : c;
    });
    field.AddValidator([](const std::string&, std::size_t, char32_t c) { return c == 'b' ? U'B' : c; });
    field.Insert("xa");
    EXPECT_EQ(field.text(), "xB");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (std::pair<std::string, std::size_t>{"x", 1}));
    // A validator cannot smuggle a line feed into a single-line field.
    field.AddValidator([](const std::string&, std::size_t, char32_t) { return U'\n'; });
    // The line rule is applied to what the validators return, so the z that was turned into a line
    // feed is refused.
    EXPECT_FALSE(field.Insert("z"));
}

TEST(InputFieldModelTest, CharacterLimitHoldsForTypingPastingAndCode)
{
    InputFieldModel field;
    field.SetCharacterLimit(3);
    // Three characters fit, taking four bytes because the ñ needs two; the rest is cut and the
    // insert still succeeds.
    EXPECT_TRUE(field.Insert("ab\xC3\xB1" "cd"));
    EXPECT_EQ(field.text(), "ab\xC3\xB1"); // characters, not bytes
    EXPECT_FALSE(field.Insert("x"));
    field.SetText("123456");
    EXPECT_EQ(field.text(), "123");
    int changes = 0;
    field.onValueChanged.AddListener([&](const std::string&) { ++changes; });
    // Lowering the limit trims text that is already there and notifies once, as that is a real
    // change.
    field.SetCharacterLimit(2);
    EXPECT_EQ(field.text(), "12");
    EXPECT_EQ(changes, 1);
    // A limit of 0 means no limit.
    field.SetCharacterLimit(0);
    field.Insert("3456");
    EXPECT_EQ(field.text(), "123456");
}

TEST(InputFieldModelTest, NotifiesOnlyRealChanges)
{
    InputFieldModel field;
    std::vector<std::string> values;
    field.onValueChanged.AddListener([&](const std::string& v) { values.push_back(v); });
    EXPECT_TRUE(field.SetText("ab"));
    EXPECT_FALSE(field.SetText("ab"));
    // The result says that the text changed, even though no listener is told.
    EXPECT_TRUE(field.SetTextWithoutNotify("quiet"));
    field.SetCaret(0);
    EXPECT_FALSE(field.Backspace());
    field.SetContentType(InputContentType::INTEGER_NUMBER);
    EXPECT_FALSE(field.Insert("x"));
    field.SetContentType(InputContentType::STANDARD);
    // Replacing the selection is one change with one notification, not a deletion followed by an
    // insertion.
    field.SelectAll();
    EXPECT_TRUE(field.Insert("z"));
    EXPECT_EQ(values, (std::vector<std::string>{"ab", "z"}));

    // A copy keeps the text but not the listeners.
    InputFieldModel copy = field;
    copy.SetText("other");
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(copy.onValueChanged.listenerCount(), 0u);
}

TEST(InputFieldModelTest, CodeSetTextFollowsTheRules)
{
    InputFieldModel field;
    // The line feed and tab are dropped without a space in their place, leaving 3 + 3 + 5 = 11
    // characters with the caret after the last.
    field.SetText("one\ntwo\tthree");
    EXPECT_EQ(field.text(), "onetwothree");
    EXPECT_EQ(field.caretPosition(), 11u);
    field.SetContentType(InputContentType::INTEGER_NUMBER);
    field.SetText("12a3");
    EXPECT_EQ(field.text(), "123");
}

TEST(InputFieldModelTest, RefusedKeyKeepsTheSelection)
{
    InputFieldModel field;
    field.SetContentType(InputContentType::INTEGER_NUMBER);
    field.SetText("1234");
    field.SetCaret(1);
    // Passing true moves the caret but keeps the other end at 1, which selects the characters 23.
    field.SetCaret(3, true);
    EXPECT_FALSE(field.Insert("x"));
    EXPECT_EQ(field.text(), "1234");
    EXPECT_EQ(field.selectionStart(), 1u);
    EXPECT_EQ(field.selectionEnd(), 3u);
    // An accepted character replaces the selection: 1, then 9, then 4, with the caret just after
    // the 9 at position 2. The refused x before it must not have deleted anything.
    EXPECT_TRUE(field.Insert("9"));
    EXPECT_EQ(field.text(), "194");
    EXPECT_EQ(field.caretPosition(), 2u);
    EXPECT_FALSE(field.hasSelection());
}

TEST(InputFieldModelTest, CaretMovesAndEditingKeys)
{
    InputFieldModel field;
    field.SetText("hello big world");
    field.MoveHome(false);
    EXPECT_EQ(field.caretPosition(), 0u);
    // For the arrow moves the first flag extends the selection and the second goes by word. A jump
    // to the right stops at the start of the next word: from 0 to 6, then to 10, which selects the
    // word with its trailing space.
    field.MoveRight(false, true);
    EXPECT_EQ(field.caretPosition(), 6u);
    field.MoveRight(true, true);
    EXPECT_EQ(field.SelectedText(), "big ");
    field.MoveLeft(false);
    EXPECT_EQ(field.caretPosition(), 6u); // collapses to the selection's start
    field.MoveEnd(true);
    EXPECT_EQ(field.SelectedText(), "big world");
    // With a selection, a plain move only collapses it to the end on that side, here 15. The next
    // one has nowhere to go and stays.
    field.MoveRight(false);
    EXPECT_EQ(field.caretPosition(), 15u);
    field.MoveRight(false);
    EXPECT_EQ(field.caretPosition(), 15u);
    // With true, a whole word is erased: backspace removes world before the caret, and delete
    // later removes hello together with its space.
    EXPECT_TRUE(field.Backspace(true));
    EXPECT_EQ(field.text(), "hello big ");
    field.MoveHome(false);
    EXPECT_TRUE(field.Delete(true));
    EXPECT_EQ(field.text(), "big ");
    EXPECT_TRUE(field.Delete());
    EXPECT_EQ(field.text(), "ig ");
    field.MoveEnd(false);
    EXPECT_TRUE(field.Backspace());
    EXPECT_EQ(field.text(), "ig");
    field.SelectAll();
    EXPECT_TRUE(field.Delete());
    EXPECT_EQ(field.text(), "");
    EXPECT_FALSE(field.Delete());
    EXPECT_TRUE(field.PressReturn()); // single line: submits
    EXPECT_EQ(field.text(), "");
}

TEST(InputFieldModelTest, MultiLineHomeAndEndStayOnTheLine)
{
    InputFieldModel field;
    field.SetLineType(InputLineType::MULTI_LINE_NEWLINE);
    field.SetText("ab\ncde\nf");
    // The second line covers positions 3 to 6, so from 4 Home goes to 3 and End stops at 6, before
    // the line feed.
    field.SetCaret(4);
    field.MoveHome(false);
    EXPECT_EQ(field.caretPosition(), 3u);
    field.MoveEnd(true);
    EXPECT_EQ(field.SelectedText(), "cde");

    InputFieldModel submit;
    submit.SetLineType(InputLineType::MULTI_LINE_SUBMIT);
    // This type submits on Return, and as it never takes line feeds, text set from code loses them
    // too.
    EXPECT_TRUE(submit.PressReturn());
    submit.SetText("a\nb");
    EXPECT_EQ(submit.text(), "ab");
}

TEST(InputFieldModelTest, PasswordsAreMaskedAndNotCopied)
{
    InputFieldModel field;
    field.SetContentType(InputContentType::PASSWORD);
    field.SetText("s\xC3\xA9" "cret");
    EXPECT_EQ(field.DisplayText(), "******"); // one mark per character
    field.SelectAll();
    // The selection exists but its text reads as empty, so a copy made from it would reveal
    // nothing.
    EXPECT_EQ(field.SelectedText(), "");
    field.SetCaret(3);
    field.MoveLeft(false, true);
    EXPECT_EQ(field.caretPosition(), 0u); // word jumps reveal nothing
    field.asteriskChar = U'\u2022';
    // The bullet takes three bytes in UTF-8, so six marks make 18.
    EXPECT_EQ(field.DisplayText().size(), 18u);
    // Masking applies only to the display; the real text was kept and shows again under another
    // type.
    field.SetContentType(InputContentType::STANDARD);
    EXPECT_EQ(field.DisplayText(), "s\xC3\xA9" "cret");
}

TEST(InputFieldModelTest, ReadOnlyRefusesEditsButNotCode)
{
    InputFieldModel field;
    field.SetText("name");
    // Read-only blocks the editing calls even with everything selected, while SetText from code
    // still goes through.
    field.readOnly = true;
    field.SelectAll();
    EXPECT_FALSE(field.Insert("x"));
    EXPECT_FALSE(field.Backspace());
    EXPECT_FALSE(field.Delete());
    EXPECT_EQ(field.text(), "name");
    EXPECT_TRUE(field.SetText("other"));
}

TEST(InputFieldModelTest, MultiLineTypeMakesTheContentStandard)
{
    InputFieldModel field;
    field.SetContentType(InputContentType::INTEGER_NUMBER);
    EXPECT_FALSE(field.multiLine());
    // The two settings adjust each other, and the later call wins: going multi-line resets the
    // content type to standard, and choosing a restricted content type brings the field back to a
    // single line.
    field.SetLineType(InputLineType::MULTI_LINE_NEWLINE);
    EXPECT_EQ(field.contentType(), InputContentType::STANDARD);
    field.SetContentType(InputContentType::EMAIL_ADDRESS);
    EXPECT_EQ(field.lineType(), InputLineType::SINGLE_LINE);
}

} // namespace
