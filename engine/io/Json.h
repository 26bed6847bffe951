#pragma once

#include "engine/io/JsonArchive.h"

#include <string>
#include <string_view>

// Records to and from JSON text through their JsonMembers mapping (see
// JsonArchive for the rules).
//
//   Configuraciones list = Json::Parse<Configuraciones>(body);
//   std::string text = Json::Write(ProyectoAsignado({4, 9}));   // {"ids":[4,9]}
class Json {
public:
    // A record made by T's default constructor, then filled from `text`.
    // Throws JsonError when the text does not parse, is no object, or holds a
    // member of the wrong type.
    template <class T>
    static T Parse(std::string_view text)
    {
        JsonArchive archive = JsonArchive::Reader(text);
        T record;
        JsonMembers(archive, record);
        return record;
    }

    // One compact object with every mapped member. Throws JsonError for a text
    // member that is not UTF-8.
    template <class T>
    static std::string Write(const T& record)
    {
        JsonArchive archive = JsonArchive::Writer();
        // A writing archive only reads the members it is given.
        JsonMembers(archive, const_cast<T&>(record));
        return archive.Text();
    }
};
