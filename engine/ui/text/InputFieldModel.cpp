/*
 * Holds the text, caret and selection of an input field and applies editing commands to them,
 * without drawing anything. Text coming in is decoded to code points and passes through
 * InsertValidated, which asks Validate about one character at a time; edits are prepared on a
 * copy. Assign then stores the result, places the caret, refreshes the UTF-8 copy and notifies.
 * Positions count code points in _chars, and the selection lies between _anchor and _caret, which
 * are equal when nothing is selected.
 */
#include "engine/ui/text/InputFieldModel.h"

#include "engine/core/Culture.h"
#include "engine/ui/text/Utf8.h"

namespace {

bool IsDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters of ASCII and Latin-1 (the languages the product ships in); the case
// mapping covers the same range.
bool IsLower(char32_t c)
{
    // 0xF7 is the division sign, which sits among the small letters; 0xD7, the multiplication
    // sign, is left out of the capitals for the same reason.
    return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7);
}

bool IsUpper(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

bool IsLetter(char32_t c)
{
    return IsLower(c) || IsUpper(c);
}

char32_t ToUpper(char32_t c)
{
    // Capitals lie 0x20 below their small letters: 0xE9 becomes 0xC9. 0xDF and 0xFF have no
    // capital in Latin-1 and stay as they are.
    return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 0x20 : c;
}

char32_t ToLower(char32_t c)
{
    return IsUpper(c) ? c + 0x20 : c;
}

bool IsWordCharacter(char32_t c)
{
    // Everything above Latin-1 counts as part of a word, so word moves do not stop inside text in
    // other scripts.
    return IsDigit(c) || IsLetter(c) || c == '_' || c > 0xFF;
}

constexpr std::u32string_view EMAIL_SPECIALS = U"!#$%&'*+-/=?^_`{|}~";

} // namespace

// onValueChanged is not copied, so the copy does not notify the original's listeners; assignment
// likewise leaves the target's own event alone.
InputFieldModel::InputFieldModel(const InputFieldModel& other)
    : readOnly(other.readOnly), asteriskChar(other.asteriskChar), _chars(other._chars), _text(other._text),
      _contentType(other._contentType), _lineType(other._lineType), _characterLimit(other._characterLimit),
      _validators(other._validators), _caret(other._caret), _anchor(other._anchor)
{
}

InputFieldModel& InputFieldModel::operator=(const InputFieldModel& other)
{
    if (this != &other) {
        readOnly = other.readOnly;
        asteriskChar = other.asteriskChar;
        _chars = other._chars;
        _text = other._text;
        _contentType = other._contentType;
        _lineType = other._lineType;
        _characterLimit = other._characterLimit;
        _validators = other._validators;
        _caret = other._caret;
        _anchor = other._anchor;
    }
    return *this;
}

// Judges c as if it were about to go in at index; text does not contain it yet. Returns the
// character to insert, possibly altered, or REFUSE.
char32_t InputFieldModel::Validate(const std::u32string& text, std::size_t index, char32_t c) const
{
    if (c == '\r')
        c = '\n';
    if (!multiLine() && (c == '\n' || c == '\t'))
        return REFUSE;
    if (_lineType == InputLineType::MULTI_LINE_SUBMIT && c == '\n')
        return REFUSE;
    if (c == 0)
        return REFUSE;

    // At the edges, a space before and a line break after stand in for the missing neighbours. The
    // space makes the first letter of a name a capital.
    char32_t previous = index > 0 ? text[index - 1] : U' ';
    char32_t next = index < text.size() ? text[index] : U'\n';
    bool leadingMinus = !text.empty() && text[0] == '-';
    switch (_contentType) {
    case InputContentType::STANDARD:
    case InputContentType::PASSWORD:
        break;
    case InputContentType::PIN:
        if (!IsDigit(c))
            return REFUSE;
        break;
    case InputContentType::INTEGER_NUMBER:
    case InputContentType::DECIMAL_NUMBER: {
        // Nothing goes in front of a leading minus.
        if (index == 0 && leadingMinus)
            return REFUSE;
        if (IsDigit(c))
            break;
        if (c == '-' && index == 0)
            break;
        if (_contentType == InputContentType::DECIMAL_NUMBER) {
            // Through unsigned char, so a separator above 0x7F does not turn into a huge code
            // point by sign extension.
            char32_t separator = static_cast<unsigned char>(Culture::Current().DecimalSeparator());
            // One separator in all, whichever form it has: where the culture uses a comma, "1,5"
            // accepts neither another comma nor a point.
            if ((c == '.' || c == separator) && text.find(U'.') == std::u32string::npos
                && text.find(separator) == std::u32string::npos)
                break;
        }
        return REFUSE;
    }
    case InputContentType::ALPHANUMERIC:
        if (!IsDigit(c) && !IsAsciiLetter(c))
            return REFUSE;
        break;
    case InputContentType::NAME:
        if (IsLetter(c)) {
            // A letter after a space becomes a capital, one after an apostrophe keeps its case and
            // others become small: "mary o'Brien" turns into "Mary O'Brien".
            if (previous == ' ')
                c = ToUpper(c);
            else if (previous != '\'')
                c = ToLower(c);
        } else if (c == '\'') {
            // At most one apostrophe in the whole text, and not beside a space.
            if (previous == ' ' || previous == '\'' || next == '\'' || text.find(U'\'') != std::u32string::npos)
                return REFUSE;
        } else if (c == ' ') {
            if (previous == ' ' || previous == '\'' || next == ' ' || next == '\'')
                return REFUSE;
        } else {
            return REFUSE;
        }
        break;
    case InputContentType::EMAIL_ADDRESS:
        if (IsAsciiLetter(c) || IsDigit(c))
            break;
        if (c == '@') {
            if (text.find(U'@') != std::u32string::npos)
                return REFUSE;
            break;
        }
        if (c == '.') {
            if (previous == '.' || next == '.')
                return REFUSE;
            break;
        }
        if (EMAIL_SPECIALS.find(c) == std::u32string_view::npos)
            return REFUSE;
        break;
    }

    if (!_validators.empty()) {
        std::string utf8 = Utf8::Encode(text);
        for (const CharacterValidator& validator : _validators) {
            // The validators form a chain: each gets what the one before handed back, and the
            // first refusal ends it.
            c = validator(utf8, index, c);
            if (c == REFUSE)
                return REFUSE;
        }
        // A validator may hand back what the line type forbids.
        if ((!multiLine() || _lineType == InputLineType::MULTI_LINE_SUBMIT) && (c == '\n' || c == '\r'))
            return REFUSE;
    }
    return c;
}

