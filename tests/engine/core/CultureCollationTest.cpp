/*
 * Checks that Culture orders texts by the rules of a language, both through sort keys and through
 * direct comparison, and that it reads the device's locale from the environment. Sorted turns keys
 * into an order the way a caller would, and the table of cases runs through it.
 */
#include "engine/core/Culture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Sorted(const Culture& culture, std::vector<std::string> texts)
{
    // The views point into texts, which therefore must stay unchanged until the keys are made.
    std::vector<std::string_view> views(texts.begin(), texts.end());
    const std::vector<std::string> keys = culture.SortKeys(views);
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t {0});
    // Sorts positions instead of texts, comparing the keys byte by byte. For {"b", "B", "a", "A"}
    // in the root order the positions become 2, 3, 0, 1. Equal keys would keep their input order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::string> out;
    for (std::size_t i : order)
        out.push_back(texts[i]);
    return out;
}

TEST(CultureCollationTest, TextsSortAsTheLocaleOrdersThemNotByTheirBytes)
{
    struct Case {
        const char* locale;
        std::vector<std::string> texts;
        std::vector<std::string> expected;
    };
    const Case cases[] {
        // Case and accents after the letters; "ñ" its own letter after "n".
        {"es", {"Zorro", "ñu", "árbol", "Arbol", "nube", "abeja", "Óleo", "oso"},
         {"abeja", "Arbol", "árbol", "nube", "ñu", "Óleo", "oso", "Zorro"}},
        // In German "ä" sorts with "a".
        {"de", {"Zucker", "Äpfel", "Apfel", "ähnlich"}, {"ähnlich", "Apfel", "Äpfel", "Zucker"}},
        // The root order (no locale) still ignores case first.
        {"", {"b", "B", "a", "A"}, {"a", "A", "b", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        Culture culture;
        culture.SetCollationLocale(c.locale);
        EXPECT_EQ(Sorted(culture, c.texts), c.expected);
    }
}

TEST(CultureCollationTest, CompareAgreesWithTheKeysAndEqualTextsCompareEqual)
{
    Culture culture;
    culture.SetCollationLocale("es");
    EXPECT_LT(culture.Compare("árbol", "nube"), 0);
    EXPECT_GT(culture.Compare("Zorro", "ñu"), 0);
    EXPECT_EQ(culture.Compare("Planta", "Planta"), 0);
    // Bytes that are not UTF-8 still give a key and an order, never a throw.
    EXPECT_NO_THROW(culture.SortKeys({std::string_view("\xff\xfe", 2), "a"}));
}

TEST(CultureCollationTest, TheDeviceLocaleComesFromTheEnvironment)
{
    const char* saved = std::getenv("LC_ALL");
    // Copied because the setenv calls below may invalidate the pointer from getenv.
    const std::string keep = saved ? saved : "";
    ::setenv("LC_ALL", "es_ES.UTF-8", 1);
    EXPECT_EQ(Culture::DeviceCollationLocale(), "es_ES");
    ::setenv("LC_ALL", "C", 1);
    // The plain "C" locale names no language, so it gives an empty name, the same one the root
    // case above uses.
    EXPECT_EQ(Culture::DeviceCollationLocale(), "");
    // The environment belongs to the whole process, so a variable that was not set is removed
    // again and not left empty.
    if (saved)
        ::setenv("LC_ALL", keep.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

} // namespace
