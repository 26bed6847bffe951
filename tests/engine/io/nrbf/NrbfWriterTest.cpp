/*
 * Drives NrbfWriter call by call and compares the finished bytes with a stream put together by
 * hand through NrbfBytes, which keeps the expectation independent of the writer. The tests cover
 * null runs, shared strings, id numbering, a full message and refused input. The full message also
 * goes through NrbfReader, so writer and reader are held to the same layout.
 */
#include "engine/io/nrbf/NrbfReader.h"
#include "engine/io/nrbf/NrbfWriter.h"

#include "tests/engine/io/nrbf/NrbfBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

TEST(NrbfWriter, NullRunsTakeTheShortestForm)
{
    struct Case {
        std::size_t count;
        Bytes bytes;
    };
    // One null has a record of its own, 2 to 255 use a one-byte count, and larger runs a four-byte
    // little-endian count. 70000 is 0x00011170, hence 70 11 01 00. A run of zero writes nothing.
    const Case cases[] = {
        {0, {}},
        {1, {0x0A}},
        {2, {0x0D, 0x02}},
        {255, {0x0D, 0xFF}},
        {256, {0x0E, 0x00, 0x01, 0x00, 0x00}},
        {70000, {0x0E, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        NrbfWriter w;
        w.WriteNulls(c.count);
        EXPECT_EQ(w.Finish(), c.bytes) << c.count;
    }
    // The count is a signed 32-bit number in the stream, so 2^31 is the first value that cannot be
    // written.
    NrbfWriter w;
    EXPECT_THROW(w.WriteNulls(std::size_t(1) << 31), NrbfError);
}

TEST(NrbfWriter, EqualTextsAreStoredOnce)
{
    NrbfWriter w;
    std::int32_t a = w.WriteText("vesk_levels");
    std::int32_t b = w.WriteText("vesk_rows");
    // Put together at run time, so the match has to come from the characters and not from the
    // address of a literal.
    std::int32_t again = w.WriteText(std::string("vesk_") + "levels");
    std::int32_t empty = w.WriteText("");
    std::int32_t emptyAgain = w.WriteText("");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(again, a);
    EXPECT_EQ(empty, 3);
    EXPECT_EQ(emptyAgain, empty);
    NrbfBytes expected;
    // A repeated text becomes a reference to the id of its first record. The empty string is
    // treated like the others: it takes an id and is shared.
    expected.String(1, "vesk_levels").String(2, "vesk_rows").Ref(1).String(3, "").Ref(3);
    EXPECT_EQ(w.Finish(), expected.data);
}

TEST(NrbfWriter, ManyDistinctTextsKeepTheirIds)
{
    // Enough texts to grow the table several times.
    NrbfWriter w;
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(w.WriteText("text " + std::to_string(i)), i + 1);
    // Going backwards asks for every text again after the table has reached its full size, so an
    // entry lost or renumbered while growing would show here.
    for (int i = 4999; i >= 0; --i)
        ASSERT_EQ(w.WriteText("text " + std::to_string(i)), i + 1);
    // The 5000 repeats took no ids, and texts and NewId draw from the same counter, so the next id
    // is 5001.
    EXPECT_EQ(w.NewId(), 5001);
}

TEST(NrbfWriter, WritesRecordsAsTheFormatLaysThemOut)
{
    NrbfClassMetadata point("Shapes.Point",
        {{"x", NrbfMemberType::Primitive(NrbfPrimitiveType::SINGLE)}, {"label", NrbfMemberType::String()},
            {"owner", NrbfMemberType::Class("Shapes.Owner", 2)}, {"tags", NrbfMemberType::StringArray()},
            {"data", NrbfMemberType::PrimitiveArray(NrbfPrimitiveType::INT32)},
            {"any", NrbfMemberType::Object()},
            {"cmp", NrbfMemberType::SystemClass("System.Some")}},
        2);
    NrbfWriter w;
    std::int32_t root = w.NewId();
    std::int32_t library = w.NewId();
    w.WriteHeader(root);
    w.WriteLibrary(library, "Shapes");
    w.WriteClass(root, point);
    w.WriteSingle(0.5f);
    // Takes id 3, the next after the root and the library. The arrays below use 4 and 5, which are
    // chosen by hand and must not collide with it.
    w.WriteText("p");
    w.WriteNulls(1);
    // The member values must follow the order of the metadata. These two point forward to arrays
    // that are written only after the class record.
    w.WriteReference(4);
    w.WriteReference(5);
    // One run covers the last two members, "any" and "cmp".
    w.WriteNulls(2);
    w.WriteStringArray(4, 1);
    w.WriteText("p");
    const std::int32_t data[] = {7, -1};
    w.WritePrimitiveArray(5, data);
    w.WriteArray(6, 0, NrbfMemberType::Class("Shapes.Point", 2));
    w.WriteArray(7, 0, NrbfMemberType::SystemClass("System.Some"));
    w.WriteMessageEnd();

    NrbfBytes b;
    b.Header().Library(2, "Shapes");
    b.U8(5).I32(1).Text("Shapes.Point").I32(7).Text("x").Text("label").Text("owner").Text("tags").Text("data");
    b.Text("any").Text("cmp");
    // First one kind byte per member, in member order, then the extra details on the next line.
    // Only kinds that need details have them: strings, string arrays and plain objects add
    // nothing, so "label", "tags" and "any" are skipped there.
    b.U8(0).U8(1).U8(4).U8(6).U8(7).U8(2).U8(3);
    b.U8(11).Text("Shapes.Owner").I32(2).U8(8).Text("System.Some").I32(2);
    b.F32(0.5f).String(3, "p").Null().Ref(4).Ref(5).Nulls256(2);
    b.StringArray(4, 1).Ref(3).IntArray(5, {7, -1});
    // A class element type is followed by its library id, while the system class on the next line
    // ends with its name.
    b.U8(7).I32(6).U8(0).I32(1).I32(0).U8(4).Text("Shapes.Point").I32(2);
    b.U8(7).I32(7).U8(0).I32(1).I32(0).U8(3).Text("System.Some");
    b.End();
    Bytes written = w.Finish();
    EXPECT_EQ(written, b.data);

    // And the reader sees the same structure.
    NrbfGraph graph = NrbfReader::Read(written);
    const NrbfObject& point1 = graph.Root();
    ASSERT_EQ(point1.kind, NrbfObjectKind::CLASS);
    const NrbfClassInfo& info = graph.ClassOf(point1);
    EXPECT_EQ(info.name, "Shapes.Point");
    EXPECT_FALSE(info.system);
    ASSERT_EQ(info.members.size(), 7u);
    EXPECT_EQ(info.members[2].className, "Shapes.Owner");
    EXPECT_EQ(info.members[2].libraryId, 2);
    EXPECT_EQ(info.members[4].primitiveType, NrbfPrimitiveType::INT32);
    EXPECT_EQ(graph.Primitive<float>(graph.Member(point1, 0)), 0.5f);
    EXPECT_EQ(graph.Text(graph.Object(graph.Member(point1, 1).payload)), "p");
    EXPECT_EQ(graph.Member(point1, 2).kind, NrbfValueKind::NULLS);
    EXPECT_EQ(graph.Object(graph.Member(point1, 4).payload).elementType, NrbfPrimitiveType::INT32);
    // The single record for two nulls must be spread over both members when read back.
    EXPECT_EQ(graph.Member(point1, 5).kind, NrbfValueKind::NULLS);
    EXPECT_EQ(graph.Member(point1, 6).kind, NrbfValueKind::NULLS);
}

TEST(NrbfWriter, RefusesWhatTheFormatCannotHold)
{
    NrbfWriter w;
    EXPECT_THROW(w.WriteText("\xC3\x28"), NrbfError);
    EXPECT_THROW(w.WriteLibrary(2, "\xFF"), NrbfError);
    // The names are checked when the metadata is built, before a writer is involved.
    EXPECT_THROW(NrbfClassMetadata("\xED\xA0\x80", {}), NrbfError);
    // Strings have a member type of their own, so STRING is refused as a primitive member.
    EXPECT_THROW(NrbfClassMetadata("C", {{"m", NrbfMemberType::Primitive(NrbfPrimitiveType::STRING)}}), NrbfError);
}
