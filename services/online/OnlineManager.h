#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "services/online/Configuraciones.h"
#include "services/online/DataSyncronize.h"
#include "services/online/Error.h"
#include "services/records/Configuracion.h"
#include "services/records/CustomLineData.h"
#include "services/records/Session.h"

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
template <class T>
using OnlineAction = std::function<void(const OnlineResult<T>&)>;

// The hub's client of the configuration server: one operation per endpoint.
//
// Every operation builds one HTTP request and starts it at once; its result
// reaches the action given with that call exactly once, on the main thread,
// in the routine step of a later frame (the frame loop pumps the requests).
// Requests are independent: any number may be in flight, and none judges or
// drops another. Callers chain requests from their actions.
//
// Failures are an Error:
// - no answer (no connection, time-out): the transfer's error text in both
//   messages, serverCode the status reported (0 when none came);
// - an HTTP status outside 200-299: empty message, the answer's JSON
//   "error" text (or "HTTP <status>") in serverMessage, the status in
//   serverCode; the one exception is a refused login (see GetSession);
// - an answer that is not the record expected: empty message, the status in
//   serverCode;
// - notConnectionEmulated: Error("Sin Conexion", -1000, false).
// Every request but "authenticate" carries "Authorization: Bearer <token>"
// with the token the caller passes. Neither bodies nor passwords nor tokens
// are ever written to the log.
//
// The component runs its requests as routines: results arrive only while
// it is active (the hub's object is, for the whole run).
class OnlineManager : public Behaviour {
public:
    // The API's address pattern: the server's base address followed by
    // "/api/{0}"; an endpoint's address is the pattern with {0} replaced by
    // the endpoint's path. Set from the application's settings.
    std::string url;
    // Time-out of each request in seconds (0: none); from the settings.
    int timeoutSeconds = 30;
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
    // and version); an answer without an id above 0 is an Error. Throws
    // std::invalid_argument, sending nothing, for a configuration without
    // layout bytes.
    void UploadConfiguration(const Configuracion& onlineConfig, std::int32_t idProyecto, const std::string& token,
        OnlineAction<Configuracion> action);
    // POST "proyectos/<actual>/<nuevo>/asignar" with the JSON body `json`
    // (a ProyectoAsignado text). The answer read as a Configuracion, none
    // when empty; callers only tell success from Error.
    void UploadReassignConfiguration(std::int32_t idProyectoActual, std::int32_t idProyectoNuevo, const std::string& json,
        const std::string& token, OnlineAction<std::optional<Configuracion>> action);
    // POST "notificaciones", form "nombre_usuario", "nombre_escena". Nothing
    // is delivered; a failure is logged.
    void NotifyClientConnection(const std::string& clientName, const std::string& configName, const std::string& token);

    // ---- custom lines ----

    // "customline": the answer's text, a CustomLineDatas object (an answer
    // that is none is an Error). After `action`, the local custom lines
    // flagged remote whose id the server no longer lists are deleted; lines
    // without the flag always stay, and nothing changes on an Error or an
    // answer without its "data" list.
    void GetCustomLines(const std::string& token, OnlineAction<std::string> action);
    // "customline/<id>" (the id percent-encoded): the item list's bytes.
    void DownloadCustomLine(const std::string& customLineId, const std::string& token,
        OnlineAction<std::vector<std::uint8_t>> action);
    // POST "customline/create", multipart "id", "name", "custom_line" (the
    // line's items as the stored item list). Throws LayoutRecordError,
    // sending nothing, when the items cannot be encoded.
    void UploadCustomLines(const CustomLineData& customLineData, const std::string& token, std::function<void()> onSuccess,
        std::function<void(const Error&)> onFailure);
    // POST "customline/update", form "id", "name": the answer's text, a
    // RenameResponseList object.
    void RenameCustomLine(const std::string& customLineId, const std::string& newName, const std::string& token,
        OnlineAction<std::string> action);
    // POST "customline/delete", form "id".
    void DeleteCustomLine(const std::string& customLineId, const std::string& token, std::function<void()> onSuccess,
        std::function<void(const Error&)> onFailure);

private:
    // What becomes of one finished request: `answer` gets every request that
    // came back with a 2xx status (with any status when `judgesStatus`),
    // `failure` every other.
    struct Handlers {
        std::string endpoint; // for the log
        std::function<void(const WebRequest&)> answer;
        std::function<void(const Error&)> failure;
        bool judgesStatus = false;
    };
    // A request made, or why it could not be made (a token that cannot
    // travel in a header); the latter is delivered as the request's failure.
    struct Prepared {
        std::shared_ptr<WebRequest> request;
        std::optional<Error> refused;
    };

    Prepared Get(std::string_view path, const std::string& token) const;
    Prepared Authorized(std::shared_ptr<WebRequest> request, const std::string& token) const;
    void Begin(Prepared prepared, Handlers handlers);
    // A GET whose answer is raw bytes (layouts, pictures, custom lines).
    void GetBytes(const std::string& path, const std::string& token, OnlineAction<std::vector<std::uint8_t>> action);
    Routine Complete(Prepared prepared, Handlers handlers);
    void Judge(const WebRequest& request, const Handlers& handlers) const;
    void CleanUpCustomLines(const std::string& text);
    DataService* Database() const;

    std::shared_ptr<WebRequest> _www;
};
