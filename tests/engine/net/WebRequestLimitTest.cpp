// Answers a hostile server sends: too large, endless, trickling. Each ends as
// a network error, and the process does not grow with what the server sends.
#include "engine/net/WebRequest.h"
#include "tests/engine/net/PumpUntilDone.h"
#include "tests/engine/net/RawHttpServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// A value of /proc/self/status in KiB ("VmHWM", "VmRSS").
long StatusKiB(const std::string& key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    // The match must start at column 0 and include the colon, so a longer key with the same
    // beginning is not taken. std::stol skips the blanks before the number and stops at the unit.
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    // Reached when the file cannot be read or holds no such key.
    return -1;
}

constexpr std::int64_t MiB = 1024 * 1024;

// VmHWM is the peak resident size of the whole process and does not fall when memory is freed, so
// the difference around one request shows only growth beyond earlier peaks.
TEST(WebRequestLimit, AnswersBeyondTheLimitAreErrorsAndKeepMemoryBounded)
{
    const std::string block(64 * 1024, 'x');
    struct Case {
        const char* name;
        std::string head;
        std::string chunk;
        std::int64_t limit;
    };
    // The chunk size line is hexadecimal: 10000 is 65536, exactly the length of block. The two
    // must change together or the chunked stream becomes malformed.
    const Case cases[] = {
        // Refused on the announced length, before the body is kept.
        {"3 GiB announced, sent fast", "HTTP/1.1 200 OK\r\nContent-Length: 3221225472\r\nConnection: close\r\n\r\n", block,
            WebRequest::DEFAULT_MAX_ANSWER_BYTES},
        {"announced one byte above the limit", "HTTP/1.1 200 OK\r\nContent-Length: 1000001\r\nConnection: close\r\n\r\n", block,
            1000000},
        // No length announced: counted while it arrives.
        {"endless body without a length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", block, 16 * MiB},
        {"endless chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n",
            "10000\r\n" + block + "\r\n", 16 * MiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server(RawHttpServer::Mode::STREAM, c.head, c.chunk);
        long peakBefore = StatusKiB("VmHWM");
        auto request = WebRequest::Get(server.Url("/api/configuracion/1/escena"));
        request->SetMaxAnswerBytes(c.limit);
        request->Send();
        ASSERT_TRUE(PumpUntilDone(*request, std::chrono::seconds(60)));
        EXPECT_TRUE(request->isNetworkError());
        EXPECT_EQ(request->error(), "the answer is larger than the limit of " + std::to_string(c.limit) + " bytes");
        EXPECT_TRUE(request->data().empty());
        // The allowance for a 1000000-byte limit is 2 * 1000000 + 32 MiB, or 35554432 bytes.
        // Limits of 16 MiB and above are capped at 16 MiB in the formula, which gives 64 MiB.
        long grownKiB = StatusKiB("VmHWM") - peakBefore;
        // The refused body is at most the limit, held once, plus the
        // transfer's buffers.
        EXPECT_LT(grownKiB * 1024, 2 * std::min<std::int64_t>(c.limit, 16 * MiB) + 32 * MiB) << grownKiB << " KiB";
    }
}

// The limit is inclusive: 1000 bytes pass a limit of 1000, while one byte more than the limit is
// refused in the table above.
TEST(WebRequestLimit, ABodyOfExactlyTheLimitIsKept)
{
    const std::string body(1000, 'b');
    RawHttpServer server(RawHttpServer::Mode::ANSWER,
        "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + body);
    auto request = WebRequest::Get(server.Url("/x"));
    request->SetMaxAnswerBytes(1000);
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_FALSE(request->isNetworkError()) << request->error();
    EXPECT_EQ(request->text(), body);
    EXPECT_EQ(request->maxAnswerBytes(), 1000);
}

TEST(WebRequestLimit, ATricklingBodyEndsAtTheTimeOut)
{
    // At one byte per 50 ms the announced 100000 bytes would take about 5000 seconds, so the body
    // cannot complete before the time-out.
    RawHttpServer server(RawHttpServer::Mode::STREAM, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n",
        "x", std::chrono::milliseconds(50));
    auto request = WebRequest::Get(server.Url("/x"));
    request->SetTimeout(std::chrono::milliseconds(1500));
    auto start = std::chrono::steady_clock::now();
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request, std::chrono::seconds(20)));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
    // The lower bound leaves 100 ms of slack for timer rounding. The upper bound shows that
    // arriving bytes do not keep restarting the clock.
    EXPECT_GE(took, std::chrono::milliseconds(1400));
    EXPECT_LT(took, std::chrono::seconds(10));
}

} // namespace
