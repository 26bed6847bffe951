#pragma once

#include "server/ListeningSocket.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// One whole request handed to a worker, and the way to its answer.
struct FrontExchange {
    std::string_view request; // head and body, exactly one request
    std::string remoteAddress;
    int remotePort = 0;
    std::string localAddress;
    int localPort = 0;
    int socket = -1;
    // The connection closes after this answer (its request limit is reached,
    // the client hung up its sending side, or the server is stopping).
    bool lastOnConnection = false;
    // Sends part of the answer; false once the client does not take it in time.
    std::function<bool(std::string_view)> write;
};

// The server's connection handling: one thread accepts connections and reads
// their requests without blocking, each within a deadline for its whole head
// and body, and only a request that has fully arrived goes to a worker of the
// pool. Idle keep-alive connections and slow senders hold no worker, so the
// pool's size bounds how many requests run at once, not how many clients are
// connected.
class ConnectionFront {
public:
    struct Settings {
        int threads = 64;
        // Time a client has to send one whole request once its first byte came,
        // and to take in its answer.
        std::chrono::milliseconds requestTimeout {30000};
        // Time an open connection may wait for its next request.
        std::chrono::milliseconds keepAliveTimeout {5000};
        // Requests served on one connection before it is closed.
        int keepAliveRequests = 1000;
        std::size_t maxHeadBytes = 64 * 1024;
        std::size_t maxBodyBytes = 32 * 1024 * 1024;
    };

    // Answers one request on a worker thread; returns false to close the
    // connection after the answer.
    using Handler = std::function<bool(FrontExchange&)>;
    // The body of an answer the front gives itself to a request it refuses
    // before it was read whole (400, 408, 413, 414, 431).
    struct Refusal {
        std::string contentType;
        std::string body;
    };
    using Refuser = std::function<Refusal(int status)>;

    ConnectionFront(Settings settings, Handler handler, Refuser refuser);
    ~ConnectionFront();
    ConnectionFront(const ConnectionFront&) = delete;
    ConnectionFront& operator=(const ConnectionFront&) = delete;

    // Serves the connections of `socket` on the calling thread until Stop();
    // false when serving failed.
    bool Run(ListeningSocket socket);
    // From any thread, returns at once: stops accepting, closes idle
    // connections, lets the requests being answered finish, then Run returns.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
