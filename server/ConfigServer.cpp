/*
 * Answers the HTTP API, mostly as JSON: handlers check a request, call the store and turn the
 * records it returns into an answer. ConnectionFront reads whole requests and passes them to
 * HttpRouter, which picks the handler registered in Routes. Guarded finds the user behind the
 * bearer token before the handler runs, and Run turns an ApiError or other standard exception into
 * an error answer, so a handler refuses simply by throwing. Handlers keep nothing in the shared
 * Impl between requests; lasting data goes through the store. Bind has to come before Run.
 */
#include "server/ConfigServer.h"

#include "server/ApiError.h"
#include "server/ConnectionFront.h"
#include "server/FormFields.h"
#include "server/HttpRouter.h"
#include "server/ListeningSocket.h"
#include "server/ServerLog.h"
#include "server/ServerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

// Keys keep the order they are written in, the order of the records' members.
using json = nlohmann::ordered_json;

namespace {

constexpr const char* JSON_TYPE = "application/json";
constexpr std::size_t TOKEN_LENGTH = 64;
// These limits count bytes, not characters: 1024 bytes hold 1024 ASCII letters but only 512
// two-byte ones.
constexpr std::size_t MAX_SHORT_TEXT = 1024;
constexpr std::size_t MAX_UUID = 64;
// Matches the {1,128} in the GET route for one custom line. Raising only this limit would let ids
// be stored that no path could fetch.
constexpr std::size_t MAX_CUSTOM_LINE_ID = 128;
constexpr std::size_t MAX_DESCRIPTION = 64 * 1024;
constexpr std::size_t MAX_CREDENTIAL = 4096;
// A reassignment moves the checked rows of one list; far more is no request of the client.
constexpr std::size_t MAX_REASSIGNED_IDS = 10000;
// Writes are refused to this profile: it is the customer's, which sees only.
constexpr const char* READ_ONLY_PROFILE = "cliente";
// Waiting connections the system keeps for the server while it accepts others.
constexpr int LISTEN_BACKLOG = 1024;

std::string Dump(const json& value)
{
    // Stored texts are checked UTF-8; replacing keeps a fault from ever throwing here.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void SendJson(httplib::Response& res, int status, const json& value)
{
    res.status = status;
    res.set_content(Dump(value), JSON_TYPE);
}

void SendError(httplib::Response& res, int status, const std::string& message)
{
    SendJson(res, status, json {{"error", message}});
}

// Text for an error that brings none of its own, used by the front's refusals and by the router's
// error handler, so that both read alike. A status without its own case falls back by class: 503
// gives "internal server error", 422 gives "request refused".
const char* DefaultErrorText(int status)
{
    switch (status) {
    case 400: return "bad request";
    case 401: return "unauthenticated";
    case 403: return "forbidden";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 408: return "request timeout";
    case 413: return "request body too large";
    case 414: return "request URI too long";
    case 431: return "request header fields too large";
    case 415: return "unsupported media type";
    case 416: return "range not satisfiable";
    default: return status >= 500 ? "internal server error" : "request refused";
    }
}

json UserJson(const ServerUser& u)
{
    return {{"id", u.id}, {"name", u.name}, {"email", u.email}, {"profile", u.profile}, {"admin", u.admin}};
}

json ProjectJson(const ServerProject& p)
{
    return {{"id", p.id}, {"nombre", p.nombre}, {"zona_id", p.zonaId}, {"created_at", p.createdAt}, {"updated_at", p.updatedAt}};
}

json ZoneJson(const ServerZone& z)
{
    json projects = json::array();
    for (const auto& p : z.proyectos)
        projects.push_back(ProjectJson(p));
    return {{"id", z.id}, {"nombre", z.nombre}, {"created_at", z.createdAt}, {"updated_at", z.updatedAt}, {"proyectos", projects}};
}

json ConfigurationJson(const ServerConfiguration& c)
{
    return {{"id", c.id}, {"user_id", c.userId}, {"uuid", c.uuid}, {"nombre", c.nombre}, {"descripcion", c.descripcion},
        {"version", c.version}, {"nombre_escena", c.nombreEscena}, {"nombre_imagen", c.nombreImagen},
        {"created_at", c.createdAt}, {"updated_at", c.updatedAt}};
}

json ConfigurationListJson(const std::vector<ServerConfiguration>& list)
{
    json data = json::array();
    for (const auto& c : list)
        data.push_back(ConfigurationJson(c));
    return {{"data", data}};
}

// Reads a numeric path group as an id. The routes admit up to 12 digits, but ids end at the 32-bit
// maximum: 2147483647 passes, 2147483648 answers 404 before the store is asked.
std::int64_t PathId(const httplib::Request& req, std::size_t group)
{
    std::string text = req.matches[group].str();
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > std::numeric_limits<std::int32_t>::max())
        throw ApiError(404, "not found");
    return value;
}

// Lower-cases the header and compares only its start, so "Application/JSON; charset=utf-8" matches
// "application/json". The type passed in must already be lower case.
bool StartsWithType(const httplib::Request& req, const char* type)
{
    std::string value = req.get_header_value("Content-Type");
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value.rfind(type, 0) == 0;
}

// Text fields of an URL-encoded or multipart form; multipart parts with file
// names count as fields too, so either encoding serves every endpoint.
FormFields ReadForm(const httplib::Request& req, bool multipartOnly = false)
{
    if (req.is_multipart_form_data()) {
        FormFields form;
        for (const auto& [name, part] : req.files)
            form.Add(name, part.content);
        return form;
    }
    if (!multipartOnly && StartsWithType(req, "application/x-www-form-urlencoded"))
        return FormFields::FromUrlEncoded(req.body);
    throw ApiError(415, multipartOnly ? "expected a multipart/form-data body" : "expected a form body");
}

// A text field that must be present, well-formed UTF-8, and within the size.
std::string TextField(const FormFields& form, const std::string& name, std::size_t maxBytes, bool allowEmpty = false)
{
    // Presence, emptiness and size are checked before the UTF-8 scan, so the scan never covers
    // more than maxBytes. The first check that fails names the field in a 422.
    const std::string* value = form.Find(name);
    if (!value)
        throw ApiError(422, "the field \"" + name + "\" is required");
    if (!allowEmpty && value->empty())
        throw ApiError(422, "the field \"" + name + "\" is empty");
    if (value->size() > maxBytes)
        throw ApiError(422, "the field \"" + name + "\" is too long");
    if (!FormFields::IsUtf8(*value))
        throw ApiError(422, "the field \"" + name + "\" is not UTF-8 text");
    return *value;
}

// Tells an absent field (nullopt) from an empty one (""). A field that is there still has to pass
// the size and UTF-8 checks, so a bad optional field refuses the request instead of being ignored.
std::optional<std::string> OptionalTextField(const FormFields& form, const std::string& name, std::size_t maxBytes)
{
    if (!form.Has(name))
        return std::nullopt;
    return TextField(form, name, maxBytes, true);
}

// An empty text counts as blank too. The lambda takes unsigned char because isspace is undefined
// for the negative values that a signed char can hold.
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Handlers that need this call it first, before the body is parsed. It compares the exact spelling
// of the profile and does not look at the admin flag; every other profile passes.
void RequireWriter(const ServerUser& user)
{
    if (user.profile == READ_ONLY_PROFILE)
        throw ApiError(403, "this profile may not change data on the server");
}

} // namespace

