/*
 * Turns label markup into plain characters with style spans and links, and can wrap outside text
 * so that it shows as written. The markup is decoded to code points, cut into text and tag tokens,
 * and the tags are paired. A last walk over the tokens keeps a stack of styles and appends
 * characters under the style on top. A tag that fails a step falls back to its own characters. The
 * order matters: the walk pops styles relying on the pairing, and it dereferences size values that
 * were checked when the tag was read.
 */
#include "engine/ui/text/RichText.h"

#include "engine/core/PercentEncoding.h"
#include "engine/ui/text/Utf8.h"

#include <charconv>
#include <cmath>

namespace {

enum class TagKind { BOLD, ITALIC, COLOR, SIZE, LINK, NOPARSE };

// One piece of the markup: literal characters, or a well-formed known tag.
struct Token {
    // False for literal text, where only raw has a meaning.
    bool isTag = false;
    std::u32string raw; // the characters as written (text, or the whole tag)
    TagKind kind = TagKind::BOLD;
    bool closing = false;
    // The text after '=' without its quotes, as UTF-8; empty for closing tags and for tags that
    // take no value.
    std::string value;
    bool matched = false; // tags only: has a partner
    std::size_t partner = 0;
};

// Folds only A to Z, so the result does not depend on the locale and other letters pass through
// unchanged.
char32_t Lower(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Lower-cased narrow copy for comparing with names. Characters outside ASCII become 0x7f, which
// occurs in no tag name, so they cannot match by losing their high bits.
std::string Ascii(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(Lower(c)) : '\x7f');
    return out;
}

// Expects a name already in lower case. kind is written only on success.
bool KindFromName(const std::string& name, TagKind& kind)
{
    static const std::pair<const char*, TagKind> names[] = {
        {"b", TagKind::BOLD},  {"i", TagKind::ITALIC}, {"color", TagKind::COLOR},
        {"size", TagKind::SIZE}, {"link", TagKind::LINK}, {"noparse", TagKind::NOPARSE}};
    for (auto& [n, k] : names)
        if (name == n) {
            kind = k;
            return true;
        }
    return false;
}

// A parsed size in the form the spans use: pixels = enclosing * scale + offset. "150%" gives scale
// 1.5 and offset 0, "+4" gives 1 and 4, "20" gives 0 and 20 with absolute set.
struct SizeValue {
    float scale = 1, offset = 0;
    bool absolute = false;
};

std::optional<SizeValue> ParseSize(const std::string& value)
{
    if (value.empty())
        return std::nullopt;
    std::string_view v = value;
    SizeValue size;
    bool percent = !v.empty() && v.back() == '%';
    if (percent)
        v.remove_suffix(1);
    // The sign has to be noted before it is stripped, since "+4" and "4" leave the same digits but
    // mean an offset and a pixel size. A percentage is never relative, so "+50%" equals "50%".
    bool relative = !percent && (v.front() == '+' || v.front() == '-');
    // from_chars does not accept a leading '+'. A '-' stays, because it is part of the number.
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    float number = 0;
    auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), number);
    // The number must use up the whole value, so "20px" is refused. from_chars also reads "inf"
    // and "nan", hence the finite check.
    if (v.empty() || error != std::errc() || end != v.data() + v.size() || !std::isfinite(number))
        return std::nullopt;
    if (percent) {
        if (number < 0)
            return std::nullopt;
        size.scale = number / 100.0f;
    } else if (relative) {
        size.offset = number;
    } else {
        // Zero or negative pixels make the tag invalid, whereas "0%" is accepted.
        if (number <= 0)
            return std::nullopt;
        size.absolute = true;
        size.scale = 0;
        size.offset = number;
    }
    return size;
}

