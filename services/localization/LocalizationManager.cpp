/*
 * Keeps a dictionary of texts and tells listeners when to read it again. Loading merges a document
 * into localizedText and then publishes. An Action takes no arguments, so a listener has to fetch
 * its text itself, for instance with GetLocalizedValue. Scene and hub listeners sit on two
 * separate events, so replacing the first leaves the second untouched.
 */
#include "services/localization/LocalizationManager.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/localization/LocalizationData.h"

LocalizationManager::LocalizationManager()
    : _localizationEvent(std::make_unique<Event<>>()), _hubEvent(std::make_unique<Event<>>())
{
}

LocalizationManager::LocalizationManager(const LocalizationManager& other)
    : Behaviour(other),
      localizedText(other.localizedText),
      isReady(other.isReady),
      missingTextString(other.missingTextString),
      _localizationEvent(std::make_unique<Event<>>()),
      _hubEvent(std::make_unique<Event<>>())
{
}

void LocalizationManager::InitializeLocalizationManager()
{
    // Tokens of the old event outlive it harmlessly.
    _localizationEvent = std::make_unique<Event<>>();
}

void LocalizationManager::LoadLocalizedTextFromDatabase(const std::string& dataAsJson)
{
    if (!dataAsJson.empty()) {
        // Parsed as a whole first, so a document that cannot be read changes nothing.
        LocalizationData data = LocalizationData::Parse(dataAsJson);
        for (LocalizationItem& item : data.items) {
            // try_emplace changes neither the stored text nor item.value when the key exists: with
            // "a" loaded as "x", a later "a" with "y" still reads "x".
            auto [it, added] = localizedText.try_emplace(item.key, std::move(item.value));
            if (!added)
                Log::Warning("Localization key \"" + item.key + "\" is repeated; the first value is kept");
        }
    }
    PopulateLocalization();
    // Set after the publication, so listeners that run during the first load still see isReady as
    // false.
    isReady = true;
}

void LocalizationManager::PopulateLocalization()
{
    _hubEvent->Invoke();
    _localizationEvent->Invoke();
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const
{
    auto it = localizedText.find(key);
    return it != localizedText.end() ? it->second : missingTextString;
}

Subscription LocalizationManager::SetLocalizationUpdateAction(Action action)
{
    return _localizationEvent->Subscribe(std::move(action));
}

Subscription LocalizationManager::SetHubLocalizationUpdateAction(Action action)
{
    return _hubEvent->Subscribe(std::move(action));
}

void LocalizationManager::RemoveListener(Subscription& token)
{
    token.Disconnect();
}

bool LocalizationManager::IsOnHub(const GameObject* go) const
{
    if (!go)
        return false;
    const Transform* hub = transform();
    // The walk starts at the object's own transform, so the hub itself counts; passing a root
    // without meeting the hub gives false.
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (t == hub)
            return true;
    return false;
}
