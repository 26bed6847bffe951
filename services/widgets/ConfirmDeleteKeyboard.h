#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

// The Return key (or the keypad's Enter) for the button on its own object.
//
// One Return reaches one button: of all ConfirmDeleteKeyboard components
// active and enabled when the key comes, only the topmost reacts, and only
// when its button is interactable. Topmost means what the pointer would
// reach first: the component whose root canvas comes first in
// Canvas::CanvasesTopmostFirst() (sorting order, then the canvas enabled
// later), and within one canvas the one later in hierarchy order (drawn
// over the earlier ones); a component outside every canvas comes last.
// The decision is taken once per frame: components shown by that click,
// or in that frame at all, do not react to the same Return.
class ConfirmDeleteKeyboard : public Behaviour {
public:
    ConfirmDeleteKeyboard() = default;
    ConfirmDeleteKeyboard(const ConfirmDeleteKeyboard& other);

    // Of the active and enabled components, the one a Return reaches now; null for none.
    static ConfirmDeleteKeyboard* Topmost();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The same among the components shown before `frame`.
    static ConfirmDeleteKeyboard* TopmostShownBefore(std::int64_t frame);

    static inline std::vector<Ref<ConfirmDeleteKeyboard>> _live;
    std::int64_t _enabledFrame = -1;
    std::int64_t _decidedFrame = -1;
};
