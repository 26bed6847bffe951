/*
 * Moves the selection through a list of controls when Tab is pressed. It finds the selected object
 * in the list, then walks from there to the first control that can take input.
 */
#include "engine/ui/TabOrder.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

void TabOrder::Update()
{
    if (!Input::GetKeyDown(KeyCode::TAB) || controls.empty())
        return;
    EventSystem* events = EventSystem::current();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected)
        return;
    const int count = static_cast<int>(controls.size());
    int current = -1;
    // Empty references are skipped, and the first match wins.
    for (int i = 0; i < count && current < 0; ++i)
        if (controls[i] && controls[i]->gameObject() == selected)
            current = i;
    if (current < 0)
        return;
    const bool back = Input::GetKey(KeyCode::LEFT_SHIFT) || Input::GetKey(KeyCode::RIGHT_SHIFT);
    // Stops short of a full circle, so the current control is never selected again. Adding count
    // keeps the index from going negative: going back from 0 of 3 gives (0 - 1 + 3) % 3 = 2.
    for (int step = 1; step < count; ++step) {
        const int index = back ? (current - step + count) % count : (current + step) % count;
        Selectable* control = controls[index].get();
        if (control && control->isActiveAndEnabled() && control->IsInteractable()) {
            control->Select();
            return;
        }
    }
}
