#include "services/online/OnlineManager.h"

#include "engine/io/Json.h"
#include "engine/log/Log.h"
#include "engine/net/WebForm.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/GameObject.h"
#include "services/LayoutRecord.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/online/CustomLineDatas.h"
#include "services/online/RecordJson.h"
#include "services/online/RenameResponseList.h"

#include <exception>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace {

// The error body every refusal of the server carries: {"error": text}.
struct ServerErrorBody {
    std::string error;
};

void JsonMembers(JsonArchive& a, ServerErrorBody& r) { a("error", r.error); }

bool IsSuccess(std::int64_t status) { return status >= 200 && status <= 299; }

// A refusal: the status and the server's error text, no text for the user
// (callers show their own message).
Error HttpError(const WebRequest& request)
{
    std::string text;
    try {
        text = Json::Parse<ServerErrorBody>(request.text()).error;
    } catch (const JsonError&) {
    }
    if (text.empty())
        text = "HTTP " + std::to_string(request.responseCode());
    return Error(text, request.responseCode(), true);
}

// An answer that is not the record the operation expects. The parser's own
// text is left out: it may quote the answer.
Error NotARecord(const WebRequest& request, const char* record)
{
    return Error(std::string("the answer is not a valid ") + record, request.responseCode(), true);
}

// Reads a 2xx answer as T: none for an empty body, an Error when it does not parse.
template <class T>
OnlineResult<std::optional<T>> ParseOptional(const WebRequest& request, const char* record)
{
    std::string body = request.text();
    if (body.empty())
        return std::optional<T>();
    try {
        return std::optional<T>(Json::Parse<T>(body));
    } catch (const JsonError&) {
        return NotARecord(request, record);
    }
}

template <class T>
std::function<void(const Error&)> FailTo(OnlineAction<T> action)
{
    return [action = std::move(action)](const Error& error) {
        if (action)
            action(error);
    };
}

template <class T>
void Deliver(const OnlineAction<T>& action, OnlineResult<T> result)
{
    if (action)
        action(result);
}

} // namespace

std::string OnlineManager::UrlPattern(std::string_view baseAddress)
{
    std::string pattern(baseAddress);
    while (!pattern.empty() && pattern.back() == '/')
        pattern.pop_back();
    return pattern + "/api/{0}";
}

std::string OnlineManager::EndpointUrl(std::string_view path) const
{
    std::string address = url;
    std::size_t at = address.find("{0}");
    if (at != std::string::npos)
        address.replace(at, 3, path);
    return address;
}

OnlineManager::Prepared OnlineManager::Authorized(std::shared_ptr<WebRequest> request, const std::string& token) const
{
    Prepared prepared {std::move(request), std::nullopt};
    try {
        prepared.request->SetRequestHeader("Authorization", "Bearer " + token);
    } catch (const std::invalid_argument&) {
        prepared.refused = Error("the token cannot be sent", -1, false);
    }
    return prepared;
}

OnlineManager::Prepared OnlineManager::Get(std::string_view path, const std::string& token) const
{
    return Authorized(WebRequest::Get(EndpointUrl(path)), token);
}

void OnlineManager::Begin(Prepared prepared, Handlers handlers)
{
    prepared.request->SetTimeout(timeoutSeconds);
    _www = prepared.request;
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        // No routine can run to deliver later: the caller hears of it now.
        Error error("the server client is not active");
        Log::Warning("OnlineManager: " + handlers.endpoint + ": " + error.ToString());
        handlers.failure(error);
        return;
    }
    StartCoroutine(Complete(std::move(prepared), std::move(handlers)));
}

Routine OnlineManager::Complete(Prepared prepared, Handlers handlers)
{
    if (prepared.refused) {
        // Delivered like any other result: in a later frame, never inside the call.
        co_await NextFrame();
        Log::Warning("OnlineManager: " + handlers.endpoint + ": " + prepared.refused->ToString());
        handlers.failure(*prepared.refused);
        co_return;
    }
    prepared.request->Send();
    co_await prepared.request;
    Judge(*prepared.request, handlers);
}

void OnlineManager::Judge(const WebRequest& request, const Handlers& handlers) const
{
    std::optional<Error> failure;
    if (notConnectionEmulated)
        failure = Error("Sin Conexion", -1000, false);
    else if (request.isNetworkError())
        failure = Error(request.error(), request.responseCode(), false);
    else if (!IsSuccess(request.responseCode()) && !handlers.judgesStatus)
        failure = HttpError(request);
    if (failure) {
        Log::Warning("OnlineManager: " + request.method() + " " + handlers.endpoint + ": " + failure->ToString());
        handlers.failure(*failure);
        return;
    }
    handlers.answer(request);
}

