/*
 * Feeds damaged byte streams to DeserializeSaveData and DeserializeItemList and passes when a
 * LayoutRecordError with a non-empty message comes back. Small builders either patch golden bytes
 * or write records one by one up to the place where a case puts its damage. One test walks a table
 * of such cases, and another cuts four good streams at each length short of the whole. A third
 * looks in the messages for the detail that helps to find the fault. The last turns to the
 * writers, which must refuse a text that is not UTF-8.
 */
#include "services/LayoutRecord.h"

#include "tests/services/fixtures/LayoutRecordGolden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Damaged, hostile and foreign input: every one is a LayoutRecordError, and
// nothing else, with no crash, hang or huge allocation.

namespace {

using G = LayoutRecordGolden;
using Bytes = std::vector<std::uint8_t>;

enum class Reader { LAYOUT, LIST };

// The outcome of reading: empty when a LayoutRecordError was thrown,
// otherwise what went wrong.
std::string ReadFails(const Bytes& bytes, Reader reader)
{
    try {
        if (reader == Reader::LAYOUT)
            DeserializeSaveData(bytes);
        else
            DeserializeItemList(bytes);
        // Getting this far is itself the failure. The truncation test compares with this exact
        // text to prove that its uncut streams are readable, so the two have to change together.
        return "read without an error";
    } catch (const LayoutRecordError& e) {
        // An empty message counts as a failure too. This handler stands first because the
        // std::exception one would take the error if its type derives from std::exception.
        return std::string(e.what()).empty() ? "an error without a message" : "";
    } catch (const std::exception& e) {
        // A std::bad_alloc or std::length_error from a huge count taken at face value ends up
        // here, so an oversized allocation shows as a failure.
        return std::string("another error: ") + e.what();
    } catch (...) {
        return "something that is not an exception";
    }
}

// The golden bytes with the first occurrence of `from` replaced by `to`.
Bytes Patched(Bytes bytes, std::string_view from, std::string_view to)
{
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    // Without this throw, a target that no longer occurs would leave the golden bytes whole and
    // the case would read an undamaged stream. The case loop catches it and reports the case by
    // name.
    if (at == bytes.end())
        throw std::logic_error("patch target not found: " + std::string(from));
    // The offset is taken before the erase, which invalidates `at`. The two texts may differ in
    // length and no length prefix is adjusted, so a patch that changes a text's length must carry
    // the prefix byte itself.
    auto offset = at - bytes.begin();
    bytes.erase(at, at + std::ptrdiff_t(from.size()));
    bytes.insert(bytes.begin() + offset, to.begin(), to.end());
    return bytes;
}

// A reference record as raw bytes: code 9, then the id as four little-endian bytes, so Ref(3) is
// 09 03 00 00 00. Building the string from a range keeps the zero bytes.
std::string Ref(std::int32_t id)
{
    NrbfBytes b;
    b.Ref(id);
    return std::string(b.data.begin(), b.data.end());
}

// A layout with one item whose table and item parts the case writes.
Bytes Layout(const std::function<void(NrbfBytes&)>& tableAndAfter)
{
    // The root record's table member refers to object 3, so `tableAndAfter` is expected to write
    // that object and whatever it needs in turn. The message end is added here.
    NrbfBytes b;
    b.Header().Library(2, G::APP_LIBRARY);
    G::SaveDataRecord(b, {1, 2, 3, 4, 5, 6});
    tableAndAfter(b);
    b.End();
    return b.data;
}

// A standard table of one entry (key text 7, item 8); `entry` writes the
// entry's values, `item` the item and what follows it.
Bytes OneEntry(const std::function<void(NrbfBytes&)>& entry, const std::function<void(NrbfBytes&)>& item)
{
    return Layout([&](NrbfBytes& b) {
        G::TableRecord(b, 1, 3);
        G::ComparerRecord(b);
        G::EntryArray(b, 1);
        G::FirstEntry(b, -6);
        entry(b);
        item(b);
    });
}

// An item with its identifier written inline, for entries whose key is damaged.
void PlainItem(NrbfBytes& b)
{
    G::FirstItem(b, 8);
    // The identifier gets an id of its own, 19, because a case that damages the key may never
    // define text 7, and a reference to it would then be a second fault.
    b.String(19, G::GUID_A).String(9, "");
    G::FirstItemType(b, -10, 1);
    // An item has nine values: identifier, parent, kind, then name, description, position, angles,
    // parameters and parameter names. These nulls fill the last six.
    b.Null().Null().Null().Null().Null().Null();
}

// An item whose position and names are written by the case.
Bytes ItemArrays(const std::function<void(NrbfBytes&)>& arrays)
{
    return OneEntry([](NrbfBytes& b) { b.String(7, G::GUID_A).Ref(8); },
        [&](NrbfBytes& b) {
            G::FirstItem(b, 8);
            b.Ref(7).String(9, "");
            G::FirstItemType(b, -10, 1);
            // Of the six values after the kind, only position (13) and parameter names (16) are
            // set. They are references, so `arrays` has to write both objects, sound or damaged,
            // after the item.
            b.Null().Null().Ref(13).Null().Null().Ref(16);
            arrays(b);
        });
}

Bytes List(std::int32_t size, std::int32_t capacity, const std::function<void(NrbfBytes&)>& elements)
{
    // `size` and `capacity` are separate so that they can contradict each other: one goes into the
    // list record, the other into the storage array's length. `elements` must fill the places
    // itself.
    NrbfBytes b;
    b.Header().Library(2, G::APP_LIBRARY);
    G::ListRecord(b, size, 0);
    G::ListStorage(b, capacity);
    elements(b);
    b.End();
    return b.data;
}

struct Case {
    const char* name;
    Reader reader;
    // Called inside the test loop and not while the table is built, so a patch that finds no
    // target fails one case and leaves the others running.
    std::function<Bytes()> bytes;
};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        // The stream itself.
        {"no bytes", Reader::LAYOUT, [] { return Bytes{}; }},
        {"not a stream", Reader::LAYOUT, [] { return Bytes{'h', 'e', 'l', 'l', 'o'}; }},
        {"format version 2.0", Reader::LAYOUT,
            [] {
                Bytes b = G::OneItem();
                // The header is one code byte, then four-byte numbers for root id, header id,
                // major and minor version. Offset 9 (1 + 4 + 4) is the low byte of the major
                // version, so 1.0 turns into 2.0.
                b[9] = 2;
                return b;
            }},
        {"no message end", Reader::LAYOUT,
            [] {
                Bytes b = G::OneItem();
                b.pop_back();
                return b;
            }},
        {"an unknown record type", Reader::LAYOUT,
            [] { return Layout([](NrbfBytes& b) { b.U8(0x55).I32(3); }); }},
        {"a method call record", Reader::LAYOUT, [] { return Layout([](NrbfBytes& b) { b.U8(21).I32(0); }); }},
        {"a null at the top level", Reader::LAYOUT, [] { return Layout([](NrbfBytes& b) { b.Null(); }); }},
        {"a text length past the end", Reader::LAYOUT,
            [] { return NrbfBytes().Header().U8(12).I32(2).U8(0x7F).Raw("Configurator").data; }},
        {"a length prefix of six bytes", Reader::LAYOUT,
            [] { return NrbfBytes().Header().U8(12).I32(2).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x81).U8(0).data; }},
        {"a text length beyond 2^31 - 1", Reader::LAYOUT,
            [] { return NrbfBytes().Header().U8(12).I32(2).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x0F).data; }},
        {"a text that is not UTF-8", Reader::LAYOUT,
            [] { return Patched(G::OneItem(), "\x04Rack", "\x04R\xC3\x28k"); }},
        {"an overlong UTF-8 form", Reader::LAYOUT,
            [] { return Patched(G::OneItem(), "\x04Rack", "\x04R\xC0\xAFk"); }},
        {"a member count past the end", Reader::LAYOUT,
            [] { return NrbfBytes().Header().Library(2, "L").U8(5).I32(1).Text("SaveData").I32(0x7FFFFFFF).data; }},
        {"a primitive array past the end", Reader::LAYOUT,
            [] {
                return ItemArrays([](NrbfBytes& b) {
                    // Code 15 is an array of primitives and type 11 a 4-byte float. The 0x40000000
                    // elements claimed need 2^32 bytes, a product that wraps to 0 in 32 bits,
                    // while one float follows. The length has to be checked without overflow and
                    // before allocating.
                    b.U8(15).I32(13).I32(0x40000000).U8(11).F32(1);
                });
            }},
        {"a record array longer than the record", Reader::LAYOUT,
            [] {
                return ItemArrays([](NrbfBytes& b) {
                    // The run of nulls fills the array exactly, so the two counts agree. Fourteen
                    // bytes (9 for the array record, 5 for the run) ask for 2^31 - 1 places, and
                    // the reader must refuse before it reserves them.
                    b.FloatArray(13, {1, 2, 3}).StringArray(16, 0x7FFFFFFF).Nulls(0x7FFFFFFF);
                });
            }},
        {"a run of nulls past the end of its array", Reader::LAYOUT,
            [] {
                return ItemArrays(
                    [](NrbfBytes& b) { b.FloatArray(13, {1, 2, 3}).StringArray(16, 2).Nulls256(3); });
            }},
        {"a counted null of none", Reader::LAYOUT,
            [] {
                return ItemArrays(
                    [](NrbfBytes& b) { b.FloatArray(13, {1, 2, 3}).StringArray(16, 2).Nulls256(0).Null().Null(); });
            }},
        {"a negative array length", Reader::LAYOUT,
            [] { return ItemArrays([](NrbfBytes& b) { b.FloatArray(13, {1, 2, 3}).StringArray(16, -1); }); }},
        {"a binary array of rank 2", Reader::LAYOUT,
            [] {
                return Layout([](NrbfBytes& b) {
                    G::TableRecord(b, 1, 3);
                    G::ComparerRecord(b);
                    // Code 7 is the general array record: id 5, shape 2 (rectangular), rank 2,
                    // lengths 1 and 1, then element type 3 with the class name. The lengths come
                    // to a single element, so it is the shape that must be refused, not the size.
                    b.U8(7).I32(5).U8(2).I32(2).I32(1).I32(1).U8(3).Text(G::ENTRY_CLASS);
                });
            }},
        {"records nested too deep", Reader::LAYOUT,
            [] {
                return Layout([](NrbfBytes& b) {
                    // Object 3 is a class with one member, `next`, of type 2 (any object). Each
                    // record in the loop reuses that class and stands as the `next` of the one
                    // before, so 100 rounds nest 101 objects until the null closes the innermost.
                    b.U8(4).I32(3).Text("Deep").I32(1).Text("next").U8(2);
                    for (int i = 0; i < 100; ++i)
                        b.ClassWithId(-(10 + i), 3);
                    b.Null();
                });
            }},
        {"an object id defined twice", Reader::LAYOUT,
            [] {
                // Code 6 is a text record, and this renumbers text 12 to 11, an id already taken.
                // The explicit length 5 matters: without it the literal would end at its first
                // zero byte.
                return Patched(G::OneItem(), std::string("\x06\x0C\x00\x00\x00", 5), std::string("\x06\x0B\x00\x00\x00", 5));
            }},
        {"a class record with id naming unknown metadata", Reader::LAYOUT,
            [] {
                return OneEntry([](NrbfBytes& b) { b.String(7, G::GUID_A).Ref(8); },
                    [](NrbfBytes& b) { b.ClassWithId(8, 77); });
            }},
        {"a class of a library never defined", Reader::LAYOUT,
            [] {
                Bytes b = G::OneItem();
                // The item's class names library 2; make it 9.
                return Patched(b, std::string("\x08ItemType\x02\x00\x00\x00", 13),
                    std::string("\x08ItemType\x09\x00\x00\x00", 13));
            }},
        {"an undefined primitive type code", Reader::LAYOUT,
            [] { return Patched(G::OneItem(), std::string("\x0B\x0B\x08\x02", 4), std::string("\x0B\x0B\x04\x02", 4)); }},
        {"a bytes left shorter than the class values", Reader::LAYOUT,
            [] {
                return NrbfBytes().Header().Library(2, "L").U8(5).I32(1).Text("SaveData").I32(1).Text("x").U8(0).U8(8).I32(2).U8(1).data;
            }},

        // Classes and members.
        {"a root of another class", Reader::LAYOUT, [] { return Patched(G::OneItem(), "SaveData", "SaveDato"); }},
        {"a custom-line list read as a layout", Reader::LAYOUT, G::FiveItemList},
        {"a layout read as a custom-line list", Reader::LIST, G::OneItem},
        {"a text as the root", Reader::LAYOUT,
            [] { return NrbfBytes().Header().String(1, "SaveData").End().data; }},
        {"an item as the root of a list", Reader::LIST,
            [] {
                NrbfBytes b;
                b.Header(4).Library(2, G::APP_LIBRARY);
                G::FirstItem(b, 4);
                b.Null().Null();
                G::FirstItemType(b, -5, 0);
                b.Null().Null().Null().Null().Null().Null();
                return b.End().data;
            }},
        {"a missing setting", Reader::LAYOUT, [] { return Patched(G::OneItem(), "mapHeight", "mapHeighX"); }},
        {"a setting that is not an integer", Reader::LAYOUT,
            [] {
                return NrbfBytes()
                    .Header()
                    .Library(2, G::APP_LIBRARY)
                    .U8(5).I32(1).Text("SaveData").I32(1).Text("blockLength").U8(1).I32(2).String(3, "12")
                    .End()
                    .data;
            }},
        {"a setting of another integer type", Reader::LAYOUT,
            [] {
                // Primitive 9 is a 64-bit integer, written here as two halves: 12 and 0 make the
                // value 12. It would fit a 32-bit setting, so the refusal rests on the declared
                // type and not on the value.
                return NrbfBytes()
                    .Header()
                    .Library(2, G::APP_LIBRARY)
                    .U8(5).I32(1).Text("SaveData").I32(1).Text("blockLength").U8(0).U8(9).I32(2).I32(12).I32(0)
                    .End()
                    .data;
            }},
        {"a table without its Version", Reader::LAYOUT, [] { return Patched(G::OneItem(), "\x07Version", "\x07Versiom"); }},
        {"a table without its Comparer", Reader::LAYOUT, [] { return Patched(G::OneItem(), "Comparer", "Compared"); }},
        {"buckets without KeyValuePairs", Reader::LAYOUT, [] { return Patched(G::OneItem(), "KeyValuePairs", "KeyValuePairz"); }},
        {"an item without its kind", Reader::LAYOUT, [] { return Patched(G::OneItem(), "_itemType", "_itemTypo"); }},
        {"an entry without its value", Reader::LAYOUT, [] { return Patched(G::OneItem(), "\x05value", "\x05valuE"); }},
        {"a table of another class", Reader::LAYOUT,
            [] { return Layout([](NrbfBytes& b) { b.U8(4).I32(3).Text("System.Collections.Hashtable").I32(0); }); }},
        {"a null table", Reader::LAYOUT,
            [] {
                Bytes b = G::EmptyTable();
                // The two bytes after the reference, code 4 and id 3, start the table record and
                // pin the patch to the member just before it. Seven bytes become three: a null and
                // the same two bytes.
                return Patched(b, Ref(3) + std::string("\x04\x03", 2), std::string("\x0A\x04\x03", 3));
            }},
        {"a negative HashSize", Reader::LAYOUT,
            [] {
                return Layout([](NrbfBytes& b) {
                    G::EmptyTableRecord(b, 0);
                    b.data.resize(b.data.size() - 4);
                    b.I32(-3);
                    G::ComparerRecord(b);
                });
            }},
        {"HashSize 0 with entries", Reader::LAYOUT,
            [] {
                return Layout([](NrbfBytes& b) {
                    // HashSize is 0 but the entry array holds one complete entry. The same zero
                    // with an array of no entries is accepted, as the tolerance tests show, so it
                    // is the contradiction that fails.
                    G::TableRecord(b, 1, 0);
                    G::ComparerRecord(b);
                    G::EntryArray(b, 1);
                    G::FirstEntry(b, -6);
                    b.String(7, G::GUID_A).Ref(8);
                    PlainItem(b);
                });
            }},
        {"a comparer that is a text", Reader::LAYOUT,
            [] {
                return Layout([](NrbfBytes& b) {
                    G::EmptyTableRecord(b, 0);
                    b.String(4, "comparer");
                });
            }},
        {"a null entry", Reader::LAYOUT,
            [] {
                return Layout([](NrbfBytes& b) {
                    G::TableRecord(b, 1, 3);
                    G::ComparerRecord(b);
                    G::EntryArray(b, 1);
                    b.Null();
                });
            }},
        {"an entry without a key", Reader::LAYOUT,
            [] { return OneEntry([](NrbfBytes& b) { b.Null().Ref(8); }, PlainItem); }},
        {"an entry without an item", Reader::LAYOUT,
            [] { return OneEntry([](NrbfBytes& b) { b.String(7, G::GUID_A).Null(); }, [](NrbfBytes&) {}); }},
        {"a key given twice", Reader::LAYOUT,
            [] { return Patched(G::ParentAndChild(), std::string(G::GUID_B), std::string(G::GUID_A)); }},
        {"a key that is not a text", Reader::LAYOUT,
            [] { return OneEntry([](NrbfBytes& b) { b.Ref(8).Ref(8); }, PlainItem); }},
        {"a kind that is null", Reader::LAYOUT,
            [] {
                return OneEntry([](NrbfBytes& b) { b.String(7, G::GUID_A).Ref(8); },
                    [](NrbfBytes& b) {
                        G::FirstItem(b, 8);
                        b.Ref(7).Null().Null().Null().Null().Null().Null().Null().Null();
                    });
            }},
        {"a position of two values", Reader::LAYOUT,
            [] { return ItemArrays([](NrbfBytes& b) { b.FloatArray(13, {1, 2}).StringArray(16, 0); }); }},
        {"a position of integers", Reader::LAYOUT,
            [] { return ItemArrays([](NrbfBytes& b) { b.IntArray(13, {1, 2, 3}).StringArray(16, 0); }); }},
        {"names that are integers", Reader::LAYOUT,
            [] { return ItemArrays([](NrbfBytes& b) { b.FloatArray(13, {1, 2, 3}).IntArray(16, {1}); }); }},
        {"an identifier that is an array", Reader::LAYOUT,
            [] {
                return OneEntry([](NrbfBytes& b) { b.String(7, G::GUID_A).Ref(8); },
                    [](NrbfBytes& b) {
                        G::FirstItem(b, 8);
                        b.Ref(13).Null();
                        G::FirstItemType(b, -10, 1);
                        b.Null().Null().Ref(13).Null().Null().Null();
                        b.FloatArray(13, {1, 2, 3});
                    });
            }},

        // References.
        {"a reference to nothing", Reader::LAYOUT, [] { return Patched(G::OneItem(), Ref(3), Ref(99)); }},
        {"a root that is not in the stream", Reader::LAYOUT,
            [] {
                Bytes b = G::EmptyTable();
                // Offset 1 is the low byte of the root id in the header, so the stream now names
                // 42 as its root and no object has that id.
                b[1] = 42;
                return b;
            }},
        {"a table that is its own record", Reader::LAYOUT, [] { return Patched(G::EmptyTable(), Ref(3), Ref(1)); }},
        {"an entry whose item is the table", Reader::LAYOUT,
            [] { return Patched(G::OneItem(), std::string(G::GUID_A) + Ref(8), std::string(G::GUID_A) + Ref(3)); }},
        {"names that hold themselves", Reader::LAYOUT,
            [] {
                return ItemArrays([](NrbfBytes& b) { b.FloatArray(13, {1, 2, 3}).StringArray(16, 1).Ref(16); });
            }},
        {"an entry array that holds itself", Reader::LAYOUT,
            [] {
                return Layout([](NrbfBytes& b) {
                    G::TableRecord(b, 1, 3);
                    G::ComparerRecord(b);
                    G::EntryArray(b, 1);
                    b.Ref(5);
                });
            }},
        {"a list whose storage is the list", Reader::LIST, [] { return Patched(G::EmptyList(), Ref(3), Ref(1)); }},

        // Custom-line lists.
        {"a list larger than its storage", Reader::LIST, [] { return List(3, 2, [](NrbfBytes& b) { b.Null().Null(); }); }},
        {"a negative list size", Reader::LIST, [] { return List(-1, 0, [](NrbfBytes&) {}); }},
        {"a null item inside the list", Reader::LIST,
            [] { return List(2, 4, [](NrbfBytes& b) { b.Null().Null().Null().Null(); }); }},
        {"a huge list of nulls", Reader::LIST,
            [] { return List(0x7FFFFFFF, 0x7FFFFFFF, [](NrbfBytes& b) { b.Nulls(0x7FFFFFFF); }); }},
        {"a list without storage", Reader::LIST,
            [] {
                NrbfBytes b;
                b.Header().Library(2, G::APP_LIBRARY);
                G::ListRecord(b, 0, 0);
                Bytes out = b.End().data;
                // No storage object was written, so the reference to 3 is swapped for code 10, a
                // null. Left as it was, the case would test a reference to nothing instead.
                return Patched(out, Ref(3), "\x0A");
            }},
        {"a list element that is a text", Reader::LIST,
            [] { return List(1, 1, [](NrbfBytes& b) { b.String(4, "item"); }); }},
    };
    return cases;
}

} // namespace

