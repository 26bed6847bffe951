#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>

// A loopback HTTP proxy in front of the reference server that passes every
// request on unchanged, except those a test tells it to refuse or to
// answer with other bytes: the faults a real server or network can give
// one request of a chain.
class FaultProxy {
public:
    struct Fault {
        int status = 500;
        std::string body = "{\"error\":\"refused by the test\"}";
        std::string type = "application/json";
    };
    // Changes a passed-on answer's body (e.g. another record).
    using Rewrite = std::function<std::string(const std::string&)>;

    explicit FaultProxy(std::string targetBaseUrl) : _target(std::move(targetBaseUrl))
    {
        auto pass = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
        _server.Get(".*", pass);
        _server.Post(".*", pass);
        // One request per connection: nothing idles in the server when it stops.
        _server.set_keep_alive_max_count(1);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultProxy()
    {
        _server.stop();
        if (_thread.joinable())
            _thread.join();
    }
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // Requests whose path (after "/api/") matches `pattern` get `fault`.
    void Refuse(const std::string& pattern) { Refuse(pattern, Fault {}); }
    void Refuse(const std::string& pattern, Fault fault)
    {
        std::lock_guard lock(_mutex);
        _faults[pattern] = std::move(fault);
    }
    void RewriteAnswer(const std::string& pattern, Rewrite rewrite)
    {
        std::lock_guard lock(_mutex);
        _rewrites[pattern] = std::move(rewrite);
    }
    void Clear()
    {
        std::lock_guard lock(_mutex);
        _faults.clear();
        _rewrites.clear();
    }
    // Requests seen whose path matches `pattern`.
    int Hits(const std::string& pattern)
    {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (const auto& [path, count] : _hits)
            if (std::regex_match(path, std::regex(pattern)))
                n += count;
        return n;
    }

    // The body of the last request to exactly this path ("" for none).
    std::string LastBody(const std::string& path)
    {
        std::lock_guard lock(_mutex);
        auto it = _lastBody.find(path);
        return it == _lastBody.end() ? std::string() : it->second;
    }

private:
    void Handle(const httplib::Request& req, httplib::Response& res)
    {
        const std::string path = req.path.rfind("/api/", 0) == 0 ? req.path.substr(5) : req.path;
        std::optional<Fault> fault;
        Rewrite rewrite;
        {
            std::lock_guard lock(_mutex);
            ++_hits[path];
            _lastBody[path] = req.body;
            for (const auto& [pattern, f] : _faults)
                if (std::regex_match(path, std::regex(pattern)))
                    fault = f;
            for (const auto& [pattern, r] : _rewrites)
                if (std::regex_match(path, std::regex(pattern)))
                    rewrite = r;
        }
        if (fault) {
            res.status = fault->status;
            res.set_content(fault->body, fault->type);
            return;
        }
        httplib::Client client(_target);
        client.set_read_timeout(10, 0);
        httplib::Headers headers;
        if (req.has_header("Authorization"))
            headers.emplace("Authorization", req.get_header_value("Authorization"));
        httplib::Result answer = [&] {
            if (req.method == "GET")
                return client.Get(req.path, headers);
            if (req.is_multipart_form_data()) {
                httplib::MultipartFormDataItems items;
                for (const auto& [name, file] : req.files)
                    items.push_back({file.name, file.content, file.filename, file.content_type});
                return client.Post(req.path, headers, items);
            }
            return client.Post(req.path, headers, req.body, req.get_header_value("Content-Type"));
        }();
        if (!answer) {
            res.status = 502;
            return;
        }
        res.status = answer->status;
        const std::string type = answer->get_header_value("Content-Type");
        res.set_content(rewrite ? rewrite(answer->body) : answer->body, type.empty() ? "application/octet-stream" : type);
    }

    std::string _target;
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::map<std::string, Fault> _faults;
    std::map<std::string, Rewrite> _rewrites;
    std::map<std::string, int> _hits;
    std::map<std::string, std::string> _lastBody;
};
