/*
 * Turns the operations of the configuration server into web requests and brings each result back
 * to the caller's action. An operation describes its request as a Call and usually hands it to
 * Start, which wraps the typed action and a parser into Handlers. Begin builds the request,
 * Complete sends it from a routine and waits, and Judge chooses between the failure and the answer
 * handler. GetSession and GetCustomLines give Begin handlers of their own, because they go on
 * working after the first answer. A bad argument travels in Call::refused and so ends in the same
 * failure handler as a lost connection.
 */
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
#include <variant>
#include <unordered_set>
#include <utility>

namespace {

// The error body every refusal of the server carries: {"error": text}.
struct ServerErrorBody {
    std::string error;
};

void JsonMembers(JsonArchive& a, ServerErrorBody& r) { a("error", r.error); }

// Both ends are included: 200 and 299 pass, 300 does not, so a redirect that reaches this point
// counts as a failure.
bool IsSuccess(std::int64_t status) { return status >= 200 && status <= 299; }

// A refusal: the status and the server's error text, no text for the user
// (callers show their own message).
Error HttpError(const WebRequest& request)
{
    std::string text;
    // The body need not be JSON. When parsing throws, text stays empty and the fallback below
    // applies: a 502 with an HTML page becomes "HTTP 502".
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
    // An empty text is no JSON document, so it is sorted out before the parser sees it. The result
    // is then a success holding none, which callers must tell apart from an Error.
    if (body.empty())
        return std::optional<T>();
    try {
        return std::optional<T>(Json::Parse<T>(body));
    } catch (const JsonError&) {
        return NotARecord(request, record);
    }
}

// Narrows a typed action to a handler that takes only an Error. The test for an empty action is
// made when the handler runs, since calling an empty std::function would throw.
template <class T>
std::function<void(const Error&)> FailTo(OnlineAction<T> action)
{
    return [action = std::move(action)](const Error& error) {
        if (action)
            action(error);
    };
}

// The counterpart of FailTo for complete results, with the same test for an empty action.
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
    // A loop, so that several final slashes go as well: "base//" gives "base/api/{0}".
    while (!pattern.empty() && pattern.back() == '/')
        pattern.pop_back();
    return pattern + "/api/{0}";
}

std::string OnlineManager::EndpointUrl(std::string_view path) const
{
    std::string address = url;
    // Only the first {0} is replaced, on a copy, so url stays a pattern for the next call. With
    // "base/api/{0}" the path "customline" gives "base/api/customline"; a pattern without {0}
    // comes back unchanged.
    std::size_t at = address.find("{0}");
    if (at != std::string::npos)
        address.replace(at, 3, path);
    return address;
}

OnlineManager::Call OnlineManager::Call::Get(std::string path)
{
    Call call;
    call.path = std::move(path);
    return call;
}

OnlineManager::Call OnlineManager::Call::Post(std::string path, WebForm form)
{
    Call call;
    call.path = std::move(path);
    call.body = Body::FORM;
    call.form = std::move(form);
    return call;
}

OnlineManager::Call OnlineManager::Call::PostJson(std::string path, std::string json)
{
    Call call;
    call.path = std::move(path);
    call.body = Body::JSON;
    call.json = std::move(json);
    return call;
}

// The path is kept although nothing will be sent, because the log names the call by it.
OnlineManager::Call OnlineManager::Call::Refused(std::string path, Error why)
{
    Call call;
    call.path = std::move(path);
    call.refused = std::move(why);
    return call;
}

template <class T>
void OnlineManager::Start(Call call, const std::string& token, OnlineAction<T> action,
    std::function<OnlineResult<T>(const WebRequest&)> parse)
{
    // The action is copied into both handlers, as it is not known yet which of them will run.
    // Judge calls one or the other, which keeps the delivery to a single one.
    Handlers h;
    h.failure = FailTo(action);
    h.answer = [action, parse = std::move(parse)](const WebRequest& answer) { Deliver(action, parse(answer)); };
    Begin(std::move(call), token, std::move(h));
}

