#pragma once

#include <atomic>
#include <thread>

// A loopback TLS server with a freshly made self-signed certificate for
// "localhost" and 127.0.0.1, which no trust store holds. It answers any request
// that gets through the handshake with 200, so a client that skipped peer
// verification would see a success.
class TlsTestServer {
public:
    TlsTestServer();
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    int port() const { return _port; }
    // Connections whose handshake completed.
    int handshakes() const { return _handshakes; }

private:
    void Serve();

    void* _context = nullptr; // SSL_CTX
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop {false};
    std::atomic<int> _handshakes {0};
    std::thread _thread;
};
