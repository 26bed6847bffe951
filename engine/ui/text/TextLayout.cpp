/*
 * Lays text out into lines and positioned glyphs, then answers caret, click and link queries on
 * the result. Build measures the characters, breaks them into lines and measures those, repeating
 * this per candidate size for best fit. It then drops lines that do not fit, aligns the rest and
 * emits glyphs. Coordinates start at the lower left of the rectangle with y growing upwards, so
 * lines are placed from the top down. The queries rely on a line having one glyph for each
 * character except its line feed, stored in text order.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Slack for rounding in sums of floats, so that text exactly as wide or high as the rectangle
// still fits.
constexpr float FIT_TOLERANCE = 0.01f;
constexpr int TAB_WIDTH_IN_SPACES = 4;

// Where lines may break: blanks, which then hang at the end of the line.
bool IsBlank(char32_t c)
{
    // The no-break space 0xA0 is not listed, so words joined by it stay on one line. The line feed
    // is handled apart in BreakLines.
    return c == ' ' || c == '\t' || (c >= 0x2000 && c <= 0x200B) || c == 0x3000;
}

// Decides only whether a glyph is marked visible. Characters without ink still get a glyph,
// because carets and clicks need their positions.
bool HasInk(char32_t c)
{
    if (c <= ' ' || c == 0x7F || (c >= 0x80 && c <= 0xA0))
        return false;
    return !((c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || c == 0x3000 || c == 0xFEFF);
}

// Measurements of one character, held at the same index as the character in the text. The font
// pointer is borrowed from the library, which must outlive it.
struct CharInfo {
    const Font* font = nullptr;
    FontStyle style = FontStyle::NORMAL;
    float size = 0;
    float advance = 0; // spacing included
    float kern = 0;    // to add before this character when it follows its neighbour on a line
    int span = 0;
};

// Measures without regard to lines, so one result serves both the wrapped and the unwrapped
// breaking. Characters outside every span would keep a null font.
std::vector<CharInfo> Measure(const RichTextDocument& doc, const TextSettings& settings, const FontLibrary& fonts,
                              float baseSize)
{
    const std::u32string& text = doc.text;
    std::vector<CharInfo> infos(text.size());
    bool baseBold = settings.fontStyle == FontStyle::BOLD || settings.fontStyle == FontStyle::BOLD_ITALIC;
    bool baseItalic = settings.fontStyle == FontStyle::ITALIC || settings.fontStyle == FontStyle::BOLD_ITALIC;
    for (std::size_t s = 0; s < doc.spans.size(); ++s) {
        const RichTextSpan& span = doc.spans[s];
        // Markup adds bold or italic to the label's own style and cannot take it away.
        FontStyle style = MakeFontStyle(baseBold || span.bold, baseItalic || span.italic);
        const Font& font = fonts.Get(style);
        // Relative sizes can fall to zero or below, for example "-30" in a label of 20, so the
        // size is held at 1 or more.
        float size = std::max(1.0f, span.Size(baseSize));
        // Spacing is in hundredths of the character's size: 10 at size 20 adds 2 units.
        float spacing = settings.characterSpacing * size / 100.0f;
        for (std::size_t i = span.start; i < span.start + span.length && i < text.size(); ++i) {
            char32_t c = text[i];
            CharInfo& info = infos[i];
            // Font and size are set for a line feed too, before it is skipped. An empty line in
            // the middle of the text takes its height from them.
            info.font = &font;
            info.style = style;
            info.size = size;
            info.span = static_cast<int>(s);
            if (c == '\n')
                continue;
            // A tab has a fixed width and does not align to tab stops.
            if (c == '\t')
                info.advance = TAB_WIDTH_IN_SPACES * font.Advance(' ', size) + spacing;
            else if (c < ' ' || c == 0x7F)
                info.advance = 0;
            else
                info.advance = font.Advance(c, size) + spacing;
            // Kerning needs both characters in the same font and size. The neighbour is measured
            // already because spans come in text order.
            if (i > 0 && text[i - 1] != '\n' && infos[i - 1].font == &font && infos[i - 1].size == size)
                info.kern = font.Kerning(text[i - 1], c, size);
        }
    }
    return infos;
}

// Half-open range of characters. It includes the line feed and any blanks left at the end, so each
// line starts where the previous one ended.
struct LineRange {
    std::size_t start = 0, end = 0;
    bool newline = false;
};

// The first character's kerning is left out, since its neighbour is on another line or absent.
// BreakLines and the glyph loop in Build follow the same rule, which keeps their widths in
// agreement.
float WidthOf(const std::vector<CharInfo>& infos, std::size_t start, std::size_t end)
{
    float x = 0;
    for (std::size_t i = start; i < end; ++i)
        x += (i > start ? infos[i].kern : 0) + infos[i].advance;
    return x;
}

// Returns at least one line, even for empty text. Text ending in a line feed gets an empty last
// line where the caret can stand: "a\n" gives 0..2 and 2..2.
std::vector<LineRange> BreakLines(const std::u32string& text, const std::vector<CharInfo>& infos, bool wrap,
                                  float width)
{
    std::vector<LineRange> lines;
    std::size_t start = 0, lastBreak = 0; // lastBreak == start: no break opportunity yet
    float x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == '\n') {
            lines.push_back({start, i + 1, true});
            start = lastBreak = i + 1;
            x = 0;
            continue;
        }
        // Blanks never start a new line; they may run past the edge.
        if (wrap && !IsBlank(c)) {
            // A word wider than the line is never cut: with no blank since
            // the line's start it runs on past the edge until the next blank.
            if (lastBreak > start && x + infos[i].kern + infos[i].advance > width + FIT_TOLERANCE) {
                lines.push_back({start, lastBreak, false});
                start = lastBreak;
                x = WidthOf(infos, start, i);
            }
        }
        x += (i > start ? infos[i].kern : 0) + infos[i].advance;
        // The break lies after the blank, which therefore stays on the line it ends.
        if (IsBlank(c))
            lastBreak = i + 1;
    }
    lines.push_back({start, text.size(), false});
    return lines;
}

// Ascent lies above the baseline and descent below it as a negative number. pitch is the distance
// from this line's top to the next one's.
struct LineMetrics {
    float ascent = 0, descent = 0, pitch = 0, width = 0;
};

LineMetrics MeasureLine(const std::u32string& text, const std::vector<CharInfo>& infos, const LineRange& line,
                        const FontLibrary& fonts, const TextSettings& settings, float baseSize)
{
    LineMetrics m;
    bool any = false;
    float gap = 0;
    std::size_t inkEnd = line.start; // one past the last character that is not a blank
    const Font* lastFont = nullptr;
    float lastSize = 0;
    for (std::size_t i = line.start; i < line.end; ++i) {
        if (text[i] != '\n' && !IsBlank(text[i]))
            inkEnd = i + 1;
        // Neighbours mostly share font and size, so metrics are fetched only where one of them
        // changes.
        if (!infos[i].font || (infos[i].font == lastFont && infos[i].size == lastSize))
            continue;
        lastFont = infos[i].font;
        lastSize = infos[i].size;
        FontMetrics fm = infos[i].font->Metrics(infos[i].size);
        // The first metrics are taken whatever their sign, so the zeros in m never count as a
        // measurement.
        if (!any || fm.ascent > m.ascent)
            m.ascent = fm.ascent;
        if (!any || fm.descent < m.descent)
            m.descent = fm.descent;
        gap = std::max(gap, fm.lineGap);
        any = true;
    }
    // Only a line without characters comes here, such as empty text or the end after a line feed.
    // It gets the label's own font, so the caret has a height there.
    if (!any) {
        FontMetrics fm = fonts.Get(settings.fontStyle).Metrics(std::max(1.0f, baseSize));
        m.ascent = fm.ascent;
        m.descent = fm.descent;
        gap = fm.lineGap;
    }
    // Ascent 15, descent -5 and gap 2 with line spacing 1.5 give 33.
    m.pitch = (m.ascent - m.descent + gap) * settings.lineSpacing;
    // Blanks at the end do not count, so they neither shift centred or right-aligned text nor make
    // a line too wide.
    m.width = WidthOf(infos, line.start, inkEnd);
    return m;
}

// One complete measurement at one base size. lines and metrics run in parallel.
struct Measured {
    std::vector<CharInfo> infos;
    std::vector<LineRange> lines;
    std::vector<LineMetrics> metrics;
    float height = 0, width = 0;
};

// Has to run afresh for each base size: spans may hold fixed pixel sizes, so widths do not grow in
// proportion, and the line breaks move as well.
Measured MeasureAll(const RichTextDocument& doc, const TextSettings& settings, const FontLibrary& fonts,
                    float baseSize, bool wrap)
{
    Measured m;
    m.infos = Measure(doc, settings, fonts, baseSize);
    m.lines = BreakLines(doc.text, m.infos, wrap, settings.size.x);
    for (const LineRange& line : m.lines) {
        m.metrics.push_back(MeasureLine(doc.text, m.infos, line, fonts, settings, baseSize));
        m.height += m.metrics.back().pitch;
        m.width = std::max(m.width, m.metrics.back().width);
    }
    return m;
}

} // namespace

TextLayout TextLayout::Build(std::string_view text, const TextSettings& settings)
{
    return Build(settings.richText ? RichText::Parse(text) : RichText::Plain(text), settings);
}

TextLayout TextLayout::Build(RichTextDocument document, const TextSettings& settings)
{
    TextLayout layout;
    layout._document = std::move(document);
    const RichTextDocument& doc = layout._document;
    // Held until the end of Build, because the measurements point into the library's fonts.
    std::shared_ptr<const FontLibrary> fontsHolder = settings.fonts ? settings.fonts : FontLibrary::Default();
    const FontLibrary& fonts = *fontsHolder;
    float width = settings.size.x, height = settings.size.y;
    // Without a positive width there is nothing to wrap against, and lines then end only at line
    // feeds.
    bool wrap = settings.horizontalOverflow == HorizontalWrapMode::WRAP && width > 0;

    // Done even for best fit, since the preferred sizes are those at the set font size. The
    // preferred height is the wrapped one.
    Measured atSetSize = MeasureAll(doc, settings, fonts, settings.fontSize, wrap);
    layout._preferredHeight = atSetSize.height;
    layout._preferredWidth = atSetSize.width;
    if (wrap) {
        // The same characters on their hard lines only.
        layout._preferredWidth = 0;
        for (const LineRange& line : BreakLines(doc.text, atSetSize.infos, false, 0))
            layout._preferredWidth = std::max(
                layout._preferredWidth, MeasureLine(doc.text, atSetSize.infos, line, fonts, settings, settings.fontSize).width);
    }

    float fontSize = settings.fontSize;
    Measured chosen;
    if (settings.bestFit) {
        // Wrapped lines fit too unless a word alone is wider than the rectangle.
        auto fits = [&](const Measured& m) {
            return m.height <= height + FIT_TOLERANCE && m.width <= width + FIT_TOLERANCE;
        };
        // A maximum below the minimum is raised to it, leaving one candidate.
        int low = std::max(1, settings.bestFitMinSize), high = std::max(low, settings.bestFitMaxSize);
        fontSize = static_cast<float>(low);
        // The minimum is taken without a test, so it is also the result when no size fits.
        chosen = MeasureAll(doc, settings, fonts, fontSize, wrap);
        while (low < high) {
            // Rounds up, so that middle is above low. With 10 and 11 it tries 11; rounding down
            // would try 10 again and never end. If 16 is the largest fit between 10 and 20, the
            // sizes tried are 15, 18, 16 and 17.
            int middle = low + (high - low + 1) / 2;
            Measured m = MeasureAll(doc, settings, fonts, static_cast<float>(middle), wrap);
            if (fits(m)) {
                low = middle;
                fontSize = static_cast<float>(middle);
                chosen = std::move(m);
            } else {
                high = middle - 1;
            }
        }
    } else {
        chosen = std::move(atSetSize);
    }
    layout._fontSize = fontSize;

    // Truncation keeps whole lines from the top.
    std::size_t kept = chosen.lines.size();
    if (settings.verticalOverflow == VerticalWrapMode::TRUNCATE) {
        float used = 0;
        kept = 0;
        // Stops at the first line that does not fit. With height 50 and lines of 20 two are kept.
        // It may keep none, and the queries below allow for a layout without lines.
        while (kept < chosen.lines.size() && used + chosen.metrics[kept].pitch <= height + FIT_TOLERANCE)
            used += chosen.metrics[kept++].pitch;
        layout._truncated = kept < chosen.lines.size();
    }
    float textHeight = 0;
    for (std::size_t k = 0; k < kept; ++k) {
        textHeight += chosen.metrics[k].pitch;
        layout._textWidth = std::max(layout._textWidth, chosen.metrics[k].width);
    }
    layout._textHeight = textHeight;

    // TextAnchor lists rows upper, middle, lower, each left, center, right.
    int anchor = static_cast<int>(settings.alignment);
    // For example 5 is row 1, column 2, which is middle right.
    int row = anchor / 3, column = anchor % 3;
    // The top edge of the text block. With height 100 and text height 40 it is 100, 70 or 40. In
    // the middle row, text that is too high sticks out equally above and below.
    float top = row == 0 ? height : row == 1 ? (height + textHeight) / 2 : textHeight;

    layout._lines.reserve(kept);
    for (std::size_t k = 0; k < kept; ++k) {
        const LineRange& range = chosen.lines[k];
        const LineMetrics& metrics = chosen.metrics[k];
        TextLine line;
        line.start = range.start;
        line.end = range.end;
        line.endsWithNewline = range.newline;
        line.width = metrics.width;
        // Each line is aligned by its own width: 50 in a rectangle of 200 starts at 0, 75 or 150.
        // Scrolling then moves it to the left.
        line.x = (column == 0 ? 0 : column == 1 ? (width - metrics.width) / 2 : width - metrics.width) - settings.scrollX;
        line.top = top;
        line.baseline = top - metrics.ascent;
        line.descent = metrics.descent;
        line.height = metrics.pitch;
        // Start of this line's block of glyphs; the count follows after the loop.
        line.firstGlyph = layout._glyphs.size();
        float x = line.x;
        for (std::size_t i = range.start; i < range.end; ++i) {
            char32_t c = doc.text[i];
            // The line feed gets no glyph, and as it is always last on its line the other offsets
            // are unaffected.
            if (c == '\n')
                continue;
            const CharInfo& info = chosen.infos[i];
            if (i > range.start)
                x += info.kern;
            const RichTextSpan& span = doc.spans[info.span];
            TextGlyph glyph;
            glyph.codePoint = c;
            glyph.index = i;
            glyph.line = static_cast<int>(k);
            glyph.origin = Vector2(x, line.baseline);
            glyph.advance = info.advance;
            glyph.fontSize = info.size;
            glyph.style = info.style;
            glyph.color = span.color ? *span.color : settings.color;
            glyph.link = span.link;
            glyph.visible = HasInk(c);
            layout._glyphs.push_back(glyph);
            x += info.advance;
        }
        line.glyphCount = layout._glyphs.size() - line.firstGlyph;
        layout._lines.push_back(line);
        top -= metrics.pitch;
    }
    return layout;
}

// Goes by glyph boxes as high as the line, so blanks inside a link count too. Edges are inclusive;
// where two boxes touch, the earlier glyph wins. Returns -1 when no link is hit.
int TextLayout::FindIntersectingLink(Vector2 point) const
{
    for (const TextLine& line : _lines) {
        if (point.y > line.top || point.y < line.top - line.height)
            continue;
        for (std::size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            const TextGlyph& glyph = _glyphs[g];
            if (glyph.link >= 0 && point.x >= glyph.origin.x && point.x <= glyph.origin.x + glyph.advance)
                return glyph.link;
        }
    }
    return -1;
}

int TextLayout::LineOfIndex(std::size_t index) const
{
    if (_lines.empty())
        return -1;
    int line = 0;
    for (std::size_t k = 1; k < _lines.size() && _lines[k].start <= index; ++k)
        line = static_cast<int>(k);
    return line;
}

namespace {
// The caret index at the end of a line: before its line feed, or before the
// blank a wrap left at its end (after it, the caret would show on the next line).
std::size_t LineEndCaret(const TextLine& line, const std::u32string& text, bool lastLine)
{
    if (line.endsWithNewline)
        return line.end - 1;
    // Steps back over one blank only, however many hang there. On the last line the caret may
    // stand after a typed blank.
    if (!lastLine && line.end > line.start && IsBlank(text[line.end - 1]))
        return line.end - 1;
    return line.end;
}
} // namespace

// Without lines the result is a default location. An index past the end gives the position after
// the last glyph.
CaretLocation TextLayout::CaretPosition(std::size_t index) const
{
    CaretLocation caret;
    int l = LineOfIndex(index);
    if (l < 0)
        return caret;
    const TextLine& line = _lines[l];
    caret.line = l;
    caret.top = line.top;
    caret.bottom = line.baseline + line.descent;
    std::size_t offset = index > line.start ? index - line.start : 0;
    // Past the glyphs means at the line feed or the end of the text, so the caret goes to the
    // right edge of the last glyph.
    if (offset < line.glyphCount)
        caret.x = _glyphs[line.firstGlyph + offset].origin.x;
    else if (line.glyphCount > 0)
        caret.x = _glyphs[line.firstGlyph + line.glyphCount - 1].origin.x
                  + _glyphs[line.firstGlyph + line.glyphCount - 1].advance;
    else
        caret.x = line.x;
    return caret;
}

// l must be a valid line; the callers check this.
std::size_t TextLayout::IndexOnLine(int l, float x) const
{
    const TextLine& line = _lines[l];
    for (std::size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
        const TextGlyph& glyph = _glyphs[g];
        // The nearer side of a glyph wins. For one at 10 with advance 8, x = 13 gives its own
        // index and x = 14 goes on to the next.
        if (x < glyph.origin.x + glyph.advance / 2)
            return glyph.index;
    }
    return LineEndCaret(line, _document.text, l + 1 == static_cast<int>(_lines.size()));
}

std::size_t TextLayout::CaretIndexAt(Vector2 point) const
{
    if (_lines.empty())
        return 0;
    int l = static_cast<int>(_lines.size()) - 1;
    // Lines run from top to bottom, so the first whose lower edge is not above the point is the
    // one. A point above the text gets the first line, one below it the last.
    for (std::size_t k = 0; k < _lines.size(); ++k)
        if (point.y >= _lines[k].top - _lines[k].height) {
            l = static_cast<int>(k);
            break;
        }
    return IndexOnLine(l, point.x);
}

// From the first line this goes to the start of the text. The target x comes from index alone, so
// nothing is remembered between calls.
std::size_t TextLayout::CaretIndexAbove(std::size_t index) const
{
    int l = LineOfIndex(index);
    if (l <= 0)
        return 0;
    return IndexOnLine(l - 1, CaretPosition(index).x);
}

std::size_t TextLayout::CaretIndexBelow(std::size_t index) const
{
    int l = LineOfIndex(index);
    // From the last line this goes to its end.
    if (l < 0 || l + 1 >= static_cast<int>(_lines.size()))
        return _lines.empty() ? 0 : _lines.back().end;
    return IndexOnLine(l + 1, CaretPosition(index).x);
}

// Unlike a search for line feeds, this also finds the starts of wrapped lines.
std::size_t TextLayout::LineStartIndex(std::size_t index) const
{
    int l = LineOfIndex(index);
    return l < 0 ? 0 : _lines[l].start;
}

// On a wrapped line the result lies before the hanging blank, so asking again with it stays on the
// same line.
std::size_t TextLayout::LineEndIndex(std::size_t index) const
{
    int l = LineOfIndex(index);
    if (l < 0)
        return 0;
    return LineEndCaret(_lines[l], _document.text, l + 1 == static_cast<int>(_lines.size()));
}
