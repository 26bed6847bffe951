/*
 * Checks the seed reader at two levels: SeedFile::Parse and Load called in-process, and the server
 * run as a whole on seed files written to disk. The in-process tests look at the parsed SeedData
 * or at the text of the exception. The others judge the server by its exit code and output, or by
 * what its HTTP interface answers after a restart. The restart test depends on its order: upload,
 * stop, rewrite the seed, start, and only then log in again.
 */
#include "server/SeedFile.h"
#include "tests/server/ServerTestClient.h"
#include "tests/support/ReferenceServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

TEST(SeedFile, ReadsUsersZonesProjectsAndLinks)
{
    SeedData seed = SeedFile::Parse(ReferenceServer::StandardSeed());
    // The sizes are asserted rather than expected because the lines after them index into the
    // vectors, and a short vector would be read past its end.
    ASSERT_EQ(seed.users.size(), 3u);
    EXPECT_EQ(seed.users[2].user.profile, "cliente");
    EXPECT_EQ(seed.users[2].password, "cliente-pass");
    EXPECT_EQ(seed.users[0].user.admin, 1);
    ASSERT_EQ(seed.zonas.size(), 2u);
    ASSERT_EQ(seed.zonas[1].proyectos.size(), 2u);
    EXPECT_EQ(seed.zonas[1].proyectos[0].id, 21);
    EXPECT_EQ(seed.zonas[1].proyectos[0].zonaId, 2);
    EXPECT_EQ(seed.proyectosUsers.size(), 6u);
}

TEST(SeedFile, TheDemoSeedIsValid)
{
    SeedData seed = SeedFile::Load(std::filesystem::path(VESK_SOURCE_DIR) / "server" / "demo-seed.json");
    // Only lower bounds and the presence of one profile are checked, so the demo seed can grow
    // without breaking this test.
    EXPECT_GE(seed.zonas.size(), 2u);
    bool hasCliente = false;
    for (const auto& u : seed.users)
        hasCliente |= u.user.profile == "cliente";
    EXPECT_TRUE(hasCliente);
}

