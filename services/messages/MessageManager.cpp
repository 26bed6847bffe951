/*
 * Serves numbered dialog texts from the database and shows caller-supplied texts in two shared
 * pop-ups. Start launches a coroutine that prepares the pop-ups after a delay, so Popup and
 * PopupInfo belong after it. Lookup and display are separate steps: the caller passes on the
 * string from GetMessage, with any placeholder filled by FormatConfigurationName.
 */
#include "services/messages/MessageManager.h"

#include "engine/log/Log.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/messages/WindowPopup.h"
#include "services/messages/WindowPopupInfo.h"

void MessageManager::Start()
{
    // A reference set beforehand wins; without a hub it stays empty and GetMessage returns empty
    // texts.
    if (!cachedDatabase)
        if (Managers* hub = Managers::instance.get())
            cachedDatabase = hub->database;
    StartCoroutine(PreparePopups());
}

Routine MessageManager::PreparePopups()
{
    co_await WaitForSeconds(kPreparationDelaySeconds);
    if (WindowPopup* popup = windowPopupReference.get()) {
        popup->Show();
        popup->InitializeWindow();
    } else {
        Log::Warning("MessageManager: windowPopupReference is not set");
    }
    // Checked separately, so a missing question pop-up does not keep the notice from being
    // prepared.
    if (WindowPopupInfo* popup = windowPopupInfoReference.get()) {
        popup->Show();
        popup->InitializeWindow();
    } else {
        Log::Warning("MessageManager: windowPopupInfoReference is not set");
    }
}

std::string MessageManager::GetMessage(int codeMessage)
{
    DatabaseManager* database = cachedDatabase.get();
    if (!database || !database->dataservice) {
        Log::Warning("MessageManager: no open database for message " + std::to_string(codeMessage));
        return {};
    }
    std::optional<Message> message = database->dataservice->GetMessageByLanguageId(kLanguageId, codeMessage);
    // A missing row and a row with an empty text look the same to the caller.
    return message ? message->msg_text : std::string();
}

void MessageManager::Popup(std::function<void(bool)> popupAction, const std::string& popupMessage)
{
    // Without a pop-up the action is dropped uncalled, so the caller gets no answer, not even
    // false.
    WindowPopup* popup = windowPopupReference.get();
    if (!popup) {
        Log::Warning("MessageManager: windowPopupReference is not set");
        return;
    }
    popup->SetPopupConfirmationAction(std::move(popupAction), popupMessage);
    popup->Show();
}

void MessageManager::PopupInfo(const std::string& popupInfoMessage)
{
    WindowPopupInfo* popup = windowPopupInfoReference.get();
    if (!popup) {
        Log::Warning("MessageManager: windowPopupInfoReference is not set");
        return;
    }
    popup->SetPopupInfoMessage(popupInfoMessage);
    popup->Show();
}

void MessageManager::PopupInfo(std::function<void()> popupAction, const std::string& popupInfoMessage)
{
    WindowPopupInfo* popup = windowPopupInfoReference.get();
    if (!popup) {
        Log::Warning("MessageManager: windowPopupInfoReference is not set");
        return;
    }
    popup->SetPopupConfirmationAction(std::move(popupAction), popupInfoMessage);
    popup->Show();
}

std::string MessageManager::FormatConfigurationName(const std::string& message, const std::string& configurationName)
{
    static const std::string placeholder = "{0}";
    std::string out;
    out.reserve(message.size() + configurationName.size());
    std::size_t from = 0;
    // Only `message` is searched, never `out`, so inserted names are not expanded again. For
    // "Delete {0}?" and "A", `at` is 7, `from` becomes 10 and the result is "Delete A?".
    for (std::size_t at; (at = message.find(placeholder, from)) != std::string::npos; from = at + placeholder.size()) {
        out.append(message, from, at - from);
        out += configurationName;
    }
    // Adds the rest after the last placeholder, or the whole message when there was none.
    out.append(message, from, std::string::npos);
    return out;
}