DataService* OnlineManager::Database() const
{
    DatabaseManager* manager = cachedDatabase.get();
    if (!manager && Managers::instance)
        manager = Managers::instance->database.get();
    return manager ? manager->dataservice.get() : nullptr;
}

// ---- login ----

void OnlineManager::GetSession(const std::string& user, const std::string& password, Session& session,
    OnlineAction<std::optional<Session>> action)
{
    WebForm form;
    form.AddField("email", user);
    form.AddField("password", password);
    Prepared request {WebRequest::Post(EndpointUrl("authenticate"), form), std::nullopt};

    Handlers first;
    first.endpoint = "authenticate";
    first.judgesStatus = true;
    first.failure = FailTo(action);
    first.answer = [this, &session, action](const WebRequest& answer) {
        std::optional<Session> reply;
        bool parsed = true;
        if (std::string body = answer.text(); !body.empty()) {
            try {
                reply = Json::Parse<Session>(body);
            } catch (const JsonError&) {
                parsed = false;
            }
        }
        // A refusal carries its error text and no token. A 404 or a 5xx is no
        // refusal but a server that cannot be used (the login falls back to
        // the offline check), whatever its body says.
        std::int64_t status = answer.responseCode();
        bool usableStatus = status != 404 && status < 500;
        bool refusal = usableStatus && reply && reply->token.empty() && !reply->error.empty();
        if (refusal) {
            session.SessionCached(&*reply);
            Deliver(action, OnlineResult<std::optional<Session>>(std::move(reply)));
            return;
        }
        if (!IsSuccess(answer.responseCode())) {
            Error error = HttpError(answer);
            Log::Warning("OnlineManager: POST authenticate: " + error.ToString());
            Deliver(action, OnlineResult<std::optional<Session>>(error));
            return;
        }
        if (!parsed) {
            Deliver(action, OnlineResult<std::optional<Session>>(NotARecord(answer, "session")));
            return;
        }
        if (!reply || reply->token.empty()) {
            // No usable answer: the session keeps the typed name and password.
            Deliver(action, OnlineResult<std::optional<Session>>(std::optional<Session>()));
            return;
        }
        session.SessionCached(&*reply);

        Handlers second;
        second.endpoint = "authenticated_user";
        second.failure = FailTo(action);
        second.answer = [action](const WebRequest& userAnswer) {
            Deliver(action, ParseOptional<Session>(userAnswer, "session"));
        };
        Begin(Get("authenticated_user", session.token), std::move(second));
    };
    Begin(std::move(request), std::move(first));
}

// ---- data ----

void OnlineManager::GetSyncronize(const std::string& token, OnlineAction<std::optional<DataSyncronize>> action)
{
    Handlers h;
    h.endpoint = "data_syncronize";
    h.failure = FailTo(action);
    h.answer = [action](const WebRequest& answer) {
        if (answer.text() == "[]") {
            Deliver(action, OnlineResult<std::optional<DataSyncronize>>(std::optional<DataSyncronize>()));
            return;
        }
        Deliver(action, ParseOptional<DataSyncronize>(answer, "data snapshot"));
    };
    Begin(Get("data_syncronize", token), std::move(h));
}

void OnlineManager::GetConfiguracionesViewer(const std::string& token, OnlineAction<std::optional<Configuraciones>> action)
{
    GetFilteredConfigurations(-1, token, std::move(action));
}

void OnlineManager::GetFilteredConfigurations(std::int32_t groupId, const std::string& token,
    OnlineAction<std::optional<Configuraciones>> action)
{
    std::string path = groupId == -1 ? std::string("configuraciones") : "proyecto/" + std::to_string(groupId) + "/configuraciones";
    Handlers h;
    h.endpoint = path;
    h.failure = FailTo(action);
    h.answer = [action](const WebRequest& answer) {
        Deliver(action, ParseOptional<Configuraciones>(answer, "configuration list"));
    };
    Begin(Get(path, token), std::move(h));
}