// Nothing is sent here: the request is only prepared, and Complete sends it. A refusal can come
// with the call or arise below from the limits or the token; in each case the request is withheld
// from Complete.
void OnlineManager::Begin(Call call, const std::string& token, Handlers handlers)
{
    std::shared_ptr<WebRequest> request;
    std::optional<Error> refused = std::move(call.refused);
    if (!refused) {
        std::string address = EndpointUrl(call.path);
        switch (call.body) {
        case Call::Body::NONE: request = WebRequest::Get(std::move(address)); break;
        case Call::Body::FORM: request = WebRequest::Post(std::move(address), call.form); break;
        case Call::Body::JSON: request = WebRequest::PostJson(std::move(address), call.json); break;
        }
        // The setters reject unusable values by throwing. Turning that into a refusal keeps the
        // exception away from the caller, who expects failures through the action.
        try {
            request->SetTimeout(timeout);
            request->SetMaxAnswerBytes(maxAnswerBytes);
        } catch (const std::invalid_argument& e) {
            refused = Error(std::string("the client's limits are not usable: ") + e.what());
        }
        // Testing `refused` again keeps the first reason: a token problem does not replace one
        // with the limits.
        if (call.authorized && !refused) {
            try {
                request->SetRequestHeader("Authorization", "Bearer " + token);
            } catch (const std::invalid_argument&) {
                // The exception's own text is not passed on: it could quote the token, and this
                // Error is written to the log.
                refused = Error("the token cannot be sent", -1, false);
            }
        }
        _www = request;
    }
    // This outranks a refusal: an inactive component reports only that it is inactive. The action
    // then runs inside the caller's own call, so callers must be ready for it before the operation
    // returns.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        // No routine can run to deliver later: the caller hears of it now.
        Error error("the server client is not active");
        Log::Warning("OnlineManager: " + call.path + ": " + error.ToString());
        handlers.failure(error);
        return;
    }
    // Arguments may be evaluated in either order, yet the test of `refused` holds: an optional
    // that has been moved from still counts as having a value.
    StartCoroutine(Complete(std::move(call.path), refused ? nullptr : std::move(request), std::move(refused), std::move(handlers)));
}

// The parameters are taken by value so that they live in the routine's own state. References to
// Begin's locals would dangle as soon as the routine is suspended and Begin returns.
Routine OnlineManager::Complete(std::string endpoint, std::shared_ptr<WebRequest> request, std::optional<Error> refused,
    Handlers handlers)
{
    if (refused) {
        // Delivered like any other result: in a later frame, never inside the call.
        co_await NextFrame();
        Log::Warning("OnlineManager: " + endpoint + ": " + refused->ToString());
        handlers.failure(*refused);
        co_return;
    }
    request->Send();
    co_await request;
    // The routine's own shared_ptr keeps the request alive up to here, even when another operation
    // has replaced _www in the meantime.
    Judge(endpoint, *request, handlers);
}

void OnlineManager::Judge(const std::string& endpoint, const WebRequest& request, const Handlers& handlers) const
{
    std::optional<Error> failure;
    // The order decides what is reported. Emulation comes first and hides even a successful
    // answer. The network error comes before the status, as a request without an answer has status
    // 0 and would otherwise be reported as "HTTP 0".
    if (notConnectionEmulated)
        failure = Error("Sin Conexion", -1000, false);
    else if (request.isNetworkError())
        failure = Error(request.error(), request.responseCode(), false);
    else if (!IsSuccess(request.responseCode()) && !handlers.judgesStatus)
        failure = HttpError(request);
    if (failure) {
        Log::Warning("OnlineManager: " + request.method() + " " + endpoint + ": " + failure->ToString());
        handlers.failure(*failure);
        return;
    }
    handlers.answer(request);
}

