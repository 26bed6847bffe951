/*
 * Checks how the server treats connections rather than what its routes answer: a taken port, many
 * keep-alive clients, slow senders, deadlines, pipelining and interim answers. Each test starts
 * its own server, often with small limits so that time-outs and request counts are reached
 * quickly, and obtains a token through ServerTestClient. Where the timing or grouping of bytes
 * matters, the request is written by hand and sent through RawConnection; the load test uses
 * libcurl's multi interface to run 64 transfers from one thread.
 */
#include "tests/server/RawConnection.h"
#include "tests/server/ServerTestClient.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

ReferenceServer::Options WithArguments(std::vector<std::string> arguments)
{
    ReferenceServer::Options options;
    options.extraArguments = std::move(arguments);
    return options;
}

// HTTP/1.1 keeps a connection open unless told otherwise, and no Connection header is sent, so
// closing is left to the server. The blank line at the end completes the request, which is why
// tests can hold it open by leaving out the last bytes.
std::string AuthorizedGet(const std::string& path, const std::string& token)
{
    return "GET /api/" + path + " HTTP/1.1\r\nHost: test\r\nAuthorization: Bearer " + token + "\r\n\r\n";
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(ServerConnections, ASecondServerOnATakenPortExitsWithAClearMessage)
{
    ReferenceServer first;
    std::string output;
    // Everything but the port is the second server's own, its database file included, so the port
    // is the one thing that can make it fail. RunToEnd is for a process that is expected to exit
    // by itself.
    int status = ReferenceServer::RunToEnd({"--host", "127.0.0.1", "--port", std::to_string(first.Port()), "--db",
                                               (first.Folder() / "second.db").string(), "--hash-iterations", "1000"},
        output);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("cannot listen on 127.0.0.1:" + std::to_string(first.Port()) + ": the port is already in use"),
        std::string::npos)
        << output;
    EXPECT_EQ(output.find("listening on"), std::string::npos) << output;

    // Every client still reaches the first server.
    ServerTestClient client(first);
    std::string token = client.LoginEditor();
    // A new client each time instead of one that may reuse its connection: had two servers come to
    // share the port, some of these connections could have landed on the other one.
    for (int i = 0; i < 20; ++i) {
        ServerTestClient fresh(first);
        auto res = fresh.Get("authenticated_user", token);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
}

// 64 clients on keep-alive connections at once, each sending request after
// request: every answer arrives whole and right, and no connection is dropped.
TEST(ServerConnections, SixtyFourKeepAliveClientsGetEveryAnswerWhole)
{
    constexpr int CLIENTS = 64;
    constexpr int ROUNDS = 25;
    ReferenceServer server;
    ServerTestClient client(server);
    std::string token = client.LoginEditor();
    // The numbered records make each stretch of the scene different, so a lost, repeated or
    // swapped block would show in the comparison. The loop stops once the scene has reached 300000
    // bytes.
    ServerTestClient::Upload upload("big-scene");
    for (int i = 0; upload.escena.size() < 300000; ++i)
        upload.escena += "layout record bytes " + std::to_string(i) + '\n';
    int id = client.UploadConfiguration(token, 11, upload)["id"].get<int>();

    const std::vector<std::string> paths {"authenticated_user", "data_syncronize", "configuracion/" + std::to_string(id) + "/escena"};
    std::vector<std::string> expected;
    // These answers, fetched one at a time before the load starts, are the reference for every
    // later one. That works because nothing changes the data in between.
    for (const auto& path : paths) {
        auto res = client.Get(path, token);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        expected.push_back(res->body);
    }
    ASSERT_EQ(expected[2], upload.escena);

    // State of one simulated client. libcurl holds pointers to this object and to its body, so it
    // must not move while transfers run; the vector is therefore created at full size and not
    // grown afterwards.
    struct Transfer {
        CURL* easy = nullptr;
        std::string body;
        int round = 0;
        std::size_t path = 0;
    };
    curl_slist* headers = curl_slist_append(nullptr, ("Authorization: Bearer " + token).c_str());
    CURLM* multi = curl_multi_init();
    // Room for 128 connections, twice the number of clients, so libcurl does not close idle ones
    // to save space. That would force reconnects and spoil the connection count at the end.
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, static_cast<long>(CLIENTS * 2));
    std::vector<Transfer> transfers(CLIENTS);
    // Queues the client's next request. The handle must not be in the multi handle at that moment,
    // and the old body has to be cleared because the write callback appends. libcurl copies the
    // URL, so the temporary string may go away.
    auto start = [&](Transfer& t) {
        t.body.clear();
        t.path = static_cast<std::size_t>(t.round) % paths.size();
        curl_easy_setopt(t.easy, CURLOPT_URL, server.ApiUrl(paths[t.path]).c_str());
        curl_multi_add_handle(multi, t.easy);
    };
    for (auto& t : transfers) {
        t.easy = curl_easy_init();
        curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, 20000L);
        curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t.body);
        // The unary plus turns the lambda into a plain function pointer, which the variadic
        // curl_easy_setopt needs. Returning fewer bytes than were offered would make libcurl abort
        // the transfer.
        curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
            static_cast<std::string*>(out)->append(data, size * count);
            return size * count;
        });
        curl_easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
        // Each client starts at its own index, so the three paths are mixed from the beginning:
        // client 0 asks for path 0, client 1 for path 1, and client 5 for path 5 % 3 = 2.
        t.round = static_cast<int>(&t - transfers.data());
        start(t);
    }

    int answered = 0, wrong = 0, finished = 0;
    long connections = 0;
    // Bounds the whole run, so a server that stops answering makes the counts below fail instead
    // of hanging the test.
    auto deadline = Clock::now() + 90s;
    while (finished < CLIENTS && Clock::now() < deadline) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
            long status = 0, connects = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            // Counts the new connections this transfer had to open, which is 0 when an existing
            // one was reused. Their sum tells whether keep-alive held.
            curl_easy_getinfo(t->easy, CURLINFO_NUM_CONNECTS, &connects);
            connections += connects;
            ++answered;
            if (message->data.result != CURLE_OK || status != 200 || t->body != expected[t->path]) {
                ++wrong;
                ADD_FAILURE() << paths[t->path] << ": " << curl_easy_strerror(message->data.result) << ", status " << status
                              << ", " << t->body.size() << " bytes of " << expected[t->path].size();
            }
            // The message is no longer valid once its handle is removed, so its result is read
            // before this. The removal itself is needed before start can add the handle again.
            curl_multi_remove_handle(multi, t->easy);
            // The bound is shifted by the same index as the start, so everyone makes 25 requests:
            // client 5 runs rounds 5 to 29.
            if (++t->round < ROUNDS + static_cast<int>(t - transfers.data()))
                start(*t);
            else
                ++finished;
        }
        // Sleeps until a socket is ready, but at most 100 ms, which avoids a busy loop and still
        // lets the deadline be checked.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Handles left over after a time-out may still be attached, so all are detached before they
    // are freed. The header list goes last because libcurl uses it without copying it.
    for (auto& t : transfers) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
    }
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);

    EXPECT_EQ(finished, CLIENTS);
    // 64 clients with 25 rounds each make 1600 answers.
    EXPECT_EQ(answered, CLIENTS * ROUNDS);
    EXPECT_EQ(wrong, 0);
    // Each client opened one connection and kept it for all its requests.
    EXPECT_EQ(connections, CLIENTS);
    EXPECT_EQ(server.LogText().find("[error]"), std::string::npos) << server.LogText();
}