TEST(LayoutRecordMalformed, EveryCaseIsALayoutRecordError)
{
    for (const Case& c : Cases()) {
        Bytes bytes;
        try {
            bytes = c.bytes();
        } catch (const std::logic_error& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
            continue;
        }
        EXPECT_EQ(ReadFails(bytes, c.reader), "") << c.name;
    }
}

TEST(LayoutRecordMalformed, EveryTruncationIsALayoutRecordError)
{
    struct Golden {
        const char* name;
        Bytes bytes;
        Reader reader;
    };
    const Golden goldens[] = {
        {"empty table", G::EmptyTable(), Reader::LAYOUT},
        {"one item", G::OneItem(), Reader::LAYOUT},
        {"item with a parent", G::ParentAndChild(), Reader::LAYOUT},
        {"five-item list", G::FiveItemList(), Reader::LIST},
    };
    for (const Golden& g : goldens) {
        // The uncut stream has to read first; otherwise the cuts could fail for some other reason
        // and prove nothing.
        ASSERT_EQ(ReadFails(g.bytes, g.reader), "read without an error") << g.name;
        // The bound leaves out the full length. The cuts run from no bytes at all to everything
        // but the last byte, wherever in a record that falls.
        for (std::size_t n = 0; n < g.bytes.size(); ++n) {
            std::string outcome = ReadFails(Bytes(g.bytes.begin(), g.bytes.begin() + std::ptrdiff_t(n)), g.reader);
            if (!outcome.empty()) {
                ADD_FAILURE() << g.name << " cut to " << n << " bytes: " << outcome;
                break;
            }
        }
    }
}

