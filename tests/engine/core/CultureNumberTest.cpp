/*
 * Checks how Culture writes and reads numbers: decimals with the culture's own separator, and
 * whole numbers within 32 bits. Unreadable text must give an empty result, not a partly read
 * value.
 */
#include "engine/core/Culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CultureNumberTest, DefaultDecimalTextUsesTheCultureSeparator)
{
    const Culture comma("dd/MM/yyyy", ',');
    const Culture point("dd/MM/yyyy", '.');
    struct Case {
        float value;
        const char* comma;
        const char* point;
    };
    // No digit is added to a whole number, and 2000.5 shows that thousands are not grouped.
    for (const Case& c : {Case{12.5f, "12,5", "12.5"}, Case{25.0f, "25", "25"}, Case{0.1f, "0,1", "0.1"},
                          Case{-3.25f, "-3,25", "-3.25"}, Case{2000.5f, "2000,5", "2000.5"}}) {
        EXPECT_EQ(comma.FormatDecimal(c.value), c.comma);
        EXPECT_EQ(point.FormatDecimal(c.value), c.point);
        // Whatever is shown reads back as the same float.
        EXPECT_EQ(comma.ParseDecimal(comma.FormatDecimal(c.value)), c.value);
    }
    // Exactly two decimals, padded with a zero where needed, unlike the shortest form above.
    EXPECT_EQ(comma.FormatFixed2(12.5f), "12,50");
    EXPECT_EQ(point.FormatFixed2(1.005f), "1.00"); // the float below 1.005
    EXPECT_EQ(point.FormatFixed2(2.0f / 3.0f), "0.67");
}

TEST(CultureNumberTest, DecimalsParseOnlyInTheCultureFormat)
{
    const Culture comma("dd/MM/yyyy", ',');
    EXPECT_EQ(comma.ParseDecimal("12,5"), 12.5f);
    EXPECT_EQ(comma.ParseDecimal(" -0,25 "), -0.25f);
    EXPECT_EQ(comma.ParseDecimal("+7"), 7.0f);
    EXPECT_EQ(comma.ParseDecimal("1,5e2"), 150.0f);
    EXPECT_EQ(comma.ParseDecimal(",5"), 0.5f);
    // The point is refused under a comma culture, and so are words for special values. "1e39" is
    // well formed but exceeds the largest float, about 3.4e38.
    for (const char* bad : {"12.5", "", " ", "1,2,3", "abc", "1e", "e5", "NaN", "Infinity", "1e39", "--1", "1 2"})
        EXPECT_FALSE(comma.ParseDecimal(bad).has_value()) << bad;
}

TEST(CultureNumberTest, WholeNumbersRefuseOverflow)
{
    EXPECT_EQ(Culture::ParseInt32("2147483647"), 2147483647);
    EXPECT_EQ(Culture::ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Culture::ParseInt32(" +40 "), 40);
    // The first two lie just one past either limit; the rest are too long or not plain decimal
    // digits with at most one sign.
    for (const char* bad : {"2147483648", "-2147483649", "99999999999", "4.5", "", "+", "++1", "1a", "0x10"})
        EXPECT_FALSE(Culture::ParseInt32(bad).has_value()) << bad;
}
