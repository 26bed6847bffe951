/*
 * Drives a real server with malformed and hostile input and checks that it answers with the
 * expected statuses, keeps its data intact and goes on running. The fixture starts a server, logs
 * an editor in and shares that token with the tests. Two tests go through the HTTP client, one
 * writes raw bytes to a socket because a proper client could not produce them, and one uploads
 * from many threads at once. Each test ends by asking the same server for an ordinary answer, so
 * damage that shows only afterwards is noticed too.
 */
#include "tests/server/ServerTestClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using nlohmann::json;
using namespace std::string_literals;

namespace {

// Texts that would change a statement, a path or a header if anything used them as such.
const std::string NASTY[] = {
    "'; DROP TABLE configuraciones; --",
    "Robert'); DELETE FROM users WHERE ('1'='1",
    "\" OR \"\"=\"",
    "../../../../etc/passwd",
    "..\\..\\windows\\system32",
    "/absolute/path",
    "%00%2e%2e%2f",
    std::string("nul\0inside", 10),
    "line\r\nX-Injected: 1",
    "ñandú ✓ 日本語",
    "{\"json\": [1, 2]}",
    "<script>alert(1)</script>",
};

// True once `answer` holds a whole HTTP answer (head and Content-Length body).
bool Complete(const std::string& answer)
{
    // The blank line ends the head; until it has arrived the length can't be trusted to be there,
    // so the answer counts as incomplete.
    std::size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos)
        return false;
    // A match behind the head belongs to the body and counts as no length, as does a missing
    // header. For "HTTP/1.1 200 OK", "Content-Length: 2" and the body "ok", the blank line is
    // found at 34, so the answer is complete from 34 + 4 + 2 = 40 bytes on.
    std::size_t at = answer.find("Content-Length: ");
    std::size_t length = at == std::string::npos || at > end ? 0 : std::stoul(answer.substr(at + 16));
    return answer.size() >= end + 4 + length;
}

// Sends raw bytes on a fresh connection and returns the answer: everything
// until the answer is complete, the server closes, or 0.7 s pass.
std::string RawExchange(int port, const std::string& bytes)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The text returned here does not begin with "HTTP/1.1 ", so a refused connection fails the
    // caller's check instead of passing as an empty answer.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return "<no connection>";
    }
    // The server may close while bytes are still being sent. MSG_NOSIGNAL turns the SIGPIPE that
    // would end the whole test program into a plain error.
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    while (!Complete(answer)) {
        pollfd p {fd, POLLIN, 0};
        // The 700 ms start again after each piece received, so they bound the silence between
        // pieces, not the whole exchange. Requests that leave the server waiting for more input
        // end here with an empty answer.
        if (poll(&p, 1, 700) <= 0)
            break;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
}

class ServerHostileInput : public ::testing::Test {
protected:
    // Uses the token from before the hostile input, so it shows that the login has survived as
    // well as the process. A failed ASSERT leaves only this helper, which is why the tests call it
    // last or nearly so.
    void ExpectStillServing()
    {
        ASSERT_TRUE(server.IsRunning()) << server.LogText();
        auto res = client.Get("authenticated_user", editor);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }

    // The order of these members matters: the client is built from the server, and the login needs
    // both. They are destroyed in reverse, so the server outlives its client.
    ReferenceServer server;
    ServerTestClient client {server};
    std::string editor = client.LoginEditor();
};

} // namespace

