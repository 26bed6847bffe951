/*
 * Listens on a loopback port and serves one connection at a time on a background thread. Serve
 * accepts and either keeps the connection open without a word or passes it to Handle, which
 * collects the request, records it and sends the canned bytes. The stop flag ends the loops, and
 * the recorded requests are shared with the test's thread under a mutex.
 */
#include "tests/engine/net/RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Content-Length of a request head, 0 when absent.
std::size_t ContentLength(const std::string& head)
{
    std::size_t pos = 0;
    while ((pos = head.find("\r\n", pos)) != std::string::npos) {
        pos += 2;
        static const char NAME[] = "content-length:";
        // The search begins after the first line break, so the request line is never tested.
        // Header names ignore case, and stoul skips the blank before the number and stops at the
        // carriage return.
        if (strncasecmp(head.c_str() + pos, NAME, sizeof NAME - 1) == 0)
            return std::stoul(head.substr(pos + sizeof NAME - 1));
    }
    return 0;
}

} // namespace

RawHttpServer::RawHttpServer(Mode mode, std::string reply, std::string chunk, std::chrono::milliseconds interval)
    : _mode(mode), _reply(std::move(reply)), _chunk(std::move(chunk)), _interval(interval)
{
    _listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (_listen < 0 || bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(_listen, 16) != 0)
        throw std::runtime_error("RawHttpServer: cannot listen");
    socklen_t length = sizeof addr;
    getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &length);
    _port = ntohs(addr.sin_port);
    // Started last, when the socket and the port are already set.
    _thread = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer()
{
    _stop = true;
    // The thread must be gone before the descriptors are closed, because it polls the listener and
    // fills the held list without a lock.
    _thread.join();
    close(_listen);
    for (int fd : _held)
        close(fd);
}

std::string RawHttpServer::Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

std::vector<std::string> RawHttpServer::Requests()
{
    std::lock_guard lock(_mutex);
    return _requests;
}

void RawHttpServer::Serve()
{
    while (!_stop) {
        pollfd p {_listen, POLLIN, 0};
        // The short timeout lets the loop notice the stop flag even when nobody connects.
        if (poll(&p, 1, 20) <= 0)
            continue;
        int fd = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Closing the connection would tell the client that it is over. Held open, it leaves the
        // client waiting; nothing is read or recorded in this mode.
        if (_mode == Mode::SILENT)
            _held.push_back(fd);
        else
            Handle(fd);
    }
}

void RawHttpServer::Handle(int fd)
{
    std::string request;
    char buffer[65536];
    std::size_t needed = std::string::npos;
    while (!_stop && (needed == std::string::npos || request.size() < needed)) {
        pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0)
            break;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(n));
        std::size_t end = request.find("\r\n\r\n");
        // The total size is known once the blank line has arrived. With the head ending at byte 50
        // and a Content-Length of 10, it is 50 + 4 + 10 = 64.
        if (needed == std::string::npos && end != std::string::npos)
            needed = end + 4 + ContentLength(request.substr(0, end + 2));
    }
    {
        // Recorded before the reply goes out, so a client that has its answer finds the request in
        // the list. A request cut short by a timeout or a hang-up is recorded as far as it came.
        std::lock_guard lock(_mutex);
        _requests.push_back(request);
    }
    // MSG_NOSIGNAL turns a client that has gone away into an error result; otherwise SIGPIPE could
    // end the test process.
    send(fd, _reply.data(), _reply.size(), MSG_NOSIGNAL);
    if (_mode == Mode::STREAM && !_chunk.empty()) {
        while (!_stop && send(fd, _chunk.data(), _chunk.size(), MSG_NOSIGNAL) >= 0) {
            if (_interval.count() > 0)
                std::this_thread::sleep_for(_interval);
        }
    }
    close(fd);
}
