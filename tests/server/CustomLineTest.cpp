/*
 * Exercises the custom line routes from creation to deletion, including name clashes, refused
 * forms, read-only users and ids that need escaping in a URL. The fixture's Create sends the
 * multipart form and List fetches the shared list, so the tests can change something and then look
 * at its effect on all lines. Names are made unique by the server with a numbered suffix, while
 * the id decides which line is meant.
 */
#include "tests/server/ServerTestClient.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// The fixture starts a server, then a client for it, then logs the editor in; the initializers
// depend on that order of declaration.
class ServerCustomLines : public ::testing::Test {
protected:
    // An empty token stands for the editor, so a test passes one only to act as someone else. The
    // Result is handed back unchecked, and callers that depend on it must look at it themselves.
    httplib::Result Create(const std::string& id, const std::string& name, const std::string& items, const std::string& token = "")
    {
        return client.PostMultipart("customline/create", token.empty() ? editor : token,
            {{"id", id, "", ""}, {"name", name, "", ""}, {"custom_line", items, "custom_line.dat", "application/octet-stream"}});
    }
    json List() { return ServerTestClient::Json(client.Get("customline", editor)); }

    ReferenceServer server;
    ServerTestClient client {server};
    std::string editor = client.LoginEditor();
};

// Escapes every byte except ASCII letters, digits and the four marks, so "/" becomes %2F and a
// two-byte UTF-8 letter becomes two escapes. The loop variable is unsigned because isalnum must
// not get a negative value, and because c >> 4 has to stay within the 16 hex digits.
std::string EncodePath(const std::string& text)
{
    std::string out;
    const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

} // namespace

TEST_F(ServerCustomLines, CreateListDownloadRenameDelete)
{
    EXPECT_EQ(client.Get("customline", editor)->body, R"({"data":[]})");
    // The length is given explicitly because the data begins with a zero byte; without it the
    // string would end up empty.
    std::string items("\x00\x01\x00\x00\x00\xff\xff\xff\xff", 9);
    auto created = Create("2b0c7a7e-1111-4d55-8a1e-000000000001", "Linea corte", items);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->status, 201);
    EXPECT_EQ(created->body, "{}");
    Create("2b0c7a7e-1111-4d55-8a1e-000000000002", "Linea espumado", "other");

    // Items is an empty array although bytes were uploaded for both lines: the content comes from
    // the download route alone.
    EXPECT_EQ(List(), json::parse(R"({"data":[
        {"id":"2b0c7a7e-1111-4d55-8a1e-000000000001","name":"Linea corte","remote":true,"Items":[]},
        {"id":"2b0c7a7e-1111-4d55-8a1e-000000000002","name":"Linea espumado","remote":true,"Items":[]}]})"));
    auto bytes = client.Get("customline/2b0c7a7e-1111-4d55-8a1e-000000000001", editor);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->status, 200);
    EXPECT_EQ(bytes->body, items);

    // A plain rename answers no renames; one onto a taken name is stored with a suffix and says so.
    auto plain = client.PostForm("customline/update", editor, {{"id", "2b0c7a7e-1111-4d55-8a1e-000000000001"}, {"name", "Corte"}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    EXPECT_EQ(plain->body, R"({"renames":[]})");
    auto clash = client.PostForm("customline/update", editor, {{"id", "2b0c7a7e-1111-4d55-8a1e-000000000002"}, {"name", "Corte"}});
    ASSERT_TRUE(clash);
    // In a rename report old_name is the name that was asked for, "Corte", and not the line's
    // earlier name "Linea espumado". Parsed values are compared, so the order of keys does not
    // matter.
    EXPECT_EQ(json::parse(clash->body),
        json::parse(R"j({"renames":[{"id":"2b0c7a7e-1111-4d55-8a1e-000000000002","old_name":"Corte","new_name":"Corte (2)"}]})j"));
    // The renamed line keeps its place in the list, which the index relies on.
    EXPECT_EQ(List()["data"][1]["name"], "Corte (2)");
    // Creating under a taken name gets a suffix too; re-creating an id replaces that line.
    Create("third", "Corte", "3");
    // "Corte" and "Corte (2)" are both in use, so the next free number is 3.
    EXPECT_EQ(List()["data"][2]["name"], "Corte (3)");
    Create("third", "Otra", "three");
    // Still three lines, so the repeated id replaced the name and the bytes in place instead of
    // adding a fourth.
    EXPECT_EQ(List()["data"].size(), 3u);
    EXPECT_EQ(List()["data"][2]["name"], "Otra");
    EXPECT_EQ(client.Get("customline/third", editor)->body, "three");

    auto deleted = client.PostForm("customline/delete", editor, {{"id", "2b0c7a7e-1111-4d55-8a1e-000000000001"}});
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->status, 200);
    EXPECT_EQ(List()["data"].size(), 2u);
    EXPECT_EQ(client.Get("customline/2b0c7a7e-1111-4d55-8a1e-000000000001", editor)->status, 404);

    // Lines are shared: another user lists the same ones.
    std::string second = client.Login(ReferenceServer::SECOND_EDITOR_EMAIL, ReferenceServer::SECOND_EDITOR_PASSWORD);
    EXPECT_EQ(ServerTestClient::Json(client.Get("customline", second)), List());
}

