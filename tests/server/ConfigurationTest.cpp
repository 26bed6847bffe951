/*
 * Drives a running ReferenceServer over HTTP to pin down how configurations are uploaded,
 * versioned, listed, downloaded and refused, and how notifications are kept. Most tests share a
 * fixture that starts a server and logs an editor in; the body limit test builds its own server
 * because it needs an extra start-up argument. Uploads go in as multipart forms, and the tests
 * read the outcome back through the listing and download routes to see what was really stored. The
 * notification test looks into the SQLite file instead, once the server has stopped.
 */
#include "tests/server/ServerTestClient.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

using nlohmann::json;

namespace {

// For a given seed mt19937 yields the same sequence on every platform, so a failure can be
// repeated with identical bytes. The mask keeps the low eight bits, so a byte may take any value
// from 0 to 255, including zeros and line breaks that text handling would damage.
std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(rng() & 0xff);
    return bytes;
}

const std::string PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";

// GoogleTest builds a new fixture object for each test, and the tests that expect an empty list at
// their start rely on that. The members must keep this order: they are initialized from top to
// bottom, the client needs the server, and the login needs the client.
class ServerConfigurations : public ::testing::Test {
protected:
    ReferenceServer server;
    ServerTestClient client {server};
    std::string editor = client.LoginEditor();
};

} // namespace

TEST_F(ServerConfigurations, UploadAnswersTheStoredRecordAndBytesComeBackIdentical)
{
    ServerTestClient::Upload u("6f1d0a52-5d7e-4bb5-9a57-0b8c3f0d7e11");
    u.nombre = "Linea 1";
    u.descripcion = "Planta nueva";
    u.escena = RandomBytes(300000, 1);
    u.imagen = PNG_SIGNATURE + RandomBytes(5000, 2);
    json stored = client.UploadConfiguration(editor, 11, u);
    // Stops the test when the answer is not an object, since the field reads below would throw on
    // other kinds of JSON value.
    ASSERT_TRUE(stored.is_object());
    EXPECT_GT(stored["id"].get<int>(), 0);
    EXPECT_EQ(stored["version"], 1);
    EXPECT_EQ(stored["user_id"], ReferenceServer::EDITOR_ID);
    EXPECT_EQ(stored["uuid"], u.uuid);
    EXPECT_EQ(stored["nombre"], "Linea 1");
    EXPECT_EQ(stored["descripcion"], "Planta nueva");
    EXPECT_EQ(stored["nombre_escena"], u.uuid + ".dat");
    EXPECT_EQ(stored["nombre_imagen"], u.uuid + ".png");
    EXPECT_TRUE(stored["created_at"].is_string());
    EXPECT_TRUE(stored["updated_at"].is_string());
    std::string id = std::to_string(stored["id"].get<int>());

    auto scene = client.Get("configuracion/" + id + "/escena", editor);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->status, 200);
    EXPECT_EQ(scene->body, u.escena);
    auto image = client.Get("configuracion/" + id + "/imagen", editor);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(image->body, u.imagen);

    // Whole objects are compared, so the record fetched later must match the upload's answer in
    // every field, both timestamps included.
    json info = ServerTestClient::Json(client.Get("configuracion/" + id, editor));
    EXPECT_EQ(info, stored);
}

TEST_F(ServerConfigurations, ReuploadOfAKnownUuidIsTheNextVersionOfTheSameConfiguration)
{
    ServerTestClient::Upload u("uuid-versions");
    u.imagen = PNG_SIGNATURE + "picture";
    json first = client.UploadConfiguration(editor, 11, u);
    // The same Upload object goes out again with its uuid untouched. That makes it version 2 of
    // the first record, while the name, scene and picture are replaced.
    u.nombre = "Renamed";
    u.escena = "second layout";
    u.imagen.clear();
    json second = client.UploadConfiguration(editor, 11, u);
    EXPECT_EQ(second["id"], first["id"]);
    EXPECT_EQ(second["version"], 2);
    EXPECT_EQ(second["nombre"], "Renamed");
    EXPECT_EQ(second["created_at"], first["created_at"]);
    std::string id = std::to_string(first["id"].get<int>());
    EXPECT_EQ(client.Get("configuracion/" + id + "/escena", editor)->body, "second layout");
    // Uploaded without a picture: the picture is gone, and its download is empty, not an error.
    EXPECT_EQ(second["nombre_imagen"], "");
    auto image = client.Get("configuracion/" + id + "/imagen", editor);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_TRUE(image->body.empty());
    // The second upload took the place of the first in the list: one entry, now at version 2,
    // rather than one entry per version.
    json list = ServerTestClient::Json(client.Get("proyecto/11/configuraciones", editor));
    ASSERT_EQ(list["data"].size(), 1u);
    EXPECT_EQ(list["data"][0]["version"], 2);
}

