/*
 * Checks the mapping between C++ records and JSON text with two sample records, one nested in the
 * other. Each record has a JsonMembers overload that pairs keys with fields, and that one list
 * serves both Json::Parse and Json::Write. The tests settle what absent keys and nulls do to a
 * field, which member path an error names, and the exact text that is written.
 */
#include "engine/io/Json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Leaf {
    std::int32_t n = 0;
    std::string s;
};

struct Probe {
    std::int32_t count = 5; // a constructor value that absent keys keep
    bool flag = true;
    std::string text = "preset";
    // The optionals tell none from empty: an absent key or null leaves no value, while [] gives a
    // vector with no elements.
    std::optional<Leaf> leaf;
    std::optional<std::vector<Leaf>> leaves;
    std::optional<std::vector<std::int32_t>> numbers;
};

// The overload sits in the same namespace as its record, so that templates defined in the header
// can find it by argument-dependent lookup.
void JsonMembers(JsonArchive& a, Leaf& r)
{
    a("n", r.n);
    a("s", r.s);
}

// The order of these calls is the order of the keys in the written text, which the writing test
// compares character by character.
void JsonMembers(JsonArchive& a, Probe& r)
{
    a("count", r.count);
    a("flag", r.flag);
    a("text", r.text);
    a("leaf", r.leaf);
    a("leaves", r.leaves);
    a("numbers", r.numbers);
}

TEST(JsonArchive, ReadsMembersByExactNameAndKeepsConstructorValuesForAbsentKeys)
{
    // "Count" and "other" match no mapped key and are skipped, including the null nested inside
    // the array.
    Probe p = Json::Parse<Probe>(R"({"Count": 9, "other": [1, {"x": null}], "text": "été ✓"})");
    EXPECT_EQ(p.count, 5);  // letter case counts
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.text, "été ✓");
    EXPECT_FALSE(p.leaf);
    EXPECT_FALSE(p.leaves);
    EXPECT_FALSE(p.numbers);

    // Parse returns a fresh record, so nothing from the first text carries over. The count here is
    // the lowest 32-bit value; one less is refused in the error table below.
    p = Json::Parse<Probe>(R"({"count": -2147483648, "flag": false, "leaf": {"n": 3}, "leaves": [{"s": "a"}, {}], "numbers": [4, -9]})");
    EXPECT_EQ(p.count, INT32_MIN);
    EXPECT_FALSE(p.flag);
    ASSERT_TRUE(p.leaf);
    EXPECT_EQ(p.leaf->n, 3);
    EXPECT_EQ(p.leaf->s, "");
    ASSERT_TRUE(p.leaves);
    ASSERT_EQ(p.leaves->size(), 2u);
    EXPECT_EQ((*p.leaves)[0].s, "a");
    // The empty object still makes an element, filled with the defaults of Leaf.
    EXPECT_EQ((*p.leaves)[1].n, 0);
    EXPECT_EQ(p.numbers, (std::vector<std::int32_t> {4, -9}));
}

TEST(JsonArchive, NullMakesRecordsArraysAndTextsNoneAndLeavesNumbers)
{
    // Null affects a text differently from an absent key: it empties the text, where an absent key
    // would keep "preset". The number and the Boolean keep their constructor values.
    Probe p = Json::Parse<Probe>(R"({"count": null, "flag": null, "text": null, "leaf": null, "leaves": null, "numbers": null})");
    EXPECT_EQ(p.count, 5);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.text, "");
    EXPECT_FALSE(p.leaf);
    EXPECT_FALSE(p.leaves);
    EXPECT_FALSE(p.numbers);

    p = Json::Parse<Probe>(R"({"leaves": [], "numbers": []})");
    ASSERT_TRUE(p.leaves);
    EXPECT_TRUE(p.leaves->empty());
    ASSERT_TRUE(p.numbers);
    EXPECT_TRUE(p.numbers->empty());
}

TEST(JsonArchive, RefusesTextThatIsNoObjectOrMembersOfTheWrongType)
{
    struct Case {
        const char* text;
        const char* messagePart;
    };
    // Each entry pairs a text with a part of the expected message. Texts that are not valid JSON
    // all report "does not parse", while valid JSON of the wrong shape names the member by its
    // path, with indexes from 0: in [{}, {"s": {}}] the first element passes and the fault lies at
    // leaves[1].s.
    const Case cases[] = {
        {"", "does not parse"},
        {"{\"count\": 1", "does not parse"},
        {"{\"count\": 1e309}", "does not parse"}, // beyond a double
        {"{\"text\": \"\xff\"}", "does not parse"}, // not UTF-8
        {"[]", "should be an object, not an array"},
        {"\"text\"", "should be an object, not a text"},
        {"null", "should be an object, not null"},
        {R"({"count": "1"})", "\"count\" should be an integer, not a text"},
        {R"({"count": 1.5})", "\"count\" should be an integer, not a fractional number"},
        {R"({"count": 2147483648})", "\"count\" is out of the 32-bit integer range"},
        {R"({"count": -2147483649})", "\"count\" is out of the 32-bit integer range"},
        {R"({"flag": 1})", "\"flag\" should be a Boolean, not an integer"},
        {R"({"text": 3})", "\"text\" should be a text, not an integer"},
        {R"({"leaf": []})", "\"leaf\" should be an object, not an array"},
        {R"({"leaf": {"n": true}})", "\"leaf.n\" should be an integer, not a Boolean"},
        {R"({"leaves": {}})", "\"leaves\" should be an array, not an object"},
        {R"({"leaves": [{}, 7]})", "\"leaves[1]\" should be an object, not an integer"},
        {R"({"leaves": [{}, {"s": {}}]})", "\"leaves[1].s\" should be a text, not an object"},
        {R"({"numbers": [1, "2"]})", "\"numbers[1]\" should be an integer, not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Json::Parse<Probe>(c.text);
            // Reached only if Parse did not throw. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "parsed";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
}

TEST(JsonArchive, WritesEveryMemberCompactlyInMappedOrder)
{
    Probe p;
    // Optionals without a value are written as null, not left out, so every mapped key appears.
    EXPECT_EQ(Json::Write(p), R"({"count":5,"flag":true,"text":"preset","leaf":null,"leaves":null,"numbers":null})");

    p.text = "a \"q\" ñ";
    p.leaf = Leaf {1, "x"};
    p.leaves = std::vector<Leaf> {{2, ""}};
    p.numbers = std::vector<std::int32_t> {4, 9};
    std::string text = Json::Write(p);
    EXPECT_EQ(text, R"({"count":5,"flag":true,"text":"a \"q\" ñ","leaf":{"n":1,"s":"x"},"leaves":[{"n":2,"s":""}],"numbers":[4,9]})");

    Probe back = Json::Parse<Probe>(text);
    EXPECT_EQ(back.text, p.text);
    EXPECT_EQ(back.leaf->s, "x");
    EXPECT_EQ(back.numbers, p.numbers);
}

TEST(JsonArchive, WritingATextThatIsNotUtf8Fails)
{
    Probe p;
    // The byte 0xC3 opens a two-byte UTF-8 sequence, and the second byte is missing.
    p.text = "\xc3";
    EXPECT_THROW(Json::Write(p), JsonError);
}

} // namespace
