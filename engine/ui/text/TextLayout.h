#pragma once

#include "engine/math/Math.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/RichText.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

enum class HorizontalWrapMode { WRAP, OVERFLOW };
enum class VerticalWrapMode { TRUNCATE, OVERFLOW };

// Everything that decides where a label's characters go.
struct TextSettings {
    // The font family; null takes FontLibrary::Default().
    std::shared_ptr<const FontLibrary> fonts;
    float fontSize = 16;                  // pixels per em
    FontStyle fontStyle = FontStyle::NORMAL; // <b> and <i> add to it
    Vector4 color{0.196f, 0.196f, 0.196f, 1.0f}; // characters outside <color>
    bool richText = true;                 // false: tags are shown as written
    TextAnchor alignment = TextAnchor::UPPER_LEFT;
    float lineSpacing = 1.0f;             // multiplies the distance between baselines
    float characterSpacing = 0.0f;        // extra advance per character, in 1/100 em
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::WRAP;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::TRUNCATE;
    // Best fit: the largest whole size in [min, max] at which the text fits
    // the rectangle; min when none does. Sizes of <size=N> stay as written.
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
    Vector2 size{0, 0};                   // the rectangle: width, height
    // Moves every line this far to the left after alignment (a single-line
    // input field scrolls its text with it to keep the caret in view).
    float scrollX = 0;
};

// One character placed. Layout space: origin at the rectangle's lower-left
// corner, x to the right, y up (as a rect transform's rectangle).
struct TextGlyph {
    char32_t codePoint = 0;
    std::size_t index = 0;  // position in the shown text (RichTextDocument::text)
    int line = 0;
    Vector2 origin{0, 0};   // pen position on the baseline
    float advance = 0;      // to the next character's origin (spacing included, kerning not)
    float fontSize = 0;
    FontStyle style = FontStyle::NORMAL;
    Vector4 color{1, 1, 1, 1};
    int link = -1;          // index into links(), -1 outside every link
    bool visible = false;   // has ink: false for blanks and control characters
};

struct TextLine {
    std::size_t start = 0;      // first character of the line
    std::size_t end = 0;        // one past its last, a closing line feed included
    bool endsWithNewline = false;
    std::size_t firstGlyph = 0; // its glyphs are glyphs()[firstGlyph, firstGlyph + glyphCount)
    std::size_t glyphCount = 0;
    float x = 0;        // left edge after alignment
    float width = 0;    // trailing blanks excluded
    float top = 0;      // y of the line's top
    float baseline = 0;
    float descent = 0;  // below the baseline (negative); baseline + descent is the ink's bottom
    float height = 0;   // distance to the next line's top
};

// Where a caret at a character index stands: a vertical bar from bottom to top at x.
struct CaretLocation {
    int line = 0;
    float x = 0;
    float bottom = 0;
    float top = 0;
};

// The characters of a label placed in its rectangle. Immutable; rebuild when
// the text or a setting changes.
//
// Wrapping breaks after blanks only, never inside a word: a word wider than
// the rectangle stands alone on its line and runs past the edge (best fit
// shrinks the text until it fits). Blanks at a break hang past the edge. A rectangle
// of width 0 does not wrap. Vertical truncation keeps the lines that fit
// the rectangle's height whole, from the top, and then aligns what is kept.
class TextLayout {
public:
    static TextLayout Build(std::string_view text, const TextSettings& settings);
    static TextLayout Build(RichTextDocument document, const TextSettings& settings);

    const RichTextDocument& document() const { return _document; }
    const std::vector<RichTextLink>& links() const { return _document.links; }
    // Glyphs of the kept lines in text order, blanks included, line feeds not.
    const std::vector<TextGlyph>& glyphs() const { return _glyphs; }
    const std::vector<TextLine>& lines() const { return _lines; }
    float fontSize() const { return _fontSize; } // after best fit
    bool truncated() const { return _truncated; }
    float textWidth() const { return _textWidth; }   // widest kept line
    float textHeight() const { return _textHeight; } // kept lines

    // Width of the text without wrapping (its widest line) and height with
    // wrapping at the rectangle's width, untruncated; both at the set font
    // size, best fit not applied. What a content size fitter reads.
    float preferredWidth() const { return _preferredWidth; }
    float preferredHeight() const { return _preferredHeight; }

    // The link whose characters' cells contain point (layout space), as an
    // index into links(); -1 when there is none.
    int FindIntersectingLink(Vector2 point) const;

    // Carets stand between characters: index 0 before the first, size() after
    // the last. An index at a wrap belongs to the start of the next line.
    CaretLocation CaretPosition(std::size_t index) const;
    // The caret index nearest to a point (clicks and drags).
    std::size_t CaretIndexAt(Vector2 point) const;
    // Up and down arrows: the same x on the line above or below; 0 from the
    // first line and the end from the last.
    std::size_t CaretIndexAbove(std::size_t index) const;
    std::size_t CaretIndexBelow(std::size_t index) const;
    // Home and End within the (wrapped) line of the caret.
    std::size_t LineStartIndex(std::size_t index) const;
    std::size_t LineEndIndex(std::size_t index) const;

private:
    int LineOfIndex(std::size_t index) const;
    std::size_t IndexOnLine(int line, float x) const;

    RichTextDocument _document;
    std::vector<TextGlyph> _glyphs;
    std::vector<TextLine> _lines;
    float _fontSize = 0;
    bool _truncated = false;
    float _textWidth = 0, _textHeight = 0;
    float _preferredWidth = 0, _preferredHeight = 0;
};
