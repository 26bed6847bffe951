#pragma once

#include "engine/io/JsonError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Maps the public members of plain records to JSON objects and back. A record
// type takes part by a free function found next to it,
//
//   void JsonMembers(JsonArchive& a, Proyecto& p)
//   {
//       a("id", p.id);
//       a("nombre", p.nombre);
//       ...
//   }
//
// which names each member once; the same function serves reading and
// writing (Json::Parse, Json::Write).
//
// Reading (one object per record):
// - a member is filled from the key of exactly its name (letter case counts);
//   keys without a member are ignored;
// - an absent key leaves the member as the record's constructor made it, and
//   so does null for a number or a Boolean; null for a text gives the empty
//   text (none);
// - a nested record or an array is none (std::nullopt) when its key is absent
//   or null; an empty array gives an empty vector;
// - a value of another JSON type than the member (text for a number, a
//   number beyond the 32-bit range, an array for a record, ...) throws
//   JsonError naming the member.
// Writing gives one compact object holding every mapped member in the order
// mapped: numbers as numbers, none as null.
class JsonArchive {
public:
    // An archive that reads `text`, which must be a JSON object. Throws
    // JsonError when it does not parse or is no object.
    static JsonArchive Reader(std::string_view text);
    // An archive that writes a new empty object.
    static JsonArchive Writer();

    JsonArchive(JsonArchive&&) noexcept;
    JsonArchive& operator=(JsonArchive&&) noexcept;
    ~JsonArchive();

    bool reading() const;
    // The compact text of the object written so far. Throws JsonError when a
    // text member is not UTF-8.
    std::string Text() const;

    void operator()(const char* key, std::int32_t& value);
    void operator()(const char* key, bool& value);
    void operator()(const char* key, std::string& value);
    void operator()(const char* key, std::optional<std::vector<std::int32_t>>& values);

    template <class T>
    void operator()(const char* key, std::optional<T>& record)
    {
        if (reading()) {
            Presence presence = EnterObject(key);
            if (presence != Presence::PRESENT) {
                if (presence == Presence::NONE)
                    record.reset();
                return;
            }
            T value;
            JsonMembers(*this, value);
            Leave();
            record = std::move(value);
        } else if (!record) {
            WriteNull(key);
        } else {
            BeginObject(key);
            JsonMembers(*this, *record);
            Leave();
        }
    }

    template <class T>
    void operator()(const char* key, std::optional<std::vector<T>>& records)
    {
        if (reading()) {
            std::size_t count = 0;
            Presence presence = EnterArray(key, count);
            if (presence != Presence::PRESENT) {
                if (presence == Presence::NONE)
                    records.reset();
                return;
            }
            std::vector<T> values;
            values.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                EnterElement(i);
                T value;
                JsonMembers(*this, value);
                Leave();
                values.push_back(std::move(value));
            }
            Leave();
            records = std::move(values);
        } else if (!records) {
            WriteNull(key);
        } else {
            BeginArray(key);
            for (T& value : *records) {
                BeginElement();
                JsonMembers(*this, value);
                Leave();
            }
            Leave();
        }
    }

private:
    struct Impl;
    explicit JsonArchive(std::unique_ptr<Impl> impl);

    // Reading. An absent key leaves the member as it is; null makes it none;
    // only a present value is entered (and must be left again).
    enum class Presence { ABSENT, NONE, PRESENT };
    Presence EnterObject(const char* key);
    // `count` receives the number of elements.
    Presence EnterArray(const char* key, std::size_t& count);
    // Enters element `index` of the array entered last; it must be an object.
    void EnterElement(std::size_t index);

    // Writing.
    void WriteNull(const char* key);
    void BeginObject(const char* key);
    void BeginArray(const char* key);
    void BeginElement();

    void Leave();

    std::unique_ptr<Impl> _impl;
};
