/*
 * Moves record members to and from a JSON document held in Impl, by way of a stack of frames whose
 * last entry is the object or array being worked on. Reader parses the text and Writer starts an
 * empty object; both push the root as the first frame. The operator() overloads look up or set a
 * key in the top frame, while the Enter and Begin methods push a nested node and Leave pops it, so
 * these calls must pair up. Frames also carry a path, which lets a JsonError say where a wrong
 * value sits.
 */
#include "engine/io/JsonArchive.h"

#include <nlohmann/json.hpp>

#include <limits>

// Ordered so that writing keeps the members in the order they are mapped.
using json = nlohmann::ordered_json;

namespace {

const char* TypeName(const json& value)
{
    switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: return "a text";
    case json::value_t::boolean: return "a Boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a fractional number";
    default: return "an unknown value";
    }
}

[[noreturn]] void WrongType(const std::string& path, const char* expected, const json& value)
{
    throw JsonError("JSON member \"" + path + "\" should be " + expected + ", not " + TypeName(value));
}

// Accepts whole numbers within 32 bits; 4.0 is parsed as a fractional number and therefore
// refused.
std::int32_t ReadInt32(const json& value, const std::string& path)
{
    if (!value.is_number_integer())
        WrongType(path, "an integer", value);
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // kind is compared in its own type. 3000000000 is unsigned and above 2147483647, so it is
    // refused; -5 takes the signed branch and passes.
    bool inRange = value.is_number_unsigned()
        ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
        : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min()
            && value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!inRange)
        throw JsonError("JSON member \"" + path + "\" is out of the 32-bit integer range");
    return static_cast<std::int32_t>(value.get<std::int64_t>());
}

} // namespace

// One frame per entered object or array: the node and its path for messages.
struct JsonArchive::Impl {
    bool reading = false;
    // Owns the whole document; the frames point into it.
    json root;
    struct Frame {
        json* node;
        std::string path;
    };
    // The first frame is the root and must stay, as Top and PathOf read the last frame without
    // checking for an empty stack. A node must not gain members or elements while a frame for one
    // of its children is open, since growth can move the child which that frame points to.
    std::vector<Frame> frames;

    json& Top() { return *frames.back().node; }

    std::string PathOf(const char* key) const
    {
        // The root's path is empty, so its keys get no leading dot: "data" at the root, then
        // "data[2]" for an element and "data[2].id" inside it.
        const std::string& base = frames.back().path;
        return base.empty() ? std::string(key) : base + "." + key;
    }

    [[noreturn]] void WrongType(const char* key, const char* expected, const json& value) const
    {
        ::WrongType(PathOf(key), expected, value);
    }

    // The value of `key` in the current object, or nullptr when absent.
    json* Find(const char* key)
    {
        json& object = Top();
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }
};

