#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/text/TextLayout.h"

#include <map>
#include <memory>
#include <string>

// A label: text laid out in its rectangle with the bundled font. The layout
// (lines, glyphs, links) is rebuilt on demand when the text, a setting or the
// rectangle's size changed, so measuring is the same headless and on screen.
// Its preferred size (what a layout group or a content size fitter reads) is
// the unwrapped width and the height wrapped at the current width; a label
// on one line (OVERFLOW) with best fit asks at least its width at the
// smallest best-fit size.
class Text : public Graphic {
public:
    std::shared_ptr<const FontLibrary> font; // null: the bundled DejaVu Sans
    float fontSize = 16.0f;
    FontStyle fontStyle = FontStyle::NORMAL;
    TextAnchor alignment = TextAnchor::UPPER_LEFT;
    float lineSpacing = 1.0f;
    float characterSpacing = 0.0f; // in 1/100 em
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::WRAP;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::TRUNCATE;
    bool richText = true;
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
    // Shifts the laid-out characters this many units to the left (see
    // TextSettings::scrollX); drawn clipped only under a RectMask2D.
    float horizontalScroll = 0.0f;

    Text();
    Text(const Text& other);

    const std::string& text() const { return _text; }
    // A different text drops the link colour multipliers (its links are others).
    void SetText(std::string text);

    // The layout for the current text, settings and rectangle.
    const TextLayout& layout() const;
    float preferredWidth() const { return layout().preferredWidth(); }
    float preferredHeight() const { return layout().preferredHeight(); }

    // The link under a screen point, as an index into layout().links(); -1 for none.
    int FindIntersectingLink(Vector2 screenPoint) const;
    // The id of the link under a screen point; empty for none.
    std::string FindLinkIdAt(Vector2 screenPoint) const;
    // A screen point in layout space (origin at the rectangle's lower-left corner).
    bool ScreenPointToLayoutPoint(Vector2 screenPoint, Vector2& layoutPoint) const;

    // Multiplies the four channels of one link's characters (index into
    // layout().links()) when drawn; 1 puts them back. Kept until the text changes.
    void SetLinkColorMultiplier(int link, float multiplier);
    float linkColorMultiplier(int link) const;
    // A glyph's colour as drawn before the label's tint: its layout colour
    // times its link's multiplier, each channel clamped to 0..1.
    Vector4 GlyphColor(const TextGlyph& glyph) const;

    LayoutSizes CalculateLayoutSizes(Vector2 size) const override;

private:
    TextSettings Settings(Vector2 size) const;
    const TextLayout& LayoutFor(Vector2 size) const;
    Vector2 RectSize() const;
    std::string _text;
    std::map<int, float> _linkMultipliers;
    mutable std::shared_ptr<TextLayout> _layout;
    mutable std::string _layoutText;
    mutable TextSettings _layoutSettings;
};
