#pragma once

#include "engine/core/Event.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class InputContentType {
    STANDARD,       // any character
    INTEGER_NUMBER, // digits, one leading '-'
    DECIMAL_NUMBER, // digits, one leading '-', one decimal point ('.' or the culture's separator)
    ALPHANUMERIC,   // ASCII letters and digits
    NAME,           // letters, single blanks and one apostrophe; each word starts upper case
    EMAIL_ADDRESS,  // letters, digits, one '@', the address specials, no ".."
    PASSWORD,       // any character, shown masked
    PIN,            // digits only, shown masked
};
enum class InputLineType {
    SINGLE_LINE,        // no line feeds or tabs; Return submits
    MULTI_LINE_SUBMIT,  // wraps, no line feeds; Return submits
    MULTI_LINE_NEWLINE, // Return inserts a line feed
};

// The editing state of an input field: text, caret and selection, and the
// rules of what may be typed. No drawing and no focus: the InputField
// component feeds it keys and typed text and lays out DisplayText().
//
// Positions are character indices (code points) into the text, 0..length().
// Every change of the text, from typing or from SetText, fires
// onValueChanged once with the new text, and only when the text really
// changed; SetTextWithoutNotify fires nothing.
class InputFieldModel {
public:
    // Called for each character about to be typed or pasted, with the text as
    // it stands before the character (UTF-8) and the character's index in it.
    // Returns the character to insert (itself or a replacement) or 0 to refuse
    // it. Runs after the content type's own check, validators in the order
    // they were added, each seeing the previous one's result.
    using CharacterValidator = std::function<char32_t(const std::string& text, std::size_t index, char32_t character)>;

    static constexpr char32_t REFUSE = 0;

    InputFieldModel() = default;
    // Copies the text, settings, validators and caret; listeners of
    // onValueChanged stay with the original.
    InputFieldModel(const InputFieldModel& other);
    InputFieldModel& operator=(const InputFieldModel& other);

    Event<const std::string&> onValueChanged;

    const std::string& text() const { return _text; }
    std::size_t length() const { return _chars.size(); }
    // Sets the text from code. The text goes through the same rules as typed
    // text (line type, content type, validators, character limit), so a field
    // never holds what could not be typed into it. The caret moves to the end.
    // Returns whether the text changed.
    bool SetText(std::string_view text);
    bool SetTextWithoutNotify(std::string_view text);

    InputContentType contentType() const { return _contentType; }
    // Content types other than STANDARD make the field single-line.
    void SetContentType(InputContentType type);
    InputLineType lineType() const { return _lineType; }
    // A multi-line type turns the content type back to STANDARD.
    void SetLineType(InputLineType type);
    bool multiLine() const { return _lineType != InputLineType::SINGLE_LINE; }

    // Maximum number of characters; 0 means no limit. Lowering it cuts the
    // text (with notification).
    int characterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);

    void AddValidator(CharacterValidator validator);
    void RemoveAllValidators() { _validators.clear(); }

    // Read-only fields keep their text against typing; code may still set it.
    bool readOnly = false;
    char32_t asteriskChar = '*';

    bool masked() const { return _contentType == InputContentType::PASSWORD || _contentType == InputContentType::PIN; }
    // What the field shows: the text, or one asteriskChar per character when masked.
    std::string DisplayText() const;

    // Caret and selection. The selection runs between the anchor and the caret.
    std::size_t caretPosition() const { return _caret; }
    std::size_t selectionAnchor() const { return _anchor; }
    bool hasSelection() const { return _caret != _anchor; }
    std::size_t selectionStart() const { return std::min(_caret, _anchor); }
    std::size_t selectionEnd() const { return std::max(_caret, _anchor); }
    // Moves the caret (clamped); extend keeps the anchor, making a selection.
    void SetCaret(std::size_t index, bool extend = false);
    void SelectAll();
    // The selected text; empty in a masked field, whose text must not reach
    // the clipboard.
    std::string SelectedText() const;

    // Editing; each returns whether the text changed and does nothing in a
    // read-only field. Insert replaces the selection with the typed or pasted
    // text, character by character through the rules; when every character is
    // refused, the selection stays as it was.
    bool Insert(std::string_view typed);
    bool Backspace(bool word = false);
    bool Delete(bool word = false);
    bool DeleteSelection();
    // Return: a multi-line newline field inserts a line feed and returns
    // false; otherwise returns true, meaning the field submits.
    bool PressReturn();

    // Arrow keys and Home/End without a layout. word (Ctrl) jumps over words
    // (in a masked field, to the start or end). A plain Left or Right with a
    // selection collapses it to its edge. Home/End: the whole text in a
    // single-line field, the line between line feeds in a multi-line one (the
    // component uses TextLayout::LineStartIndex/LineEndIndex for wrapped lines).
    void MoveLeft(bool extend, bool word = false);
    void MoveRight(bool extend, bool word = false);
    void MoveHome(bool extend);
    void MoveEnd(bool extend);

private:
    char32_t Validate(const std::u32string& text, std::size_t index, char32_t c) const;
    // Runs the rules over chars, inserting at index into text; returns how many went in.
    std::size_t InsertValidated(std::u32string& text, std::size_t index, std::u32string_view chars) const;
    bool Assign(std::u32string chars, std::size_t caret, bool notify);
    std::size_t WordLeft(std::size_t from) const;
    std::size_t WordRight(std::size_t from) const;

    std::u32string _chars;
    std::string _text;
    InputContentType _contentType = InputContentType::STANDARD;
    InputLineType _lineType = InputLineType::SINGLE_LINE;
    int _characterLimit = 0;
    std::vector<CharacterValidator> _validators;
    std::size_t _caret = 0;
    std::size_t _anchor = 0;
};