// Refused characters are skipped and the rest still go in: "1a2" into an empty PIN gives "12" and
// returns 2. Each one is checked against the text including those just inserted, so a second '@'
// in one paste is refused as well.
std::size_t InputFieldModel::InsertValidated(std::u32string& text, std::size_t index, std::u32string_view chars) const
{
    std::size_t inserted = 0;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        char32_t c = chars[k];
        // A CR LF pair is one line break.
        if (c == '\r' && k + 1 < chars.size() && chars[k + 1] == '\n')
            continue;
        // Counted in code points and checked before each insertion, so a long paste is cut where
        // the field is full.
        if (_characterLimit > 0 && text.size() >= static_cast<std::size_t>(_characterLimit))
            break;
        c = Validate(text, index + inserted, c);
        if (c == REFUSE)
            continue;
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(index + inserted), c);
        ++inserted;
    }
    return inserted;
}

// Replaces the text and drops any selection. The caret moves even when the text is the same, but
// only a real change returns true. Listeners run last and so see the new text and caret.
bool InputFieldModel::Assign(std::u32string chars, std::size_t caret, bool notify)
{
    bool changed = chars != _chars;
    _chars = std::move(chars);
    _caret = _anchor = std::min(caret, _chars.size());
    if (!changed)
        return false;
    _text = Utf8::Encode(_chars);
    if (notify)
        onValueChanged.Invoke(_text);
    return true;
}

bool InputFieldModel::SetText(std::string_view text)
{
    // Starts from an empty string, so the new text is checked as if typed into an empty field,
    // whatever was there before.
    std::u32string chars;
    InsertValidated(chars, 0, Utf8::Decode(text));
    std::size_t end = chars.size();
    return Assign(std::move(chars), end, true);
}

bool InputFieldModel::SetTextWithoutNotify(std::string_view text)
{
    std::u32string chars;
    InsertValidated(chars, 0, Utf8::Decode(text));
    std::size_t end = chars.size();
    return Assign(std::move(chars), end, false);
}

void InputFieldModel::SetContentType(InputContentType type)
{
    _contentType = type;
    // Only STANDARD content may span lines, so this and SetLineType each reset the other setting.
    // The text already present is not checked again.
    if (type != InputContentType::STANDARD)
        _lineType = InputLineType::SINGLE_LINE;
}

void InputFieldModel::SetLineType(InputLineType type)
{
    _lineType = type;
    if (type != InputLineType::SINGLE_LINE)
        _contentType = InputContentType::STANDARD;
}

void InputFieldModel::SetCharacterLimit(int limit)
{
    // 0 means no limit, and negative values become 0. A limit of 3 on "abcde" with the caret at 4
    // leaves "abc" with the caret at 3, and listeners are told.
    _characterLimit = std::max(0, limit);
    if (_characterLimit > 0 && _chars.size() > static_cast<std::size_t>(_characterLimit)) {
        std::u32string cut = _chars.substr(0, _characterLimit);
        std::size_t caret = std::min(_caret, cut.size());
        Assign(std::move(cut), caret, true);
    }
}

void InputFieldModel::AddValidator(CharacterValidator validator)
{
    if (validator)
        _validators.push_back(std::move(validator));
}

std::string InputFieldModel::DisplayText() const
{
    if (!masked())
        return _text;
    std::string out;
    // One mask character per code point, so a caret index means the same place in the shown text
    // as in _chars.
    for (std::size_t k = 0; k < _chars.size(); ++k)
        Utf8::Append(out, asteriskChar);
    return out;
}