// Reads a tag starting at text[at] == '<'. Fills token and returns the index
// after '>' when it is a well-formed known tag; 0 otherwise.
std::size_t ReadTag(const std::u32string& text, std::size_t at, Token& token)
{
    constexpr std::size_t MAX_TAG = 256;
    std::size_t i = at + 1, n = text.size();
    token = Token{};
    token.isTag = true;
    if (i < n && text[i] == '/') {
        token.closing = true;
        ++i;
    }
    std::size_t nameStart = i;
    // The name ends at the first character that is not an ASCII letter. For "< b>" it is empty and
    // for "<bold>" it is "bold"; neither is known, so both stay text.
    while (i < n && ((Lower(text[i]) >= 'a' && Lower(text[i]) <= 'z')))
        ++i;
    std::string name = Ascii(std::u32string_view(text).substr(nameStart, i - nameStart));
    if (!KindFromName(name, token.kind))
        return 0;
    // A closing tag is its name and '>' with nothing between, so "</b >" is not a tag.
    if (token.closing) {
        if (i < n && text[i] == '>') {
            token.raw = text.substr(at, i + 1 - at);
            return i + 1;
        }
        return 0;
    }
    bool needsValue = token.kind == TagKind::COLOR || token.kind == TagKind::SIZE || token.kind == TagKind::LINK;
    if (i < n && text[i] == '>') {
        if (needsValue)
            return 0;
        token.raw = text.substr(at, i + 1 - at);
        return i + 1;
    }
    // This turns away both "<b=1>", a value where none belongs, and "<size 20>", where the '=' is
    // absent.
    if (!needsValue || i >= n || text[i] != '=')
        return 0;
    ++i;
    std::u32string value;
    if (i < n && (text[i] == '"' || text[i] == '\'')) {
        char32_t quote = text[i++];
        // Inside quotes '<' and '>' are ordinary characters. The length limit stops an unclosed
        // quote from scanning the rest of a long text.
        while (i < n && text[i] != quote && i - at < MAX_TAG)
            value.push_back(text[i++]);
        if (i >= n || text[i] != quote)
            return 0;
        ++i;
        if (i >= n || text[i] != '>')
            return 0;
    } else {
        // An unquoted value also stops at '<', so an unfinished tag such as "<color=red <b>" does
        // not swallow the tag that follows it.
        while (i < n && text[i] != '>' && text[i] != '<' && i - at < MAX_TAG)
            value.push_back(text[i++]);
        if (i >= n || text[i] != '>')
            return 0;
    }
    token.value = Utf8::Encode(value);
    // Bad values are refused here, while the tag can still become plain text. Parse relies on this
    // when it reads the value again. A link id has no such check and may be empty.
    if (token.kind == TagKind::COLOR && !RichText::ParseColor(token.value))
        return 0;
    if (token.kind == TagKind::SIZE && !ParseSize(token.value))
        return 0;
    token.raw = text.substr(at, i + 1 - at);
    return i + 1;
}

// Finds "</noparse>" (any case) from position from; npos when absent.
std::size_t FindNoparseEnd(const std::u32string& text, std::size_t from)
{
    static const std::string closing = "</noparse>";
    // The bound keeps text[i + k] inside the text for the whole comparison.
    for (std::size_t i = from; i + closing.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < closing.size() && Lower(text[i + k]) == static_cast<char32_t>(closing[k]))
            ++k;
        if (k == closing.size())
            return i;
    }
    return std::u32string::npos;
}

std::vector<Token> Tokenize(const std::u32string& text)
{
    std::vector<Token> tokens;
    // Appends to the previous text token if there is one, so refused tags and the text around them
    // end up in one token.
    auto addText = [&](std::u32string_view chars) {
        if (chars.empty())
            return;
        if (tokens.empty() || tokens.back().isTag)
            tokens.push_back(Token{});
        tokens.back().raw.append(chars);
    };
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = text.find(U'<', i);
        if (next == std::u32string::npos) {
            addText(std::u32string_view(text).substr(i));
            break;
        }
        addText(std::u32string_view(text).substr(i, next - i));
        Token tag;
        std::size_t after = ReadTag(text, next, tag);
        if (after == 0) {
            // Only the '<' itself becomes text and scanning resumes right after it. In "<<b>" the
            // second '<' can therefore still open a tag.
            addText(std::u32string_view(text).substr(next, 1));
            i = next + 1;
            continue;
        }
        // noparse is settled here and its tags never become tokens. Its content goes straight into
        // a text token, which is why tags inside it are not read. Without an end, scanning goes on
        // after the tag and later tags still work.
        if (tag.kind == TagKind::NOPARSE) {
            std::size_t end = tag.closing ? std::u32string::npos : FindNoparseEnd(text, after);
            if (end == std::u32string::npos) {
                // An unpaired noparse tag is plain text like any other.
                addText(tag.raw);
            } else {
                addText(std::u32string_view(text).substr(after, end - after));
                end += 10; // "</noparse>"
            }
            i = end == std::u32string::npos ? after : end;
            continue;
        }
        tokens.push_back(std::move(tag));
        i = after;
    }
    return tokens;
}