// Members are built in the order they are declared, so settings has to stay above front, whose
// initialiser reads it. The store is only referred to and must outlive the server.
struct ConfigServer::Impl {
    ServerStore& store;
    ServerSettings settings;
    HttpRouter http;
    ConnectionFront front;
    ListeningSocket listener;
    std::string dummyHash;

    // The front gets two callbacks: one answers a whole request through the router, the other
    // words the refusals the front makes before the router sees anything. Both capture this, so an
    // Impl must stay at its address.
    Impl(ServerStore& s, ServerSettings st)
        : store(s), settings(std::move(st)),
          front(FrontSettings(settings), [this](FrontExchange& exchange) { return http.Answer(exchange); },
              [](int status) {
                  return ConnectionFront::Refusal {JSON_TYPE, Dump(json {{"error", DefaultErrorText(status)}})};
              })
    {
        dummyHash = PasswordHash::Make("no such user", settings.hashIterations);
    }

    // Static because it runs while the members are still being initialised. maxHeadBytes is not
    // set here, so the front's own default applies.
    static ConnectionFront::Settings FrontSettings(const ServerSettings& s)
    {
        ConnectionFront::Settings f;
        f.threads = s.threads;
        f.requestTimeout = std::chrono::seconds(s.requestTimeoutSeconds);
        f.keepAliveTimeout = std::chrono::seconds(s.keepAliveTimeoutSeconds);
        f.keepAliveRequests = s.keepAliveRequests;
        f.maxBodyBytes = s.maxBodyBytes;
        return f;
    }

