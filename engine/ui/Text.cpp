/*
 * Lays out a label's text on demand and answers questions about its size, glyph colours and links.
 * Fields can be changed freely because nothing is rebuilt at that moment: LayoutFor compares the
 * text and a snapshot of the settings with those of the cached layout. Link colour multipliers
 * stay outside the cache and are applied when a glyph's colour is read.
 */
#include "engine/ui/Text.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {

// Decides whether the cached layout may be reused. A field that Settings fills in but this
// comparison omits would leave an outdated layout in use. Colour counts too, since the glyphs
// carry their own.
bool SameSettings(const TextSettings& a, const TextSettings& b)
{
    return a.fonts == b.fonts && a.fontSize == b.fontSize && a.fontStyle == b.fontStyle && a.color == b.color &&
           a.richText == b.richText && a.alignment == b.alignment && a.lineSpacing == b.lineSpacing &&
           a.characterSpacing == b.characterSpacing && a.horizontalOverflow == b.horizontalOverflow &&
           a.verticalOverflow == b.verticalOverflow && a.bestFit == b.bestFit &&
           a.bestFitMinSize == b.bestFitMinSize && a.bestFitMaxSize == b.bestFitMaxSize && a.size == b.size && a.scrollX == b.scrollX;
}

} // namespace

Text::Text() { color = Vector4(0.196f, 0.196f, 0.196f, 1.0f); }

// The cached layout is not shared with the copy.
Text::Text(const Text& other)
    : Graphic(other), font(other.font), fontSize(other.fontSize), fontStyle(other.fontStyle),
      alignment(other.alignment), lineSpacing(other.lineSpacing), characterSpacing(other.characterSpacing),
      horizontalOverflow(other.horizontalOverflow), verticalOverflow(other.verticalOverflow),
      richText(other.richText), bestFit(other.bestFit), bestFitMinSize(other.bestFitMinSize),
      bestFitMaxSize(other.bestFitMaxSize), horizontalScroll(other.horizontalScroll), _text(other._text),
      _linkMultipliers(other._linkMultipliers)
{
}

void Text::SetText(std::string text)
{
    // Multipliers are keyed by link index, which means nothing in a different text. Setting the
    // same text again keeps them.
    if (text != _text)
        _linkMultipliers.clear();
    _text = std::move(text);
}

void Text::SetLinkColorMultiplier(int link, float multiplier)
{
    if (link < 0)
        return;
    // The neutral value is not stored, so an empty map lets GlyphColor return early.
    if (multiplier == 1.0f)
        _linkMultipliers.erase(link);
    else
        _linkMultipliers[link] = multiplier;
}

float Text::linkColorMultiplier(int link) const
{
    auto it = _linkMultipliers.find(link);
    return it == _linkMultipliers.end() ? 1.0f : it->second;
}

Vector4 Text::GlyphColor(const TextGlyph& glyph) const
{
    if (glyph.link < 0 || _linkMultipliers.empty())
        return glyph.color;
    // Alpha is scaled as well. With a multiplier of 1.5, a channel of 0.5 becomes 0.75 and one of
    // 0.8 is cut from 1.2 to 1.
    return glm::clamp(glyph.color * linkColorMultiplier(glyph.link), Vector4(0.0f), Vector4(1.0f));
}

Vector2 Text::RectSize() const
{
    auto* rt = gameObject() ? RectTransform::Of(gameObject()) : nullptr;
    return rt ? rt->canvasRect().size() : Vector2(0.0f);
}

TextSettings Text::Settings(Vector2 size) const
{
    TextSettings s;
    s.fonts = font;
    s.fontSize = fontSize;
    s.fontStyle = fontStyle;
    s.color = color;
    s.richText = richText;
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.characterSpacing = characterSpacing;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.bestFit = bestFit;
    s.bestFitMinSize = bestFitMinSize;
    s.bestFitMaxSize = bestFitMaxSize;
    s.size = size;
    s.scrollX = horizontalScroll;
    return s;
}

const TextLayout& Text::layout() const { return LayoutFor(RectSize()); }

// One layout is cached, so alternating between two sizes rebuilds it each time. The returned
// reference belongs to that cache: don't hold it across a call that may rebuild.
const TextLayout& Text::LayoutFor(Vector2 size) const
{
    TextSettings s = Settings(size);
    if (_layout && _layoutText == _text && SameSettings(s, _layoutSettings))
        return *_layout;
    try {
        _layout = std::make_shared<TextLayout>(TextLayout::Build(_text, s));
    } catch (const std::exception& e) {
        // Without the bundled font nothing can be measured; the label stays empty.
        Log::Error(std::string("Text: cannot lay out '") + gameObject()->name + "': " + e.what());
        _layout = std::make_shared<TextLayout>();
    }
    // Stored after a failure too, so the empty layout is reused and the error is not logged again
    // until the text or a setting changes.
    _layoutText = _text;
    _layoutSettings = s;
    return *_layout;
}

bool Text::ScreenPointToLayoutPoint(Vector2 screenPoint, Vector2& layoutPoint) const
{
    auto* rt = RectTransform::Of(gameObject());
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(screenPoint, local))
        return false;
    // Local coordinates are relative to the pivot, while the layout counts from the rectangle's
    // minimum corner. With that corner at (-50, -10), local (0, 0) becomes (50, 10).
    layoutPoint = local - rt->rect().min();
    return true;
}

int Text::FindIntersectingLink(Vector2 screenPoint) const
{
    Vector2 p;
    if (!ScreenPointToLayoutPoint(screenPoint, p))
        return -1;
    return layout().FindIntersectingLink(p);
}

std::string Text::FindLinkIdAt(Vector2 screenPoint) const
{
    int i = FindIntersectingLink(screenPoint);
    // The index stays valid because nothing changes between the two layout calls, so the second
    // one finds the same cached layout.
    return i >= 0 ? layout().links()[static_cast<std::size_t>(i)].id : std::string();
}

LayoutSizes Text::CalculateLayoutSizes(Vector2 size) const
{
    LayoutSizes sizes;
    const TextLayout& l = LayoutFor(size);
    sizes.preferred = Vector2(l.preferredWidth(), l.preferredHeight());
    // A one-line label that shrinks by best fit needs at least its width at
    // the smallest size (widths scale with the size).
    if (bestFit && horizontalOverflow == HorizontalWrapMode::OVERFLOW && fontSize > 0.0f)
        sizes.min.x = l.preferredWidth() * std::min(1.0f, static_cast<float>(bestFitMinSize) / fontSize);
    return sizes;
}
