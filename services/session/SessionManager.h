#pragma once

#include "engine/io/StringCipher.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/online/Error.h"
#include "services/online/OnlineManager.h"
#include "services/records/Configuracion.h"
#include "services/records/Proyecto.h"
#include "services/records/Session.h"
#include "services/records/Zona.h"
#include "services/widgets/SendErrorEvent.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CheckSession;
class DatabaseManager;
class GameObject;
class InputField;
class LocalizationManager;
class MessageManager;
struct ServiceSettings;

// The hub's session manager: the current session for the whole run, the
// context the windows set (zone, client project, opened configuration, shown
// configuration window), and the login rules.
//
// Login: online first (name and password to the server, then the user
// record with the returned token; the editor edition refuses the profile
// "cliente"); when the server gives no usable answer (no network, 404, 5xx,
// an empty or tokenless reply) the name and the encrypted password are
// checked against the sessions stored on the device. An accepted online
// login stores the session as the last one, with the password encrypted.
// A refused login (message 401) or one that cannot read or store its row
// ends with an Error and leaves no token, user record, id or password in
// the session.
class SessionManager : public Behaviour {
public:
    // The current session: one record for the whole run, changed in place.
    static inline Session session;

    // The stored-password encryption from the application's settings. Until
    // it is set, encrypting and decrypting throw StringCipherError (so a
    // login then fails with an Error instead of storing a clear text).
    static void SetEncryption(const ServiceSettings& settings);
    // The stored form of a password (Base64 of AES-128-CBC, see StringCipher).
    static std::string EncryptPassword(std::string_view password);
    // The password back from its stored form; throws StringCipherError for a
    // value that does not decrypt with the current settings.
    static std::string DecryptPassword(std::string_view stored);
    // Empties the session and forgets the encryption (for tests).
    static void ResetStatics();

    std::optional<Zona> currentZone;
    std::optional<Proyecto> currentProject;
    std::optional<Configuracion> currentConfiguracion;
    Ref<GameObject> currentConfigurationWindow;

    // Hub services; taken from the hub when not set by the builder.
    Ref<OnlineManager> cachedOnline;
    Ref<MessageManager> cachedMessage;
    Ref<LocalizationManager> cachedLocalization;
    Ref<DatabaseManager> cachedDatabase;
    Ref<CheckSession> cachedCheckSession;

    // The login's result: none for success, the Error for a failure.
    SendErrorEvent sessionManagerEvent;

    const std::optional<Configuracion>& CurrentConfiguracion() const { return currentConfiguracion; }
    void CurrentConfiguracion(std::optional<Configuracion> configuracion) { currentConfiguracion = std::move(configuracion); }

    // Logs in; `action` gets the result once. Every action added while a
    // login runs gets the same, first, result.
    void LoginSession(const std::string& user, const std::string& password,
        std::function<void(const std::optional<Error>&)> action);

    // Ends the session and clears the context (stored rows stay), then asks
    // the session gate to show the login window again.
    void LogoutSession();

    // Puts the name and the decrypted password of the stored session marked
    // last into the two fields (without notifying them). Without such a row,
    // or when the database cannot be read, the fields stay as they are; a
    // stored password that does not decrypt leaves the password field empty.
    // The password is never logged.
    void GetLastSession(InputField* user, InputField* password);

protected:
    void Awake() override;

private:
    void LoginAnswer(const OnlineResult<std::optional<Session>>& answer);
    void OfflineCheck();
    void Accept();
    // Clears what the refused user left in the session and reports `error`.
    void Refuse(Error error);
    void Finish(const std::optional<Error>& result);
    Error LoginRefused();
    Error StorageFailed(const std::exception& cause);
    std::string Message(int code);
    DatabaseManager* Database();
    OnlineManager* Online();
};
