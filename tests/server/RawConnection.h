#pragma once

#include <chrono>
#include <string>
#include <string_view>

// A plain TCP connection to a loopback port for tests that send HTTP bytes
// exactly as written (trickles, pipelines, interim answers).
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool IsOpen() const { return _fd >= 0; }
    // False when the bytes could not all be sent.
    bool Send(std::string_view bytes);
    // Reads until `until` is found in what was received since the last Take,
    // the server closes, or `timeout` passes; returns everything received.
    std::string ReceiveUntil(std::string_view until, std::chrono::milliseconds timeout);
    // Reads until the server closes or `timeout` passes.
    std::string ReceiveToEnd(std::chrono::milliseconds timeout);
    // True once the server has closed its side (a read returned end of stream).
    bool ClosedByServer() const { return _closed; }
    // Hands out what was received so far and starts over.
    std::string Take();

private:
    bool ReadSome(std::chrono::milliseconds timeout);
    int _fd = -1;
    bool _closed = false;
    std::string _received;
};