// Pairs opening and closing tags; a closing tag closes the nearest open tag of
// its kind, leaving the open tags above that one unpaired.
void Match(std::vector<Token>& tokens)
{
    std::vector<std::size_t> open;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        Token& token = tokens[t];
        if (!token.isTag)
            continue;
        if (!token.closing) {
            open.push_back(t);
            continue;
        }
        // Searches from the innermost open tag outwards. In "<b><i></b></i>" the "</b>" skips the
        // open "<i>" and pairs with "<b>"; the later "</i>" then finds nothing open, so both
        // italic tags show as text.
        for (std::size_t k = open.size(); k-- > 0;) {
            if (tokens[open[k]].kind == token.kind) {
                tokens[open[k]].matched = token.matched = true;
                tokens[open[k]].partner = t;
                token.partner = open[k];
                // Drops the partner and everything opened after it. This is what keeps matched
                // pairs from crossing.
                open.resize(k);
                break;
            }
        }
    }
}

// The style at one nesting depth. Each matched opening tag copies the enclosing style and changes
// its own part, so closing is just a pop.
struct StyleState {
    bool bold = false, italic = false;
    std::optional<Vector4> color;
    float sizeScale = 1, sizeOffset = 0;
    int link = -1;
};

// Adds characters and keeps the spans in order and without gaps. An equal style extends the last
// span, so "<b>a</b><b>b</b>" gives one span of length 2. Two neighbouring links stay apart even
// with the same id, because their link indices differ.
void AppendText(RichTextDocument& doc, const StyleState& style, std::u32string_view chars)
{
    if (chars.empty())
        return;
    std::size_t start = doc.text.size();
    doc.text.append(chars);
    if (!doc.spans.empty()) {
        RichTextSpan& last = doc.spans.back();
        if (last.bold == style.bold && last.italic == style.italic && last.color == style.color
            && last.sizeScale == style.sizeScale && last.sizeOffset == style.sizeOffset && last.link == style.link) {
            last.length += chars.size();
            return;
        }
    }
    RichTextSpan span;
    span.start = start;
    span.length = chars.size();
    span.bold = style.bold;
    span.italic = style.italic;
    span.color = style.color;
    span.sizeScale = style.sizeScale;
    span.sizeOffset = style.sizeOffset;
    span.link = style.link;
    doc.spans.push_back(span);
}

struct ColorName {
    const char* name;
    unsigned rgb;
};
// Names are in lower case because ParseColor folds its input before comparing.
constexpr ColorName COLOR_NAMES[] = {
    {"aqua", 0x00ffff},     {"black", 0x000000},  {"blue", 0x0000ff},   {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},     {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},     {"gray", 0x808080},   {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff},  {"maroon", 0x800000}, {"navy", 0x000080},   {"olive", 0x808000},
    {"orange", 0xffa500},   {"purple", 0x800080}, {"red", 0xff0000},    {"silver", 0xc0c0c0},
    {"teal", 0x008080},     {"white", 0xffffff},  {"yellow", 0xffff00},
};

} // namespace

