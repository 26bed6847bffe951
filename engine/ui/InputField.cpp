/*
 * Connects a text model to the scene: input events and calls from code change the model, and the
 * result is then mirrored into the text and placeholder graphics. Changes that should be announced
 * go through Changed, which refreshes first and notifies afterwards. The focus flag decides
 * whether the per-frame update takes keys, and EndEdit is the one place that clears it. The caret
 * belongs to the model, while the sideways scroll is kept on the text component and follows the
 * caret.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

// The focus flag is left out on purpose and takes its default of false. A new member must be added
// to this list, or copies silently lose it.
InputField::InputField(const InputField& other)
    : Selectable(other), IPointerClickHandler(other), IUpdateSelectedHandler(other),
      textComponent(other.textComponent), placeholder(other.placeholder), onValueChanged(other.onValueChanged),
      onEndEdit(other.onEndEdit), onSelect(other.onSelect), onDeselect(other.onDeselect), _model(other._model)
{
}

void InputField::SetText(std::string_view text)
{
    Changed(_model.SetText(text));
}

void InputField::SetTextWithoutNotify(std::string_view text)
{
    _model.SetTextWithoutNotify(text);
    Refresh();
}

void InputField::SetCharacterLimit(int limit)
{
    // A lower limit can shorten the text inside the model, so comparing before and after decides
    // whether listeners are told.
    std::string before = _model.text();
    _model.SetCharacterLimit(limit);
    Changed(_model.text() != before);
}

void InputField::Changed(bool changed)
{
    Refresh();
    if (changed)
        onValueChanged.Invoke(_model.text());
}

void InputField::Refresh()
{
    if (Text* t = textComponent.get()) {
        // A wrapped single-line text could put the caret on a lower line, where sideways scrolling
        // cannot reach it.
        if (!_model.multiLine())
            t->horizontalOverflow = HorizontalWrapMode::OVERFLOW;
        t->SetText(_model.DisplayText());
    }
    if (Graphic* p = placeholder.get())
        p->SetEnabled(_model.text().empty());
}

void InputField::Start() { Refresh(); }

void InputField::ActivateInputField()
{
    // The focus test makes repeated calls harmless; without it the caret would jump to the end in
    // the middle of an edit.
    if (!isActiveAndEnabled() || !IsInteractable() || _focused)
        return;
    _focused = true;
    _model.SetCaret(_model.length());
}

void InputField::DeactivateInputField()
{
    if (_focused)
        EndEdit();
}

void InputField::EndEdit()
{
    // Focus is dropped before the event goes out, so a listener that calls DeactivateInputField
    // does not end the edit a second time.
    _focused = false;
    if (Text* t = textComponent.get())
        t->horizontalScroll = 0.0f;
    onEndEdit.Invoke(_model.text());
}

void InputField::OnSelect()
{
    Selectable::OnSelect();
    ActivateInputField();
    onSelect.Invoke(_model.text());
}

void InputField::OnDeselect()
{
    // A running edit ends first, so onEndEdit comes before onDeselect. If Return has already ended
    // it, onEndEdit is not repeated here.
    DeactivateInputField();
    Selectable::OnDeselect();
    onDeselect.Invoke(_model.text());
}

void InputField::OnDisable()
{
    if (_focused)
        EndEdit();
    Selectable::OnDisable();
}

void InputField::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    if (!_focused || data.button != 0)
        return;
    // Place the caret where the text was pressed.
    if (Text* t = textComponent.get()) {
        Vector2 p;
        if (t->ScreenPointToLayoutPoint(data.position, p))
            _model.SetCaret(t->layout().CaretIndexAt(p));
    }
    KeepCaretInView();
}

void InputField::KeepCaretInView()
{
    Text* t = textComponent.get();
    if (!t || _model.multiLine())
        return;
    RectTransform* rt = RectTransform::Of(t->gameObject());
    const float width = rt ? rt->canvasRect().width : 0.0f;
    const TextLayout& layout = t->layout();
    if (layout.lines().empty() || width <= 0.0f) {
        t->horizontalScroll = 0.0f;
        return;
    }
    // Positions without the current scroll, in the text's rectangle.
    float scroll = t->horizontalScroll;
    const float caret = layout.CaretPosition(_model.caretPosition()).x + scroll;
    const float start = layout.CaretPosition(0).x + scroll;
    const float end = layout.CaretPosition(_model.length()).x + scroll;
    // The caret bar is drawn right of its position: keep a unit for it.
    const float view = std::max(0.0f, width - 1.0f);
    // No blank space beside the text while it is longer than the view.
    scroll = std::clamp(scroll, std::min(0.0f, start), std::max(0.0f, end - view));
    // With a width of 101 the view is 100. A text reaching from 0 to 250, unscrolled with the
    // caret at 180, gets scroll 80, which puts the caret at the right end of the view.
    if (caret < scroll)
        scroll = caret;
    else if (caret > scroll + view)
        scroll = caret - view;
    t->horizontalScroll = scroll;
}

void InputField::OnPointerClick(PointerEventData& data)
{
    // EndEdit does not itself change the selection, so after Return a click on the still selected
    // field has to restore the focus here.
    if (data.button == 0 && !_focused && IsInteractable())
        ActivateInputField();
}

void InputField::OnUpdateSelected()
{
    if (!_focused)
        return;
    bool shift = Input::GetKey(KeyCode::LEFT_SHIFT) || Input::GetKey(KeyCode::RIGHT_SHIFT);
    bool ctrl = Input::GetKey(KeyCode::LEFT_CONTROL) || Input::GetKey(KeyCode::RIGHT_CONTROL);
    bool changed = false;

    if (Input::GetKeyDown(KeyCode::BACKSPACE))
        changed |= _model.Backspace(ctrl);
    if (Input::GetKeyDown(KeyCode::DELETE))
        changed |= _model.Delete(ctrl);
    if (Input::GetKeyDown(KeyCode::LEFT_ARROW))
        _model.MoveLeft(shift, ctrl);
    if (Input::GetKeyDown(KeyCode::RIGHT_ARROW))
        _model.MoveRight(shift, ctrl);
    if (Input::GetKeyDown(KeyCode::HOME))
        _model.MoveHome(shift);
    if (Input::GetKeyDown(KeyCode::END))
        _model.MoveEnd(shift);
    if (ctrl && Input::GetKeyDown(KeyCode::A))
        _model.SelectAll();
    // Moving by line depends on where the text wraps, so the new index comes from the text
    // component's layout. Without a component these keys do nothing.
    if (_model.multiLine() && textComponent &&
        (Input::GetKeyDown(KeyCode::UP_ARROW) || Input::GetKeyDown(KeyCode::DOWN_ARROW))) {
        const TextLayout& layout = textComponent->layout();
        std::size_t caret = Input::GetKeyDown(KeyCode::UP_ARROW) ? layout.CaretIndexAbove(_model.caretPosition())
                                                                 : layout.CaretIndexBelow(_model.caretPosition());
        _model.SetCaret(caret, shift);
    }

    // Typed characters; line breaks and erasing come as keys above.
    std::string typed;
    for (char c : Input::inputString())
        if (c != '\b' && c != '\r' && c != '\n')
            typed.push_back(c);
    if (!typed.empty())
        changed |= _model.Insert(typed);
    // One notification covers all erasing and typing of this frame. It precedes the Return
    // handling, so listeners get the new text before onEndEdit.
    Changed(changed);

    if (Input::GetKeyDown(KeyCode::RETURN) || Input::GetKeyDown(KeyCode::KEYPAD_ENTER)) {
        std::string before = _model.text();
        if (_model.PressReturn())
            EndEdit();
        else
            Changed(_model.text() != before);
    }
    // EndEdit has just set the scroll back to zero, and following the caret after it would undo
    // that.
    if (_focused)
        KeepCaretInView();
}
