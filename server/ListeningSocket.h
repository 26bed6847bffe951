#pragma once

#include <string>

// A TCP socket listening on one address and port, opened for this process
// alone: a port that another program (or another server) listens on is
// refused instead of shared, so two servers never split the clients of one
// address between them.
class ListeningSocket {
public:
    ListeningSocket() = default;
    ~ListeningSocket();
    ListeningSocket(ListeningSocket&& other) noexcept;
    ListeningSocket& operator=(ListeningSocket&& other) noexcept;
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    // Binds `host` ("127.0.0.1", "::1", a name) and `port` (0: a free one the
    // system picks) and listens with room for `backlog` waiting connections.
    // Throws std::runtime_error saying what went wrong ("... is already in use").
    static ListeningSocket Open(const std::string& host, int port, int backlog);

    bool IsOpen() const { return _fd >= 0; }
    int Fd() const { return _fd; }
    int Port() const { return _port; }
    void Close();

private:
    ListeningSocket(int fd, int port) : _fd(fd), _port(port) {}
    int _fd = -1;
    int _port = 0;
};
