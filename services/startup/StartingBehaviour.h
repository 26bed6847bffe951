#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class Managers;

// The start step of the first scene: sets the edition and loads "Upgrade"
// at once. The edition comes from the program's command line, so an editor
// run keeps the flag false.
class StartingBehaviour : public Behaviour {
public:
    bool viewerEdition = false;
    // A second hub that only a web build keeps; none is built here.
    Ref<Managers> managersForWebGL;

protected:
    void Start() override;
};
