#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

#include <vector>

class Text;

// The start-up component of a screen with static texts. When it starts it
// fills `messagesList` from the numbered messages (one label: message 15;
// three or more: labels 0, 1, 2 take messages 13, 14, 15; an empty list or
// one of two labels is not supported and only logged), then, at the end of
// that frame, links every LocalizedTextSimple and then every LocalizedText
// on its object and below (inactive ones included) and publishes the
// localization.
class InitializeLocalizedTextSimple : public Behaviour {
public:
    std::vector<Ref<Text>> messagesList;

protected:
    void Start() override;

private:
    void FillMessages();
    Routine LinkAndPublish();
};