void OnlineManager::GetConfigurationInfo(std::int32_t idConfiguracion, const std::string& token,
    OnlineAction<std::optional<Configuracion>> action)
{
    std::string path = "configuracion/" + std::to_string(idConfiguracion);
    Handlers h;
    h.endpoint = path;
    h.failure = FailTo(action);
    h.answer = [action](const WebRequest& answer) {
        Deliver(action, ParseOptional<Configuracion>(answer, "configuration"));
    };
    Begin(Get(path, token), std::move(h));
}

void OnlineManager::GetBytes(const std::string& path, const std::string& token,
    OnlineAction<std::vector<std::uint8_t>> action)
{
    Handlers h;
    h.endpoint = path;
    h.failure = FailTo(action);
    h.answer = [action](const WebRequest& answer) { Deliver(action, OnlineResult<std::vector<std::uint8_t>>(answer.data())); };
    Begin(Get(path, token), std::move(h));
}

void OnlineManager::DownloadConfiguration(std::int32_t configurationId, const std::string& token,
    OnlineAction<std::vector<std::uint8_t>> action)
{
    std::string path = "configuracion/" + std::to_string(configurationId) + "/escena";
    GetBytes(path, token, std::move(action));
}

void OnlineManager::DownloadConfigurationImage(std::int32_t configurationId, const std::string& token,
    OnlineAction<std::vector<std::uint8_t>> action)
{
    std::string path = "configuracion/" + std::to_string(configurationId) + "/imagen";
    GetBytes(path, token, std::move(action));
}

void OnlineManager::UploadConfiguration(const Configuracion& onlineConfig, std::int32_t idProyecto, const std::string& token,
    OnlineAction<Configuracion> action)
{
    if (!onlineConfig.binario_escena)
        throw std::invalid_argument("a configuration without a layout record cannot be uploaded");
    WebForm form;
    form.AddField("user_id", std::to_string(onlineConfig.user_id));
    form.AddField("uuid", onlineConfig.uuid);
    form.AddField("nombre", onlineConfig.nombre);
    form.AddField("descripcion", onlineConfig.descripcion);
    form.AddBinaryData("binario_escena", *onlineConfig.binario_escena);
    form.AddField("nombre_escena", onlineConfig.Nombre_Escena());
    if (onlineConfig.binario_imagen) {
        form.AddBinaryData("binario_imagen", *onlineConfig.binario_imagen);
        form.AddField("nombre_imagen", onlineConfig.Nombre_Imagen());
    }
    std::string path = "proyecto/" + std::to_string(idProyecto) + "/configuracion";
    Prepared request = Authorized(WebRequest::Post(EndpointUrl(path), form), token);

    Handlers h;
    h.endpoint = path;
    h.failure = FailTo(action);
    h.answer = [action](const WebRequest& answer) {
        OnlineResult<std::optional<Configuracion>> read = ParseOptional<Configuracion>(answer, "configuration");
        if (auto* error = std::get_if<Error>(&read)) {
            Deliver(action, OnlineResult<Configuracion>(*error));
            return;
        }
        auto& stored = std::get<std::optional<Configuracion>>(read);
        // Only a stored configuration has an id; anything else would leave
        // the local copy claiming an upload that did not happen.
        if (!stored || stored->id <= 0) {
            Deliver(action, OnlineResult<Configuracion>(Error("the upload answer carries no configuration id", answer.responseCode(), true)));
            return;
        }
        Deliver(action, OnlineResult<Configuracion>(std::move(*stored)));
    };
    Begin(std::move(request), std::move(h));
}

void OnlineManager::UploadReassignConfiguration(std::int32_t idProyectoActual, std::int32_t idProyectoNuevo,
    const std::string& json, const std::string& token, OnlineAction<std::optional<Configuracion>> action)
{
    std::string path = "proyectos/" + std::to_string(idProyectoActual) + "/" + std::to_string(idProyectoNuevo) + "/asignar";
    Prepared request = Authorized(WebRequest::PostJson(EndpointUrl(path), json), token);
    Handlers h;
    h.endpoint = path;
    h.failure = FailTo(action);
    h.answer = [action](const WebRequest& answer) {
        Deliver(action, ParseOptional<Configuracion>(answer, "reassignment answer"));
    };
    Begin(std::move(request), std::move(h));
}

void OnlineManager::NotifyClientConnection(const std::string& clientName, const std::string& configName, const std::string& token)
{
    WebForm form;
    form.AddField("nombre_usuario", clientName);
    form.AddField("nombre_escena", configName);
    Prepared request = Authorized(WebRequest::Post(EndpointUrl("notificaciones"), form), token);
    Handlers h;
    h.endpoint = "notificaciones";
    h.failure = [](const Error&) {}; // logged by Judge; nobody waits for it
    h.answer = [](const WebRequest&) {};
    Begin(std::move(request), std::move(h));
}

