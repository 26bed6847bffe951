#pragma once

#include "engine/net/WebForm.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "services/online/Configuraciones.h"
#include "services/online/DataSyncronize.h"
#include "services/online/Error.h"
#include "services/records/Configuracion.h"
#include "services/records/CustomLineData.h"
#include "services/records/Session.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class DataService;
class DatabaseManager;
class WebRequest;

// What a server operation delivers: the failure, or its value.
template <class T>
using OnlineResult = std::variant<Error, T>;
// The one shape of every result action.
template <class T>
using OnlineAction = std::function<void(const OnlineResult<T>&)>;
// The value of an operation whose success carries nothing.
using Acknowledged = std::monostate;

// The hub's client of the configuration server: one operation per endpoint.
//
// Every operation delivers exactly once to the action given with that call,
// on the main thread, in the routine step of a later frame (the frame loop
// pumps the requests): its value, or an Error.
// Requests are independent: any number may be in flight, and none judges or
// drops another. Callers chain requests from their actions. No operation
// throws; an empty action is allowed and receives nothing.
//
// Failures are an Error:
// - an argument that cannot be sent (a token that cannot travel in a header,
//   a configuration without layout bytes, items that cannot be encoded, an
//   empty custom-line id): the reason in both messages, serverCode -1,
//   nothing sent;
// - no answer (no connection, time-out, an answer over maxAnswerBytes): the
//   transfer's error text in both messages, serverCode the status reported
//   (0 when none came);
// - an HTTP status outside 200-299: empty message, the answer's JSON
//   "error" text (or "HTTP <status>") in serverMessage, the status in
//   serverCode; the one exception is a refused login (see GetSession);
// - an answer that is not the record expected (also one nested too deeply):
//   empty message, the status in serverCode;
// - notConnectionEmulated: Error("Sin Conexion", -1000, false).
// Every request but "authenticate" carries "Authorization: Bearer <token>"
// with the token the caller passes. Neither bodies nor passwords nor tokens
// are ever written to the log.
//
// The component runs its requests as routines: results arrive only while
// it is active (the hub's object is, for the whole run); an operation called
// while it is not active delivers its Error at once.
class OnlineManager : public Behaviour {
public:
    // The API's address pattern: the server's base address followed by
    // "/api/{0}"; an endpoint's address is the pattern with {0} replaced by
    // the endpoint's path. Set from the application's settings.
    std::string url;
    // Time-out of each request (0: none) and the largest answer body kept;
    // from the settings.
    std::chrono::milliseconds timeout {30'000};
    std::int64_t maxAnswerBytes = 256LL * 1024 * 1024;
    // For trying the offline paths: every request then fails with
    // Error("Sin Conexion", -1000, false) once it has finished.
    bool notConnectionEmulated = false;
    // The database whose custom lines GetCustomLines cleans up; the hub's
    // when not set.
    Ref<DatabaseManager> cachedDatabase;

    // "{base}/api/{0}" for a base address, without doubling a final "/".
    static std::string UrlPattern(std::string_view baseAddress);
    // The pattern with {0} replaced by `path`.
    std::string EndpointUrl(std::string_view path) const;
    // The request started last (none before the first).
    const std::shared_ptr<WebRequest>& www() const { return _www; }

    // ---- login ----

    // POSTs "authenticate" (form "email", "password"). A usable answer
    // (a 2xx with a token) goes to session.SessionCached; then
    // "authenticated_user" is asked with the new token, and `action`
    // receives that answer as a Session (none for an empty body).
    // - A refusal (an answer carrying a JSON "error" and no token, with any
    //   status but 404 and 5xx, e.g. 401) also goes to session.SessionCached,
    //   and `action` receives that answer as the Session, error set; the
    //   second request is not made.
    // - No usable answer (an empty or tokenless 2xx answer): `action`
    //   receives none and `session` is left as it was (so the typed name and
    //   password stay for the offline check).
    // - A failure of either request: an Error; the second one is then not made.
    // `session` (the current session) must outlive the login.
    void GetSession(const std::string& user, const std::string& password, Session& session,
        OnlineAction<std::optional<Session>> action);

    // ---- data ----

    // "data_syncronize"; none for an empty body or exactly "[]".
    void GetSyncronize(const std::string& token, OnlineAction<std::optional<DataSyncronize>> action);
    // "configuraciones"; none for an empty body.
    void GetConfiguracionesViewer(const std::string& token, OnlineAction<std::optional<Configuraciones>> action);
    // "configuraciones" for -1, else "proyecto/<groupId>/configuraciones".
    void GetFilteredConfigurations(std::int32_t groupId, const std::string& token,
        OnlineAction<std::optional<Configuraciones>> action);
    // "configuracion/<id>"; none for an empty body.
    void GetConfigurationInfo(std::int32_t idConfiguracion, const std::string& token,
        OnlineAction<std::optional<Configuracion>> action);
    // "configuracion/<id>/escena": the layout record's bytes as received.
    void DownloadConfiguration(std::int32_t configurationId, const std::string& token,
        OnlineAction<std::vector<std::uint8_t>> action);
    // "configuracion/<id>/imagen": the floor picture's bytes as received.
    void DownloadConfigurationImage(std::int32_t configurationId, const std::string& token,
        OnlineAction<std::vector<std::uint8_t>> action);
    // POST "proyecto/<idProyecto>/configuracion", multipart "user_id",
    // "uuid", "nombre", "descripcion", "binario_escena", "nombre_escena" and,
    // when the configuration has picture bytes, "binario_imagen" and
    // "nombre_imagen". The result is the configuration as stored (its new id
    // and version); an answer without an id above 0 is an Error, and so is
    // a configuration without layout bytes (nothing is sent).
    void UploadConfiguration(const Configuracion& onlineConfig, std::int32_t idProyecto, const std::string& token,
        OnlineAction<Configuracion> action);
    // POST "proyectos/<actual>/<nuevo>/asignar" with the JSON body `json`
    // (a ProyectoAsignado text). The answer read as a Configuracion, none
    // when empty; callers only tell success from Error.
    void UploadReassignConfiguration(std::int32_t idProyectoActual, std::int32_t idProyectoNuevo, const std::string& json,
        const std::string& token, OnlineAction<std::optional<Configuracion>> action);
    // POST "notificaciones", form "nombre_usuario", "nombre_escena". Nobody
    // waits for it: there is no action, and a failure is only logged.
    void NotifyClientConnection(const std::string& clientName, const std::string& configName, const std::string& token);

    // ---- custom lines ----

    // "customline": the answer's text, a CustomLineDatas object (an answer
    // that is none is an Error). After `action`, the local custom lines
    // flagged remote whose id the server no longer lists are deleted; lines
    // without the flag always stay, and nothing changes on an Error or an
    // answer without its "data" list.
    void GetCustomLines(const std::string& token, OnlineAction<std::string> action);
    // "customline/<id>" (the id percent-encoded): the item list's bytes. An
    // empty id is an Error (the path would name the list).
    void DownloadCustomLine(const std::string& customLineId, const std::string& token,
        OnlineAction<std::vector<std::uint8_t>> action);
    // POST "customline/create", multipart "id", "name", "custom_line" (the
    // line's items as the stored item list). Items that cannot be encoded
    // are an Error, and nothing is sent.
    void UploadCustomLines(const CustomLineData& customLineData, const std::string& token,
        OnlineAction<Acknowledged> action);
    // POST "customline/update", form "id", "name": the answer's text, a
    // RenameResponseList object.
    void RenameCustomLine(const std::string& customLineId, const std::string& newName, const std::string& token,
        OnlineAction<std::string> action);
    // POST "customline/delete", form "id".
    void DeleteCustomLine(const std::string& customLineId, const std::string& token, OnlineAction<Acknowledged> action);

private:
    // One request to make: the endpoint's path (the address is made from it,
    // and the log names it), its body, whether it carries the bearer token,
    // and why it cannot be sent when an argument is bad.
    struct Call {
        enum class Body { NONE, FORM, JSON };
        std::string path;
        Body body = Body::NONE;
        WebForm form;
        std::string json;
        bool authorized = true;
        std::optional<Error> refused;

        static Call Get(std::string path);
        static Call Post(std::string path, WebForm form);
        static Call PostJson(std::string path, std::string json);
        static Call Refused(std::string path, Error why);
    };
    // What becomes of one finished request: `answer` gets every request that
    // came back with a 2xx status (with any status when `judgesStatus`),
    // `failure` every other, and every call refused before sending.
    struct Handlers {
        std::function<void(const WebRequest&)> answer;
        std::function<void(const Error&)> failure;
        bool judgesStatus = false;
    };

    // Hands `call` over the wire; its result reaches `action` through
    // `parse` (a 2xx answer to the value or an Error).
    template <class T>
    void Start(Call call, const std::string& token, OnlineAction<T> action,
        std::function<OnlineResult<T>(const WebRequest&)> parse);
    void Begin(Call call, const std::string& token, Handlers handlers);
    Routine Complete(std::string endpoint, std::shared_ptr<WebRequest> request, std::optional<Error> refused, Handlers handlers);
    void Judge(const std::string& endpoint, const WebRequest& request, const Handlers& handlers) const;
    // A GET whose answer is raw bytes (layouts, pictures, custom lines).
    void GetBytes(Call call, const std::string& token, OnlineAction<std::vector<std::uint8_t>> action);
    void CleanUpCustomLines(const std::string& text);
    DataService* Database() const;

    std::shared_ptr<WebRequest> _www;
};
