#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

class LocalizationManager;
class Text;

// What the two label binders share: a label on the binder's own object that
// takes the text of `key` at every publication of the localization.
//
// Each LinkLocalizedText registers one more listener (a label linked when it
// starts and again by hand is set twice per publication, with the same text)
// and keeps its token; destroying the binder drops every token, so no
// publication reaches a destroyed label. A binder on the hub's objects
// registers as a hub listener, which the loading scene's reset keeps.
class LocalizedLabel : public Behaviour {
public:
    std::string key;
    // The label (taken from the binder's own object when it links).
    Ref<Text> text;
    // The text last looked up for `key`; tooltips show it.
    std::string tooltipText;
    Ref<LocalizationManager> cachedLocalizationManager;

    // Binds the label: takes the label of its own object and the hub's
    // service and registers UpdateLanguage. No lookup now: the label takes
    // its text at the next publication. Runs when the binder starts. Without
    // a hub service it logs a warning and binds nothing.
    void LinkLocalizedText();
    // The same, for labels of windows prepared while hidden.
    void InicializacionManual();
    // Looks `key` up into tooltipText and, when there is a label, puts it there.
    void UpdateLanguage();

    // Registrations held now.
    std::size_t linkCount() const { return _subscriptions.size(); }

protected:
    LocalizedLabel() = default;
    // A copy is not linked: it links when it starts.
    LocalizedLabel(const LocalizedLabel& other);

    void Start() override;
    void OnDestroy() override;

private:
    std::vector<Subscription> _subscriptions;
};
