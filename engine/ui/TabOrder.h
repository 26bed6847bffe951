#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <vector>

class Selectable;

// Keyboard focus order of a group of controls (the fields of a dialog): while
// one of them is selected, Tab selects the next one that can take input and
// Shift+Tab the previous one, wrapping around. Does nothing while the
// selection is elsewhere, so several groups can live side by side.
class TabOrder : public Behaviour {
public:
    std::vector<Ref<Selectable>> controls;

protected:
    void Update() override;
};