TEST_F(ServerConfigurations, ListsHoldTheConfigurationsOfTheUsersProjects)
{
    // Empty lists are an empty array, never a missing one.
    EXPECT_EQ(client.Get("configuraciones", editor)->body, R"({"data":[]})");
    // The raw text is compared here, so even the spacing and the key of the empty answer are
    // fixed.
    EXPECT_EQ(client.Get("proyecto/11/configuraciones", editor)->body, R"({"data":[]})");
    client.UploadConfiguration(editor, 11, ServerTestClient::Upload("a"));
    client.UploadConfiguration(editor, 12, ServerTestClient::Upload("b"));
    client.UploadConfiguration(editor, 21, ServerTestClient::Upload("c"));
    std::string second = client.Login(ReferenceServer::SECOND_EDITOR_EMAIL, ReferenceServer::SECOND_EDITOR_PASSWORD);
    client.UploadConfiguration(second, 22, ServerTestClient::Upload("d"));

    // Collects the uuids in the order the server lists them, so the comparisons below check the
    // order as well as the content. If the answer has no "data", indexing adds a null, the loop
    // runs zero times and the result is an empty vector, which fails against the expected names.
    auto uuids = [&](const std::string& path, const std::string& token) {
        json list = ServerTestClient::Json(client.Get(path, token));
        std::vector<std::string> out;
        for (const auto& c : list["data"])
            out.push_back(c["uuid"]);
        return out;
    };
    // The expected lists follow from who is linked to which project. The editor has 11, 12 and 21
    // and so sees a, b and c; the second editor has 12 and 22 and sees b and d; the cliente has 11
    // and sees a. Project 12 is shared, so b shows up for both editors although the first one
    // uploaded it.
    EXPECT_EQ(uuids("configuraciones", editor), (std::vector<std::string> {"a", "b", "c"}));
    EXPECT_EQ(uuids("configuraciones", second), (std::vector<std::string> {"b", "d"}));
    EXPECT_EQ(uuids("configuraciones", client.LoginClient()), (std::vector<std::string> {"a"}));
    EXPECT_EQ(uuids("proyecto/12/configuraciones", editor), (std::vector<std::string> {"b"}));
    EXPECT_EQ(uuids("proyecto/22/configuraciones", second), (std::vector<std::string> {"d"}));
}

TEST_F(ServerConfigurations, WhatTheUserCannotSeeIsNotFound)
{
    // Stored by the second editor in project 22, which the fixture's editor is not linked to. The
    // record exists, so a 404 below comes from visibility and not from absence.
    json d = client.UploadConfiguration(client.Login(ReferenceServer::SECOND_EDITOR_EMAIL, ReferenceServer::SECOND_EDITOR_PASSWORD), 22,
        ServerTestClient::Upload("only-second"));
    std::string id = std::to_string(d["id"].get<int>());
    // Hidden records, absent ids and ids that are not valid numbers must all give the same 404, so
    // the status does not reveal that a hidden record exists. 99999999999 does not fit in 32 bits
    // and checks that an overflowing id is not wrapped onto another one. The literals are wrapped
    // in std::string because the braced list needs a single element type.
    for (const std::string& path : {"configuracion/" + id, "configuracion/" + id + "/escena", "configuracion/" + id + "/imagen",
             std::string("proyecto/22/configuraciones"), std::string("configuracion/999"), std::string("configuracion/999/escena"),
             std::string("configuracion/0"), std::string("configuracion/99999999999"), std::string("configuracion/-1"),
             std::string("configuracion/abc"), std::string("proyecto/999/configuraciones"), std::string("proyecto/x/configuraciones")}) {
        auto res = client.Get(path, editor);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        EXPECT_TRUE(ServerTestClient::Json(res)["error"].is_string()) << path;
    }
    // Uploading into a project the user is not linked to, or that does not exist.
    for (int project : {22, 999}) {
        auto res = client.PostMultipart("proyecto/" + std::to_string(project) + "/configuracion", editor,
            ServerTestClient::UploadParts(ServerTestClient::Upload("elsewhere")));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
    }
    // Nor can it take over a uuid of a configuration it cannot see.
    auto res = client.PostMultipart("proyecto/11/configuracion", editor, ServerTestClient::UploadParts(ServerTestClient::Upload("only-second")));
    ASSERT_TRUE(res);
    // The uuid is taken, so this is a conflict and not a 404: project 11 itself is open to the
    // editor.
    EXPECT_EQ(res->status, 409);
    // None of the refused uploads left a record behind that the editor can see.
    EXPECT_EQ(client.Get("configuraciones", editor)->body, R"({"data":[]})");
}

