/*
 * Builds generic class names with their library parts and strips those parts again in one pass
 * that tracks bracket depth.
 */
#include "engine/io/nrbf/NrbfTypeName.h"

std::string NrbfTypeName::WithoutLibraries(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    // Odd depth lies between arguments, even depth inside one. Commas at depth 1 or 3 separate
    // arguments or array dimensions and stay, as do those at depth 0.
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == ',' && depth >= 2 && depth % 2 == 0) {
            // Inside one type argument: the rest up to its closing bracket
            // names the argument's library.
            int inner = 0;
            // Stops just before the argument's closing bracket, so the outer loop still copies it
            // and lowers `depth`.
            while (i + 1 < name.size()) {
                char n = name[i + 1];
                if (n == '[')
                    ++inner;
                else if (n == ']' && inner-- == 0)
                    break;
                ++i;
            }
            continue;
        }
        out += c;
    }
    return out;
}

std::string NrbfTypeName::Generic(std::string_view genericName,
    std::initializer_list<std::pair<std::string_view, std::string_view>> arguments)
{
    // "P`2" with {X, L} and {Y, M} gives "P`2[[X, L],[Y, M]]".
    std::string out(genericName);
    out += '[';
    bool first = true;
    for (const auto& [argument, library] : arguments) {
        if (!first)
            out += ',';
        first = false;
        out += '[';
        out += argument;
        out += ", ";
        out += library;
        out += ']';
    }
    out += ']';
    return out;
}
