/*
 * Gives a screen's labels their first texts in two steps. Start fills the numbered messages
 * immediately, while the localized labels wait for the end of the frame in LinkAndPublish. Both
 * steps look up their service through the hub and do without it when it is absent.
 */
#include "services/localization/InitializeLocalizedTextSimple.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"
#include "services/localization/LocalizedText.h"
#include "services/localization/LocalizedTextSimple.h"
#include "services/messages/MessageManager.h"

void InitializeLocalizedTextSimple::Start()
{
    FillMessages();
    StartCoroutine(LinkAndPublish());
}

void InitializeLocalizedTextSimple::FillMessages()
{
    Managers* hub = Managers::instance.get();
    MessageManager* messages = hub ? hub->messages.get() : nullptr;
    if (!messages) {
        Log::Warning("InitializeLocalizedTextSimple on \"" + gameObject()->name + "\": there is no message service");
        return;
    }
    auto put = [&](std::size_t index, int code) {
        // An unset entry is passed over, so a gap in the list does not stop the other labels.
        if (Text* label = messagesList[index].get())
            label->SetText(messages->GetMessage(code));
    };
    // A single label takes code 15, which in a longer list goes to the third label; entries past
    // the third are left untouched.
    if (messagesList.size() == 1) {
        put(0, 15);
    } else if (messagesList.size() >= 3) {
        put(0, 13);
        put(1, 14);
        put(2, 15);
    } else {
        Log::Warning("InitializeLocalizedTextSimple on \"" + gameObject()->name + "\": messagesList holds "
                     + std::to_string(messagesList.size()) + " labels; one or at least three are expected");
    }
}

Routine InitializeLocalizedTextSimple::LinkAndPublish()
{
    co_await EndOfFrame();
    for (LocalizedTextSimple* label : gameObject()->GetComponentsInChildren<LocalizedTextSimple>(true))
        label->LinkLocalizedText();
    for (LocalizedText* label : gameObject()->GetComponentsInChildren<LocalizedText>(true))
        label->LinkLocalizedText();
    // Publishing comes after both loops so that the labels linked above can take their texts from
    // it.
    Managers* hub = Managers::instance.get();
    if (LocalizationManager* service = hub ? hub->localization.get() : nullptr)
        service->PopulateLocalization();
}
