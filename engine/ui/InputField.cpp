#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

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
    if (Text* t = textComponent.get())
        t->SetText(_model.DisplayText());
    if (Graphic* p = placeholder.get())
        p->SetEnabled(_model.text().empty());
}

void InputField::Start() { Refresh(); }

void InputField::ActivateInputField()
{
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
    _focused = false;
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
}

void InputField::OnPointerClick(PointerEventData& data)
{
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
    Changed(changed);

    if (Input::GetKeyDown(KeyCode::RETURN) || Input::GetKeyDown(KeyCode::KEYPAD_ENTER)) {
        std::string before = _model.text();
        if (_model.PressReturn())
            EndEdit();
        else
            Changed(_model.text() != before);
    }
}