TEST(LayoutRecordMalformed, ErrorsSayWhatIsWrong)
{
    // Gives an empty text when nothing was thrown; find() then finds nothing in it and the
    // expectation fails.
    auto message = [](const Bytes& bytes) {
        try {
            DeserializeSaveData(bytes);
        } catch (const LayoutRecordError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // `mapHeighX` does not contain `mapHeight`, so the message must name the member that was
    // looked for and not the one found.
    EXPECT_NE(message(Patched(G::OneItem(), "mapHeight", "mapHeighX")).find("mapHeight"), std::string::npos);
    EXPECT_NE(message(Patched(G::OneItem(), Ref(3), Ref(99))).find("99"), std::string::npos);
    Bytes cut = G::OneItem();
    cut.resize(40);
    EXPECT_NE(message(cut).find("byte"), std::string::npos);
    EXPECT_NE(message(G::FiveItemList()).find("SaveData"), std::string::npos);
}

TEST(LayoutRecordMalformed, WritingATextThatIsNotUtf8Fails)
{
    SaveData data;
    Item item;
    item.SetIDs(std::string(G::GUID_A), std::string());
    // The bytes 0xFF and 0xFE occur nowhere in UTF-8, so this name has no valid form in the
    // stream. The same item goes through both writers below.
    item.SetValues(ItemType::BLOQUE, std::string("\xFF\xFE"), "", std::nullopt, std::nullopt, nullptr, nullptr);
    data.itemSaveDictionary.Add(std::string(G::GUID_A), item);
    EXPECT_THROW(SerializeSaveData(data), LayoutRecordError);

    ItemList list;
    list.Add(item);
    EXPECT_THROW(SerializeItemList(list), LayoutRecordError);
}
