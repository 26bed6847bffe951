/*
 * Tests moving configurations from one project to another with a JSON list of ids. The fixture
 * uploads two configurations to project 11 and one to 12 and leaves 21 empty as the target. One
 * test follows a valid move through to the stored contents; the other sends a series of bad
 * requests and then checks that all three projects are as before.
 */
#include "tests/server/ServerTestClient.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// ManyIds(7, 3) gives {"ids":[7,7,7]}; the comma goes before each id but the first.
std::string ManyIds(int id, int count)
{
    std::string body = "{\"ids\":[";
    for (int i = 0; i < count; ++i)
        body += (i ? "," : "") + std::to_string(id);
    return body + "]}";
}

class ServerReassignment : public ::testing::Test {
protected:
    void SetUp() override
    {
        // a is uploaded before b, and the expected lists below rely on that order.
        a = client.UploadConfiguration(editor, 11, ServerTestClient::Upload("a"))["id"];
        b = client.UploadConfiguration(editor, 11, ServerTestClient::Upload("b"))["id"];
        c = client.UploadConfiguration(editor, 12, ServerTestClient::Upload("c"))["id"];
    }

    std::vector<int> Ids(int project)
    {
        std::vector<int> ids;
        json list = ServerTestClient::Json(client.Get("proyecto/" + std::to_string(project) + "/configuraciones", editor));
        for (const auto& cfg : list["data"])
            ids.push_back(cfg["id"]);
        return ids;
    }

    ReferenceServer server;
    ServerTestClient client {server};
    std::string editor = client.LoginEditor();
    int a = 0, b = 0, c = 0;
};

} // namespace

TEST_F(ServerReassignment, MovesTheGivenConfigurationsToTheTargetProject)
{
    // The body as the client writes it: compact, ids in order.
    std::string body = "{\"ids\":[" + std::to_string(b) + "," + std::to_string(a) + "]}";
    auto res = client.PostRaw("proyectos/11/21/asignar", editor, body, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    json answer = json::parse(res->body);
    EXPECT_TRUE(answer.is_object());
    // The answer repeats the ids in the order of the request, b before a, while the project list
    // below shows a first. The order of the request therefore doesn't decide the order of the
    // list.
    EXPECT_EQ(answer["ids"], json::array({b, a}));
    EXPECT_EQ(Ids(11), std::vector<int> {});
    EXPECT_EQ(Ids(21), (std::vector<int> {a, b}));
    EXPECT_EQ(Ids(12), std::vector<int> {c});
    // Versions and bytes travel with the configuration.
    json info = ServerTestClient::Json(client.Get("configuracion/" + std::to_string(a), editor));
    EXPECT_EQ(info["version"], 1);
    // The scene holds a NUL, so the length 11 is given explicitly; without it the expected text
    // would end after "scene".
    EXPECT_EQ(client.Get("configuracion/" + std::to_string(a) + "/escena", editor)->body, std::string("scene\0bytes", 11));
}

TEST_F(ServerReassignment, RefusedRequestsMoveNothing)
{
    struct Case {
        std::string path;
        std::string body;
        int status;
    };
    const std::string A = std::to_string(a), C = std::to_string(c);
    // Text that is not JSON gets 400, JSON of the wrong shape or with unsuitable ids gets 422, and
    // a project that can't be used as source or target gets 404. The last case repeats an id that
    // does belong to project 11, so it is not refused for a foreign id.
    const Case cases[] = {
        {"proyectos/11/21/asignar", "not json", 400},
        {"proyectos/11/21/asignar", "", 400},
        {"proyectos/11/21/asignar", "[" + A + "]", 422},
        {"proyectos/11/21/asignar", "{}", 422},
        {"proyectos/11/21/asignar", "{\"ids\":" + A + "}", 422},
        {"proyectos/11/21/asignar", "{\"ids\":[]}", 422},
        {"proyectos/11/21/asignar", "{\"ids\":[\"" + A + "\"]}", 422},
        {"proyectos/11/21/asignar", "{\"ids\":[1.5]}", 422},
        {"proyectos/11/21/asignar", "{\"ids\":[null]}", 422},
        // One id not in the current project (c is in 12): the whole request is refused.
        {"proyectos/11/21/asignar", "{\"ids\":[" + A + "," + C + "]}", 422},
        {"proyectos/11/21/asignar", "{\"ids\":[" + A + ",999]}", 422},
        {"proyectos/11/11/asignar", "{\"ids\":[" + A + "]}", 422},
        {"proyectos/11/22/asignar", "{\"ids\":[" + A + "]}", 404},
        {"proyectos/22/11/asignar", "{\"ids\":[" + A + "]}", 404},
        {"proyectos/11/999/asignar", "{\"ids\":[" + A + "]}", 404},
        {"proyectos/11/x/asignar", "{\"ids\":[" + A + "]}", 404},
        {"proyectos/11/21/asignar", ManyIds(a, 10001), 422},
    };
    for (const auto& k : cases) {
        auto res = client.PostRaw(k.path, editor, k.body, "application/json");
        ASSERT_TRUE(res) << k.body;
        EXPECT_EQ(res->status, k.status) << k.path << " " << k.body;
        EXPECT_TRUE(ServerTestClient::Json(res)["error"].is_string()) << res->body;
    }
    // Checked once after all the cases, so a single move by any of them shows here. The lists with
    // one good and one bad id matter most: a must not have moved before the bad id was noticed.
    EXPECT_EQ(Ids(11), (std::vector<int> {a, b}));
    EXPECT_EQ(Ids(12), std::vector<int> {c});
    EXPECT_EQ(Ids(21), std::vector<int> {});
}
