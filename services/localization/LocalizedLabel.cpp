/*
 * Keeps one label showing the text of a localization key. Linking picks up the Text beside the
 * binder and the hub's service, then registers a listener; each publication runs it, and the
 * lookup result goes through tooltipText to the label. The tokens in _subscriptions hold the
 * registrations until the object is destroyed.
 */
#include "services/localization/LocalizedLabel.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"

// _subscriptions is not copied, so the copy starts with a linkCount() of 0 and its source keeps
// its own registrations.
LocalizedLabel::LocalizedLabel(const LocalizedLabel& other)
    : Behaviour(other),
      key(other.key),
      text(other.text),
      tooltipText(other.tooltipText),
      cachedLocalizationManager(other.cachedLocalizationManager)
{
}

void LocalizedLabel::LinkLocalizedText()
{
    text = gameObject()->GetComponent<Text>();
    Managers* hub = Managers::instance.get();
    LocalizationManager* service = hub ? hub->localization.get() : nullptr;
    if (!service) {
        Log::Warning("LocalizedText on \"" + gameObject()->name + "\": there is no localization service to link to");
        return;
    }
    cachedLocalizationManager = service;
    // The listener reaches the binder through a Ref, so that even a binder
    // destroyed in the middle of a publication is never called.
    Ref<LocalizedLabel> self(this);
    auto listener = [self] {
        if (LocalizedLabel* label = self.get())
            label->UpdateLanguage();
    };
    _subscriptions.push_back(service->IsOnHub(gameObject()) ? service->SetHubLocalizationUpdateAction(listener)
                                                            : service->SetLocalizationUpdateAction(listener));
}

void LocalizedLabel::InicializacionManual()
{
    LinkLocalizedText();
}

void LocalizedLabel::UpdateLanguage()
{
    if (LocalizationManager* service = cachedLocalizationManager.get())
        tooltipText = service->GetLocalizedValue(key);
    // With the service gone, tooltipText still holds the last text found, and that is what the
    // label gets.
    if (Text* label = text.get())
        label->SetText(tooltipText);
}

void LocalizedLabel::Start()
{
    LinkLocalizedText();
}

void LocalizedLabel::OnDestroy()
{
    _subscriptions.clear();
}
