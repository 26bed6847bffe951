/*
 * Feeds hand-built byte streams in the .NET binary serialization format to NrbfReader and inspects
 * the graph it returns. Each test appends records to an NrbfBytes in stream order, reads the
 * result, then walks from the root through members or an element cursor; a value that refers to an
 * object is resolved by the graph through its payload. Because records follow each other without
 * separators, one wrongly sized field would shift everything after it, and several tests rely on
 * that to expose errors. The last test collects streams that must be refused, each with a part of
 * its message.
 */
#include "engine/io/nrbf/NrbfReader.h"

#include "tests/engine/io/nrbf/NrbfBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

const NrbfObject& Target(const NrbfGraph& g, NrbfValue v)
{
    // A non-fatal check, because the fatal ASSERT form does not compile in a function that returns
    // a value.
    EXPECT_EQ(v.kind, NrbfValueKind::OBJECT);
    return g.Object(v.payload);
}

// (value kind, run length) of every element run of an array.
std::vector<std::pair<NrbfValueKind, std::uint32_t>> Runs(const NrbfGraph& g, const NrbfObject& array)
{
    std::vector<std::pair<NrbfValueKind, std::uint32_t>> out;
    auto cursor = g.Elements(array);
    NrbfValue v;
    std::uint32_t n;
    // Next fills in a value and its run length and returns false once the array is exhausted; a
    // run of nulls arrives as one step.
    while (cursor.Next(v, n))
        out.emplace_back(v.kind, n);
    return out;
}

