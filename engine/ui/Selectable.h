#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

class Graphic;

// Base of the controls the user operates. Tracks hover, press and selection
// from the event system and tints its target graphic with the colour of the
// state (disabled > pressed > selected > highlighted > normal). A control
// that is not interactable takes no input; making it not interactable while
// it is selected clears the selection. A canvas group over it with
// interactable off makes it not interactable as well (IsInteractable).
class Selectable : public UIBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { NONE, COLOR_TINT };
    enum class SelectionState { NORMAL, HIGHLIGHTED, PRESSED, SELECTED, DISABLED };

    Transition transition = Transition::COLOR_TINT;
    Ref<Graphic> targetGraphic; // the graphic of its own object when unset

    Selectable() = default;
    // A copy starts without hover, press or selection.
    Selectable(const Selectable& other);

    // Its own setting.
    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Its own setting and the canvas groups over it: whether it takes input now.
    bool IsInteractable() const;
    // Called by a canvas group above it whose interaction changed.
    void OnCanvasGroupChanged();

    const ColorBlock& colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);

    SelectionState currentSelectionState() const;
    // Selects this control in the current event system.
    void Select();

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Applies the tint of the current state to the target graphic.
    void UpdateTransition();
    bool IsActive() const { return isActiveAndEnabled(); }

private:
    bool _interactable = true;
    ColorBlock _colors;
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _selected = false;
};
