#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <string>

class Button;
class Text;

// A row of the custom lines tab, local or server: the line's name and its
// three buttons (Upload or Download, Rename, Delete).
class CustomLineEntry : public Behaviour {
public:
    Ref<Text> nameText;
    // Upload on a local row, Download on a server row.
    Ref<Button> uploadButton;
    Ref<Button> editButton;
    Ref<Button> deleteButton;

    // Shows `name` as typed (markup in it is not read as style).
    void SetName(const std::string& name);
    // Each replaces the listeners added in code to its button by `action`.
    void SetLoadButtonAction(std::function<void()> action);
    void SetEditButtonAction(std::function<void()> action);
    void SetDeleteButtonAction(std::function<void()> action);
    void SetInteractableLoadButton(bool interactable);
};
