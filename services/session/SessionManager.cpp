/*
 * Takes a login from the typed name and password to one result and keeps the session record up to
 * date on the way. LoginSession asks the server; LoginAnswer goes on to Accept or Refuse, or to
 * OfflineCheck when nothing usable came back. Each path ends in Finish, which fires
 * sessionManagerEvent once the session has its final state. The typed password stays in clear in
 * the session until Accept or OfflineCheck encrypts it or Refuse clears it, so SetEncryption has
 * to run before the first login.
 */
#include "services/session/SessionManager.h"

#include "engine/log/Log.h"
#include "engine/ui/InputField.h"
#include "services/database/DatabaseError.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/hub/ServiceSettings.h"
#include "services/localization/LocalizationManager.h"
#include "services/messages/MessageManager.h"
#include "services/session/CheckSession.h"

#include <memory>

namespace {

// The profile the editor edition refuses: the customer's, which only views.
constexpr const char* kViewerOnlyProfile = "cliente";
constexpr int kMessageLoginRefused = 401;
constexpr int kMessageSessionStorage = 402;

// Built on first use, so it does not depend on the initialisation order of other statics. It holds
// null until SetEncryption runs, and again after ResetStatics.
std::unique_ptr<StringCipher>& Cipher()
{
    static std::unique_ptr<StringCipher> cipher;
    return cipher;
}

const StringCipher& CurrentCipher()
{
    if (!Cipher())
        throw StringCipherError("the password encryption has no settings");
    return *Cipher();
}

} // namespace

void SessionManager::SetEncryption(const ServiceSettings& settings)
{
    // The new cipher is built before the old one is replaced, so settings that make the
    // constructor throw leave the earlier cipher in force.
    Cipher() = std::make_unique<StringCipher>(settings.passPhrase, settings.salt, settings.initialisationVector);
}

std::string SessionManager::EncryptPassword(std::string_view password) { return CurrentCipher().Encrypt(password); }

std::string SessionManager::DecryptPassword(std::string_view stored) { return CurrentCipher().Decrypt(stored); }

void SessionManager::ResetStatics()
{
    session = Session();
    Cipher().reset();
}

void SessionManager::Awake()
{
    if (Managers* hub = Managers::instance.get()) {
        if (!cachedOnline)
            cachedOnline = hub->online;
        if (!cachedMessage)
            cachedMessage = hub->messages;
        if (!cachedLocalization)
            cachedLocalization = hub->localization;
        if (!cachedDatabase)
            cachedDatabase = hub->database;
        if (!cachedCheckSession)
            cachedCheckSession = hub->checkSession;
    }
    // The windows' context starts empty, while the static session is left alone and so outlives
    // this component.
    currentConfigurationWindow = nullptr;
    currentZone.reset();
    currentProject.reset();
}

// Asks the hub again when Awake found no database, since the hub may be filled later. The result
// can still be null, and the callers test for that.
DatabaseManager* SessionManager::Database()
{
    if (!cachedDatabase && Managers::instance)
        cachedDatabase = Managers::instance->database;
    return cachedDatabase.get();
}

OnlineManager* SessionManager::Online()
{
    if (!cachedOnline && Managers::instance)
        cachedOnline = Managers::instance->online;
    return cachedOnline.get();
}

std::string SessionManager::Message(int code)
{
    if (!cachedMessage && Managers::instance)
        cachedMessage = Managers::instance->messages;
    if (!cachedMessage)
        return std::string();
    // The callers are already reporting a failure, so an unreadable text must not throw over it.
    // The empty string lets StorageFailed fall back on the cause's own words.
    try {
        return cachedMessage->GetMessage(code);
    } catch (const std::exception& e) {
        Log::Warning(std::string("SessionManager: message ") + std::to_string(code) + " not readable: " + e.what());
        return std::string();
    }
}

Error SessionManager::LoginRefused() { return Error(Message(kMessageLoginRefused)); }

Error SessionManager::StorageFailed(const std::exception& cause)
{
    Log::Error(std::string("SessionManager: the session could not be checked or stored: ") + cause.what());
    std::string text = Message(kMessageSessionStorage);
    return Error(text.empty() ? std::string(cause.what()) : text);
}

void SessionManager::LoginSession(const std::string& user, const std::string& password,
    std::function<void(const std::optional<Error>&)> action)
{
    // Queued before anything else, because without a REST client the result is fired before this
    // method returns.
    sessionManagerEvent.AddListener(std::move(action));
    session.name = user;
    session.password = password;
    session.isLogged = false;

    OnlineManager* online = Online();
    if (!online) {
        Log::Warning("SessionManager: no REST client; checking the stored sessions");
        OfflineCheck();
        return;
    }
    // The answer may come after this component is gone; the Ref then tests false and the answer is
    // dropped.
    Ref<SessionManager> self(this);
    online->GetSession(user, password, session, [self](const OnlineResult<std::optional<Session>>& answer) {
        if (self)
            self->LoginAnswer(answer);
    });
}

