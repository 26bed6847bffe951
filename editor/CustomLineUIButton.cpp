/*
 * Fills one custom-line row with its record, actions and icons; a part whose reference is unset is
 * skipped.
 */
#include "editor/CustomLineUIButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/RichText.h"

// Only the label gets the escaped name; the stored record keeps the raw one.
void CustomLineUIButton::SetData(const CustomLineData& record)
{
    customLineData = record;
    if (labelText)
        labelText->SetText(RichText::Escape(record.name));
}

// Replacing instead of adding lets a row be bound again without the earlier action running too.
void CustomLineUIButton::SetOnClickButton(std::function<void()> action)
{
    if (button)
        button->onClick.ReplaceListeners(std::move(action));
}

void CustomLineUIButton::SetOnEditButton(std::function<void()> action)
{
    if (editButton)
        editButton->onClick.ReplaceListeners(std::move(action));
}

void CustomLineUIButton::SetOnDeleteButton(std::function<void()> action)
{
    if (deleteButton)
        deleteButton->onClick.ReplaceListeners(std::move(action));
}

void CustomLineUIButton::SetButtonIcons(bool isRemote)
{
    if (remoteButtons)
        remoteButtons->SetActive(isRemote);
    if (localButtons)
        localButtons->SetActive(!isRemote);
}
