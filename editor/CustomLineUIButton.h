#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/records/CustomLineData.h"

#include <functional>

class Button;
class GameObject;
class Text;

// A row of the editor's custom-line side list: the line's name on its main
// button, which places the line, an edit and a delete button, and the icons
// that say whether the line is on the device only or on the server too.
class CustomLineUIButton : public Behaviour {
public:
    Ref<Text> labelText;
    Ref<Button> button; // the main button
    Ref<Button> editButton;
    Ref<Button> deleteButton;
    Ref<GameObject> localButtons;  // shown for a line stored on the device only
    Ref<GameObject> remoteButtons; // shown for a line that is on the server too

    CustomLineData customLineData;

    // Keeps the record and shows its name as typed (markup in it is not read
    // as style).
    void SetData(const CustomLineData& record);
    // Each replaces the listeners added in code to its button by `action`.
    void SetOnClickButton(std::function<void()> action);
    void SetOnEditButton(std::function<void()> action);
    void SetOnDeleteButton(std::function<void()> action);
    // Remote shows the server icons and hides the device ones; otherwise the reverse.
    void SetButtonIcons(bool isRemote);
};
