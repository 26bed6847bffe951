/*
 * Wraps an HTTP client bound to the loopback address and the port of a reference server. The
 * request helpers put "/api/" before the path and add the bearer token, then hand back the raw
 * result for the test to judge. Login and UploadConfiguration go further: they record a test
 * failure when the answer is not the expected one and return a value instead of throwing, so the
 * calling test runs on. A usual sequence is to log in, keep the token and pass it to each later
 * call.
 */
#include "tests/server/ServerTestClient.h"

#include <gtest/gtest.h>

ServerTestClient::ServerTestClient(const ReferenceServer& server) : _http("127.0.0.1", server.Port())
{
    _http.set_connection_timeout(5);
    _http.set_read_timeout(20);
    _http.set_write_timeout(20);
}

httplib::Headers ServerTestClient::Auth(const std::string& token) const
{
    // An empty token sends no Authorization header at all, which lets a test make a request
    // without a login.
    if (token.empty())
        return {};
    return {{"Authorization", "Bearer " + token}};
}

std::string ServerTestClient::Login(const std::string& email, const std::string& password)
{
    auto res = _http.Post("/api/authenticate", httplib::Params {{"email", email}, {"password", password}});
    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // string; hence the explicit return below, before the result is dereferenced.
    EXPECT_TRUE(res) << "no answer";
    if (!res)
        return {};
    EXPECT_EQ(res->status, 200) << res->body;
    // With exceptions switched off, a body that is not JSON gives a discarded value, which fails
    // the is_object test below.
    auto body = nlohmann::json::parse(res->body, nullptr, false);
    if (!body.is_object() || !body.contains("token") || !body["token"].is_string()) {
        ADD_FAILURE() << "no token in " << res->body;
        return {};
    }
    return body["token"].get<std::string>();
}

httplib::Result ServerTestClient::Get(const std::string& path, const std::string& token)
{
    return _http.Get(("/api/" + path).c_str(), Auth(token));
}

httplib::Result ServerTestClient::PostForm(const std::string& path, const std::string& token, const httplib::Params& fields)
{
    return _http.Post(("/api/" + path).c_str(), Auth(token), fields);
}

httplib::Result ServerTestClient::PostMultipart(const std::string& path, const std::string& token, const httplib::MultipartFormDataItems& items)
{
    return _http.Post(("/api/" + path).c_str(), Auth(token), items);
}

httplib::Result ServerTestClient::PostRaw(const std::string& path, const std::string& token, const std::string& body, const std::string& type)
{
    return _http.Post(("/api/" + path).c_str(), Auth(token), body, type.c_str());
}

httplib::MultipartFormDataItems ServerTestClient::UploadParts(const Upload& u)
{
    // The file name follows from the uuid, so "a" is sent as "a.dat". The user_id part is 1
    // whichever token goes with the upload.
    httplib::MultipartFormDataItems items {
        {"user_id", "1", "", ""},
        {"uuid", u.uuid, "", ""},
        {"nombre", u.nombre, "", ""},
        {"descripcion", u.descripcion, "", ""},
        {"binario_escena", u.escena, "binario_escena.dat", "application/octet-stream"},
        {"nombre_escena", u.uuid + ".dat", "", ""},
    };
    // The picture and its name are sent together or not at all.
    if (!u.imagen.empty()) {
        items.push_back({"binario_imagen", u.imagen, "binario_imagen.png", "image/png"});
        items.push_back({"nombre_imagen", u.uuid + ".png", "", ""});
    }
    return items;
}

nlohmann::json ServerTestClient::UploadConfiguration(const std::string& token, int projectId, const Upload& upload)
{
    auto res = PostMultipart("proyecto/" + std::to_string(projectId) + "/configuracion", token, UploadParts(upload));
    EXPECT_TRUE(res);
    if (!res)
        return nullptr;
    // A wrong status is recorded as a failure, but the body is still parsed and returned.
    EXPECT_EQ(res->status, 201) << res->body;
    return Json(res);
}

nlohmann::json ServerTestClient::Json(const httplib::Result& result)
{
    if (!result)
        return nullptr;
    // No answer gives null and an unreadable body gives a discarded value; neither throws here.
    return nlohmann::json::parse(result->body, nullptr, false);
}