// Clients that send their heads a byte at a time hold no worker: with eight
// times as many of them as workers, a normal client is still served at once.
TEST(ServerConnections, SlowSendersDoNotDelayOtherClients)
{
    constexpr int SLOW = 64;
    ReferenceServer server(WithArguments({"--threads", "8"}));
    std::string token = ServerTestClient(server).LoginEditor();
    const std::string head = AuthorizedGet("authenticated_user", token);

    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < SLOW; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.Port()));
        ASSERT_TRUE(slow.back()->IsOpen());
    }
    std::atomic<bool> done {false};
    std::thread trickle([&] {
        // One byte on each slow connection every 100 ms; the head is never
        // finished while the test runs.
        for (std::size_t at = 0; at + 2 < head.size() && !done; ++at) {
            for (auto& c : slow)
                c->Send(head.substr(at, 1));
            std::this_thread::sleep_for(100ms);
        }
    });
    // Gives the slow connections time to get their first few bytes across before the measuring
    // begins.
    std::this_thread::sleep_for(300ms);

    for (int i = 0; i < 10; ++i) {
        // The clock starts before the client is created, so the time to connect counts towards the
        // one-second limit as well.
        auto began = Clock::now();
        ServerTestClient fresh(server);
        auto res = fresh.Get("authenticated_user", token);
        auto took = Clock::now() - began;
        ASSERT_TRUE(res) << "request " << i;
        EXPECT_EQ(res->status, 200);
        EXPECT_LT(took, 1s) << "request " << i << " took "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    }
    // The thread must have ended before the connections are read below, since it uses the same
    // objects.
    done = true;
    trickle.join();
    // The slow ones were held, not dropped: none has an answer or was closed.
    for (auto& c : slow) {
        c->ReceiveUntil("HTTP/1.1", 0ms);
        EXPECT_FALSE(c->ClosedByServer());
        EXPECT_TRUE(c->Take().empty());
    }
}