TEST_F(ServerConfigurations, TheClienteProfileReadsButCannotWrite)
{
    client.UploadConfiguration(editor, 11, ServerTestClient::Upload("seen-by-cliente"));
    std::string cliente = client.LoginClient();
    auto list = ServerTestClient::Json(client.Get("proyecto/11/configuraciones", cliente));
    ASSERT_EQ(list["data"].size(), 1u);
    auto upload = client.PostMultipart("proyecto/11/configuracion", cliente, ServerTestClient::UploadParts(ServerTestClient::Upload("x")));
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->status, 403);
    EXPECT_TRUE(ServerTestClient::Json(upload)["error"].is_string());
    // The write ban also covers moving configurations between projects, not just uploading them.
    auto reassign = client.PostRaw("proyectos/11/12/asignar", cliente, R"({"ids":[1]})", "application/json");
    ASSERT_TRUE(reassign);
    EXPECT_EQ(reassign->status, 403);
    // Still the one configuration uploaded by the editor, so the refused requests added nothing
    // and moved nothing away.
    EXPECT_EQ(ServerTestClient::Json(client.Get("proyecto/11/configuraciones", editor))["data"].size(), 1u);
}

TEST_F(ServerConfigurations, MalformedUploadsAreRefusedAndStoreNothing)
{
    using Items = httplib::MultipartFormDataItems;
    // Builds a complete upload and drops the parts with the given name, so the missing part is the
    // sole difference from a valid request.
    auto without = [](const std::string& name) {
        Items items = ServerTestClient::UploadParts(ServerTestClient::Upload("u-missing"));
        std::erase_if(items, [&](const httplib::MultipartFormData& i) { return i.name == name; });
        return items;
    };
    // Replaces the content of a part that UploadParts already produces. It adds nothing when the
    // name is absent, so a case for a part that is not there would send a valid upload and fail on
    // its status.
    auto with = [](const std::string& name, const std::string& value) {
        Items items = ServerTestClient::UploadParts(ServerTestClient::Upload("u-bad"));
        for (auto& i : items)
            if (i.name == name)
                i.content = value;
        return items;
    };
    struct Case {
        Items items;
        int status;
    };
    Items twice = ServerTestClient::UploadParts(ServerTestClient::Upload("u-twice"));
    // A second uuid part with another value leaves the server no single answer, and is expected to
    // give 400 where a bad value gives 422.
    twice.push_back({"uuid", "other", "", ""});
    // Each row spoils one thing: a part is missing, empty, too long, not a number or not valid
    // UTF-8. The bytes ff and fe do not occur in UTF-8 at all, while c0 af is an overlong form of
    // "/" that a strict decoder must reject too.
    const Case cases[] = {
        {without("uuid"), 422},
        {without("nombre"), 422},
        {without("binario_escena"), 422},
        {with("binario_escena", ""), 422},
        {with("uuid", ""), 422},
        {with("uuid", std::string(65, 'u')), 422},
        {with("nombre", ""), 422},
        {with("nombre", std::string(2000, 'n')), 422},
        {with("nombre", "bad \xff\xfe utf8"), 422},
        {with("descripcion", "\xc0\xaf"), 422},
        {with("user_id", "one"), 422},
        {twice, 400},
    };
    for (const auto& c : cases) {
        auto res = client.PostMultipart("proyecto/11/configuracion", editor, c.items);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
        EXPECT_TRUE(ServerTestClient::Json(res)["error"].is_string()) << res->body;
    }
    // Not multipart at all.
    auto form = client.PostForm("proyecto/11/configuracion", editor, {{"uuid", "u"}, {"nombre", "n"}, {"binario_escena", "x"}});
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 415);
    // A multipart body cut off in the middle.
    std::string broken = "--XyZ\r\nContent-Disposition: form-data; name=\"uuid\"\r\n\r\nabc\r\n--XyZ\r\nContent-Disposition: form-da";
    auto cut = client.PostRaw("proyecto/11/configuracion", editor, broken, "multipart/form-data; boundary=XyZ");
    ASSERT_TRUE(cut);
    EXPECT_GE(cut->status, 400);
    EXPECT_LT(cut->status, 500);
    EXPECT_TRUE(ServerTestClient::Json(cut)["error"].is_string()) << cut->body;

    // Checked after all the refusals at once: a single record kept from any of them would show up
    // here.
    EXPECT_EQ(client.Get("configuraciones", editor)->body, R"({"data":[]})");
    // Optional parts may be left out: the file name then follows the uuid.
    json stored = client.UploadConfiguration(editor, 11, ServerTestClient::Upload("plain"));
    EXPECT_EQ(stored["nombre_escena"], "plain.dat");
}

