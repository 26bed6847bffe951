#pragma once

// Header-only so that the reference server, which links nothing of the
// client, parses its files the same way. Include it in source files only: it
// hands out the JSON library's own document type.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// JSON text from outside is parsed with a limit on how deeply arrays and
// objects nest. Without it a few hundred kilobytes of "[" make a document
// whose copies and writes recurse once per level (a stack overflow) and whose
// indented text grows with the square of the depth.
namespace JsonDepthLimit {

// Levels of arrays and objects a document may hold; the deepest record the
// program reads has far fewer.
inline constexpr int kMaxDepth = 64;

// Parses `text` into `document` (nlohmann::json or nlohmann::ordered_json).
// False, with `error` saying why and `document` left as it was, when the text
// does not parse or nests deeper than `maxDepth` levels.
template <class Document>
bool Parse(std::string_view text, Document& document, std::string& error, int maxDepth = kMaxDepth)
{
    struct TooDeep {};
    using Event = typename Document::parse_event_t;
    auto limit = [maxDepth](int depth, Event event, Document&) {
        // `depth` counts the levels already open around this one.
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth)
            throw TooDeep {};
        return true;
    };
    try {
        document = Document::parse(text.begin(), text.end(), limit);
        return true;
    } catch (const TooDeep&) {
        error = "JSON text nests deeper than " + std::to_string(maxDepth) + " levels";
    } catch (const typename Document::exception& e) { // a syntax error, or a number beyond a double (1e309)
        error = std::string("JSON text does not parse: ") + e.what();
    }
    return false;
}

} // namespace JsonDepthLimit
