#pragma once

#include "server/PasswordHash.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ServerStore;

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 0; // 0: an ephemeral port chosen by the system
    std::int64_t tokenTtlSeconds = 12 * 3600;
    std::size_t maxBodyBytes = 32 * 1024 * 1024;
    // Cost of the stand-in hash run for unknown e-mails, so that a refused login
    // takes as long whether or not the address exists.
    int hashIterations = PasswordHash::DEFAULT_ITERATIONS;
    // Requests answered at once; connected clients are not limited by it.
    int threads = 64;
    // Seconds a client has to send one whole request (head and body) once it
    // began, and to take in its answer.
    int requestTimeoutSeconds = 30;
    // Seconds an open connection waits for its next request, and the requests
    // one connection may send before it is closed.
    int keepAliveTimeoutSeconds = 5;
    int keepAliveRequests = 1000;
};

// The configuration server's HTTP front: every endpoint under "/api/", bearer
// tokens on all but "authenticate", JSON errors ({"error": text}) with a 4xx
// status for every refused request, 500 only for faults of its own. Request
// threads share the store, which serialises them. Connections are read by a
// ConnectionFront; the HTTP library parses and routes each whole request.
class ConfigServer {
public:
    ConfigServer(ServerStore& store, ServerSettings settings);
    ~ConfigServer();
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

    // Binds the listening socket; returns the port. Throws std::runtime_error
    // saying why (a port already in use is refused, never shared).
    int Bind();
    // Serves until Stop(); returns false when serving failed.
    bool Run();
    // From any thread.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