// ---- custom lines ----

void OnlineManager::GetCustomLines(const std::string& token, OnlineAction<std::string> action)
{
    Handlers h;
    h.endpoint = "customline";
    h.failure = FailTo(action);
    h.answer = [this, action](const WebRequest& answer) {
        std::string text = answer.text();
        try {
            Json::Parse<CustomLineDatas>(text);
        } catch (const JsonError&) {
            Deliver(action, OnlineResult<std::string>(NotARecord(answer, "custom line list")));
            return;
        }
        Deliver(action, OnlineResult<std::string>(text));
        CleanUpCustomLines(text);
    };
    Begin(Get("customline", token), std::move(h));
}

void OnlineManager::CleanUpCustomLines(const std::string& text)
{
    CustomLineDatas server = Json::Parse<CustomLineDatas>(text);
    if (!server.data)
        return; // no list: nothing tells which lines are gone
    DataService* data = Database();
    if (!data) {
        Log::Warning("OnlineManager no asignado database");
        return;
    }
    std::unordered_set<std::string> listed;
    for (const CustomLineData& line : *server.data)
        listed.insert(line.id);
    try {
        for (const CustomLineData& local : data->GetCustomLines())
            if (local.remote && !listed.contains(local.id))
                data->DeleteCustomLine(local);
    } catch (const std::exception& e) {
        Log::Error(std::string("OnlineManager: custom line clean-up failed: ") + e.what());
    }
}

void OnlineManager::DownloadCustomLine(const std::string& customLineId, const std::string& token,
    OnlineAction<std::vector<std::uint8_t>> action)
{
    std::string path = "customline/" + WebForm::PercentEncode(customLineId);
    GetBytes(path, token, std::move(action));
}

void OnlineManager::UploadCustomLines(const CustomLineData& customLineData, const std::string& token,
    std::function<void()> onSuccess, std::function<void(const Error&)> onFailure)
{
    std::vector<std::uint8_t> items = SerializeItemList(customLineData.Items);
    WebForm form;
    form.AddField("id", customLineData.id);
    form.AddField("name", customLineData.name);
    form.AddBinaryData("custom_line", std::move(items));
    Prepared request = Authorized(WebRequest::Post(EndpointUrl("customline/create"), form), token);
    Handlers h;
    h.endpoint = "customline/create";
    h.failure = [onFailure = std::move(onFailure)](const Error& error) {
        if (onFailure)
            onFailure(error);
    };
    h.answer = [onSuccess = std::move(onSuccess)](const WebRequest&) {
        if (onSuccess)
            onSuccess();
    };
    Begin(std::move(request), std::move(h));
}

void OnlineManager::RenameCustomLine(const std::string& customLineId, const std::string& newName, const std::string& token,
    OnlineAction<std::string> action)
{
    WebForm form;
    form.AddField("id", customLineId);
    form.AddField("name", newName);
    Prepared request = Authorized(WebRequest::Post(EndpointUrl("customline/update"), form), token);
    Handlers h;
    h.endpoint = "customline/update";
    h.failure = FailTo(action);
    h.answer = [action](const WebRequest& answer) {
        std::string text = answer.text();
        try {
            Json::Parse<RenameResponseList>(text);
        } catch (const JsonError&) {
            Deliver(action, OnlineResult<std::string>(NotARecord(answer, "rename answer")));
            return;
        }
        Deliver(action, OnlineResult<std::string>(text));
    };
    Begin(std::move(request), std::move(h));
}

void OnlineManager::DeleteCustomLine(const std::string& customLineId, const std::string& token,
    std::function<void()> onSuccess, std::function<void(const Error&)> onFailure)
{
    WebForm form;
    form.AddField("id", customLineId);
    Prepared request = Authorized(WebRequest::Post(EndpointUrl("customline/delete"), form), token);
    Handlers h;
    h.endpoint = "customline/delete";
    h.failure = [onFailure = std::move(onFailure)](const Error& error) {
        if (onFailure)
            onFailure(error);
    };
    h.answer = [onSuccess = std::move(onSuccess)](const WebRequest&) {
        if (onSuccess)
            onSuccess();
    };
    Begin(std::move(request), std::move(h));
}
