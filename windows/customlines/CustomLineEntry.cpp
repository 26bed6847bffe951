/*
 * Passes a name and three click actions to the row's widgets and skips a widget that is not set.
 * The entry holds no line record: whoever makes the row puts the line into the actions.
 */
#include "windows/customlines/CustomLineEntry.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/RichText.h"

namespace {

// Replacing, not adding, keeps an earlier action from running as well when a setter is called
// again.
void Replace(Button* button, std::function<void()> action)
{
    if (button)
        button->onClick.ReplaceListeners(std::move(action));
}

} // namespace

void CustomLineEntry::SetName(const std::string& name)
{
    if (nameText)
        nameText->SetText(RichText::Escape(name));
}

void CustomLineEntry::SetLoadButtonAction(std::function<void()> action) { Replace(uploadButton.get(), std::move(action)); }
void CustomLineEntry::SetEditButtonAction(std::function<void()> action) { Replace(editButton.get(), std::move(action)); }
void CustomLineEntry::SetDeleteButtonAction(std::function<void()> action) { Replace(deleteButton.get(), std::move(action)); }

void CustomLineEntry::SetInteractableLoadButton(bool interactable)
{
    if (uploadButton)
        uploadButton->SetInteractable(interactable);
}
