/*
 * Tests the snapshot that the server gives a user at "data_syncronize": zones with their projects,
 * links from configurations to projects, and links from projects to users. One test compares whole
 * snapshots with expected JSON after the dates are checked and removed, and another compares the
 * raw text of an empty one. The last test compares the snapshot with the configuration lists the
 * same user can fetch, before and after a configuration moves to another project. Each test starts
 * its own server, so uploads do not carry over.
 */
#include "tests/server/ServerTestClient.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using nlohmann::json;

namespace {

// The snapshot without its dates, which vary from run to run.
json Shape(json snapshot)
{
    // The snapshot is a copy, so the caller's value keeps its dates. If "zonas" is missing, the
    // subscript adds it as null and the loop runs zero times; the comparison with the expected
    // JSON then shows the difference.
    for (auto& z : snapshot["zonas"]) {
        EXPECT_TRUE(z["created_at"].is_string());
        EXPECT_TRUE(z["updated_at"].is_string());
        z.erase("created_at");
        z.erase("updated_at");
        for (auto& p : z["proyectos"]) {
            EXPECT_TRUE(p["created_at"].is_string());
            p.erase("created_at");
            p.erase("updated_at");
        }
    }
    return snapshot;
}

// For every user: the configurations that the user's list offers, by id, with
// the project each was listed under; and the links of the user's snapshot.
void ExpectSnapshotCoversLists(ServerTestClient& client, const std::string& token)
{
    json snapshot = ServerTestClient::Json(client.Get("data_syncronize", token));
    std::map<int, int> links;
    // The map is keyed by configuration, so emplace fails when an id comes up again: a snapshot
    // may link a configuration only once.
    for (const auto& l : snapshot["configuraciones_proyectos"])
        EXPECT_TRUE(links.emplace(l["configuracion_id"].get<int>(), l["proyecto_id"].get<int>()).second);
    // The projects to ask for come from the snapshot itself, and each takes one more request for
    // its list.
    std::map<int, int> listed;
    for (const auto& z : snapshot["zonas"])
        for (const auto& p : z["proyectos"]) {
            int project = p["id"];
            json list = ServerTestClient::Json(client.Get("proyecto/" + std::to_string(project) + "/configuraciones", token));
            for (const auto& c : list["data"])
                listed.emplace(c["id"].get<int>(), project);
        }
    // Comparing the maps checks both sides at once: a link without a listing, a listing without a
    // link, or the right configuration under the wrong project all make them differ.
    EXPECT_EQ(links, listed);
    std::set<int> viewerList;
    json viewer = ServerTestClient::Json(client.Get("configuraciones", token));
    for (const auto& c : viewer["data"])
        viewerList.insert(c["id"].get<int>());
    // The list across all projects is compared by id alone, so the project is dropped from the
    // links first.
    std::set<int> linked;
    for (const auto& [id, project] : links)
        linked.insert(id);
    EXPECT_EQ(viewerList, linked);
}

} // namespace

TEST(ServerSnapshot, HoldsTheUsersZonesProjectsAndLinks)
{
    ReferenceServer server;
    ServerTestClient client(server);
    std::string editor = client.LoginEditor();
    // The ids are taken from the answers, so the expected JSON does not depend on how the server
    // numbers configurations.
    json a = client.UploadConfiguration(editor, 11, ServerTestClient::Upload("a"));
    json b = client.UploadConfiguration(editor, 21, ServerTestClient::Upload("b"));

    auto res = client.Get("data_syncronize", editor);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The JSON library turns a brace list of pairs that start with a string into an object, so
    // json::array marks the lists explicitly. The order of array elements counts in the
    // comparison; the order of object keys does not.
    json expected = {
        {"zonas", json::array({
                      {{"id", 1}, {"nombre", "Norte"}, {"proyectos", json::array({
                          {{"id", 11}, {"nombre", "Cliente Once"}, {"zona_id", 1}},
                          {{"id", 12}, {"nombre", "Cliente Doce"}, {"zona_id", 1}}})}},
                      {{"id", 2}, {"nombre", "Sur"}, {"proyectos", json::array({
                          {{"id", 21}, {"nombre", "Cliente Veintiuno"}, {"zona_id", 2}}})}}})},
        {"configuraciones_proyectos", json::array({
            {{"configuracion_id", a["id"]}, {"proyecto_id", 11}},
            {{"configuracion_id", b["id"]}, {"proyecto_id", 21}}})},
        {"proyectos_users", json::array({
            {{"proyecto_id", 11}, {"user_id", 1}}, {{"proyecto_id", 12}, {"user_id", 1}}, {{"proyecto_id", 21}, {"user_id", 1}}})},
    };
    EXPECT_EQ(Shape(json::parse(res->body)), expected);

    // The cliente sees only its one project, with that project's configuration.
    json cliente = Shape(ServerTestClient::Json(client.Get("data_syncronize", client.LoginClient())));
    EXPECT_EQ(cliente["zonas"].size(), 1u);
    EXPECT_EQ(cliente["zonas"][0]["proyectos"].size(), 1u);
    // Only "a" went into project 11; "b" in project 21 must not show up here.
    EXPECT_EQ(cliente["configuraciones_proyectos"], json::array({{{"configuracion_id", a["id"]}, {"proyecto_id", 11}}}));
    EXPECT_EQ(cliente["proyectos_users"], json::array({{{"proyecto_id", 11}, {"user_id", 3}}}));
}

