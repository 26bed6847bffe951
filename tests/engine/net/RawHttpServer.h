#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback socket server for tests of the HTTP client's wire form. In
// ANSWER mode it reads each request (head and Content-Length body), keeps its
// bytes and answers with the canned reply; in SILENT mode it accepts and then
// never answers.
class RawHttpServer {
public:
    enum class Mode { ANSWER, SILENT };

    explicit RawHttpServer(Mode mode, std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return _port; }
    std::string Url(const std::string& path = "/") const;
    // The requests received so far, each as its raw bytes.
    std::vector<std::string> Requests();

private:
    void Serve();
    void Handle(int fd);

    Mode _mode;
    std::string _reply;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop {false};
    std::mutex _mutex;
    std::vector<std::string> _requests;
    std::vector<int> _held;
    std::thread _thread;
};
