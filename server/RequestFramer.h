#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Finds where one HTTP/1.1 request ends in the bytes received on a connection,
// before anything parses it: the head ends at its empty line; the body is
// Content-Length bytes or a chunked body up to its last chunk. A request that
// cannot be framed safely is refused with a status (400 malformed, 413 body
// too large, 414/431 head too large); the connection is then closed.
//
// Advance is called with the request's bytes from its first byte each time
// more arrived; it goes on from where it stopped, so a trickle costs no
// rescanning.
class RequestFramer {
public:
    struct Limits {
        std::size_t maxHeadBytes = 64 * 1024;
        std::size_t maxBodyBytes = 32 * 1024 * 1024;
        // Chunk-size lines, chunk ends and trailers of one chunked body.
        std::size_t maxChunkOverheadBytes = 1024 * 1024;
    };

    enum class State { NeedMore, Complete, Refused };
    struct Verdict {
        State state = State::NeedMore;
        std::size_t length = 0; // Complete: the request's bytes
        int status = 0;         // Refused: the status to answer
    };

    explicit RequestFramer(Limits limits) : _limits(limits) {}

    Verdict Advance(std::string_view bytes);
    // Starts over for the next request on the connection.
    void Reset();

    // The head is complete, asked for "100-continue", and the body is still to
    // come: the client waits for an interim answer before sending it.
    bool WantsContinue() const { return _expectContinue && _phase != Phase::Head && _phase != Phase::Done; }

private:
    enum class Phase { Head, Length, ChunkSize, ChunkData, Trailer, Done };

    Verdict Refuse(int status);
    Verdict ReadHead(std::string_view bytes);
    Verdict ReadChunked(std::string_view bytes);

    Limits _limits;
    Phase _phase = Phase::Head;
    std::size_t _lineEnd = 0;    // head: the request line's '\n', once found
    bool _haveLine = false;
    std::size_t _scanned = 0;    // head: bytes already searched for its end
    std::size_t _cursor = 0;     // body: where the next unread part starts
    std::uint64_t _length = 0;   // Length: body bytes; ChunkData: this chunk's bytes
    std::uint64_t _bodyBytes = 0;
    std::size_t _overhead = 0;
    bool _expectContinue = false;
};
