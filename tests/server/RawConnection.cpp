/*
 * A blocking loopback socket whose received bytes pile up in one buffer. The two Receive methods
 * call ReadSome in a loop against a deadline, and Take empties the buffer between answers.
 */
#include "tests/server/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawConnection::RawConnection(int port)
{
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (_fd >= 0 && ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(_fd);
        // With -1 here, IsOpen is false, Send and ReadSome return false at once, and the
        // destructor closes nothing twice.
        _fd = -1;
    }
}

RawConnection::~RawConnection()
{
    if (_fd >= 0)
        ::close(_fd);
}

bool RawConnection::Send(std::string_view bytes)
{
    // One send may accept just part of the bytes, so the rest is sent in further rounds.
    while (_fd >= 0 && !bytes.empty()) {
        ssize_t n = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return _fd >= 0;
}

bool RawConnection::ReadSome(std::chrono::milliseconds timeout)
{
    if (_fd < 0 || _closed)
        return false;
    pollfd p {_fd, POLLIN, 0};
    // A timeout leaves _closed unset, so a later call can go on reading.
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
        return false;
    char buffer[16384];
    ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
        _closed = true;
        return false;
    }
    _received.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::string RawConnection::ReceiveUntil(std::string_view until, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The whole buffer is searched each time, so a marker split over two reads is still found.
    while (_received.find(until) == std::string::npos) {
        // Each read gets only the time that is left; otherwise a trickle of bytes could extend the
        // wait without end.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(left))
            break;
    }
    return _received;
}

std::string RawConnection::ReceiveToEnd(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!_closed) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(left))
            break;
    }
    return _received;
}

std::string RawConnection::Take()
{
    std::string out;
    out.swap(_received);
    return out;
}
