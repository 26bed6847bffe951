#include "editor/CustomLineUIButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/RichText.h"

namespace {

void Replace(Button* button, std::function<void()> action)
{
    if (!button)
        return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

} // namespace

void CustomLineUIButton::SetData(const CustomLineData& record)
{
    customLineData = record;
    if (labelText)
        labelText->SetText(RichText::Escape(record.name));
}

void CustomLineUIButton::SetOnClickButton(std::function<void()> action) { Replace(button.get(), std::move(action)); }
void CustomLineUIButton::SetOnEditButton(std::function<void()> action) { Replace(editButton.get(), std::move(action)); }
void CustomLineUIButton::SetOnDeleteButton(std::function<void()> action) { Replace(deleteButton.get(), std::move(action)); }

void CustomLineUIButton::SetButtonIcons(bool isRemote)
{
    if (remoteButtons)
        remoteButtons->SetActive(isRemote);
    if (localButtons)
        localButtons->SetActive(!isRemote);
}
