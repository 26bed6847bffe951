// WebRequest against the reference server over loopback.
#include "engine/net/WebRequest.h"
#include "tests/engine/net/PumpUntilDone.h"
#include "tests/support/ReferenceServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

using nlohmann::json;

namespace {

// The sequence of std::mt19937 is fixed by the standard, so the same size and seed give the same
// bytes on each run and a failure can be repeated.
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// The result is 8 bytes longer than size, because the random bytes follow the signature. With a
// size of at least 1 that is enough for WebForm to name the part as a PNG.
std::vector<std::uint8_t> PngLike(std::size_t size)
{
    std::vector<std::uint8_t> bytes {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto rest = RandomBytes(size, 7);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// GoogleTest builds a new fixture object for each test, so a test that uploads to its server or
// stops it works on its own instance.
class WebRequestServer : public ::testing::Test {
protected:
    // Returns the request it was given, finished, so calls can be chained. An empty token sends no
    // Authorization header. A wait that runs out is reported with EXPECT, because ASSERT cannot be
    // used in a function that returns a value, and the request is returned even then.
    std::shared_ptr<WebRequest> Run(std::shared_ptr<WebRequest> request, const std::string& token = "")
    {
        if (!token.empty())
            request->SetRequestHeader("Authorization", "Bearer " + token);
        request->Send();
        EXPECT_TRUE(PumpUntilDone(*request)) << request->url();
        return request;
    }

    // Posts the credentials as a text-only form and returns the token, or an empty string when the
    // answer holds none. Callers check the length before they go on.
    std::string Login(const char* email, const char* password)
    {
        WebForm form;
        form.AddField("email", email);
        form.AddField("password", password);
        auto request = Run(WebRequest::Post(server.ApiUrl("authenticate"), form));
        EXPECT_EQ(request->responseCode(), 200) << request->text();
        // With exceptions switched off, text that is not JSON gives a discarded value, which is
        // not an object. A missing token reads as null through operator[], so both cases end in
        // the empty string instead of a throw.
        json body = json::parse(request->text(), nullptr, false);
        return body.is_object() && body["token"].is_string() ? body["token"].get<std::string>() : std::string();
    }

    // A null picture leaves out both the image bytes and the image name, giving six parts instead
    // of eight. The scene is added in either case, and this binary part is what makes the form go
    // out as multipart.
    WebForm UploadForm(const std::string& uuid, const std::vector<std::uint8_t>& scene, const std::vector<std::uint8_t>* picture)
    {
        WebForm form;
        form.AddField("user_id", "1");
        form.AddField("uuid", uuid);
        // The accent here and the &, = and % in the next field would be altered by a URL-encoding
        // step, so the stored values show that multipart text travels as it is.
        form.AddField("nombre", "Línea de espumado");
        form.AddField("descripcion", "con & y = y %");
        form.AddBinaryData("binario_escena", scene);
        form.AddField("nombre_escena", uuid + ".dat");
        if (picture) {
            form.AddBinaryData("binario_imagen", *picture);
            form.AddField("nombre_imagen", uuid + ".png");
        }
        return form;
    }

    // As a fixture member it outlives the local requests of a test body, which are released before
    // the server is destroyed.
    ReferenceServer server;
};

} // namespace

TEST_F(WebRequestServer, UrlEncodedLoginThenBearerHeader)
{
    std::string token = Login(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    // Stops the test here when the login failed, since Login then returns an empty string.
    ASSERT_EQ(token.size(), 64u);

    auto me = Run(WebRequest::Get(server.ApiUrl("authenticated_user")), token);
    EXPECT_FALSE(me->isNetworkError());
    EXPECT_EQ(me->responseCode(), 200);
    EXPECT_EQ(me->progress(), 1.0f);
    json user = json::parse(me->text());
    EXPECT_EQ(user["user"]["email"], ReferenceServer::EDITOR_EMAIL);
    EXPECT_EQ(me->data().size(), me->text().size());

    // Refusals are answers, not network errors.
    auto anonymous = Run(WebRequest::Get(server.ApiUrl("authenticated_user")));
    // A 401 is a complete HTTP answer, so the network error flag stays false and the caller must
    // look at the status code.
    EXPECT_FALSE(anonymous->isNetworkError());
    EXPECT_EQ(anonymous->responseCode(), 401);
    EXPECT_TRUE(json::parse(anonymous->text())["error"].is_string());

    WebForm wrong;
    wrong.AddField("email", ReferenceServer::EDITOR_EMAIL);
    wrong.AddField("password", "not it");
    auto refused = Run(WebRequest::Post(server.ApiUrl("authenticate"), wrong));
    EXPECT_EQ(refused->responseCode(), 401);
    EXPECT_TRUE(json::parse(refused->text())["error"].is_string());
}

TEST_F(WebRequestServer, MultipartUploadsComeBackByteForByte)
{
    std::string token = Login(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    // Random data of this size practically always contains zero bytes and CR LF pairs, so a
    // transfer that treated the body as text would come back changed.
    auto scene = RandomBytes(2'400'000, 1);
    auto picture = PngLike(300'000);

    auto withPicture = Run(WebRequest::Post(server.ApiUrl("proyecto/11/configuracion"), UploadForm("uuid-pic", scene, &picture)), token);
    ASSERT_EQ(withPicture->responseCode(), 201) << withPicture->text();
    json stored = json::parse(withPicture->text());
    EXPECT_EQ(stored["nombre"], "Línea de espumado");
    EXPECT_EQ(stored["descripcion"], "con & y = y %");
    EXPECT_EQ(stored["version"], 1);
    // The server chooses the id, so the download paths are built from its answer.
    std::string id = std::to_string(stored["id"].get<int>());

    auto sceneBack = Run(WebRequest::Get(server.ApiUrl("configuracion/" + id + "/escena")), token);
    EXPECT_EQ(sceneBack->responseCode(), 200);
    EXPECT_TRUE(sceneBack->data() == scene);
    auto pictureBack = Run(WebRequest::Get(server.ApiUrl("configuracion/" + id + "/imagen")), token);
    EXPECT_EQ(pictureBack->responseCode(), 200);
    EXPECT_TRUE(pictureBack->data() == picture);

    // Six parts, no picture: the picture download is empty.
    auto small = RandomBytes(1000, 2);
    auto without = Run(WebRequest::Post(server.ApiUrl("proyecto/11/configuracion"), UploadForm("uuid-nopic", small, nullptr)), token);
    ASSERT_EQ(without->responseCode(), 201) << without->text();
    std::string id2 = std::to_string(json::parse(without->text())["id"].get<int>());
    EXPECT_TRUE(Run(WebRequest::Get(server.ApiUrl("configuracion/" + id2 + "/escena")), token)->data() == small);
    auto noPicture = Run(WebRequest::Get(server.ApiUrl("configuracion/" + id2 + "/imagen")), token);
    // A configuration without a picture answers 200 with an empty body rather than 404, so a
    // client tells the two apart by size and not by status.
    EXPECT_EQ(noPicture->responseCode(), 200);
    EXPECT_TRUE(noPicture->data().empty());
}

TEST_F(WebRequestServer, JsonBodiesAndErrorStatuses)
{
    std::string token = Login(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    auto upload = Run(WebRequest::Post(server.ApiUrl("proyecto/11/configuracion"), UploadForm("to-move", RandomBytes(10, 3), nullptr)), token);
    // A refused upload has no numeric id, and the conversion to int then throws and ends the test
    // before the move is tried.
    int id = json::parse(upload->text())["id"];

    auto moved = Run(WebRequest::PostJson(server.ApiUrl("proyectos/11/12/asignar"), "{\"ids\":[" + std::to_string(id) + "]}"), token);
    EXPECT_EQ(moved->responseCode(), 200) << moved->text();
    auto list = Run(WebRequest::Get(server.ApiUrl("proyecto/12/configuraciones")), token);
    // The configuration was uploaded to project 11, so finding it first in the list of project 12
    // proves the move.
    EXPECT_EQ(json::parse(list->text())["data"][0]["id"], id);

    struct Case {
        std::shared_ptr<WebRequest> request;
        std::int64_t status;
    };
    // Without a binary part the form is sent URL-encoded, which the upload endpoint answers with
    // 415.
    WebForm notMultipart;
    notMultipart.AddField("uuid", "x");
    std::vector<Case> cases;
    cases.push_back({WebRequest::Get(server.ApiUrl("configuracion/999/escena")), 404});
    cases.push_back({WebRequest::Get(server.ApiUrl("no/such/endpoint")), 404});
    cases.push_back({WebRequest::PostJson(server.ApiUrl("proyectos/12/11/asignar"), "{\"ids\":\"nope\"}"), 422});
    cases.push_back({WebRequest::PostJson(server.ApiUrl("proyectos/12/11/asignar"), "not json"), 400});
    cases.push_back({WebRequest::Post(server.ApiUrl("proyecto/11/configuracion"), notMultipart), 415});
    // Several requests in flight at once, each completing with its own answer.
    for (auto& c : cases) {
        c.request->SetRequestHeader("Authorization", "Bearer " + token);
        c.request->Send();
    }
    // Nothing is pumped between the Sends and this check, so all five requests still count as in
    // flight.
    EXPECT_EQ(WebRequest::InFlight(), cases.size());
    for (auto& c : cases) {
        ASSERT_TRUE(PumpUntilDone(*c.request));
        EXPECT_FALSE(c.request->isNetworkError()) << c.request->url();
        // The expected status is stored beside its request, so the order in which the answers
        // arrive does not matter.
        EXPECT_EQ(c.request->responseCode(), c.status) << c.request->url();
        EXPECT_TRUE(json::parse(c.request->text())["error"].is_string()) << c.request->text();
    }
}

TEST_F(WebRequestServer, AStoppedServerIsANetworkError)
{
    // The URL is built while the server is still running, so the request goes to an address that
    // did answer before Stop.
    std::string url = server.ApiUrl("authenticated_user");
    server.Stop();
    auto request = Run(WebRequest::Get(url));
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_FALSE(request->error().empty());
    // Status 0 means that no HTTP answer was received, which separates this case from the refusals
    // with a status of 400 and above.
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_TRUE(request->data().empty());
}

TEST_F(WebRequestServer, DroppingARequestInFlightCancelsOnlyThatOne)
{
    std::string token = Login(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    auto kept = WebRequest::Get(server.ApiUrl("data_syncronize"));
    kept->SetRequestHeader("Authorization", "Bearer " + token);
    auto dropped = WebRequest::Get(server.ApiUrl("configuraciones"));
    dropped->SetRequestHeader("Authorization", "Bearer " + token);
    kept->Send();
    dropped->Send();
    EXPECT_EQ(WebRequest::InFlight(), 2u);
    // This was the sole owner, so reset destroys the request. The count must drop at once, without
    // a pump in between.
    dropped.reset();
    EXPECT_EQ(WebRequest::InFlight(), 1u);
    ASSERT_TRUE(PumpUntilDone(*kept));
    EXPECT_EQ(kept->responseCode(), 200);
    // A finished request leaves the count even though kept still owns it.
    EXPECT_EQ(WebRequest::InFlight(), 0u);
}
