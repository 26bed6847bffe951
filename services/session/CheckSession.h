#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/online/OnlineManager.h"
#include "services/records/Session.h"
#include "services/session/ConfigurationWindowBase.h"
#include "services/session/LoginWindowBase.h"
#include "services/session/UpdateLocalDatabase.h"
#include "services/session/ViewConfigurationWindowBase.h"
#include "services/widgets/SendBoolEvent.h"

#include <cstdint>
#include <functional>

// The hub's session gate. A window scene hands over to it once its windows
// are prepared: with a session open the first window shows at once;
// otherwise the login window shows, and after a login (online ones
// synchronise the local mirror first) the first window of the edition.
// Leaving the login window ends the program. It also re-logs the user in
// silently before server work.
class CheckSession : public Behaviour {
public:
    Ref<LoginWindowBase> windowLogin;
    Ref<ConfigurationWindowBase> windowConfiguracion;
    Ref<ViewConfigurationWindowBase> windowViewConfiguracion;
    Ref<UpdateLocalDatabase> updateLocalDatabase;
    Ref<OnlineManager> onlineManager;
    // The result of the silent re-login.
    SendBoolEvent managementEvent;
    // The gate was opened by the editor edition's window scene.
    bool isEditor = false;

    // The session manager's current session (the same record).
    static Session& session();

    // Gate of the editor edition's window scene.
    void InitializeSession(LoginWindowBase* login, ConfigurationWindowBase* configuracion);
    // Gate of the viewer edition's window scene.
    void InitializeViewer(LoginWindowBase* login, ViewConfigurationWindowBase* configuracion);
    // Shows the login window again after a logout.
    void CloseSession();
    // The login window's result (false: the user left; the program ends).
    void LoginInitializeCallback(bool confirmation);

    // Silent re-login with the session's name and stored password; `action`
    // gets true (accepted) or false once. Starting one while another runs
    // drops the earlier action, and only the latest re-login's answer
    // counts. Accepted only when the answer carries a user record, the
    // session then holds a token and no error text, and (editor edition) the
    // profile is not "cliente"; a refused re-login hides the login window.
    // Without a name or with a stored password that does not decrypt, no
    // request goes out and the answer is false.
    void ManagementRefreshSession(std::function<void(bool)> action);

protected:
    void Awake() override;

private:
    void RefreshAnswer(std::uint64_t request, const OnlineResult<std::optional<Session>>& answer);
    void RefreshRefused();
    std::function<void(bool)> LoginCallback();
    OnlineManager* Online();
    UpdateLocalDatabase* Mirror();

    std::uint64_t _refreshRequest = 0;
};
