/*
 * Tests how the end of an HTTP request is found in a growing buffer. Tables of requests give the
 * expected state together with the length or the refusal status, and Check runs each of them whole
 * and byte by byte. A last test follows one framer through a request that expects 100-continue,
 * then through Reset and into the next request.
 */
#include "server/RequestFramer.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// The limits are tiny so that short literals can exceed them: 65 bytes of body, or a line of some
// 300 characters, are already too much.
RequestFramer::Limits Small()
{
    RequestFramer::Limits limits;
    limits.maxHeadBytes = 256;
    limits.maxBodyBytes = 64;
    limits.maxChunkOverheadBytes = 128;
    return limits;
}

struct Case {
    const char* what;
    std::string bytes;
    RequestFramer::State state;
    std::size_t length; // Complete: bytes of the request; Refused: the status
};

// Feeds the bytes whole, then again one byte at a time as a trickle would
// bring them; both must reach the same verdict at the same place.
void Check(const Case& c)
{
    RequestFramer whole(Small());
    RequestFramer::Verdict v = whole.Advance(c.bytes);
    EXPECT_EQ(v.state, c.state) << c.what;
    if (c.state == RequestFramer::State::Complete)
        EXPECT_EQ(v.length, c.length) << c.what;
    if (c.state == RequestFramer::State::Refused)
        EXPECT_EQ(v.status, static_cast<int>(c.length)) << c.what;

    RequestFramer trickle(Small());
    RequestFramer::Verdict t;
    std::size_t fed = 0;
    while (fed < c.bytes.size()) {
        // Advance is given everything received so far, not just the new byte, so the view always
        // starts at 0 and grows by one. The loop stops at the first verdict; with two requests in
        // a row that is the end of the first.
        t = trickle.Advance(std::string_view(c.bytes).substr(0, ++fed));
        if (t.state != RequestFramer::State::NeedMore)
            break;
    }
    // Where the trickle stops earlier than the whole text, the verdict must still be equal. It may
    // thus depend on the first deciding byte, but not on how much has arrived behind it.
    EXPECT_EQ(t.state, v.state) << c.what << " (trickled)";
    EXPECT_EQ(t.length, v.length) << c.what << " (trickled)";
    EXPECT_EQ(t.status, v.status) << c.what << " (trickled)";
}

} // namespace

TEST(RequestFramer, FindsTheEndOfEachKindOfRequest)
{
    using S = RequestFramer::State;
    const std::string get = "GET /api/x HTTP/1.1\r\nHost: h\r\n\r\n";
    const std::string post = "POST /p HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello";
    // The lengths count head and body up to the end of the first request. In the chunked case the
    // head takes 47 bytes, the chunk of 3 takes 8, the chunk of 2 with its extension 11 and the
    // final chunk 5, in all 71; "NEXT" stays outside. In the bare LF case the request ends at 36,
    // right behind its head, so the 9 is not taken as a body length.
    const Case cases[] = {
        {"a head alone", get, S::Complete, get.size()},
        {"a head and the next request behind it", get + get, S::Complete, get.size()},
        {"a body of Content-Length bytes", post + "GET", S::Complete, post.size()},
        {"content-length in any case", "POST / HTTP/1.1\r\ncOnTeNt-LeNgTh:  3 \r\n\r\nabcdef", S::Complete, 43},
        {"Content-Length 0", "POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\nX", S::Complete, 38},
        {"a POST without length has no body", "POST / HTTP/1.1\r\n\r\nabc", S::Complete, 19},
        {"a chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=y\r\nde\r\n0\r\n\r\nNEXT",
            S::Complete, 71},
        {"a chunked body with a trailer", "POST / HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n1\r\na\r\n0\r\nT: v\r\n\r\n", S::Complete, 64},
        {"a bare LF line is no field", "POST / HTTP/1.1\nContent-Length: 9\n\r\n", S::Complete, 36},
        {"a head not ended", "GET / HTTP/1.1\r\nHost: h\r\n", S::NeedMore, 0},
        {"a body not all there", "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", S::NeedMore, 0},
        {"a chunk not all there", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", S::NeedMore, 0},
        {"no final chunk yet", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n", S::NeedMore, 0},
        {"a TLS hello", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03"s, S::NeedMore, 0},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(RequestFramer, RefusesWhatCannotBeFramedSafely)
{
    using S = RequestFramer::State;
    // A malformed length or chunk gives 400, a well-formed one that is too large gives 413. Chunk
    // sizes are hexadecimal: 30 is 48 bytes and 11 is 17, together 65 against a limit of 64, so
    // the refusal comes at the size line, before that chunk's data. An overlong head gives 414
    // while its first line is unfinished and 431 after that. The 200 bytes of trailer exceed the
    // 128 allowed for chunk overhead.
    const Case cases[] = {
        {"a negative length", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", S::Refused, 400},
        {"a length with letters", "POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", S::Refused, 400},
        {"an empty length", "POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", S::Refused, 400},
        {"two lengths that differ", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", S::Refused, 400},
        {"a length beyond 64 bits", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", S::Refused, 413},
        {"a body over the limit", "POST / HTTP/1.1\r\nContent-Length: 65\r\n\r\n", S::Refused, 413},
        {"chunked and a length", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n", S::Refused, 400},
        {"an encoding not chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", S::Refused, 400},
        {"two encodings", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n", S::Refused, 400},
        {"a chunk size not hex", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n", S::Refused, 400},
        {"a chunk size beyond any body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nabc\r\n", S::Refused, 413},
        {"chunks over the body limit", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n30\r\n" + std::string(48, 'a') + "\r\n11\r\n",
            S::Refused, 413},
        {"a chunk without its CRLF", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", S::Refused, 400},
        {"a request line over the head limit", "GET /" + std::string(300, 'p'), S::Refused, 414},
        {"a head over its limit", "GET / HTTP/1.1\r\nX: " + std::string(300, 'h'), S::Refused, 431},
        {"endless trailers", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + std::string(200, 't'), S::Refused, 413},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(RequestFramer, AsksForContinueOnlyWhileTheBodyIsToCome)
{
    RequestFramer framer(Small());
    std::string head = "POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n";
    // Nothing has been read yet, so there is no Expect header to act on.
    EXPECT_FALSE(framer.WantsContinue());
    EXPECT_EQ(framer.Advance(head).state, RequestFramer::State::NeedMore);
    EXPECT_TRUE(framer.WantsContinue());
    // The head is passed again with the body behind it, as the framer expects the buffer from the
    // start of the request. Once the body is there, asking the client to continue would be
    // pointless.
    RequestFramer::Verdict v = framer.Advance(head + "abc");
    EXPECT_EQ(v.state, RequestFramer::State::Complete);
    EXPECT_EQ(v.length, head.size() + 3);
    EXPECT_FALSE(framer.WantsContinue());

    // The next request on the connection starts afresh.
    framer.Reset();
    EXPECT_EQ(framer.Advance("POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\n").state, RequestFramer::State::NeedMore);
    // This head also waits for a body but has no Expect header, so a true here would mean that
    // Reset had kept the wish of the request before.
    EXPECT_FALSE(framer.WantsContinue());
}
