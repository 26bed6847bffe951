#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// Class names as MS-NRBF stores them. The type arguments of a generic name
// carry their library's full name ("System.Collections.Generic.List`1[[Item,
// Lib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]"), which differs
// between writers; comparing names without those library parts matches the
// classes themselves.
class NrbfTypeName {
public:
    // The name with every type argument's library part removed:
    // "A`2[[B, lib],[C`1[[D, lib]], lib]]" gives "A`2[[B],[C`1[[D]]]]".
    // A name without type arguments comes back unchanged.
    static std::string WithoutLibraries(std::string_view name);

    // The assembly-qualified generic name the format writes: `genericName`
    // (with its arity suffix) and each argument as "[name, library]".
    static std::string Generic(std::string_view genericName,
        std::initializer_list<std::pair<std::string_view, std::string_view>> arguments);
};
