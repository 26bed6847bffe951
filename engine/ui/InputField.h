#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/text/InputFieldModel.h"

#include <string>
#include <string_view>

class Graphic;
class Text;

// A text entry control around an InputFieldModel (content type, validators,
// character limit, masking, caret). Selecting it (a press, or Select() from
// code) focuses it; while focused it takes the frame's typed text
// (Input::inputString()) and Backspace, Delete, the arrows, Home and End
// (Shift extends the selection, Ctrl jumps words), Ctrl+A (selects all) and
// Return. Return in a single-line or submitting field ends the edit; in a
// newline field it breaks the line. Deselecting ends the edit too.
//
// A single-line field shows its text on one line, never wrapped: while
// focused it scrolls the text sideways (Text::horizontalScroll) so that the
// caret stays inside the text's rectangle, and shows the text from its start
// again when the edit ends. Put the text under a RectMask2D to clip what is
// scrolled out.
//
// Events: onValueChanged with every change of the text, typed or set from
// code, only when it changed (SetTextWithoutNotify is quiet); onEndEdit when
// an edit ends (Return or losing focus); onSelect / onDeselect with the text
// when the field gains and loses the selection. `textComponent` shows the
// text (masked when the content type asks), `placeholder` is shown exactly
// while the text is empty.
class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    UIEvent<const std::string&> onSelect;
    UIEvent<const std::string&> onDeselect;

    InputField() = default;
    // A copy starts unfocused; listeners added in code stay with the original.
    InputField(const InputField& other);

    const std::string& text() const { return _model.text(); }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    InputContentType contentType() const { return _model.contentType(); }
    void SetContentType(InputContentType type) { _model.SetContentType(type); Refresh(); }
    InputLineType lineType() const { return _model.lineType(); }
    void SetLineType(InputLineType type) { _model.SetLineType(type); Refresh(); }
    int characterLimit() const { return _model.characterLimit(); }
    // Lowering the limit cuts the text, with notification.
    void SetCharacterLimit(int limit);
    // Adds a character validator after the existing ones.
    void AddValidator(InputFieldModel::CharacterValidator validator) { _model.AddValidator(std::move(validator)); }
    bool readOnly() const { return _model.readOnly; }
    void SetReadOnly(bool readOnly) { _model.readOnly = readOnly; }

    const InputFieldModel& model() const { return _model; }
    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnUpdateSelected() override;

protected:
    void Start() override;
    void OnDisable() override;

private:
    // Mirrors the model into the text and placeholder graphics.
    void Refresh();
    // Scrolls a single-line field's text so that the caret is in view.
    void KeepCaretInView();
    void Changed(bool changed);
    void EndEdit();

    InputFieldModel _model;
    bool _focused = false;
};
