#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Behaviour.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class GameObject;

// The hub's localization service: the texts of language 2 by key, and the
// publication that makes every bound label take its text again.
//
// Listeners come in two kinds:
//  - scene listeners (SetLocalizationUpdateAction): labels of the scenes.
//    InitializeLocalizationManager, which the loading scene runs before it
//    loads the document, drops them together with the event they sit on;
//  - hub listeners (SetHubLocalizationUpdateAction): labels that live on the
//    hub's own objects (the pop-ups' captions, anything on the hub's
//    canvases). They live as long as the hub and the reset keeps them, so
//    they get their texts at every later publication. The label binders pick
//    the kind themselves from where their object lies (IsOnHub).
// A publication runs the hub listeners and then the scene listeners, each in
// the order they were registered, over a snapshot taken when it starts.
//
// Every registration returns a token that removes the listener when it is
// dropped or passed to RemoveListener.
class LocalizationManager : public Behaviour {
public:
    using Action = std::function<void()>;

    // Key to value, filled from the loaded documents; never cleared.
    std::unordered_map<std::string, std::string> localizedText;
    // True once a document has been loaded.
    bool isReady = false;
    // The answer for a key the dictionary does not hold.
    std::string missingTextString = "Localized text not found";

    LocalizationManager();
    // A copy holds the texts but no listeners.
    LocalizationManager(const LocalizationManager& other);

    // Replaces the scene listeners' event by a new, empty one; the hub
    // listeners stay.
    void InitializeLocalizationManager();

    // Loads a localization document (see LocalizationData::Parse) into the
    // dictionary, in document order, then publishes once and sets isReady.
    // A missing or empty text loads nothing but still publishes. A key the
    // dictionary already holds keeps its first value and the repeat is
    // logged as a warning. Throws LocalizationDocumentError for a document
    // that cannot be read; then nothing is loaded or published and isReady
    // stays as it was.
    void LoadLocalizedTextFromDatabase(const std::string& dataAsJson);

    // Publishes: every listener runs once.
    void PopulateLocalization();

    // The value for `key`, or missingTextString (nothing is logged).
    std::string GetLocalizedValue(const std::string& key) const;

    // Registers a scene listener (dropped by InitializeLocalizationManager).
    [[nodiscard]] Subscription SetLocalizationUpdateAction(Action action);
    // Registers a hub listener (kept by InitializeLocalizationManager).
    [[nodiscard]] Subscription SetHubLocalizationUpdateAction(Action action);
    // Removes the listener the token stands for; a spent token is ignored.
    void RemoveListener(Subscription& token);

    // Whether `go` is the service's own object (the hub) or lies below it.
    bool IsOnHub(const GameObject* go) const;

    // Listeners registered now, of each kind (for diagnostics and tests).
    std::size_t sceneListenerCount() const { return _localizationEvent->listenerCount(); }
    std::size_t hubListenerCount() const { return _hubEvent->listenerCount(); }

private:
    std::unique_ptr<Event<>> _localizationEvent;
    std::unique_ptr<Event<>> _hubEvent;
};
