/*
 * Leads a user from the login to the right window and renews a login already made.
 * InitializeSession (editor) or InitializeViewer keeps the windows, then opens the configuration
 * window for a logged session or shows the login, whose callback ends in LoginInitializeCallback;
 * there an online session refreshes the local database before its window opens.
 * ManagementRefreshSession asks the server again with the stored name and password and reports
 * true or false to one listener. These paths share SessionManager::session, and _refreshRequest
 * numbers the re-logins so that only the latest answer counts.
 */
#include "services/session/CheckSession.h"

#include "engine/io/StringCipher.h"
#include "engine/log/Log.h"
#include "engine/platform/Program.h"
#include "services/hub/Managers.h"
#include "services/session/SessionManager.h"

namespace {
// A re-login with this profile is refused unless the program runs as the viewer.
constexpr const char* kViewerOnlyProfile = "cliente";
}

Session& CheckSession::session() { return SessionManager::session; }

void CheckSession::Awake()
{
    // Only empty references are filled, so a manager assigned earlier is kept.
    if (Managers* hub = Managers::instance.get()) {
        if (!updateLocalDatabase)
            updateLocalDatabase = hub->updateLocalDatabase;
        if (!onlineManager)
            onlineManager = hub->online;
    }
}

// Looks in the hub again if Awake found nothing there. The result can still be null, so callers
// must check it.
OnlineManager* CheckSession::Online()
{
    if (!onlineManager && Managers::instance)
        onlineManager = Managers::instance->online;
    return onlineManager.get();
}

UpdateLocalDatabase* CheckSession::Mirror()
{
    if (!updateLocalDatabase && Managers::instance)
        updateLocalDatabase = Managers::instance->updateLocalDatabase;
    return updateLocalDatabase.get();
}

void CheckSession::InitializeSession(LoginWindowBase* login, ConfigurationWindowBase* configuracion)
{
    isEditor = true;
    windowLogin = login;
    windowConfiguracion = configuracion;
    // A logged session skips both the login and the database refresh.
    if (session().isLogged) {
        if (windowConfiguracion)
            windowConfiguracion->EnableWindowTabs();
        return;
    }
    if (windowLogin)
        windowLogin->ShowLoginWindow(LoginCallback());
    else
        Log::Warning("CheckSession: no login window");
}

void CheckSession::InitializeViewer(LoginWindowBase* login, ViewConfigurationWindowBase* configuracion)
{
    isEditor = false;
    windowLogin = login;
    windowViewConfiguracion = configuracion;
    if (session().isLogged) {
        if (windowViewConfiguracion)
            windowViewConfiguracion->EnableWindowAndNotSyncronize();
        return;
    }
    if (windowLogin)
        windowLogin->ShowLoginWindow(LoginCallback());
    else
        Log::Warning("CheckSession: no login window");
}

std::function<void(bool)> CheckSession::LoginCallback()
{
    // The login window may call back after this object has gone; the Ref then stops the call.
    Ref<CheckSession> self(this);
    return [self](bool confirmation) {
        if (self)
            self->LoginInitializeCallback(confirmation);
    };
}

void CheckSession::CloseSession()
{
    if (!windowLogin) {
        Log::Warning("CheckSession: no login window to show after the logout");
        return;
    }
    windowLogin->ShowLoginWindow(LoginCallback());
}

void CheckSession::LoginInitializeCallback(bool confirmation)
{
    // Declining the login ends the program with exit code 0.
    if (!confirmation) {
        Program::Quit(0);
        return;
    }
    // The windows are looked up again when the refresh ends: the scene may
    // have gone meanwhile, and a Ref then reads as null.
    Ref<CheckSession> self(this);
    UpdateLocalDatabase* mirror = Mirror();
    bool online = session().isOnlineConnection;
    if (isEditor) {
        auto show = [self] {
            if (self && self->windowConfiguracion)
                self->windowConfiguracion->EnableWindowFolders();
        };
        // The editor window opens after the refresh, or at once when the session is offline or
        // there is no local database updater.
        if (online && mirror)
            mirror->Syncronize(show);
        else
            show();
        return;
    }
    if (online && mirror) {
        mirror->Syncronize([self] {
            if (self && self->windowViewConfiguracion)
                self->windowViewConfiguracion->EnableWindowAndSyncronize();
        });
    } else if (windowViewConfiguracion) {
        // Reached offline, or online without an updater; the online case still opens the window in
        // its synchronizing form.
        if (online)
            windowViewConfiguracion->EnableWindowAndSyncronize();
        else
            windowViewConfiguracion->EnableWindowAndNotSyncronize();
    }
}

void CheckSession::ManagementRefreshSession(std::function<void(bool)> action)
{
    // The old listener is removed first, so an action still waiting for an earlier re-login is
    // dropped without being called.
    managementEvent.RemoveAllListeners();
    managementEvent.AddListener(std::move(action));
    std::uint64_t request = ++_refreshRequest;

    Session& current = session();
    std::string password;
    // An empty name means there is nobody to log in, as after SessionCached(nullptr).
    bool usable = !current.name.empty();
    if (usable) {
        // The session holds the password encrypted. If it cannot be decrypted, the re-login is
        // refused instead of the exception reaching the caller.
        try {
            password = SessionManager::DecryptPassword(current.password);
        } catch (const StringCipherError&) {
            Log::Warning("CheckSession: the session's stored password cannot be read; no re-login");
            usable = false;
        }
    }
    OnlineManager* online = Online();
    // Here the listener hears false before ManagementRefreshSession returns, so callers must be
    // ready for an immediate answer.
    if (!usable || !online) {
        RefreshRefused();
        return;
    }
    Ref<CheckSession> self(this);
    online->GetSession(current.name, password, current,
        [self, request](const OnlineResult<std::optional<Session>>& answer) {
            if (self)
                self->RefreshAnswer(request, answer);
        });
}

void CheckSession::RefreshAnswer(std::uint64_t request, const OnlineResult<std::optional<Session>>& answer)
{
    // If request 5 starts while 4 is still out, the answer to 4 stops here and touches neither the
    // session nor the listener.
    if (request != _refreshRequest)
        return; // a later re-login replaced this one
    Session& current = session();
    bool accepted = false;
    // The answer must hold a session, not an error, and that session must carry a user; otherwise
    // the current session is left as it was.
    if (const auto* reply = std::get_if<std::optional<Session>>(&answer); reply && *reply && (*reply)->user) {
        current.SessionUser(**reply);
        // Token and error are the current session's own, since SessionUser takes neither from a
        // reply with a user. An error text already there therefore refuses the re-login.
        accepted = !current.token.empty() && current.error.empty()
            && (Managers::isViewer || current.profile != kViewerOnlyProfile);
    }
    if (!accepted) {
        RefreshRefused();
        return;
    }
    // Set before the listener runs, so it already sees the session as online. A refusal leaves the
    // flag as it was.
    current.isOnlineConnection = true;
    managementEvent.Invoke(true);
}

void CheckSession::RefreshRefused()
{
    // The login window is hidden before the listener learns of the refusal, so whatever it shows
    // next does not compete with that window.
    if (windowLogin)
        windowLogin->HideLoginWindow();
    managementEvent.Invoke(false);
}