std::optional<Vector4> RichText::ParseColor(std::string_view value)
{
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        std::size_t n = hex.size();
        // Also bounds n to the eight entries of digits.
        if (n != 3 && n != 4 && n != 6 && n != 8)
            return std::nullopt;
        int digits[8];
        for (std::size_t k = 0; k < n; ++k)
            if ((digits[k] = PercentEncoding::HexDigit(hex[k])) < 0)
                return std::nullopt;
        // Alpha starts at 1 and is replaced only by the four and eight digit forms.
        float channel[4] = {1, 1, 1, 1};
        bool shortForm = n <= 4;
        std::size_t count = shortForm ? n : n / 2;
        for (std::size_t c = 0; c < count; ++c) {
            // One digit d stands for the pair dd, and 17 * d is that value: "#f80" gives 255, 136,
            // 0, the same as "#ff8800".
            int v = shortForm ? digits[c] * 17 : digits[2 * c] * 16 + digits[2 * c + 1];
            channel[c] = v / 255.0f;
        }
        return Vector4(channel[0], channel[1], channel[2], channel[3]);
    }
    std::string name;
    for (char c : value)
        name.push_back(static_cast<char>(Lower(static_cast<unsigned char>(c))));
    for (const auto& entry : COLOR_NAMES)
        if (name == entry.name)
            return Vector4(((entry.rgb >> 16) & 0xff) / 255.0f, ((entry.rgb >> 8) & 0xff) / 255.0f,
                           (entry.rgb & 0xff) / 255.0f, 1.0f);
    return std::nullopt;
}

RichTextDocument RichText::Plain(std::string_view text)
{
    RichTextDocument doc;
    doc.text = Utf8::Decode(text);
    // Empty text gets no span, since spans here are never of length zero.
    if (!doc.text.empty()) {
        RichTextSpan span;
        span.length = doc.text.size();
        doc.spans.push_back(span);
    }
    return doc;
}

RichTextDocument RichText::Parse(std::string_view markup)
{
    std::u32string text = Utf8::Decode(markup);
    std::vector<Token> tokens = Tokenize(text);
    Match(tokens);

    RichTextDocument doc;
    doc.text.reserve(text.size());
    // The style in force after each open tag, restored at its partner.
    std::vector<StyleState> stack{StyleState{}};
    for (Token& token : tokens) {
        // Unmatched tags are shown as they were written, in the style around them.
        if (!token.isTag || !token.matched) {
            AppendText(doc, stack.back(), token.raw);
            continue;
        }
        if (token.closing) {
            // Pairs nest properly (Match leaves crossed ones unpaired), so the
            // partner is the innermost open tag.
            if (token.kind == TagKind::LINK && stack.back().link >= 0) {
                // The top style still belongs to this link, and its length is what was appended
                // since the opening tag. "a<link=x>bc</link>" gives start 1 and length 2.
                RichTextLink& link = doc.links[stack.back().link];
                link.length = doc.text.size() - link.start;
            }
            // Cannot remove the base style: only matched closing tags get here, and each had its
            // opening tag push one entry.
            stack.pop_back();
            continue;
        }
        StyleState style = stack.back();
        switch (token.kind) {
        case TagKind::BOLD:
            style.bold = true;
            break;
        case TagKind::ITALIC:
            style.italic = true;
            break;
        case TagKind::COLOR:
            style.color = ParseColor(token.value);
            break;
        case TagKind::SIZE: {
            SizeValue size = *ParseSize(token.value);
            if (size.absolute) {
                // A zero scale makes the span ignore the label's size and all enclosing sizes.
                style.sizeScale = 0;
                style.sizeOffset = size.offset;
            } else {
                // Applies the new size to the enclosing formula. "50%" inside "20" gives scale 0
                // and offset 10; "+4" inside "150%" gives scale 1.5 and offset 4.
                style.sizeScale *= size.scale;
                style.sizeOffset = style.sizeOffset * size.scale + size.offset;
            }
            break;
        }
        case TagKind::LINK:
            // The index is taken before the push, so it names the entry added next. The length
            // stays 0 until the closing tag.
            style.link = static_cast<int>(doc.links.size());
            doc.links.push_back(RichTextLink{token.value, doc.text.size(), 0});
            break;
        case TagKind::NOPARSE:
            break;
        }
        stack.push_back(style);
    }
    return doc;
}

std::string RichText::Escape(std::string_view text)
{
    // A '<' inside noparse can never start a tag, and "<</noparse>" ends the
    // noparse right after it, whatever follows in the text.
    std::string out;
    out.reserve(text.size());
    // Works on bytes, since in UTF-8 the byte for '<' never occurs inside a longer sequence. "a<b"
    // becomes "a<noparse><</noparse>b".
    for (char c : text) {
        if (c == '<')
            out += "<noparse><</noparse>";
        else
            out.push_back(c);
    }
    return out;
}
