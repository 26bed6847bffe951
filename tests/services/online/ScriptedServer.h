#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP server with canned answers, for the answers the reference
// server never gives (empty bodies, "[]", an upload answer without id) and
// for looking at the requests the client sends as they went over the wire.
// One request per connection ("Connection: close").
class ScriptedServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;

        std::string Header(const std::string& lowerCaseName) const
        {
            auto it = headers.find(lowerCaseName);
            return it == headers.end() ? std::string() : it->second;
        }
        bool HasHeader(const std::string& lowerCaseName) const { return headers.count(lowerCaseName) > 0; }
    };

    explicit ScriptedServer(std::function<Answer(const Request&)> answer);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::vector<Request> requests();

private:
    void Serve();
    void ServeOne(int connection);

    std::function<Answer(const Request&)> _answer;
    int _socket = -1;
    int _port = 0;
    std::atomic<bool> _stop {false};
    std::thread _thread;
    std::mutex _mutex;
    std::vector<Request> _requests;
};

// A port that takes connections (the system queues them) and never answers.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    int _socket = -1;
    int _port = 0;
};