// Each case pairs a faulty seed with a piece of the message it must cause. Matching a piece leaves
// the rest of the wording free, while texts such as "zonas[1].proyectos[0]" still pin down the
// place that is reported.
TEST(SeedFile, RefusesFaultySeedsNamingTheFault)
{
    struct Case {
        const char* json;
        const char* fragment;
    };
    // The limits are tried from both sides: id 0 is too small, and 3000000000 does not fit a
    // signed 32-bit integer, whose maximum is 2147483647. The e-mail case uses "a@t" and "A@T", so
    // addresses that differ only in letter case count as the same one. The last two cases break a
    // link on its project side and then on its user side.
    const Case cases[] = {
        {"", "not valid JSON"},
        {R"({"users":)" "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "nests deeper than 64 levels"},
        {"[]", "top level"},
        {R"({"users": {}})", "users: must be an array"},
        {R"({"users": [{"id": 1, "name": "A", "email": "a@t", "profile": "editor"}]})", "\"password\" is missing"},
        {R"({"users": [{"id": 0, "name": "A", "email": "a@t", "password": "p", "profile": "editor"}]})", "between 1 and"},
        {R"({"users": [{"id": 3000000000, "name": "A", "email": "a@t", "password": "p", "profile": "editor"}]})", "between 1 and"},
        {R"({"users": [{"id": "1", "name": "A", "email": "a@t", "password": "p", "profile": "editor"}]})", "must be an integer"},
        {R"({"users": [{"id": 1, "name": "A", "email": "a@t", "password": "", "profile": "editor"}]})", "\"password\" is empty"},
        {R"({"users": [{"id": 1, "name": "A", "email": "a@t", "password": "p", "profile": "editor", "admin": 2}]})", "admin"},
        {R"({"users": [{"id": 1, "name": "A", "email": "a@t", "password": "p", "profile": "e"},
                       {"id": 1, "name": "B", "email": "b@t", "password": "p", "profile": "e"}]})", "used twice"},
        {R"({"users": [{"id": 1, "name": "A", "email": "a@t", "password": "p", "profile": "e"},
                       {"id": 2, "name": "B", "email": "A@T", "password": "p", "profile": "e"}]})", "e-mail"},
        {R"({"zonas": [{"id": 1, "nombre": "Z", "proyectos": [{"id": 5, "nombre": "P"}]},
                       {"id": 2, "nombre": "Y", "proyectos": [{"id": 5, "nombre": "Q"}]}]})", "zonas[1].proyectos[0]: id 5 is used twice"},
        {R"({"zonas": [{"id": 1, "nombre": "Z", "proyectos": [{"id": 5, "nombre": "P", "zona_id": 2}]}]})", "zona_id"},
        {R"({"zonas": [{"id": 1, "nombre": "Z", "proyectos": {}}]})", "\"proyectos\" must be an array"},
        {R"({"proyectos_users": [{"proyecto_id": 5, "user_id": 1}]})", "project 5 is not in the seed"},
        {R"({"zonas": [{"id": 1, "nombre": "Z", "proyectos": [{"id": 5, "nombre": "P"}]}],
             "proyectos_users": [{"proyecto_id": 5, "user_id": 9}]})", "user 9 is not in the seed"},
    };
    for (const auto& c : cases) {
        try {
            SeedFile::Parse(c.json);
            // Reached only when Parse returned without throwing. The failure is recorded and the
            // loop goes on, so one run reports every seed that was wrongly accepted.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST(SeedFile, TheServerRefusesToStartWithAFaultySeedOrBadOptions)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vesk-seed-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the server opens it.
        std::ofstream(folder / "bad.json") << R"({"users": [{"id": 1}]})";
    }
    std::string db = (folder / "x.db").string();
    std::string output;
    // A seed that cannot be used ends the server with 1, whether its content is faulty or the file
    // is absent; the command-line errors below end it with 2.
    EXPECT_EQ(ReferenceServer::RunToEnd({"--db", db, "--seed", (folder / "bad.json").string()}, output), 1);
    EXPECT_NE(output.find("users[0]"), std::string::npos) << output;
    EXPECT_EQ(ReferenceServer::RunToEnd({"--db", db, "--seed", (folder / "missing.json").string()}, output), 1);
    EXPECT_NE(output.find("cannot read"), std::string::npos) << output;
    // 70000 lies above 65535, the highest TCP port number.
    EXPECT_EQ(ReferenceServer::RunToEnd({"--port", "70000"}, output), 2);
    EXPECT_EQ(ReferenceServer::RunToEnd({"--hash-iterations", "10"}, output), 2);
    EXPECT_EQ(ReferenceServer::RunToEnd({"--frobnicate", "1"}, output), 2);
    // Here the option is known but its value is missing.
    EXPECT_EQ(ReferenceServer::RunToEnd({"--db"}, output), 2);
    std::filesystem::remove_all(folder);
}

TEST(SeedFile, ReseedingUpdatesUsersAndKeepsEverythingElse)
{
    ReferenceServer server;
    ServerTestClient before(server);
    std::string token = before.LoginEditor();
    // This upload is the witness that a restart with a changed seed leaves stored configurations
    // alone.
    before.UploadConfiguration(token, 11, ServerTestClient::Upload("kept-uuid"));
    server.Stop();

    std::string seed = ReferenceServer::StandardSeed();
    std::string from = "\"password\": \"editor-pass\"";
    // The searched text must match the seed to the space: if it is not found, find returns npos
    // and replace throws std::out_of_range.
    seed.replace(seed.find(from), from.size(), "\"password\": \"changed-pass\"");
    std::ofstream(server.Folder() / "seed.json", std::ios::trunc) << seed;
    server.Start();

    // The client takes its port when it is constructed, so a new one is made after the restart.
    ServerTestClient after(server);
    auto old = after.Http().Post("/api/authenticate",
        httplib::Params {{"email", ReferenceServer::EDITOR_EMAIL}, {"password", ReferenceServer::EDITOR_PASSWORD}});
    ASSERT_TRUE(old);
    // The old password must stop working; a successful login with the new one alone would not show
    // that it was replaced.
    EXPECT_EQ(old->status, 401);
    std::string fresh = after.Login(ReferenceServer::EDITOR_EMAIL, "changed-pass");
    auto list = ServerTestClient::Json(after.Get("configuraciones", fresh));
    ASSERT_EQ(list["data"].size(), 1u);
    EXPECT_EQ(list["data"][0]["uuid"], "kept-uuid");
}
