#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

#include <functional>
#include <string>

class DatabaseManager;
class WindowPopup;
class WindowPopupInfo;

// The hub's message service: numbered dialog texts of language 2 from the
// database, and the two shared pop-ups (a question and a notice). The
// pop-ups are prepared 1 s after the service starts and must not be used
// before.
class MessageManager : public Behaviour {
public:
    // The language of every message.
    static constexpr int kLanguageId = 2;
    // Waiting time between the service's start and the pop-ups' preparation.
    static constexpr float kPreparationDelaySeconds = 1.0f;

    // The hub's database manager; the hub's when not set by the builder.
    Ref<DatabaseManager> cachedDatabase;
    Ref<WindowPopup> windowPopupReference;
    Ref<WindowPopupInfo> windowPopupInfoReference;

    // The text of message `codeMessage`, read from the database at every
    // call; the empty text when there is no such row (and, with a warning,
    // when there is no open database). Database errors are thrown.
    std::string GetMessage(int codeMessage);

    // Shows the question; `popupAction` gets the answer once (true for
    // accept). A question still open is answered with false first.
    void Popup(std::function<void(bool)> popupAction, const std::string& popupMessage);
    // Shows the notice without an action.
    void PopupInfo(const std::string& popupInfoMessage);
    // Shows the notice; `popupAction` runs once when it is acknowledged.
    void PopupInfo(std::function<void()> popupAction, const std::string& popupInfoMessage);

    // `message` with every "{0}" replaced by `configurationName`, literally:
    // neither the message nor the name is read as a format, and the name is
    // inserted as it stands (braces, percent signs and a "{0}" of its own
    // included).
    static std::string FormatConfigurationName(const std::string& message, const std::string& configurationName);

protected:
    void Start() override;

private:
    Routine PreparePopups();
};
