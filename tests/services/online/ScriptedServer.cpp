/*
 * Serves scripted HTTP answers from a thread of its own. The constructor opens the socket and
 * starts Serve, which takes connections one after another and hands them to ServeOne. That reads
 * one whole request, records it under the mutex that requests() also takes, and sends what the
 * callback returns. The callback runs on the server thread, so state it shares with a test needs
 * its own protection.
 */
#include "tests/services/online/ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// A listening loopback socket on an ephemeral port.
int Listen(int& port)
{
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address holds port 0, which lets the system choose a free port; getsockname then
    // writes the chosen one back into it.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(s, 16) != 0
        || ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (s >= 0)
            ::close(s);
        throw std::runtime_error("cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
    return s;
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

ScriptedServer::ScriptedServer(std::function<Answer(const Request&)> answer) : _answer(std::move(answer))
{
    // Listening before the thread starts means BaseUrl has its port, and connections can queue, as
    // soon as the constructor returns.
    _socket = Listen(_port);
    _thread = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer()
{
    _stop = true;
    // Joining before the close keeps Serve from polling or accepting on a descriptor that is
    // already gone.
    _thread.join();
    ::close(_socket);
}

std::vector<ScriptedServer::Request> ScriptedServer::requests()
{
    std::lock_guard lock(_mutex);
    return _requests;
}

void ScriptedServer::Serve()
{
    while (!_stop) {
        pollfd p {_socket, POLLIN, 0};
        // The 20 ms limit lets an idle loop notice _stop soon; a timeout and an error both just go
        // round again.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        int connection = ::accept4(_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ServeOne(connection);
        ::close(connection);
    }
}

void ScriptedServer::ServeOne(int connection)
{
    std::string data;
    char buffer[65536];
    // Returns false after five seconds without data, on an error or when the client has closed;
    // ServeOne then gives up without an answer.
    auto readMore = [&] {
        pollfd p {connection, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return false;
        ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return false;
        data.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    std::size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
        if (!readMore())
            return;

    Request request;
    std::size_t lineEnd = data.find("\r\n");
    std::string requestLine = data.substr(0, lineEnd);
    std::size_t space1 = requestLine.find(' ');
    std::size_t space2 = requestLine.find(' ', space1 + 1);
    request.method = requestLine.substr(0, space1);
    // For "GET /api/x HTTP/1.1" the spaces are at 3 and 10, so this takes 6 characters from 4 on:
    // "/api/x".
    request.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
    std::size_t at = lineEnd + 2;
    while (at < headerEnd) {
        std::size_t end = data.find("\r\n", at);
        std::string line = data.substr(at, end - at);
        std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
            request.headers[name] = valueStart == std::string::npos ? std::string() : line.substr(valueStart);
        }
        at = end + 2;
    }
    std::size_t length = request.HasHeader("content-length") ? std::stoul(request.Header("content-length")) : 0;
    // Part of the body may have arrived with the headers, so the total is compared; the 4 is the
    // blank line's "\r\n\r\n".
    while (data.size() < headerEnd + 4 + length)
        if (!readMore())
            return;
    request.body = data.substr(headerEnd + 4, length);
    {
        // Recorded before the answer goes out, so a test that has its result also finds the
        // request.
        std::lock_guard lock(_mutex);
        _requests.push_back(request);
    }

    Answer answer = _answer(request);
    std::string response = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n"
        + "Content-Type: " + answer.contentType + "\r\nContent-Length: " + std::to_string(answer.body.size())
        + "\r\nConnection: close\r\n\r\n" + answer.body;
    std::size_t sent = 0;
    while (sent < response.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

SilentPort::SilentPort() { _socket = Listen(_port); }

SilentPort::~SilentPort() { ::close(_socket); }