// Returns the message of the NrbfError, or an empty text if the stream was read without one. An
// exception of another type escapes and fails the test.
std::string Error(const Bytes& bytes)
{
    try {
        NrbfReader::Read(bytes);
    } catch (const NrbfError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(NrbfReader, SkipsEveryPrimitiveTypeByItsStoredSize)
{
    // One member of each primitive type, then a text that must still be found.
    const int codes[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    NrbfBytes b;
    // Starts a class record with id 1 and 16 members: the fifteen primitives and the final text.
    b.Header().U8(4).I32(1).Text("AllTypes").I32(16);
    for (int code : codes)
        b.Text("m" + std::to_string(code));
    b.Text("last");
    // Members are described column by column: first all the names, then a category for each (0 for
    // a primitive, 1 for a text), then the exact type code of each primitive. The text has no
    // entry in that last column.
    for (std::size_t i = 0; i < std::size(codes); ++i)
        b.U8(0);
    b.U8(1);
    for (int code : codes)
        b.U8(code);
    // The values follow in the order of codes, with no marker of their own. The character takes
    // two UTF-8 bytes here and the decimal is a length-prefixed text, so neither has a fixed size.
    b.U8(1).U8(200).Raw("\xC3\xA9").Text("1.5").Raw(std::string(8, '\x01')).U8(2).U8(0).I32(-7);
    // The sixteen 0x04 bytes fill two members of eight bytes each, codes 12 and 13.
    b.Raw(std::string(8, '\x03')).U8(0xFE).F32(2.5f).Raw(std::string(16, '\x04')).U8(5).U8(0).I32(9);
    b.Raw(std::string(8, '\x06'));
    b.String(2, "after");
    b.End();

    NrbfGraph g = NrbfReader::Read(b.data);
    const NrbfObject& root = g.Root();
    // Member takes the position in codes, not the type code: position 6 holds code 8, the Int32
    // that was written as -7.
    EXPECT_EQ(g.Primitive<std::uint8_t>(g.Member(root, 1)), 200);
    EXPECT_EQ(g.Primitive<std::int32_t>(g.Member(root, 6)), -7);
    EXPECT_EQ(g.Member(root, 6).primitiveType, NrbfPrimitiveType::INT32);
    EXPECT_EQ(g.Primitive<float>(g.Member(root, 9)), 2.5f);
    EXPECT_EQ(g.Primitive<std::uint32_t>(g.Member(root, 13)), 9u);
    EXPECT_EQ(g.Text(Target(g, g.Member(root, 15))), "after");
}

TEST(NrbfReader, ResolvesForwardAndBackwardReferences)
{
    NrbfBytes b;
    b.Header().Library(2, "Lib");
    // Object 1 has two members, one declared as a class and one as a text. The second "Node" and
    // the 2 after it complete the type of the first member; the last 2 is the library of the class
    // itself.
    b.U8(5).I32(1).Text("Node").I32(2).Text("next").Text("name").U8(4).U8(1).Text("Node").I32(2).I32(2);
    b.Ref(3).Ref(4);                              // both forward
    // Object 3 borrows the member layout of object 1, so only its values follow. Text 4 is defined
    // inside it, yet the root refers to it as well.
    b.ClassWithId(3, 1).Ref(1).String(4, "n");    // back to the root
    b.End();
    NrbfGraph g = NrbfReader::Read(b.data);
    const NrbfObject& root = g.Root();
    const NrbfObject& next = Target(g, g.Member(root, 0));
    EXPECT_EQ(next.id, 3);
    EXPECT_EQ(g.ClassOf(next).name, "Node");
    EXPECT_EQ(g.Text(Target(g, g.Member(root, 1))), "n");
    // Comparing addresses shows that the reference leads back to the one stored root, not to a
    // copy.
    EXPECT_EQ(&Target(g, g.Member(next, 0)), &root);
    EXPECT_EQ(g.Text(Target(g, g.Member(next, 1))), "n");
}

TEST(NrbfReader, ReadsRecordsWithoutMemberTypes)
{
    NrbfBytes b;
    b.Header().Library(2, "Lib");
    b.U8(3).I32(1).Text("Loose").I32(3).Text("count").Text("inner").Text("text").I32(2);
    // As the class declares no member types, a primitive value brings its own: a marker 8, then
    // type code 8 for Int32, then the value 12.
    b.U8(8).U8(8).I32(12);                                           // a typed primitive
    // The nested object stands directly in the place of the member value, without a reference. Its
    // only member is again a typed primitive, this time a Boolean.
    b.U8(2).I32(-2).Text("System.Inner").I32(1).Text("flag").U8(8).U8(1).U8(1); // nested, no types
    b.String(3, "t");
    b.End();
    NrbfGraph g = NrbfReader::Read(b.data);
    const NrbfObject& root = g.Root();
    EXPECT_EQ(g.Primitive<std::int32_t>(g.Member(root, 0)), 12);
    const NrbfObject& inner = Target(g, g.Member(root, 1));
    EXPECT_TRUE(g.ClassOf(inner).system);
    EXPECT_EQ(g.Member(inner, 0).primitiveType, NrbfPrimitiveType::BOOLEAN);
    EXPECT_EQ(g.Text(Target(g, g.Member(root, 2))), "t");
}

TEST(NrbfReader, KeepsRunsOfNullsCompact)
{
    NrbfBytes b;
    // The records add up to the declared size: 1 + 3 + 1 + 300 + 1 = 306.
    b.Header().StringArray(1, 306).String(2, "a").Nulls256(3).Ref(2).Nulls(300).Null().End();
    NrbfGraph g = NrbfReader::Read(b.data);
    EXPECT_EQ(g.Root().kind, NrbfObjectKind::RECORD_ARRAY);
    EXPECT_EQ(g.Root().size, 306u);
    std::vector<std::pair<NrbfValueKind, std::uint32_t>> expected = {{NrbfValueKind::OBJECT, 1},
        {NrbfValueKind::NULLS, 3}, {NrbfValueKind::OBJECT, 1}, {NrbfValueKind::NULLS, 300}, {NrbfValueKind::NULLS, 1}};
    // Runs mirror the records of the stream: the 300 nulls and the single null after them stay
    // separate.
    EXPECT_EQ(Runs(g, g.Root()), expected);

    // Two billion nulls in five bytes cost no memory.
    NrbfBytes huge;
    huge.Header().U8(16).I32(1).I32(0x7FFFFFFF).Nulls(0x7FFFFFFF).End();
    // Setting aside a slot for each declared element would need gigabytes here, so the size has to
    // be kept apart from the storage.
    NrbfGraph h = NrbfReader::Read(huge.data);
    EXPECT_EQ(h.Root().size, 0x7FFFFFFFu);
    EXPECT_EQ(Runs(h, h.Root()).size(), 1u);
}

TEST(NrbfReader, ReadsPrimitiveElementsOfEitherArrayForm)
{
    NrbfBytes b;
    // An object array of three: two references to the arrays that follow and a Single stored in
    // place behind its marker and type code.
    b.Header().U8(16).I32(1).I32(3).Ref(2).Ref(3).U8(8).U8(11).F32(4.0f);
    b.U8(7).I32(2).U8(0).I32(1).I32(2).U8(0).U8(8).I32(10).I32(20);             // binary array of Int32
    // This array form carries a lower bound after its length; 0 is accepted, while the table of
    // refused streams below includes one with 5.
    b.U8(7).I32(3).U8(3).I32(1).I32(1).I32(0).U8(0).U8(11).F32(1.25f);          // with lower bound 0
    b.End();
    NrbfGraph g = NrbfReader::Read(b.data);
    std::vector<NrbfValue> elements;
    auto cursor = g.Elements(g.Root());
    NrbfValue v;
    std::uint32_t n;
    while (cursor.Next(v, n))
        elements.push_back(v);
    ASSERT_EQ(elements.size(), 3u);
    const NrbfObject& ints = Target(g, elements[0]);
    EXPECT_EQ(ints.kind, NrbfObjectKind::PRIMITIVE_ARRAY);
    EXPECT_EQ(ints.elementType, NrbfPrimitiveType::INT32);
    // ElementBytes covers the raw data, two Int32 of four bytes each, while size counts elements.
    EXPECT_EQ(g.ElementBytes(ints).size(), 8u);
    EXPECT_EQ(Target(g, elements[1]).size, 1u);
    EXPECT_EQ(g.Primitive<float>(elements[2]), 4.0f);
}

TEST(NrbfReader, IdsNeedNotBeSmallOrPositive)
{
    NrbfBytes b;
    // The id given to Header selects the root, here the array itself with the largest 32-bit id.
    b.Header(0x7FFFFFFF).U8(16).I32(0x7FFFFFFF).I32(4);
    // The lowest id is spelled as a subtraction because 2147483648 does not fit an int, so the
    // plain negative literal would have a wider type. The last reference makes the array an
    // element of itself.
    b.Ref(-2147483647 - 1).Ref(5).Ref(-5).Ref(0x7FFFFFFF);
    b.String(-2147483647 - 1, "min").String(5, "five").String(-5, "minus five");
    b.End();
    NrbfGraph g = NrbfReader::Read(b.data);
    std::vector<std::string> texts;
    auto cursor = g.Elements(g.Root());
    NrbfValue v;
    std::uint32_t n;
    while (cursor.Next(v, n)) {
        const NrbfObject& o = Target(g, v);
        // The self-reference resolves to an array, which has no text of its own, hence the
        // placeholder.
        texts.push_back(o.kind == NrbfObjectKind::STRING ? std::string(g.Text(o)) : "<array>");
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"min", "five", "minus five", "<array>"}));
}

TEST(NrbfReader, AcceptsLongerLengthPrefixesAndIgnoresWhatFollowsTheEnd)
{
    NrbfBytes b;
    // A length is stored in groups of seven bits, lowest first, and the high bit says that another
    // byte follows. 0x81 0x80 0x00 therefore gives 1 + 0 + 0 = 1, the same length as a single
    // 0x01.
    b.Header().U8(6).I32(1).U8(0x81).U8(0x80).U8(0x00).Raw("x").End().Raw("garbage");
    NrbfGraph g = NrbfReader::Read(b.data);
    EXPECT_EQ(g.Text(g.Root()), "x");
}

TEST(NrbfReader, RejectsInconsistentStreams)
{
    // The function in each case appends only the records between the header and the end, which the
    // loop below adds.
    struct Case {
        const char* name;
        std::function<void(NrbfBytes&)> records;
        const char* message;
    };
    const Case cases[] = {
        {"an id used twice", [](NrbfBytes& b) { b.String(1, "a").String(1, "b"); }, "defined twice"},
        {"a far id used twice", [](NrbfBytes& b) { b.String(1, "a").String(900000, "b").String(900000, "c"); },
            "defined twice"},
        {"id 0", [](NrbfBytes& b) { b.String(0, "a"); }, "id 0"},
        {"a library defined twice", [](NrbfBytes& b) { b.Library(2, "L").Library(2, "M").String(1, "a"); },
            "defined twice"},
        {"metadata defined twice",
            [](NrbfBytes& b) { b.U8(4).I32(1).Text("C").I32(0).U8(4).I32(1).Text("D").I32(0); }, "defined twice"},
        {"a lower bound other than 0",
            [](NrbfBytes& b) { b.U8(7).I32(1).U8(3).I32(1).I32(1).I32(5).U8(0).U8(8).I32(1); }, "lower bound"},
        {"a jagged array", [](NrbfBytes& b) { b.U8(7).I32(1).U8(1).I32(1).I32(0).U8(1); }, "single-dimension"},
        {"an undefined member type", [](NrbfBytes& b) { b.U8(4).I32(1).Text("C").I32(1).Text("m").U8(8); },
            "member type code 8"},
        {"a run of nulls over a primitive member",
            [](NrbfBytes& b) {
                // The run of two nulls covers a, a text that may be null, and then b, an Int32
                // that needs a stored value.
                b.U8(4).I32(1).Text("C").I32(2).Text("a").Text("b").U8(1).U8(0).U8(8).Nulls256(2).I32(0);
            },
            "primitive member b"},
        {"a run of nulls past the last member",
            [](NrbfBytes& b) { b.U8(4).I32(1).Text("C").I32(1).Text("a").U8(1).Nulls256(2); }, "past the last member"},
        {"a typed primitive of type String", [](NrbfBytes& b) { b.U8(16).I32(1).I32(1).U8(8).U8(18); },
            "not a value type"},
        {"a reference at the top level", [](NrbfBytes& b) { b.Ref(1); }, "top level"},
        {"a message end as a value", [](NrbfBytes& b) { b.U8(16).I32(1).I32(1).End(); }, "as a value"},
    };
    for (const auto& c : cases) {
        NrbfBytes b;
        b.Header();
        c.records(b);
        b.End();
        std::string message = Error(b.data);
        // If the stream is accepted, the message is empty and cannot contain the expected part, so
        // a missing error fails the case too.
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    }
}
