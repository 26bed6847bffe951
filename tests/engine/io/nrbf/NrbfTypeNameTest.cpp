/*
 * Checks type names as plain strings in both directions: WithoutLibraries strips the library part
 * from each type argument, and Generic builds a full name from an open type and its name and
 * library pairs. No stream or reader is involved.
 */
#include "engine/io/nrbf/NrbfTypeName.h"

#include <gtest/gtest.h>

TEST(NrbfTypeName, DropsTheLibrariesOfTypeArguments)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    // Only the text from the comma after an argument's name to its closing bracket goes. In the
    // nested row ", x", ", y" and ", z" disappear, while the commas between "],[" and the array
    // suffix "[]" stay, because they stand outside an argument.
    const Case cases[] = {
        {"SaveData", "SaveData"},
        {"Item[]", "Item[]"},
        {"System.Collections.Generic.List`1[[Item, Configurator, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]",
            "System.Collections.Generic.List`1[[Item]]"},
        {"System.Collections.Generic.Dictionary`2[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
         "PublicKeyToken=b77a5c561934e089],[Item, Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]",
            "System.Collections.Generic.Dictionary`2[[System.String],[Item]]"},
        {"A`1[[B`1[[C, lib]], lib]]", "A`1[[B`1[[C]]]]"},
        {"A`2[[B, lib],[C`2[[D, x],[E, y]], z]][]", "A`2[[B],[C`2[[D],[E]]]][]"},
        {"A`1[[B]]", "A`1[[B]]"},
        {"A`1[[B, lib", "A`1[[B"}, // unbalanced: no crash, no match either
        {"]]],,[[", "]]],,[["},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NrbfTypeName::WithoutLibraries(c.name), c.expected) << c.name;
}

TEST(NrbfTypeName, WritesTheStandardGenericForm)
{
    // Arguments are joined by a comma without a space, but name and library by a comma with one.
    EXPECT_EQ(NrbfTypeName::Generic("System.Collections.Generic.KeyValuePair`2",
                  {{"System.String", "mscorlib, Version=4.0.0.0"}, {"Item", "Lib, Version=0.0.0.0"}}),
        "System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib, Version=4.0.0.0],[Item, Lib, "
        "Version=0.0.0.0]]");
    EXPECT_EQ(NrbfTypeName::Generic("System.Collections.Generic.List`1", {{"Item", "Lib"}}),
        "System.Collections.Generic.List`1[[Item, Lib]]");
}