DataService* OnlineManager::Database() const
{
    // The component's own reference wins over the hub's. The result is null when neither leads to
    // a data service, so the caller has to test it.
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
    Call call = Call::Post("authenticate", std::move(form));
    // There is no token before the login; without this, Begin would add an Authorization header
    // made from the empty one passed below.
    call.authorized = false;

    Handlers first;
    // Without this, Judge would turn a 401 into an Error and the handler below could never read
    // the refusal as a Session.
    first.judgesStatus = true;
    first.failure = FailTo(action);
    first.answer = [this, &session, action](const WebRequest& answer) {
        std::optional<Session> reply;
        // Kept apart from `reply`, which is none both for an empty body and for an unreadable one:
        // the first delivers none, the second an Error.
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
        // The status need not be an error: a 200 with an error text and no token is a refusal too.
        // The same body with a 503 is not, and ends as an HTTP error below.
        bool refusal = usableStatus && reply && reply->token.empty() && !reply->error.empty();
        if (refusal) {
            // Must come before the delivery, which moves the reply away; it also means the action
            // runs after the session was updated.
            session.SessionCached(&*reply);
            Deliver(action, OnlineResult<std::optional<Session>>(std::move(reply)));
            return;
        }
        // Tested before `parsed`, so that a 500 with an HTML page is reported by its status and
        // not as an unreadable session.
        if (!IsSuccess(answer.responseCode())) {
            Error error = HttpError(answer);
            // Judge does not log this one, because judgesStatus made it pass the status on.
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
        // The session has to take the reply first, since the next request reads its token from
        // there. That request goes through Start and the usual status check; if it fails, the
        // update made here is not undone.
        session.SessionCached(&*reply);
        Start<std::optional<Session>>(Call::Get("authenticated_user"), session.token, action,
            [](const WebRequest& userAnswer) { return ParseOptional<Session>(userAnswer, "session"); });
    };
    Begin(std::move(call), std::string(), std::move(first));
}

// ---- data ----

void OnlineManager::GetSyncronize(const std::string& token, OnlineAction<std::optional<DataSyncronize>> action)
{
    Start<std::optional<DataSyncronize>>(Call::Get("data_syncronize"), token, std::move(action), [](const WebRequest& answer) {
        // The comparison is with the exact text: "[ ]" with a space goes on to the parser.
        if (answer.text() == "[]")
            return OnlineResult<std::optional<DataSyncronize>>(std::optional<DataSyncronize>());
        return ParseOptional<DataSyncronize>(answer, "data snapshot");
    });
}

void OnlineManager::GetConfiguracionesViewer(const std::string& token, OnlineAction<std::optional<Configuraciones>> action)
{
    GetFilteredConfigurations(-1, token, std::move(action));
}

void OnlineManager::GetFilteredConfigurations(std::int32_t groupId, const std::string& token,
    OnlineAction<std::optional<Configuraciones>> action)
{
    // Group 7 gives "proyecto/7/configuraciones"; -1 stands for no filter and is not put into a
    // path.
    std::string path = groupId == -1 ? std::string("configuraciones") : "proyecto/" + std::to_string(groupId) + "/configuraciones";
    Start<std::optional<Configuraciones>>(Call::Get(std::move(path)), token, std::move(action),
        [](const WebRequest& answer) { return ParseOptional<Configuraciones>(answer, "configuration list"); });
}

void OnlineManager::GetConfigurationInfo(std::int32_t idConfiguracion, const std::string& token,
    OnlineAction<std::optional<Configuracion>> action)
{
    Start<std::optional<Configuracion>>(Call::Get("configuracion/" + std::to_string(idConfiguracion)), token, std::move(action),
        [](const WebRequest& answer) { return ParseOptional<Configuracion>(answer, "configuration"); });
}

void OnlineManager::GetBytes(Call call, const std::string& token, OnlineAction<std::vector<std::uint8_t>> action)
{
    // The bytes are delivered without any check, so an empty body is a success with an empty
    // vector; callers have to judge the content themselves.
    Start<std::vector<std::uint8_t>>(std::move(call), token, std::move(action),
        [](const WebRequest& answer) { return OnlineResult<std::vector<std::uint8_t>>(answer.data()); });
}

void OnlineManager::DownloadConfiguration(std::int32_t configurationId, const std::string& token,
    OnlineAction<std::vector<std::uint8_t>> action)
{
    GetBytes(Call::Get("configuracion/" + std::to_string(configurationId) + "/escena"), token, std::move(action));
}

void OnlineManager::DownloadConfigurationImage(std::int32_t configurationId, const std::string& token,
    OnlineAction<std::vector<std::uint8_t>> action)
{
    GetBytes(Call::Get("configuracion/" + std::to_string(configurationId) + "/imagen"), token, std::move(action));
}

void OnlineManager::UploadConfiguration(const Configuracion& onlineConfig, std::int32_t idProyecto, const std::string& token,
    OnlineAction<Configuracion> action)
{
    std::string path = "proyecto/" + std::to_string(idProyecto) + "/configuracion";
    Call call;
    // Has to be settled before the form is built, as the other branch dereferences binario_escena.
    if (!onlineConfig.binario_escena) {
        call = Call::Refused(std::move(path), Error("a configuration without a layout record cannot be uploaded"));
    } else {
        WebForm form;
        form.AddField("user_id", std::to_string(onlineConfig.user_id));
        form.AddField("uuid", onlineConfig.uuid);
        form.AddField("nombre", onlineConfig.nombre);
        form.AddField("descripcion", onlineConfig.descripcion);
        form.AddBinaryData("binario_escena", *onlineConfig.binario_escena);
        form.AddField("nombre_escena", onlineConfig.Nombre_Escena());
        // The picture is optional, and its name goes along only with its bytes.
        if (onlineConfig.binario_imagen) {
            form.AddBinaryData("binario_imagen", *onlineConfig.binario_imagen);
            form.AddField("nombre_imagen", onlineConfig.Nombre_Imagen());
        }
        call = Call::Post(std::move(path), std::move(form));
    }
    Start<Configuracion>(std::move(call), token, std::move(action), [](const WebRequest& answer) {
        OnlineResult<std::optional<Configuracion>> read = ParseOptional<Configuracion>(answer, "configuration");
        if (auto* error = std::get_if<Error>(&read))
            return OnlineResult<Configuracion>(*error);
        // std::get cannot throw here, since the Error alternative has already returned.
        auto& stored = std::get<std::optional<Configuracion>>(read);
        // Only a stored configuration has an id; anything else would leave
        // the local copy claiming an upload that did not happen.
        if (!stored || stored->id <= 0)
            return OnlineResult<Configuracion>(Error("the upload answer carries no configuration id", answer.responseCode(), true));
        return OnlineResult<Configuracion>(std::move(*stored));
    });
}

void OnlineManager::UploadReassignConfiguration(std::int32_t idProyectoActual, std::int32_t idProyectoNuevo,
    const std::string& json, const std::string& token, OnlineAction<std::optional<Configuracion>> action)
{
    // Only the answer is parsed: `json` goes out as the caller wrote it. Projects 3 and 8 give
    // "proyectos/3/8/asignar".
    std::string path = "proyectos/" + std::to_string(idProyectoActual) + "/" + std::to_string(idProyectoNuevo) + "/asignar";
    Start<std::optional<Configuracion>>(Call::PostJson(std::move(path), json), token, std::move(action),
        [](const WebRequest& answer) { return ParseOptional<Configuracion>(answer, "reassignment answer"); });
}

// The null action makes FailTo and Deliver do nothing, so the outcome shows only in the log.
void OnlineManager::NotifyClientConnection(const std::string& clientName, const std::string& configName, const std::string& token)
{
    WebForm form;
    form.AddField("nombre_usuario", clientName);
    form.AddField("nombre_escena", configName);
    // Nobody waits for it; a failure is logged by Judge.
    Start<Acknowledged>(Call::Post("notificaciones", std::move(form)), token, nullptr,
        [](const WebRequest&) { return OnlineResult<Acknowledged>(Acknowledged()); });
}

// ---- custom lines ----

void OnlineManager::GetCustomLines(const std::string& token, OnlineAction<std::string> action)
{
    Handlers h;
    h.failure = FailTo(action);
    // Uses Begin directly, because the clean-up has to follow the delivery and Start's parser runs
    // before it.
    h.answer = [this, action](const WebRequest& answer) {
        std::string text = answer.text();
        try {
            // Parsed only as a test, with the record thrown away: the action receives the text
            // itself.
            Json::Parse<CustomLineDatas>(text);
        } catch (const JsonError&) {
            Deliver(action, OnlineResult<std::string>(NotARecord(answer, "custom line list")));
            return;
        }
        // Delivers a copy, as the clean-up still needs the text. The action therefore runs while
        // the local lines are still complete.
        Deliver(action, OnlineResult<std::string>(text));
        CleanUpCustomLines(text);
    };
    Begin(Call::Get("customline"), token, std::move(h));
}

void OnlineManager::CleanUpCustomLines(const std::string& text)
{
    // No catch is needed: GetCustomLines has already parsed this same text with success.
    CustomLineDatas server = Json::Parse<CustomLineDatas>(text);
    if (!server.data)
        return; // no list: nothing tells which lines are gone
    DataService* data = Database();
    if (!data) {
        Log::Warning("OnlineManager no asignado database");
        return;
    }
    // An empty list differs from a missing one: it clears out every remote line. With "a" listed
    // and "a", "b" (remote) and "c" (not remote) stored, only "b" is deleted.
    std::unordered_set<std::string> listed;
    for (const CustomLineData& line : *server.data)
        listed.insert(line.id);
    // The action already has its result, so a database failure can only be logged. It ends the
    // loop; the lines not reached are looked at again after the next list.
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
    // The id becomes part of the path here, hence the encoding; upload, rename and delete send it
    // as a form field.
    std::string path = "customline/" + WebForm::PercentEncode(customLineId);
    Call call = customLineId.empty() ? Call::Refused(std::move(path), Error("a custom line without an id cannot be downloaded"))
                                     : Call::Get(std::move(path));
    GetBytes(std::move(call), token, std::move(action));
}

void OnlineManager::UploadCustomLines(const CustomLineData& customLineData, const std::string& token,
    OnlineAction<Acknowledged> action)
{
    Call call = Call::Post("customline/create", WebForm());
    // The form is filled inside the call, so a failure halfway leaves the path for the log, and
    // the refusal keeps the partial form from being sent.
    try {
        call.form.AddField("id", customLineData.id);
        call.form.AddField("name", customLineData.name);
        call.form.AddBinaryData("custom_line", SerializeItemList(customLineData.Items));
    } catch (const LayoutRecordError& e) {
        call.refused = Error(std::string("the custom line's items cannot be encoded: ") + e.what());
    }
    Start<Acknowledged>(std::move(call), token, std::move(action),
        [](const WebRequest&) { return OnlineResult<Acknowledged>(Acknowledged()); });
}

void OnlineManager::RenameCustomLine(const std::string& customLineId, const std::string& newName, const std::string& token,
    OnlineAction<std::string> action)
{
    WebForm form;
    form.AddField("id", customLineId);
    form.AddField("name", newName);
    Start<std::string>(Call::Post("customline/update", std::move(form)), token, std::move(action), [](const WebRequest& answer) {
        std::string text = answer.text();
        // As with the list, the parse is only a test and the text is delivered as received.
        try {
            Json::Parse<RenameResponseList>(text);
        } catch (const JsonError&) {
            return OnlineResult<std::string>(NotARecord(answer, "rename answer"));
        }
        return OnlineResult<std::string>(text);
    });
}

// The answer's body is ignored: a 2xx status alone counts as done. The local copy of the line is
// not touched here.
void OnlineManager::DeleteCustomLine(const std::string& customLineId, const std::string& token, OnlineAction<Acknowledged> action)
{
    WebForm form;
    form.AddField("id", customLineId);
    Start<Acknowledged>(Call::Post("customline/delete", std::move(form)), token, std::move(action),
        [](const WebRequest&) { return OnlineResult<Acknowledged>(Acknowledged()); });
}