    // Returns the user a bearer token belongs to. A missing header, a malformed one and an unknown
    // token all get the same 401 text. An accepted value has 71 characters: the 7 of "bearer " and
    // 64 hex digits.
    ServerUser Authenticate(const httplib::Request& req)
    {
        // No header and several headers are refused alike, so it never has to be decided which of
        // two tokens counts.
        if (req.get_header_value_count("Authorization") != 1)
            throw ApiError(401, "unauthenticated");
        std::string value = req.get_header_value("Authorization");
        constexpr std::string_view SCHEME = "bearer ";
        if (value.size() <= SCHEME.size())
            throw ApiError(401, "unauthenticated");
        for (std::size_t i = 0; i < SCHEME.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(value[i])) != SCHEME[i])
                throw ApiError(401, "unauthenticated");
        std::string token = value.substr(SCHEME.size());
        // A second space after the scheme would make the token 65 characters long and fail here.
        // Malformed tokens never cost a store lookup.
        if (token.size() != TOKEN_LENGTH || !std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isxdigit(c); }))
            throw ApiError(401, "unauthenticated");
        auto user = store.UserForToken(token);
        if (!user)
            throw ApiError(401, "unauthenticated");
        return *user;
    }

    using UserHandler = std::function<void(const httplib::Request&, httplib::Response&, const ServerUser&)>;

    // Wraps a handler: token check, then the handler; refusals and faults
    // become JSON errors.
    httplib::Server::Handler Guarded(UserHandler handler)
    {
        // Authenticate is evaluated as an argument of the handler's call, so when it throws the
        // handler never starts. It sits inside Run's body so that its 401 becomes an answer too.
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            Run(req, res, [&] { handler(req, res, Authenticate(req)); });
        };
    }

    // ApiError has to be caught before std::exception, its base, or refusals would be answered
    // with 500. An ApiError's text goes to the client; that of another exception goes only to the
    // log.
    void Run(const httplib::Request& req, httplib::Response& res, const std::function<void()>& body)
    {
        try {
            body();
        } catch (const ApiError& e) {
            SendError(res, e.status(), e.what());
            if (e.status() == 401)
                res.set_header("WWW-Authenticate", "Bearer");
        } catch (const std::exception& e) {
            ServerLog::Error(req.method + " " + req.path + ": " + e.what());
            SendError(res, 500, "internal server error");
        }
    }

    void PostAuthenticate(const httplib::Request& req, httplib::Response& res)
    {
        FormFields form = ReadForm(req);
        const std::string* email = form.Find("email");
        const std::string* password = form.Find("password");
        if (!email || !password || email->empty() || password->empty())
            throw ApiError(422, "email and password are required");
        if (email->size() > MAX_CREDENTIAL || password->size() > MAX_CREDENTIAL)
            throw ApiError(422, "email or password too long");
        auto login = store.FindLogin(*email);
        if (!login) {
            PasswordHash::Verify(*password, dummyHash);
            throw ApiError(401, "invalid email or password");
        }
        if (!PasswordHash::Verify(*password, login->passwordHash))
            throw ApiError(401, "invalid email or password");
        std::string token = store.IssueToken(login->user.id, settings.tokenTtlSeconds);
        SendJson(res, 200, json {{"token", token}, {"user", UserJson(login->user)}});
    }

    void GetAuthenticatedUser(const httplib::Request&, httplib::Response& res, const ServerUser& user)
    {
        SendJson(res, 200, json {{"id", user.id}, {"name", user.name}, {"user", UserJson(user)}});
    }

    // Zones carry their projects nested, while the two link lists are flat pairs of ids. All of it
    // comes from one Snapshot call instead of separate queries.
    void GetSnapshot(const httplib::Request&, httplib::Response& res, const ServerUser& user)
    {
        ServerSnapshot snapshot = store.Snapshot(user.id);
        json zonas = json::array(), links = json::array(), users = json::array();
        for (const auto& z : snapshot.zonas)
            zonas.push_back(ZoneJson(z));
        for (const auto& l : snapshot.configuracionesProyectos)
            links.push_back({{"configuracion_id", l.configuracionId}, {"proyecto_id", l.proyectoId}});
        for (const auto& l : snapshot.proyectosUsers)
            users.push_back({{"proyecto_id", l.proyectoId}, {"user_id", l.userId}});
        SendJson(res, 200, json {{"zonas", zonas}, {"configuraciones_proyectos", links}, {"proyectos_users", users}});
    }

    // Stores one configuration with its scene and optional picture. The form is checked completely
    // before StoreUpload is called. The two binary parts are taken as they are, limited only by
    // the size of the whole body.
    void PostUpload(const httplib::Request& req, httplib::Response& res, const ServerUser& user)
    {
        RequireWriter(user);
        std::int64_t projectId = PathId(req, 1);
        FormFields form = ReadForm(req, true);
        ServerConfigurationUpload upload;
        upload.uuid = TextField(form, "uuid", MAX_UUID);
        upload.nombre = TextField(form, "nombre", MAX_SHORT_TEXT);
        upload.descripcion = OptionalTextField(form, "descripcion", MAX_DESCRIPTION).value_or("");
        if (auto owner = OptionalTextField(form, "user_id", 32)) {
            // The owner is the uploader (or the first uploader of this uuid);
            // the field is checked for form only.
            std::int64_t ignored = 0;
            // An empty value fails too, since from_chars needs at least one digit; "42" passes and
            // "42x" does not, because the end is compared as well.
            auto [end, ec] = std::from_chars(owner->data(), owner->data() + owner->size(), ignored);
            if (ec != std::errc() || end != owner->data() + owner->size())
                throw ApiError(422, "the field \"user_id\" is not a number");
        }
        const std::string* scene = form.Find("binario_escena");
        if (!scene || scene->empty())
            throw ApiError(422, "the field \"binario_escena\" is required");
        upload.escena = *scene;
        upload.nombreEscena = OptionalTextField(form, "nombre_escena", MAX_SHORT_TEXT).value_or("");
        // A missing name is derived from the uuid: "ab12" becomes "ab12.dat", and its picture
        // "ab12.png".
        if (upload.nombreEscena.empty())
            upload.nombreEscena = upload.uuid + ".dat";
        // An empty picture part counts as no picture; the name sent with it is then not even
        // checked.
        if (const std::string* image = form.Find("binario_imagen"); image && !image->empty()) {
            upload.hasImage = true;
            upload.imagen = *image;
            upload.nombreImagen = OptionalTextField(form, "nombre_imagen", MAX_SHORT_TEXT).value_or("");
            if (upload.nombreImagen.empty())
                upload.nombreImagen = upload.uuid + ".png";
        }
        SendJson(res, 201, ConfigurationJson(store.StoreUpload(user, projectId, upload)));
    }

    // Asks the store to move the listed ids from the first project of the path to the second. A
    // body that is not JSON gets 400, JSON of the wrong shape 422. The answer lists the ids the
    // store returned, not those asked for.
    void PostReassign(const httplib::Request& req, httplib::Response& res, const ServerUser& user)
    {
        RequireWriter(user);
        std::int64_t from = PathId(req, 1);
        std::int64_t to = PathId(req, 2);
        // With exceptions turned off, parse reports bad input as a discarded value, which keeps a
        // client's mistake from being answered with 500.
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded())
            throw ApiError(400, "the body is not JSON");
        // contains has to come before the lookup, as operator[] on a non-const object would insert
        // a missing key as null.
        if (!body.is_object() || !body.contains("ids") || !body["ids"].is_array())
            throw ApiError(422, "expected an object with an array \"ids\"");
        if (body["ids"].size() > MAX_REASSIGNED_IDS)
            throw ApiError(422, "too many ids");
        std::vector<std::int64_t> ids;
        for (const auto& id : body["ids"]) {
            if (!id.is_number_integer())
                throw ApiError(422, "every id must be an integer");
            ids.push_back(id.get<std::int64_t>());
        }
        std::vector<std::int64_t> moved = store.Reassign(user.id, from, to, ids);
        SendJson(res, 200, json {{"ids", moved}, {"proyecto_id", to}});
    }

    void PostNotification(const httplib::Request& req, httplib::Response& res, const ServerUser& user)
    {
        FormFields form = ReadForm(req);
        std::string who = TextField(form, "nombre_usuario", MAX_SHORT_TEXT, true);
        std::string what = TextField(form, "nombre_escena", MAX_SHORT_TEXT, true);
        store.AddNotification(user.id, who, what);
        SendJson(res, 201, json::object());
    }

    // Lists the lines without their content: "Items" is always empty here, and the bytes of one
    // line come from GetCustomLine.
    void GetCustomLines(const httplib::Request&, httplib::Response& res, const ServerUser&)
    {
        json data = json::array();
        for (const auto& line : store.CustomLines())
            data.push_back({{"id", line.id}, {"name", line.name}, {"remote", true}, {"Items", json::array()}});
        SendJson(res, 200, json {{"data", data}});
    }

    void GetCustomLine(const httplib::Request& req, httplib::Response& res, const ServerUser&)
    {
        std::string id = req.matches[1].str();
        res.status = 200;
        res.set_content(store.CustomLineItems(id), "application/octet-stream");
    }

    std::string CustomLineId(const FormFields& form)
    {
        return TextField(form, "id", MAX_CUSTOM_LINE_ID);
    }

    // TextField refuses an empty name but lets one made of spaces through, so blanks get a check
    // of their own.
    std::string CustomLineName(const FormFields& form)
    {
        std::string name = TextField(form, "name", MAX_SHORT_TEXT);
        if (IsBlank(name))
            throw ApiError(422, "the field \"name\" is blank");
        return name;
    }

    // Only multipart is accepted, as custom_line holds raw bytes. They must not be empty, but
    // their format is not looked at here.
    void PostCustomLineCreate(const httplib::Request& req, httplib::Response& res, const ServerUser& user)
    {
        RequireWriter(user);
        FormFields form = ReadForm(req, true);
        std::string id = CustomLineId(form);
        std::string name = CustomLineName(form);
        const std::string* items = form.Find("custom_line");
        if (!items || items->empty())
            throw ApiError(422, "the field \"custom_line\" is required");
        store.StoreCustomLine(user.id, id, name, *items);
        SendJson(res, 201, json::object());
    }

    // Renames a line without sending its content again. The store returns its renames as a list,
    // so the answer carries an array of old and new names, which may be empty.
    void PostCustomLineUpdate(const httplib::Request& req, httplib::Response& res, const ServerUser& user)
    {
        RequireWriter(user);
        FormFields form = ReadForm(req);
        std::string id = CustomLineId(form);
        std::string name = CustomLineName(form);
        json renames = json::array();
        for (const auto& r : store.RenameCustomLine(id, name))
            renames.push_back({{"id", r.id}, {"old_name", r.oldName}, {"new_name", r.newName}});
        SendJson(res, 200, json {{"renames", renames}});
    }

    void PostCustomLineDelete(const httplib::Request& req, httplib::Response& res, const ServerUser& user)
    {
        RequireWriter(user);
        FormFields form = ReadForm(req);
        store.DeleteCustomLine(CustomLineId(form));
        SendJson(res, 200, json::object());
    }

    // Has to run before the first request is served. A pattern must match the whole path, so
    // "/api/configuracion/7/escena" is not taken by the shorter configuration route. A numeric id
    // of more than 12 digits matches no route.
    void Routes()
    {
        using namespace std::placeholders;
        auto bind = [this](void (Impl::*method)(const httplib::Request&, httplib::Response&, const ServerUser&)) {
            return Guarded([this, method](const httplib::Request& q, httplib::Response& r, const ServerUser& u) { (this->*method)(q, r, u); });
        };
        // Registered without Guarded, as the caller has no token yet; it still goes through Run so
        // that its refusals become JSON.
        http.Post("/api/authenticate", [this](const httplib::Request& req, httplib::Response& res) {
            Run(req, res, [&] { PostAuthenticate(req, res); });
        });
        http.Get("/api/authenticated_user", bind(&Impl::GetAuthenticatedUser));
        http.Get("/api/data_syncronize", bind(&Impl::GetSnapshot));
        http.Get("/api/configuraciones", Guarded([this](const httplib::Request&, httplib::Response& res, const ServerUser& user) {
            SendJson(res, 200, ConfigurationListJson(store.ConfigurationsOfUser(user.id)));
        }));
        http.Get(R"(/api/proyecto/(\d{1,12})/configuraciones)", Guarded([this](const httplib::Request& req, httplib::Response& res, const ServerUser& user) {
            SendJson(res, 200, ConfigurationListJson(store.ConfigurationsOfProject(user.id, PathId(req, 1))));
        }));
        http.Get(R"(/api/configuracion/(\d{1,12}))", Guarded([this](const httplib::Request& req, httplib::Response& res, const ServerUser& user) {
            SendJson(res, 200, ConfigurationJson(store.Configuration(user.id, PathId(req, 1))));
        }));
        http.Get(R"(/api/configuracion/(\d{1,12})/escena)", Guarded([this](const httplib::Request& req, httplib::Response& res, const ServerUser& user) {
            // Set before the store is asked; if that throws, Run's error answer overwrites it.
            res.status = 200;
            res.set_content(store.ConfigurationScene(user.id, PathId(req, 1)), "application/octet-stream");
        }));
        http.Get(R"(/api/configuracion/(\d{1,12})/imagen)", Guarded([this](const httplib::Request& req, httplib::Response& res, const ServerUser& user) {
            // A configuration stored without a picture answers no bytes, not an
            // error: it is still a complete configuration.
            std::string bytes = store.ConfigurationImage(user.id, PathId(req, 1));
            res.status = 200;
            res.set_content(bytes, bytes.empty() ? "application/octet-stream" : "image/png");
        }));
        http.Post(R"(/api/proyecto/(\d{1,12})/configuracion)", bind(&Impl::PostUpload));
        http.Post(R"(/api/proyectos/(\d{1,12})/(\d{1,12})/asignar)", bind(&Impl::PostReassign));
        http.Post("/api/notificaciones", bind(&Impl::PostNotification));
        http.Get("/api/customline", bind(&Impl::GetCustomLines));
        http.Post("/api/customline/create", bind(&Impl::PostCustomLineCreate));
        http.Post("/api/customline/update", bind(&Impl::PostCustomLineUpdate));
        http.Post("/api/customline/delete", bind(&Impl::PostCustomLineDelete));
        // Ids are any text (the client percent-encodes them); the path arrives decoded.
        http.Get(R"(/api/customline/(.{1,128}))", bind(&Impl::GetCustomLine));

        // Whatever the library refuses itself (no route, oversized body, bad
        // request line) still answers a JSON error.
        http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            // The library also comes here for errors a handler has already answered; the check
            // keeps the message that SendError wrote.
            if (res.body.empty())
                res.set_content(Dump(json {{"error", DefaultErrorText(res.status)}}), JSON_TYPE);
        });
        // Gets what Run lets through, such as a thrown value that is no std::exception. The
        // pointer is rethrown only to read its text, and only when set, because rethrowing a null
        // one is undefined.
        http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "unknown exception";
            try {
                if (ep)
                    std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            ServerLog::Error(req.method + " " + req.path + ": " + what);
            SendError(res, 500, "internal server error");
        });
    }
};

ConfigServer::ConfigServer(ServerStore& store, ServerSettings settings) : _impl(std::make_unique<Impl>(store, std::move(settings)))
{
    // Read from the Impl because the parameter has been moved from by now.
    const ServerSettings& s = _impl->settings;
    _impl->http.set_payload_max_length(s.maxBodyBytes);
    // Only the Keep-Alive header of the answers: the front keeps these limits.
    _impl->http.set_keep_alive_max_count(static_cast<std::size_t>(s.keepAliveRequests));
    _impl->http.set_keep_alive_timeout(s.keepAliveTimeoutSeconds);
    _impl->Routes();
}

ConfigServer::~ConfigServer() = default;

// Separate from Run so that the caller knows the port before serving starts. With port 0 the
// returned number is the one the system chose.
int ConfigServer::Bind()
{
    _impl->listener = ListeningSocket::Open(_impl->settings.host, _impl->settings.port, LISTEN_BACKLOG);
    return _impl->listener.Port();
}

// Hands the listener over to the front, so every Run needs its own Bind before it.
bool ConfigServer::Run() { return _impl->front.Run(std::move(_impl->listener)); }

void ConfigServer::Stop() { _impl->front.Stop(); }