JsonArchive::JsonArchive(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Only the pointer to Impl moves, so frames that point at root stay valid. The special members are
// defaulted here because destroying the unique_ptr needs Impl to be a complete type.
JsonArchive::JsonArchive(JsonArchive&&) noexcept = default;
JsonArchive& JsonArchive::operator=(JsonArchive&&) noexcept = default;
JsonArchive::~JsonArchive() = default;

JsonArchive JsonArchive::Reader(std::string_view text)
{
    auto impl = std::make_unique<Impl>();
    impl->reading = true;
    try {
        impl->root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) { // a syntax error, or a number beyond a double (1e309)
        throw JsonError(std::string("JSON text does not parse: ") + e.what());
    }
    if (!impl->root.is_object())
        throw JsonError(std::string("JSON text should be an object, not ") + TypeName(impl->root));
    impl->frames.push_back({&impl->root, ""});
    return JsonArchive(std::move(impl));
}

JsonArchive JsonArchive::Writer()
{
    auto impl = std::make_unique<Impl>();
    impl->root = json::object();
    impl->frames.push_back({&impl->root, ""});
    return JsonArchive(std::move(impl));
}

bool JsonArchive::reading() const { return _impl->reading; }

std::string JsonArchive::Text() const
{
    try {
        // The library checks strings for UTF-8 only while dumping, so a bad text member passes
        // operator() and is reported here.
        return _impl->root.dump();
    } catch (const json::type_error& e) {
        throw JsonError(std::string("record cannot be written as JSON: ") + e.what());
    }
}

void JsonArchive::operator()(const char* key, std::int32_t& value)
{
    if (!reading()) {
        _impl->Top()[key] = value;
        return;
    }
    json* found = _impl->Find(key);
    if (!found || found->is_null())
        return;
    value = ReadInt32(*found, _impl->PathOf(key));
}

void JsonArchive::operator()(const char* key, bool& value)
{
    if (!reading()) {
        _impl->Top()[key] = value;
        return;
    }
    json* found = _impl->Find(key);
    if (!found || found->is_null())
        return;
    if (!found->is_boolean())
        _impl->WrongType(key, "a Boolean", *found);
    value = found->get<bool>();
}

void JsonArchive::operator()(const char* key, std::string& value)
{
    if (!reading()) {
        _impl->Top()[key] = value;
        return;
    }
    json* found = _impl->Find(key);
    if (!found)
        return;
    if (found->is_null()) {
        value.clear();
        return;
    }
    if (!found->is_string())
        _impl->WrongType(key, "a text", *found);
    value = found->get_ref<const std::string&>();
}

void JsonArchive::operator()(const char* key, std::optional<std::vector<std::int32_t>>& values)
{
    if (!reading()) {
        if (values)
            _impl->Top()[key] = *values;
        else
            _impl->Top()[key] = nullptr;
        return;
    }
    std::size_t count = 0;
    Presence presence = EnterArray(key, count);
    if (presence != Presence::PRESENT) {
        if (presence == Presence::NONE)
            values.reset();
        return;
    }
    json& array = _impl->Top();
    // Filled apart and moved in at the end, so a wrong element throws before values is touched.
    std::vector<std::int32_t> read(count);
    for (std::size_t i = 0; i < count; ++i)
        read[i] = ReadInt32(array[i], _impl->frames.back().path + "[" + std::to_string(i) + "]");
    Leave();
    values = std::move(read);
}

JsonArchive::Presence JsonArchive::EnterObject(const char* key)
{
    json* found = _impl->Find(key);
    if (!found)
        return Presence::ABSENT;
    if (found->is_null())
        return Presence::NONE;
    if (!found->is_object())
        _impl->WrongType(key, "an object", *found);
    // Pushed only for PRESENT, so the caller must call Leave in that case alone.
    _impl->frames.push_back({found, _impl->PathOf(key)});
    return Presence::PRESENT;
}

JsonArchive::Presence JsonArchive::EnterArray(const char* key, std::size_t& count)
{
    json* found = _impl->Find(key);
    if (!found)
        return Presence::ABSENT;
    if (found->is_null())
        return Presence::NONE;
    if (!found->is_array())
        _impl->WrongType(key, "an array", *found);
    // Set only when the array is entered; for ABSENT and NONE the caller's count keeps its value.
    count = found->size();
    _impl->frames.push_back({found, _impl->PathOf(key)});
    return Presence::PRESENT;
}

void JsonArchive::EnterElement(std::size_t index)
{
    // index must be below the count from EnterArray, because the library's non-const operator[]
    // fills an array up with nulls when asked beyond its end.
    json& element = _impl->Top()[index];
    std::string path = _impl->frames.back().path + "[" + std::to_string(index) + "]";
    if (!element.is_object())
        throw JsonError("JSON member \"" + path + "\" should be an object, not " + TypeName(element));
    _impl->frames.push_back({&element, std::move(path)});
}

void JsonArchive::WriteNull(const char* key) { _impl->Top()[key] = nullptr; }

void JsonArchive::BeginObject(const char* key)
{
    // Assigning a fresh object replaces an earlier value of the same key. The reference is to the
    // node stored in the document, not to the temporary, so later writes land in the document.
    json& node = _impl->Top()[key] = json::object();
    _impl->frames.push_back({&node, _impl->PathOf(key)});
}

void JsonArchive::BeginArray(const char* key)
{
    json& node = _impl->Top()[key] = json::array();
    _impl->frames.push_back({&node, _impl->PathOf(key)});
}

void JsonArchive::BeginElement()
{
    json& array = _impl->Top();
    // Growing the array may move its earlier elements, so the frame of the previous element must
    // have been left before this call.
    array.push_back(json::object());
    // The index is the size after adding, less one: the third element of "data" gets the path
    // "data[2]".
    _impl->frames.push_back({&array.back(), _impl->frames.back().path + "[" + std::to_string(array.size() - 1) + "]"});
}

// Does not guard the root frame, so it may only follow a Begin method or an Enter method that
// pushed a frame.
void JsonArchive::Leave() { _impl->frames.pop_back(); }
