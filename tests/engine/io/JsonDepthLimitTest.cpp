// Nesting limits of the JSON readers: deep documents are refused with a
// clear error, never parsed into something that recurses once per level.
#include "engine/io/Json.h"
#include "engine/io/JsonDepthLimit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Maps only "id", so the nested "x" values used below show that the limit also covers members no
// record asks for.
struct Flat {
    std::int32_t id = 0;
};
void JsonMembers(JsonArchive& a, Flat& r) { a("id", r.id); }

// Puts the given number of opening and closing characters around the inner text: two levels of
// square brackets give [[]].
std::string Nested(int levels, char open, char close, const std::string& inner = "")
{
    return std::string(static_cast<std::size_t>(levels), open) + inner + std::string(static_cast<std::size_t>(levels), close);
}

// The final 2 takes up the trailing comma, so Wide(2) gives [[1],[1],2]. However many elements
// there are, the depth stays at two.
std::string Wide(int count)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += "[1],";
    return text + "2]";
}

TEST(JsonDepthLimit, DocumentsUpToTheLimitParseAndDeeperOnesAreRefused)
{
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    };
    // Objects and arrays count alike towards the limit: an object around 63 arrays makes 64 levels
    // and passes, around 64 arrays it makes 65 and fails. The wide case shows that closed arrays
    // no longer count.
    const Case cases[] = {
        {"64 arrays", Nested(64, '[', ']'), true},
        {"65 arrays", Nested(65, '[', ']'), false},
        {"100,000 unclosed arrays", std::string(100000, '['), false},
        {"an object around 63 arrays", "{\"a\":" + Nested(63, '[', ']') + "}", true},
        {"an object around 64 arrays", "{\"a\":" + Nested(64, '[', ']') + "}", false},
        {"deep objects", Nested(200, '{', '}', ""), false},
        {"wide and flat", Wide(20000), true},
        {"not JSON", "[1,", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value no case would produce, so a failed parse that touched the document shows up.
        nlohmann::json document = 7;
        std::string error;
        bool parsed = JsonDepthLimit::Parse(c.text, document, error);
        EXPECT_EQ(parsed, c.parses) << error;
        if (!parsed) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(document, 7); // left as it was
        }
    }
    std::string error;
    nlohmann::json document;
    ASSERT_FALSE(JsonDepthLimit::Parse(Nested(65, '[', ']'), document, error));
    EXPECT_EQ(error, "JSON text nests deeper than 64 levels");
}

TEST(JsonDepthLimit, RecordReadersRefuseDeepTextAsAJsonError)
{
    // The object and 62 arrays make 63 levels, within the limit.
    EXPECT_EQ(Json::Parse<Flat>(R"({"id":4,"x":)" + Nested(62, '[', ']') + "}").id, 4);
    // The first text is well-formed with 65 levels, the second never closes its arrays; both have
    // to surface as JsonError with the depth message.
    for (const std::string& text : {R"({"id":4,"x":)" + Nested(64, '[', ']') + "}", std::string("{\"x\":") + std::string(100000, '[')}) {
        try {
            Json::Parse<Flat>(text);
            ADD_FAILURE() << "parsed";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find("deeper than 64 levels"), std::string::npos) << e.what();
        }
    }
}

} // namespace
