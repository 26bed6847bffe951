#include "engine/core/Culture.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace {

std::shared_ptr<const Culture>& CurrentSlot()
{
    static std::shared_ptr<const Culture> current;
    return current;
}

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
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string Culture::ShortDate(const CalendarDate& date) const
{
    std::string out;
    const std::string& p = _shortDatePattern;
    std::size_t i = 0;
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

const Culture& Culture::Current()
{
    static const Culture real;
    const auto& current = CurrentSlot();
    return current ? *current : real;
}

void Culture::SetCurrent(std::shared_ptr<const Culture> culture) { CurrentSlot() = std::move(culture); }

void Culture::Reset() { CurrentSlot().reset(); }