// The deadline covers the whole request, however steadily its bytes come; an
// idle connection closes after the keep-alive time-out.
TEST(ServerConnections, ARequestMustArriveWholeWithinItsDeadline)
{
    ReferenceServer server(WithArguments({"--request-timeout", "1", "--keep-alive-timeout", "1"}));
    std::string token = ServerTestClient(server).LoginEditor();
    const std::string head = AuthorizedGet("authenticated_user", token);

    RawConnection trickle(server.Port());
    auto began = Clock::now();
    std::string answer;
    // One byte per wait of up to 200 ms keeps the connection busy, yet the one-second deadline
    // passes after roughly five bytes, far from the end of the head. A server that restarted its
    // timer at each byte would not answer here.
    for (std::size_t at = 0; at < head.size() && !trickle.ClosedByServer(); ++at) {
        trickle.Send(head.substr(at, 1));
        answer = trickle.ReceiveUntil("\r\n\r\n", 200ms);
        if (!answer.empty())
            break;
    }
    // Received text stays in the connection until Take, so this still holds the start of an answer
    // that the loop has already seen.
    answer = trickle.ReceiveToEnd(2s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 408 ", 0), 0u) << answer;
    EXPECT_NE(answer.find("{\"error\":\"request timeout\"}"), std::string::npos) << answer;
    EXPECT_TRUE(trickle.ClosedByServer());
    EXPECT_LT(Clock::now() - began, 4s);

    RawConnection idle(server.Port());
    ASSERT_TRUE(idle.Send(head));
    EXPECT_NE(idle.ReceiveUntil("}", 2s).find("HTTP/1.1 200 "), std::string::npos);
    // Drops the 200 answer, so the empty result below means that the idle connection was closed
    // without another message.
    idle.Take();
    EXPECT_TRUE(idle.ReceiveToEnd(4s).empty());
    EXPECT_TRUE(idle.ClosedByServer());
}

// Requests sent back to back on one connection are answered in order, up to
// the connection's request limit; the last answer says the connection closes.
TEST(ServerConnections, PipelinedRequestsAreAnsweredInOrderUpToTheLimit)
{
    ReferenceServer server(WithArguments({"--keep-alive-requests", "3"}));
    std::string token = ServerTestClient(server).LoginEditor();
    RawConnection c(server.Port());
    // Four requests go out in one send with a limit of three. The unknown path in the middle gives
    // a 404 that marks its place among the 200 answers.
    ASSERT_TRUE(c.Send(AuthorizedGet("authenticated_user", token) + AuthorizedGet("nothing/here", token) +
        AuthorizedGet("data_syncronize", token) + AuthorizedGet("authenticated_user", token)));
    std::string answers = c.ReceiveToEnd(5s);
    EXPECT_TRUE(c.ClosedByServer());
    ASSERT_EQ(Count(answers, "HTTP/1.1 "), 3u) << answers;
    std::size_t first = answers.find("HTTP/1.1 200 ");
    std::size_t second = answers.find("HTTP/1.1 404 ");
    // Starting one past the first 200 finds the next one, which must come after the 404 for the
    // order to be right.
    std::size_t third = answers.find("HTTP/1.1 200 ", first + 1);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // The "zonas" key identifies the third answer as that of data_syncronize, not of the fourth
    // request.
    EXPECT_NE(answers.find("\"zonas\"", third), std::string::npos);
    EXPECT_EQ(Count(answers, "Connection: close"), 1u);
    EXPECT_GT(answers.find("Connection: close"), third);
}

// A client that asks before sending its body gets one interim answer, then
// the answer to the whole request.
TEST(ServerConnections, ExpectContinueGetsOneInterimAnswer)
{
    ReferenceServer server;
    std::string body = std::string("email=") + ReferenceServer::EDITOR_EMAIL + "&password=" + ReferenceServer::EDITOR_PASSWORD;
    RawConnection c(server.Port());
    // Only the head is sent, with the length of a body that is held back until the interim answer
    // has come.
    ASSERT_TRUE(c.Send("POST /api/authenticate HTTP/1.1\r\nHost: test\r\nExpect: 100-continue\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n"));
    EXPECT_EQ(c.ReceiveUntil("\r\n\r\n", 5s), "HTTP/1.1 100 Continue\r\n\r\n");
    // Removes the interim answer, so the checks below see the final answer alone and would notice
    // a second "100 Continue".
    c.Take();
    ASSERT_TRUE(c.Send(body));
    std::string answer = c.ReceiveUntil("}}", 5s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer;
    EXPECT_NE(answer.find("\"token\":\""), std::string::npos) << answer;
    EXPECT_EQ(answer.find("100 Continue"), std::string::npos) << answer;
}