TEST_F(ServerCustomLines, UnknownIdsAndBadFormsAreRefused)
{
    Create("known", "Known", "bytes");
    struct Case {
        std::string path;
        httplib::Params form;
        int status;
    };
    // An unknown id gives 404, but a form that is incomplete or has an unusable value gives 422. A
    // name of blanks counts as empty, and an id of 129 characters is refused for its length.
    const Case cases[] = {
        {"customline/update", {{"id", "nope"}, {"name", "x"}}, 404},
        {"customline/delete", {{"id", "nope"}}, 404},
        {"customline/update", {{"id", "known"}}, 422},
        {"customline/update", {{"id", "known"}, {"name", ""}}, 422},
        {"customline/update", {{"id", "known"}, {"name", "   \t"}}, 422},
        {"customline/update", {{"name", "x"}}, 422},
        {"customline/delete", {}, 422},
        {"customline/delete", {{"id", std::string(129, 'i')}}, 422},
    };
    for (const auto& c : cases) {
        auto res = client.PostForm(c.path, editor, c.form);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.path << " " << res->body;
        EXPECT_TRUE(ServerTestClient::Json(res)["error"].is_string());
    }
    // The four forms lack the content, have empty content, lack the id and lack the name, in that
    // order.
    for (auto items : std::vector<httplib::MultipartFormDataItems> {
             {{"id", "n", "", ""}, {"name", "N", "", ""}},
             {{"id", "n", "", ""}, {"name", "N", "", ""}, {"custom_line", "", "custom_line.dat", "application/octet-stream"}},
             {{"name", "N", "", ""}, {"custom_line", "x", "custom_line.dat", "application/octet-stream"}},
             {{"id", "n", "", ""}, {"custom_line", "x", "custom_line.dat", "application/octet-stream"}}}) {
        auto res = client.PostMultipart("customline/create", editor, items);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 422) << res->body;
    }
    auto urlencoded = client.PostForm("customline/create", editor, {{"id", "n"}, {"name", "N"}, {"custom_line", "x"}});
    ASSERT_TRUE(urlencoded);
    EXPECT_EQ(urlencoded->status, 415);
    // The same overlong length in the path is treated as an id that is not found, whereas in a
    // form it is a 422.
    EXPECT_EQ(client.Get("customline/" + std::string(129, 'k'), editor)->status, 404);
    // The exact text shows that the refused requests neither renamed "Known" nor added the line
    // "n".
    EXPECT_EQ(client.Get("customline", editor)->body, R"({"data":[{"id":"known","name":"Known","remote":true,"Items":[]}]})");

    // The cliente may list and download, not change.
    std::string cliente = client.LoginClient();
    EXPECT_EQ(client.Get("customline/known", cliente)->body, "bytes");
    EXPECT_EQ(Create("mine", "Mine", "x", cliente)->status, 403);
    EXPECT_EQ(client.PostForm("customline/delete", cliente, {{"id", "known"}})->status, 403);
    EXPECT_EQ(client.PostForm("customline/update", cliente, {{"id", "known"}, {"name", "Z"}})->status, 403);
}

TEST_F(ServerCustomLines, IdsOfAnyTextRoundTripThroughPercentEncodedPaths)
{
    // These ids hold characters with a meaning in paths, queries, SQL or escapes. The last one
    // must be decoded just once: it travels as %252e%252e and has to come back as "%2e%2e", not as
    // the id ".." listed before it.
    const std::string ids[] = {"../../etc/passwd", "a/b", "100%", "x y+z", "'; DROP TABLE custom_lines; --", "?q=1#f", "ñandú ✓", "..", "%2e%2e"};
    int n = 0;
    for (const auto& id : ids) {
        // The content repeats the id, so an answer for the wrong line cannot pass as the right
        // one.
        std::string items = "items of " + id;
        ASSERT_EQ(Create(id, "Line " + std::to_string(n++), items)->status, 201) << id;
        auto res = client.Get("customline/" + EncodePath(id), editor);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << id;
        EXPECT_EQ(res->body, items) << id;
    }
    json list = List();
    // An equal count means that no two ids were merged into one line. The loop after it checks
    // that each is listed unchanged, in the order of creation.
    ASSERT_EQ(list["data"].size(), std::size(ids));
    for (std::size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(list["data"][i]["id"], ids[i]);
}
