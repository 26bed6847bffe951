#pragma once

#include "engine/math/Math.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A stretch of shown characters with one style. Sizes are relative to the
// label's own size so one parse serves every size (best fit, size changes):
// the size in pixels is base * sizeScale + sizeOffset.
struct RichTextSpan {
    std::size_t start = 0;  // first character (code point) in RichTextDocument::text
    std::size_t length = 0;
    bool bold = false;
    bool italic = false;
    std::optional<Vector4> color; // none: the label's colour
    float sizeScale = 1.0f;
    float sizeOffset = 0.0f;
    int link = -1; // index into RichTextDocument::links, -1 outside every link

    float Size(float baseSize) const { return baseSize * sizeScale + sizeOffset; }
};

// One <link> element: every element is its own link, even when two share an id.
struct RichTextLink {
    std::string id;
    std::size_t start = 0;
    std::size_t length = 0;
};

struct RichTextDocument {
    std::u32string text;            // the characters shown, tags removed
    std::vector<RichTextSpan> spans; // in order, covering text without gaps
    std::vector<RichTextLink> links; // in order of their opening tags
};

// Markup of labels:
//   <b>..</b>, <i>..</i>
//   <color=#rgb|#rgba|#rrggbb|#rrggbbaa|name>..</color>  (names: aqua, black,
//       blue, brown, cyan, darkblue, fuchsia, green, grey, gray, lightblue,
//       lime, magenta, maroon, navy, olive, orange, purple, red, silver, teal,
//       white, yellow)
//   <size=20>..</size> (pixels), <size=150%>, <size=+4>, <size=-2> (relative to
//       the enclosing size)
//   <link="id">..</link> (also <link=id> and <link='id'>)
//   <noparse>..</noparse>: everything inside is shown as it stands.
// Tag names ignore case; values may be quoted with " or '. A tag that is not
// one of these, has a bad value, or has no partner (an opening tag never
// closed, a closing tag never opened, the inner tag of a crossed pair) is
// shown as plain text. Parsing never fails.
class RichText {
public:
    static RichTextDocument Parse(std::string_view markup);
    // The text as it stands, one unstyled span (for labels with rich text off).
    static RichTextDocument Plain(std::string_view text);

    // Markup that shows text exactly as given: put names from users or
    // servers through this before building a label or a link's shown text,
    // so that they cannot style the label or add, end or redirect a link.
    static std::string Escape(std::string_view text);

    // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name (above).
    static std::optional<Vector4> ParseColor(std::string_view value);
};