void SessionManager::LoginAnswer(const OnlineResult<std::optional<Session>>& answer)
{
    // No usable answer: a failed request, or nothing (an empty or tokenless
    // reply, or an empty user answer). The session still holds the typed
    // name and password then.
    if (std::holds_alternative<Error>(answer) || !std::get<std::optional<Session>>(answer)) {
        OfflineCheck();
        return;
    }
    const Session& reply = *std::get<std::optional<Session>>(answer);
    session.SessionUser(reply); // no user record: error "Not User"
    // The profile test applies to the editor edition alone: an online "cliente" login passes here
    // in the viewer and ends with message 401 in the editor.
    if (!session.error.empty() || (!Managers::isViewer && session.profile == kViewerOnlyProfile)) {
        Refuse(LoginRefused());
        return;
    }
    Accept();
}

void SessionManager::Accept()
{
    try {
        // From here the session holds the stored form of the password, which DecryptPassword can
        // read back. The session handed to CachedSession is already marked as logged in; when the
        // write fails, Refuse takes that back.
        session.password = EncryptPassword(session.password);
        session.isOnlineConnection = true;
        session.isLogged = true;
        session.lastSession = 1;
        DatabaseManager* database = Database();
        if (!database || !database->dataservice)
            throw DatabaseError("no database is open", DatabaseError::CODE_MISUSE);
        database->dataservice->CachedSession(session);
    } catch (const std::exception& e) {
        Refuse(StorageFailed(e));
        return;
    }
    Finish(std::nullopt);
}

void SessionManager::OfflineCheck()
{
    try {
        // The stored rows hold encrypted passwords, so the typed one is encrypted first and stored
        // forms are compared. A match therefore needs the same settings the row was written with.
        session.password = EncryptPassword(session.password);
        DatabaseManager* database = Database();
        if (!database || !database->dataservice)
            throw DatabaseError("no database is open", DatabaseError::CODE_MISUSE);
        std::optional<Session> row = database->dataservice->ExistUser(session.name, session.password);
        session.SessionUserLocal(row ? &*row : nullptr);
    } catch (const std::exception& e) {
        Refuse(StorageFailed(e));
        return;
    }
    if (session.id == -1) {
        Refuse(LoginRefused());
        return;
    }
    session.isLogged = true;
    Finish(std::nullopt);
}

// Clearing comes before Finish, so the listeners already see a session that is not logged in. The
// name is kept.
void SessionManager::Refuse(Error error)
{
    session.id = -1;
    session.password.clear();
    session.token.clear();
    session.user.reset();
    session.profile.clear();
    session.isLogged = false;
    session.isOnlineConnection = false;
    Finish(error);
}

void SessionManager::Finish(const std::optional<Error>& result) { sessionManagerEvent.Invoke(result); }

void SessionManager::LogoutSession()
{
    currentConfiguracion.reset();
    currentConfigurationWindow = nullptr;
    currentZone.reset();
    currentProject.reset();

    session.user.reset();
    session.token.clear();
    session.error.clear();
    session.name.clear();
    session.password.clear();
    session.profile.clear();
    session.id = -1;
    session.isOnlineConnection = false;
    session.isLogged = false;

    // The gate is called last, so the login window comes up when the earlier user's data has
    // already left the session.
    if (!cachedCheckSession && Managers::instance)
        cachedCheckSession = Managers::instance->checkSession;
    if (cachedCheckSession)
        cachedCheckSession->CloseSession();
    else
        Log::Warning("SessionManager: no session gate to show the login window");
}

void SessionManager::GetLastSession(InputField* user, InputField* password)
{
    std::optional<Session> last;
    try {
        DatabaseManager* database = Database();
        if (!database || !database->dataservice)
            throw DatabaseError("no database is open", DatabaseError::CODE_MISUSE);
        last = database->dataservice->GetLastSession();
    } catch (const std::exception& e) {
        Log::Warning(std::string("SessionManager: the last session could not be read: ") + e.what());
        return;
    }
    if (!last)
        return;
    if (user)
        user->SetTextWithoutNotify(last->name);
    if (!password)
        return;
    try {
        password->SetTextWithoutNotify(DecryptPassword(last->password));
    } catch (const StringCipherError&) {
        // Written with other settings, or damaged: the user types it again.
        Log::Warning("SessionManager: the stored password of the last session cannot be read; the field stays empty");
        password->SetTextWithoutNotify("");
    }
}