// Sends each text through uploads, notifications, logins and custom lines, then compares the final
// lists with what was stored along the way.
TEST_F(ServerHostileInput, HostileTextsInEveryFieldAreStoredVerbatimOrRefusedCleanly)
{
    int n = 0;
    std::vector<json> stored;
    for (const auto& text : NASTY) {
        // The counter keeps the uuids distinct whatever the text is, and the text's first 40 bytes
        // make the uuid hostile too. As n is raised here, the first round uploads "u0..." but
        // names its custom line "line-1".
        ServerTestClient::Upload u("u" + std::to_string(n++) + text.substr(0, 40));
        u.nombre = text;
        u.descripcion = text;
        u.escena = text;
        u.imagen = text;
        auto items = ServerTestClient::UploadParts(u);
        // The two name fields are overwritten in the finished parts, so that they carry the
        // hostile text as well.
        for (auto& i : items)
            if (i.name == "nombre_escena" || i.name == "nombre_imagen")
                i.content = text;
        auto res = client.PostMultipart("proyecto/11/configuracion", editor, items);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 201) << res->body;
        json c = json::parse(res->body);
        EXPECT_EQ(c["uuid"], u.uuid);
        EXPECT_EQ(c["nombre"], text);
        EXPECT_EQ(c["descripcion"], text);
        EXPECT_EQ(c["nombre_escena"], text);
        EXPECT_EQ(c["nombre_imagen"], text);
        std::string id = std::to_string(c["id"].get<int>());
        // Both sides are compared as std::string with their lengths, so an answer cut at the NUL
        // of "nul\0inside" or with altered line ends would fail.
        EXPECT_EQ(client.Get("configuracion/" + id + "/escena", editor)->body, text);
        EXPECT_EQ(client.Get("configuracion/" + id + "/imagen", editor)->body, text);
        stored.push_back(c);

        // The same texts in the owner field, the notification, a login and a custom line.
        items[0].content = text;
        // The other parts, uuid included, are those of the upload just accepted. If this refused
        // request were stored all the same, the count or the version in the final comparison would
        // no longer match.
        auto owner = client.PostMultipart("proyecto/11/configuracion", editor, items);
        ASSERT_TRUE(owner);
        EXPECT_EQ(owner->status, 422);
        auto note = client.PostForm("notificaciones", editor, {{"nombre_usuario", text}, {"nombre_escena", text}});
        ASSERT_TRUE(note);
        EXPECT_EQ(note->status, 201);
        auto login = client.Http().Post("/api/authenticate", httplib::Params {{"email", text}, {"password", text}});
        ASSERT_TRUE(login);
        EXPECT_EQ(login->status, 401);
        // The first login has an unknown address, this one a known address with a wrong password;
        // both must give the same 401.
        auto login2 = client.Http().Post("/api/authenticate", httplib::Params {{"email", ReferenceServer::EDITOR_EMAIL}, {"password", text}});
        ASSERT_TRUE(login2);
        EXPECT_EQ(login2->status, 401);
        auto line = client.PostMultipart("customline/create", editor,
            {{"id", "line-" + std::to_string(n), "", ""}, {"name", text, "", ""}, {"custom_line", text, "custom_line.dat", ""}});
        ASSERT_TRUE(line);
        EXPECT_EQ(line->status, 201);
        // The added "!" sets the renamed line apart from the created one, so the final check
        // proves that the update reached the line with this id.
        auto rename = client.PostForm("customline/update", editor, {{"id", "line-" + std::to_string(n)}, {"name", text + "!"}});
        ASSERT_TRUE(rename);
        EXPECT_EQ(rename->status, 200) << rename->body;
    }
    // Nothing was lost or changed by any of it: every record reads back as stored.
    json list = ServerTestClient::Json(client.Get("proyecto/11/configuraciones", editor));
    // Relies on the list coming back in upload order. Comparing whole records also reveals a later
    // round that changed an earlier one.
    ASSERT_EQ(list["data"].size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(list["data"][i], stored[i]);
    json lines = ServerTestClient::Json(client.Get("customline", editor));
    ASSERT_EQ(lines["data"].size(), std::size(NASTY));
    for (std::size_t i = 0; i < std::size(NASTY); ++i)
        EXPECT_EQ(lines["data"][i]["name"], NASTY[i] + "!");
    // Another account can still log in and gets its 64-character token, so the texts that try to
    // delete users had no effect on it.
    EXPECT_EQ(client.Login(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD).size(), 64u);
    ExpectStillServing();
}

TEST_F(ServerHostileInput, HostilePathsAreNotFound)
{
    // Quotes, an encoded slash, an encoded NUL, an id too large for any integer type and very long
    // segments: each must be turned down while the path is being matched or its id is read.
    const std::string paths[] = {
        "/api/configuracion/1%27%20OR%201=1",
        "/api/configuracion/1;DROP",
        "/api/proyecto/11%2F..%2F12/configuraciones",
        "/api/../api/configuraciones%00",
        "/api/configuracion/99999999999999999999999/escena",
        "/api/" + std::string(3000, 'a'),
        "/api/customline/" + std::string(2000, 'c'),
    };
    for (const auto& path : paths) {
        // The valid token is sent along so that a missing login is not what gets the path refused.
        auto res = client.Http().Get(path.c_str(), {{"Authorization", "Bearer " + editor}});
        ASSERT_TRUE(res) << path;
        // Any 4xx will do, since the client or the server may stop such a path at different
        // stages; a 5xx would mean that it got as far as an internal failure.
        EXPECT_GE(res->status, 400) << path;
        EXPECT_LT(res->status, 500) << path;
        EXPECT_TRUE(ServerTestClient::Json(res)["error"].is_string()) << path << " " << res->body;
    }
    ExpectStillServing();
}