TEST(ServerBodyLimit, OversizedBodiesAre413AndTheServerGoesOn)
{
    ReferenceServer::Options options;
    // The limit of 65536 bytes sits between the two scenes used below: 100000 bytes must be
    // refused, while 60000 bytes leave 5536 for the multipart framing and the other fields.
    options.extraArguments = {"--max-body", "65536"};
    ReferenceServer server(options);
    ServerTestClient client(server);
    std::string editor = client.LoginEditor();
    ServerTestClient::Upload big("big");
    big.escena = std::string(100000, 'x');
    auto res = client.PostMultipart("proyecto/11/configuracion", editor, ServerTestClient::UploadParts(big));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    EXPECT_TRUE(ServerTestClient::Json(res)["error"].is_string()) << res->body;
    // The login route takes no token, so this shows that the limit also holds for requests made
    // before anyone is authenticated.
    auto login = client.Http().Post("/api/authenticate", std::string(70000, 'a'), "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 413);

    // Goes through the same client after two refusals, which shows that neither of them left the
    // server unable to take uploads.
    ServerTestClient::Upload fits("fits");
    fits.escena = std::string(60000, 'y');
    EXPECT_EQ(client.UploadConfiguration(editor, 11, fits)["version"], 1);
    EXPECT_TRUE(server.IsRunning());
}

TEST_F(ServerConfigurations, NotificationsAreKept)
{
    for (int i = 0; i < 3; ++i) {
        auto res = client.PostForm("notificaciones", editor, {{"nombre_usuario", "Test Editor"}, {"nombre_escena", "Linea " + std::to_string(i)}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 201);
        EXPECT_EQ(res->body, "{}");
    }
    // Lacks nombre_escena. Besides the 422, the row comparison at the end proves that it was not
    // stored.
    auto missing = client.PostForm("notificaciones", editor, {{"nombre_usuario", "x"}});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 422);
    // The server is stopped before its database is opened here, so the file is read when no other
    // process is writing to it.
    server.Stop();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(server.DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT user_id, nombre_usuario, nombre_escena FROM notificaciones ORDER BY id", -1, &stmt, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    // SQLite may free the column text at the next step, so each row is copied into a string of its
    // own before moving on. The user id was not in the form; it comes from the login behind the
    // token.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.push_back(std::to_string(sqlite3_column_int(stmt, 0)) + "|" + reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)) + "|" +
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
    // The statement has to be finalized first, because sqlite3_close refuses to close a connection
    // that still has open statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string> {"1|Test Editor|Linea 0", "1|Test Editor|Linea 1", "1|Test Editor|Linea 2"}));
}
