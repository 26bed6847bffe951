// The string order of Culture, on ICU's collation.
#include "engine/core/Culture.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// Lets unique_ptr close the ICU collator on every way out, including a throw.
struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;

Collator OpenCollator(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open(locale.c_str(), &status));
    // ICU reports a locale it has no data for as a warning, not a failure, so such a name falls
    // back to another order instead of throwing.
    if (U_FAILURE(status) || !collator)
        throw std::runtime_error("cannot open the collation of locale \"" + locale + "\": " + u_errorName(status));
    return collator;
}

// Converts in two passes, the first only measuring the length. Malformed bytes become U+FFFD
// instead of failing the text.
std::u16string Utf16(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    // The measuring pass reports a buffer overflow by design, and ICU calls do nothing when handed
    // a failed status, so it must be cleared.
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), length, nullptr, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        out.clear();
    return out;
}

std::string Key(const UCollator* collator, std::string_view text)
{
    const std::u16string wide = Utf16(text);
    const UChar* chars = reinterpret_cast<const UChar*>(wide.data());
    std::string key(64, '\0');
    int32_t size = ucol_getSortKey(collator, chars, static_cast<int32_t>(wide.size()),
                                   reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    // ucol_getSortKey returns the size it needs, even when the buffer is too small. A key of 90
    // bytes overflows the first 64, so it is made again at full size.
    if (size > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(size));
        size = ucol_getSortKey(collator, chars, static_cast<int32_t>(wide.size()),
                               reinterpret_cast<uint8_t*>(key.data()), size);
    }
    // The key ends with its terminating zero byte, left out here.
    key.resize(size > 0 ? static_cast<std::size_t>(size - 1) : 0);
    return key;
}

} // namespace

std::string Culture::DeviceCollationLocale()
{
    // The first variable that is set and not empty decides, even when it names the C locale.
    // "de_DE.UTF-8" is cut to "de_DE", and "C.UTF-8" to "C", which becomes the empty root locale.
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string locale(value);
        locale = locale.substr(0, locale.find_first_of(".@"));
        return locale == "C" || locale == "POSIX" ? std::string() : locale;
    }
    return {};
}

// Key i belongs to text i. Keys compare meaningfully only with keys made under the same collation
// locale.
std::vector<std::string> Culture::SortKeys(const std::vector<std::string_view>& texts) const
{
    Collator collator = OpenCollator(_collationLocale);
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (std::string_view text : texts)
        keys.push_back(Key(collator.get(), text));
    return keys;
}

int Culture::Compare(std::string_view a, std::string_view b) const
{
    // Opens a collator on each call, so to sort many texts it is cheaper to make their keys once
    // with SortKeys.
    std::vector<std::string> keys = SortKeys({a, b});
    return keys[0].compare(keys[1]);
}