TEST_F(ServerHostileInput, GarbageOnTheWireNeverStopsTheServer)
{
    std::string token = "Authorization: Bearer " + editor + "\r\n";
    // Entries with NUL bytes need an explicit length or the s suffix, else the string would end at
    // the first NUL. Those that carry the token are meant to get past the login check and reach
    // the parsing of the body.
    const std::string garbage[] = {
        "",
        std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11), // a TLS hello
        "GET",
        "GET / HTTP/1.1\r\n",
        "GARBAGE\r\n\r\n",
        "GET /api/configuraciones HTTP/9.9\r\n\r\n",
        "GET /" + std::string(20000, 'p') + " HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /api/configuraciones HTTP/1.1\r\nX-Big: " + std::string(20000, 'h') + "\r\n\r\n",
        "POST /api/authenticate HTTP/1.1\r\nContent-Length: -5\r\n\r\nemail=a",
        "POST /api/authenticate HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\nemail=a",
        "POST /api/authenticate HTTP/1.1\r\nContent-Length: 100\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\nemail=a",
        "POST /api/notificaciones HTTP/1.1\r\n" + token + "Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n",
        "POST /api/notificaciones HTTP/1.1\r\n" + token + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nabc\r\n",
        "POST /api/customline/create HTTP/1.1\r\n" + token +
            "Content-Type: multipart/form-data; boundary=\r\nContent-Length: 10\r\n\r\n--\r\n--\r\n\r\n",
        "POST /api/customline/create HTTP/1.1\r\n" + token +
            "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 30\r\n\r\n--b\r\nContent-Disposition: x\r\n\r\n",
        "POST /api/proyectos/11/12/asignar HTTP/1.1\r\n" + token + "Content-Type: application/json\r\nContent-Length: 4\r\n\r\n[[[[",
        "GET /api/configuraciones HTTP/1.1\r\nAuthorization: Bearer \0\0\0\r\n\r\n"s,
    };
    for (const auto& bytes : garbage) {
        std::string answer = RawExchange(server.Port(), bytes);
        ASSERT_TRUE(server.IsRunning()) << bytes.substr(0, 80) << "\n" << server.LogText();
        // Whatever came back is an HTTP answer; an error status carries JSON.
        if (!answer.empty()) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // test for the prefix.
            EXPECT_EQ(answer.rfind("HTTP/1.1 ", 0), 0u) << answer.substr(0, 80);
            EXPECT_EQ(answer.find("HTTP/1.1 5"), std::string::npos) << bytes.substr(0, 80) << "\n" << answer.substr(0, 200);
        }
    }
    ExpectStillServing();
    // Bad input from a client must not be logged as an error of the server either, even where the
    // answers looked right.
    EXPECT_EQ(server.LogText().find("[error]"), std::string::npos) << server.LogText();
}

// Each thread mixes uploads of its own, uploads of one shared uuid and reads of the full snapshot.
// Sizes and contents are derived from the thread and the round, so the check afterwards can work
// out what each record must hold.
TEST_F(ServerHostileInput, ConcurrentUploadsLoseNothing)
{
    constexpr int THREADS = 12;
    constexpr int PER_THREAD = 8;
    // Stored before the threads start, so it is version 1 and each of the 12 * 8 = 96 later
    // uploads adds one version, ending at 97.
    client.UploadConfiguration(editor, 11, ServerTestClient::Upload("shared"));
    std::atomic<int> failures {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference and stays alive until the joins below. Problems are counted in an atomic and
        // judged on the main thread.
        threads.emplace_back([&, t] {
            ServerTestClient own(server);
            std::string token = own.LoginEditor();
            if (token.empty())
                ++failures;
            for (int i = 0; i < PER_THREAD; ++i) {
                ServerTestClient::Upload mine("t" + std::to_string(t) + "-" + std::to_string(i));
                // Thread 3 in round 2 sends 20302 times the letter 'd' and an image ending in
                // "3002", so bytes mixed up between two uploads would show.
                mine.escena = std::string(20000 + t * 100 + i, static_cast<char>('a' + t));
                mine.imagen = std::string("\x89PNG\r\n\x1a\n", 8) + std::to_string(t * 1000 + i);
                // Rounds 0, 3 and 6 go to project 11, rounds 1, 4 and 7 to 12, and rounds 2 and 5
                // to 21.
                int project = (i % 3 == 0) ? 11 : (i % 3 == 1) ? 12 : 21;
                auto res = own.PostMultipart("proyecto/" + std::to_string(project) + "/configuracion", token, ServerTestClient::UploadParts(mine));
                if (!res || res->status != 201)
                    ++failures;
                auto again = own.PostMultipart("proyecto/11/configuracion", token, ServerTestClient::UploadParts(ServerTestClient::Upload("shared")));
                if (!again || again->status != 201)
                    ++failures;
                auto snapshot = own.Get("data_syncronize", token);
                if (!snapshot || snapshot->status != 200)
                    ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);

    json list = ServerTestClient::Json(client.Get("configuraciones", editor));
    // 96 separate uploads plus the one shared record make 97; more would mean that concurrent
    // uploads of "shared" created duplicates.
    ASSERT_EQ(list["data"].size(), static_cast<std::size_t>(THREADS * PER_THREAD + 1));
    for (const auto& c : list["data"]) {
        std::string uuid = c["uuid"];
        std::string id = std::to_string(c["id"].get<int>());
        if (uuid == "shared") {
            EXPECT_EQ(c["version"], 1 + THREADS * PER_THREAD);
            continue;
        }
        // Reads the thread and the round back from the uuid: for "t3-2", stoi stops at the dash
        // and gives 3, and the part behind the dash gives 2.
        int t = std::stoi(uuid.substr(1));
        int i = std::stoi(uuid.substr(uuid.find('-') + 1));
        EXPECT_EQ(c["version"], 1);
        EXPECT_EQ(client.Get("configuracion/" + id + "/escena", editor)->body, std::string(20000 + t * 100 + i, static_cast<char>('a' + t)));
        EXPECT_EQ(client.Get("configuracion/" + id + "/imagen", editor)->body, std::string("\x89PNG\r\n\x1a\n", 8) + std::to_string(t * 1000 + i));
    }
    ExpectStillServing();
}
