/*
 * Opens a listening TCP socket and owns its descriptor until it is closed or moved away. Opening
 * resolves the host to a list of addresses and tries them in order; the first that can be bound
 * and listened on becomes the result, together with the port the system reports for it. Failures
 * surface as exceptions whose text names the host and port. A descriptor of -1 marks an object
 * that owns nothing.
 */
#include "server/ListeningSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// Brackets a host that contains ':' so the port stays distinguishable: "::1" and 8080 give
// "[::1]:8080".
std::string Where(const std::string& host, int port)
{
    bool bracket = host.find(':') != std::string::npos;
    return (bracket ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Asks the socket itself, since a requested port of 0 is replaced by the system's choice at bind.
// Returns 0 when the port cannot be determined.
int BoundPort(int fd)
{
    sockaddr_storage local {};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    if (local.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    if (local.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port);
    return 0;
}

} // namespace

ListeningSocket::~ListeningSocket() { Close(); }

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
ListeningSocket::ListeningSocket(ListeningSocket&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _port(std::exchange(other._port, 0))
{
}

ListeningSocket& ListeningSocket::operator=(ListeningSocket&& other) noexcept
{
    if (this != &other) {
        // The descriptor held so far is released before the new one is taken over; the self-check
        // keeps a self-move from closing its own socket.
        Close();
        _fd = std::exchange(other._fd, -1);
        _port = std::exchange(other._port, 0);
    }
    return *this;
}

void ListeningSocket::Close()
{
    if (_fd >= 0)
        ::close(_fd);
    // Resetting makes a second call, or the destructor after an explicit close, do nothing.
    _fd = -1;
    _port = 0;
}

ListeningSocket ListeningSocket::Open(const std::string& host, int port, int backlog)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
        throw std::runtime_error("cannot listen on " + Where(host, port) + ": the address is not known (" + gai_strerror(rc) + ")");

    std::string failure = "no address to listen on";
    for (addrinfo* a = found; a; a = a->ai_next) {
        // Non-blocking, so accept returns at once when no connection waits; close-on-exec keeps
        // the descriptor out of programs started by this process.
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            failure = std::strerror(errno);
            continue;
        }
        // SO_REUSEADDR only lets a restarted server bind while connections of
        // its predecessor linger; no SO_REUSEPORT, which would share the port.
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, backlog) == 0) {
            int bound = BoundPort(fd);
            freeaddrinfo(found);
            return ListeningSocket(fd, bound);
        }
        // Saved before close, which may overwrite errno.
        int error = errno;
        ::close(fd);
        // A port in use ends the search at once instead of moving on to the next address; other
        // errors are kept as the reason reported if no later address works.
        if (error == EADDRINUSE) {
            freeaddrinfo(found);
            throw std::runtime_error("cannot listen on " + Where(host, port) +
                ": the port is already in use by another program (is another server running there?)");
        }
        failure = std::strerror(error);
    }
    freeaddrinfo(found);
    throw std::runtime_error("cannot listen on " + Where(host, port) + ": " + failure);
}
