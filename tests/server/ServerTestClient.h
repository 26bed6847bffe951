#pragma once

#include "tests/support/ReferenceServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// A plain HTTP client of the reference server for the server's own tests.
class ServerTestClient {
public:
    explicit ServerTestClient(const ReferenceServer& server);

    // Logs in and returns the token; fails the test when refused.
    std::string Login(const std::string& email, const std::string& password);
    std::string LoginEditor() { return Login(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD); }
    std::string LoginClient() { return Login(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD); }

    httplib::Result Get(const std::string& path, const std::string& token);
    httplib::Result PostForm(const std::string& path, const std::string& token, const httplib::Params& fields);
    httplib::Result PostMultipart(const std::string& path, const std::string& token, const httplib::MultipartFormDataItems& items);
    httplib::Result PostRaw(const std::string& path, const std::string& token, const std::string& body, const std::string& type);

    struct Upload {
        explicit Upload(std::string id) : uuid(std::move(id)) {}
        std::string uuid;
        std::string nombre = "Layout";
        std::string descripcion = "desc";
        std::string escena = std::string("scene\0bytes", 11);
        std::string imagen; // empty: no picture parts
    };
    static httplib::MultipartFormDataItems UploadParts(const Upload& upload);
    // Uploads into the project and returns the answer's JSON; fails the test unless 201.
    nlohmann::json UploadConfiguration(const std::string& token, int projectId, const Upload& upload);

    static nlohmann::json Json(const httplib::Result& result);

    httplib::Client& Http() { return _http; }

private:
    httplib::Headers Auth(const std::string& token) const;
    httplib::Client _http;
};
