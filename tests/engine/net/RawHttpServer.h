#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback socket server for tests of the HTTP client's wire form. In
// ANSWER mode it reads each request (head and Content-Length body), keeps its
// bytes and answers with the canned reply; in SILENT mode it accepts and then
// never answers; in STREAM mode it reads the request, sends the reply as the
// answer's head and then `chunk` again and again, `interval` apart, until the
// client goes away (a huge, endless or trickling body).
class RawHttpServer {
public:
    enum class Mode { ANSWER, SILENT, STREAM };

    explicit RawHttpServer(Mode mode, std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok",
        std::string chunk = std::string(), std::chrono::milliseconds interval = std::chrono::milliseconds(0));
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
    std::string _chunk;
    std::chrono::milliseconds _interval;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop {false};
    std::mutex _mutex;
    std::vector<std::string> _requests;
    std::vector<int> _held;
    std::thread _thread;
};
