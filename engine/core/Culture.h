#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A calendar day.
struct CalendarDate {
    int year = 1;
    int month = 1; // 1..12
    int day = 1;   // 1..31
};

// The device's calendar and culture: today's date, its short-date text and the
// decimal separator. Everything that writes "today" or reads numbers in the
// device's format asks Culture::Current(), so tests can put a fixed day and
// format in place with SetCurrent and take it away again with Reset.
class Culture {
public:
    // shortDatePattern uses dd, d, MM, M, yyyy and yy; other characters are
    // copied as they stand.
    explicit Culture(std::string shortDatePattern = "dd/MM/yyyy", char decimalSeparator = '.');
    virtual ~Culture() = default;

    // Today on the device's calendar (local time). Tests override it.
    virtual CalendarDate Today() const;

    std::string ShortDate(const CalendarDate& date) const;
    std::string ShortDateToday() const { return ShortDate(Today()); }
    char DecimalSeparator() const { return _decimalSeparator; }
    const std::string& ShortDatePattern() const { return _shortDatePattern; }

    // A float's default decimal text: the shortest digits that read back as
    // the same float, with this culture's separator (12.5 -> "12,5" in a
    // comma culture, 25 -> "25"); "NaN", "Infinity", "-Infinity" otherwise.
    std::string FormatDecimal(float value) const;
    // Two fixed decimals, rounded (12.5 -> "12,50").
    std::string FormatFixed2(float value) const;
    // A decimal number in this culture's format: optional sign, digits with
    // this culture's separator, optional exponent; surrounding spaces are
    // allowed. None for anything else, for a value beyond float's range and
    // for NaN or infinity texts.
    std::optional<float> ParseDecimal(std::string_view text) const;
    // A 32-bit whole number: optional sign and digits, surrounding spaces
    // allowed; none for anything else and for a value out of range.
    static std::optional<std::int32_t> ParseInt32(std::string_view text);
    // ---- string order ----
    // The locale whose collation orders texts ("es", "de_DE"; empty: the
    // root order). By default the device's (LC_ALL, LC_COLLATE or LANG).
    const std::string& CollationLocale() const { return _collationLocale; }
    void SetCollationLocale(std::string locale) { _collationLocale = std::move(locale); }
    // One sort key per UTF-8 text, made with one collator: comparing two
    // keys as bytes orders the texts as the culture does (accents and case
    // after the letters, not by code value). Throws std::runtime_error when
    // the collation cannot be opened.
    std::vector<std::string> SortKeys(const std::vector<std::string_view>& texts) const;
    // <0, 0 or >0 as `a` sorts before, with or after `b`.
    int Compare(std::string_view a, std::string_view b) const;
    // The device's collation locale from the environment.
    static std::string DeviceCollationLocale();

    // The culture in use. Until SetCurrent is called this is the real calendar
    // with the default pattern.
    static const Culture& Current();
    static void SetCurrent(std::shared_ptr<const Culture> culture);
    static void Reset();

private:
    std::string _shortDatePattern;
    char _decimalSeparator;
    std::string _collationLocale = DeviceCollationLocale();
};

// A culture whose "today" is a fixed day, for tests and reproducible runs.
class FixedDateCulture : public Culture {
public:
    explicit FixedDateCulture(CalendarDate today, std::string shortDatePattern = "dd/MM/yyyy",
                              char decimalSeparator = '.')
        : Culture(std::move(shortDatePattern), decimalSeparator), _today(today)
    {
    }
    CalendarDate Today() const override { return _today; }

private:
    CalendarDate _today;
};