TEST(ServerSnapshot, AUserWithoutProjectsGetsThreeEmptyArrays)
{
    ReferenceServer::Options options;
    // The seed has a zone and a project but no proyectos_users, so the arrays are empty because
    // the user has no link, not because there is nothing to send.
    options.seedJson = R"({"users":[{"id":5,"name":"L","email":"lonely@t","password":"p","profile":"editor"}],
                          "zonas":[{"id":1,"nombre":"Z","proyectos":[{"id":1,"nombre":"P"}]}]})";
    ReferenceServer server(options);
    ServerTestClient client(server);
    auto res = client.Get("data_syncronize", client.Login("lonely@t", "p"));
    ASSERT_TRUE(res);
    // The text itself is compared, which fixes the key order and requires empty arrays instead of
    // null or absent members.
    EXPECT_EQ(res->body, R"({"zonas":[],"configuraciones_proyectos":[],"proyectos_users":[]})");
}

// A device keeps a downloaded configuration only while the snapshot links it,
// so every configuration a user can list must be linked in that user's
// snapshot, and nothing else: checked across uploads, versions and moves.
TEST(ServerSnapshot, LinksEveryConfigurationTheListsOfferAndNoOther)
{
    ReferenceServer server;
    ServerTestClient client(server);
    std::string editor = client.LoginEditor();
    std::string second = client.Login(ReferenceServer::SECOND_EDITOR_EMAIL, ReferenceServer::SECOND_EDITOR_PASSWORD);
    std::string cliente = client.LoginClient();
    json a = client.UploadConfiguration(editor, 11, ServerTestClient::Upload("a"));
    client.UploadConfiguration(editor, 12, ServerTestClient::Upload("b"));
    client.UploadConfiguration(editor, 21, ServerTestClient::Upload("c"));
    client.UploadConfiguration(second, 22, ServerTestClient::Upload("d"));
    client.UploadConfiguration(second, 12, ServerTestClient::Upload("b")); // a new version by another user
    // The tokens are listed by address, which saves copying the strings into the initializer list.
    for (const auto* token : {&editor, &second, &cliente})
        ExpectSnapshotCoversLists(client, *token);

    // Moving "a" out of the cliente's project takes it out of the cliente's snapshot.
    auto moved = client.PostRaw("proyectos/11/12/asignar", editor, "{\"ids\":[" + std::to_string(a["id"].get<int>()) + "]}", "application/json");
    ASSERT_TRUE(moved);
    // Asserted, because the checks below mean something only if the move took place.
    ASSERT_EQ(moved->status, 200) << moved->body;
    for (const auto* token : {&editor, &second, &cliente})
        ExpectSnapshotCoversLists(client, *token);
    // "a" was the only configuration in the cliente's project 11, so moving it to 12 leaves no
    // link.
    EXPECT_EQ(ServerTestClient::Json(client.Get("data_syncronize", cliente))["configuraciones_proyectos"], json::array());
    json secondLinks = ServerTestClient::Json(client.Get("data_syncronize", second))["configuraciones_proyectos"];
    // The three are "d" in project 22, "b" in project 12, counted once although it was uploaded
    // twice, and "a", which has just arrived in project 12.
    EXPECT_EQ(secondLinks.size(), 3u);
}
