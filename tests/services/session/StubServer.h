#pragma once

#include "tests/services/online/ScriptedServer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

// Canned answers by endpoint ("authenticate", "data_syncronize", ...) over
// the client tests' scripted loopback server, for the answers the reference
// server never gives. An endpoint without an answer gets a 404.
class StubServer {
public:
    using Answer = ScriptedServer::Answer;

    StubServer()
        : _server(std::make_unique<ScriptedServer>([this](const ScriptedServer::Request& request) {
              std::lock_guard lock(_mutex);
              std::string path = request.path;
              if (auto at = path.find("/api/"); at != std::string::npos)
                  path = path.substr(at + 5);
              ++_hits[path];
              auto it = _answers.find(path);
              return it == _answers.end() ? Answer {404, "{\"error\":\"not found\"}"} : it->second;
          }))
    {
    }

    void Set(const std::string& endpoint, Answer answer)
    {
        std::lock_guard lock(_mutex);
        _answers[endpoint] = std::move(answer);
    }
    int Hits(const std::string& endpoint)
    {
        std::lock_guard lock(_mutex);
        return _hits[endpoint];
    }
    std::string BaseUrl() const { return _server->BaseUrl(); }

private:
    std::mutex _mutex;
    std::map<std::string, Answer> _answers;
    std::map<std::string, int> _hits;
    std::unique_ptr<ScriptedServer> _server; // last: stops before the maps go
};