void InputFieldModel::SetCaret(std::size_t index, bool extend)
{
    // Clamped here, so callers may pass an index past the end. When extending, the anchor stays
    // and the selection spans from it to the new caret.
    _caret = std::min(index, _chars.size());
    if (!extend)
        _anchor = _caret;
}

void InputFieldModel::SelectAll()
{
    _anchor = 0;
    _caret = _chars.size();
}

std::string InputFieldModel::SelectedText() const
{
    // Masked text is never handed out, even when selected.
    if (masked() || !hasSelection())
        return {};
    return Utf8::Encode(std::u32string_view(_chars).substr(selectionStart(), selectionEnd() - selectionStart()));
}

bool InputFieldModel::Insert(std::string_view typed)
{
    if (readOnly)
        return false;
    std::u32string chars = _chars;
    std::size_t at = selectionStart();
    // The selection goes first, which frees its room under the character limit. With "ell"
    // selected in "hello", typing "ip" gives "hipo" and the caret at 3. If nothing is accepted,
    // the copy is discarded and the selection survives.
    chars.erase(at, selectionEnd() - at);
    std::size_t inserted = InsertValidated(chars, at, Utf8::Decode(typed));
    if (inserted == 0)
        return false;
    return Assign(std::move(chars), at + inserted, true);
}

bool InputFieldModel::DeleteSelection()
{
    if (readOnly || !hasSelection())
        return false;
    std::u32string chars = _chars;
    std::size_t at = selectionStart();
    chars.erase(at, selectionEnd() - at);
    return Assign(std::move(chars), at, true);
}

bool InputFieldModel::Backspace(bool word)
{
    if (readOnly)
        return false;
    if (hasSelection())
        return DeleteSelection();
    if (_caret == 0)
        return false;
    // A selection was dealt with above, so this removes one code point or everything back to the
    // start of the word.
    std::size_t from = word ? WordLeft(_caret) : _caret - 1;
    std::u32string chars = _chars;
    chars.erase(from, _caret - from);
    return Assign(std::move(chars), from, true);
}

bool InputFieldModel::Delete(bool word)
{
    if (readOnly)
        return false;
    if (hasSelection())
        return DeleteSelection();
    if (_caret >= _chars.size())
        return false;
    std::size_t to = word ? WordRight(_caret) : _caret + 1;
    std::u32string chars = _chars;
    chars.erase(_caret, to - _caret);
    return Assign(std::move(chars), _caret, true);
}

bool InputFieldModel::PressReturn()
{
    // True means Return was not taken as a line break and the text is untouched. False means it
    // was handled as one, even if Insert refused it because the field is read-only.
    if (_lineType != InputLineType::MULTI_LINE_NEWLINE)
        return true;
    Insert("\n");
    return false;
}

std::size_t InputFieldModel::WordLeft(std::size_t from) const
{
    // Masked text counts as one word, so caret jumps do not reveal where its words end.
    if (masked())
        return 0;
    std::size_t i = from;
    // Separators first, then the word: in "one two " both 8 and 7 lead to 4.
    while (i > 0 && !IsWordCharacter(_chars[i - 1]))
        --i;
    while (i > 0 && IsWordCharacter(_chars[i - 1]))
        --i;
    return i;
}

std::size_t InputFieldModel::WordRight(std::size_t from) const
{
    if (masked())
        return _chars.size();
    // The rest of the word first, then the separators, which lands on the start of the next word:
    // from 0 in "one two" to 4.
    std::size_t i = from;
    while (i < _chars.size() && IsWordCharacter(_chars[i]))
        ++i;
    while (i < _chars.size() && !IsWordCharacter(_chars[i]))
        ++i;
    return i;
}

void InputFieldModel::MoveLeft(bool extend, bool word)
{
    // A plain step with a selection only collapses it to its left edge; a word step starts from
    // the caret instead.
    if (!extend && hasSelection() && !word) {
        SetCaret(selectionStart());
        return;
    }
    SetCaret(word ? WordLeft(_caret) : (_caret > 0 ? _caret - 1 : 0), extend);
}

void InputFieldModel::MoveRight(bool extend, bool word)
{
    if (!extend && hasSelection() && !word) {
        SetCaret(selectionEnd());
        return;
    }
    // May be one past the end; SetCaret clamps it.
    SetCaret(word ? WordRight(_caret) : _caret + 1, extend);
}

void InputFieldModel::MoveHome(bool extend)
{
    std::size_t i = _caret;
    // With several lines, stops just after the previous line break: in "ab\ncd" the caret goes
    // from 5 to 3.
    if (multiLine())
        while (i > 0 && _chars[i - 1] != '\n')
            --i;
    else
        i = 0;
    SetCaret(i, extend);
}

void InputFieldModel::MoveEnd(bool extend)
{
    std::size_t i = _caret;
    // Stops in front of the line break, so the caret stays on its line: from 0 in "ab\ncd" to 2.
    if (multiLine())
        while (i < _chars.size() && _chars[i] != '\n')
            ++i;
    else
        i = _chars.size();
    SetCaret(i, extend);
}
