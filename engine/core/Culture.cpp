/*
 * Writes dates and numbers in a culture's format and reads numbers back. The number code works in
 * the fixed '.' notation of to_chars and from_chars and swaps the separator on the way out or in,
 * so the C locale plays no part. Current() returns the culture in the shared slot, or a default
 * one while the slot is empty.
 */
#include "engine/core/Culture.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <ctime>
#include <utility>

namespace {

std::shared_ptr<const Culture>& CurrentSlot()
{
    static std::shared_ptr<const Culture> current;
    return current;
}

// Pads with zeros up to width but never cuts: 5 at width 2 gives "05" and 2024 at width 2 stays
// "2024". The sign is not counted, so -5 gives "-05".
void AppendNumber(std::string& out, int value, int width)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0)
        out += '-';
    for (int i = static_cast<int>(digits.size()); i < width; ++i)
        out += '0';
    out += digits;
}

} // namespace

Culture::Culture(std::string shortDatePattern, char decimalSeparator)
    : _shortDatePattern(std::move(shortDatePattern)), _decimalSeparator(decimalSeparator)
{
}

CalendarDate Culture::Today() const
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string Culture::ShortDate(const CalendarDate& date) const
{
    std::string out;
    const std::string& p = _shortDatePattern;
    std::size_t i = 0;
    // Takes one run of equal characters at a time, its length choosing the format. For 5 March
    // 2024, "d/MM/yy" gives "5/03/24"; a run of unsupported length, such as "ddd", is copied as it
    // stands.
    while (i < p.size()) {
        char c = p[i];
        std::size_t run = 1;
        while (i + run < p.size() && p[i + run] == c)
            ++run;
        if (c == 'd' && run <= 2)
            AppendNumber(out, date.day, static_cast<int>(run));
        else if (c == 'M' && run <= 2)
            AppendNumber(out, date.month, static_cast<int>(run));
        else if (c == 'y' && run == 4)
            AppendNumber(out, date.year, 4);
        else if (c == 'y' && run == 2)
            AppendNumber(out, date.year % 100, 2);
        else
            out.append(p, i, run);
        i += run;
    }
    return out;
}

// The reference may dangle once SetCurrent or Reset drops the culture, so callers should not keep
// it.
const Culture& Culture::Current()
{
    static const Culture real;
    const auto& current = CurrentSlot();
    return current ? *current : real;
}

void Culture::SetCurrent(std::shared_ptr<const Culture> culture) { CurrentSlot() = std::move(culture); }

void Culture::Reset() { CurrentSlot().reset(); }

namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string WithSeparator(std::string text, char separator)
{
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

} // namespace

std::string Culture::FormatDecimal(float value) const
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // Without a format to_chars picks the shorter notation, so large values may come out with an
    // exponent, such as "1e+20".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return WithSeparator(std::string(buffer, result.ptr), _decimalSeparator);
}

std::string Culture::FormatFixed2(float value) const
{
    if (!std::isfinite(value))
        return FormatDecimal(value);
    // Enough for the largest float: a sign, 39 digits, the separator and two decimals make 43
    // characters.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return WithSeparator(std::string(buffer, result.ptr), _decimalSeparator);
}

// Rebuilds the text in from_chars notation while checking it, so in a comma culture "+1,5e3"
// becomes "+1.5e3" and yields 1500. Only this culture's separator is accepted, and only once, so
// "1.234,5" gives none there.
std::optional<float> Culture::ParseDecimal(std::string_view text) const
{
    text = Trim(text);
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    bool digits = false, separator = false, exponent = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            digits = true;
        } else if (c == _decimalSeparator && !separator && !exponent) {
            plain += '.';
            separator = true;
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            plain += 'e';
            exponent = true;
            // The exponent needs digits of its own, so "1e" is refused.
            digits = false;
            if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-'))
                plain += text[++i];
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    // from_chars takes no leading plus sign. plain[0] exists because at least one digit was seen.
    const char* begin = plain.data() + (plain[0] == '+' ? 1 : 0);
    float value = 0.0f;
    auto result = std::from_chars(begin, plain.data() + plain.size(), value);
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> Culture::ParseInt32(std::string_view text)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    std::int32_t value = 0;
    // from_chars stops at the first character it can't use, so the end check refuses "12a";
    // 2147483648 fails as out of range.
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}
