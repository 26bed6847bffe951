#pragma once

#include "engine/math/Math.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/TextAnchor.h"

#include <string>

class Button;
class Canvas;
class Dropdown;
class GameObject;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class Transform;

// The product's one visual language: palette, type scale, grid and the small
// builders every window, panel, dialog and overlay is made of, so that the
// loading screen, the pop-ups, the login window and every window scene look
// alike at every screen size.
//
// Controls take white graphics and get their colour from their state tints:
// slate chrome for ordinary controls, the accent for the primary action and
// the selection, red only for destructive confirmations. Every control shows
// hover, press, focus (selected) and disabled states.
class WindowStyle {
public:
    // Palette.
    static constexpr Vector4 kChrome{0.451f, 0.518f, 0.557f, 1.0f};      // slate mid tone
    static constexpr Vector4 kChromeDark{0.282f, 0.329f, 0.357f, 1.0f};  // title bars, pressed
    static constexpr Vector4 kChromeLight{0.596f, 0.655f, 0.690f, 1.0f}; // hover
    static constexpr Vector4 kPanel{0.969f, 0.973f, 0.976f, 1.0f};       // near-white panels
    static constexpr Vector4 kPanelLine{0.878f, 0.894f, 0.906f, 1.0f};   // rows, separators
    static constexpr Vector4 kBackdrop{0.133f, 0.161f, 0.180f, 0.6f};    // behind dialogs
    static constexpr Vector4 kAccent{0.086f, 0.467f, 0.851f, 1.0f};      // primary action, selection
    static constexpr Vector4 kAccentDark{0.055f, 0.361f, 0.690f, 1.0f};
    static constexpr Vector4 kAccentLight{0.259f, 0.584f, 0.902f, 1.0f};
    static constexpr Vector4 kFocus{0.859f, 0.922f, 0.988f, 1.0f};       // a focused field's fill
    static constexpr Vector4 kDisabled{0.784f, 0.784f, 0.784f, 0.6f};
    static constexpr Vector4 kDanger{0.776f, 0.157f, 0.157f, 1.0f};      // destructive confirmations
    static constexpr Vector4 kText{0.129f, 0.157f, 0.176f, 1.0f};        // on panels
    static constexpr Vector4 kTextOnChrome{1.0f, 1.0f, 1.0f, 1.0f};      // on chrome and accent

    // Type scale at the reference resolution (DejaVu Sans, the bundled font).
    static constexpr float kBody = 16.0f;
    static constexpr float kLabel = 20.0f;
    static constexpr float kHeading = 24.0f;
    static constexpr float kTitle = 32.0f;

    // Spacing grid and the smallest touch target.
    static constexpr float kGrid = 8.0f;
    static constexpr float kTouch = 48.0f;
    // Height of a folder or list row and of the bars above the panels.
    static constexpr float kRowHeight = 64.0f;
    static constexpr float kBarHeight = 64.0f;

    enum class Kind { CHROME, PRIMARY, DANGER, ROW };
    enum class FieldKind { SINGLE_LINE, MULTI_LINE, PASSWORD };

    // State tints of a control of the given kind.
    static ColorBlock Colors(Kind kind);

    // An object with a rect transform under `parent`, stretched over it with
    // the given insets (left, bottom, right, top) in canvas units.
    static GameObject* Stretched(const std::string& name, Transform* parent, float left = 0, float bottom = 0,
                                 float right = 0, float top = 0);
    // A band across the top of the parent, `height` tall, `top` below its upper edge.
    static GameObject* TopBand(const std::string& name, Transform* parent, float height, float top = 0);
    // A box of the given size, centred in the parent.
    static GameObject* Centered(const std::string& name, Transform* parent, float width, float height);
    // A box anchored and pivoted at `anchor` of its parent: offset and size in
    // canvas units.
    static GameObject* Placed(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size);
    // A screen-overlay canvas `name`, scaled from a 1920 x 1080 reference
    // halfway between width and height.
    static Canvas* ReferenceCanvas(const std::string& name);

    // A plain coloured image (no pointer target unless asked).
    static Image* Fill(GameObject* go, Vector4 color, bool raycastTarget = false);
    // A label stretched over its object.
    static Text* Label(GameObject* go, const std::string& text, float size = kLabel,
                       TextAnchor alignment = TextAnchor::MIDDLE_LEFT, Vector4 color = kText);
    // A push button with a caption: white graphic tinted by `kind`, at least
    // kTouch tall. The caption follows FitCaption; inside a layout group the
    // button asks for the caption's width (plus its padding) as its preferred width.
    static Button* MakeButton(GameObject* go, const std::string& caption, Kind kind = Kind::CHROME);
    // A tab toggle with its caption label (returned through `caption`); the
    // caption follows FitCaption in both its normal and its bold (selected) style.
    static Toggle* MakeTab(GameObject* go, const std::string& caption, Text** captionOut = nullptr);
    // A check box over `go`: a framed white square at least kTouch wide
    // that takes the pointer, its mark (the toggle's graphic, in the accent
    // colour) shown while it is on. The mark is returned through `markOut`.
    static Toggle* MakeCheck(GameObject* go, Image** markOut = nullptr);
    // A horizontal slider over `go` from `min` to `max` (whole numbers only
    // when `whole`): a hairline track, the accent fill up to the value and a
    // white handle tinted like a primary control; the whole object takes the
    // pointer.
    static Slider* MakeSlider(GameObject* go, float min, float max, bool whole);
    // A drop-down choice over `go`: a face tinted like a chrome control with
    // the chosen option's caption (FitCaption rule, left-aligned), and a
    // hidden list template below it with one item row per option.
    static Dropdown* MakeDropdown(GameObject* go);
    // The caption label of a control made by MakeButton or MakeTab.
    static Text* CaptionOf(GameObject* control);
    // The one rule for captions of buttons and tabs: one line, never wrapped;
    // the label size (kLabel) shrinking by best fit down to kBody when the
    // control is narrower than the caption.
    static void FitCaption(Text* caption);
    // Character spacing of a selected tab's bold caption (1/100 em): a touch
    // tighter than the regular caption, never so tight that glyphs touch.
    static constexpr float kBoldCaptionSpacing = -2.0f;

    // A framed text field over `go`: a hairline frame, a white face tinted
    // on hover and focus that takes the pointer (a click focuses the field),
    // and the typed text in kLabel inside a clipping area, shown as typed.
    // SINGLE_LINE and PASSWORD (masked) keep their text on one line and
    // scroll it sideways; MULTI_LINE wraps at word boundaries and Return
    // breaks the line. The shown text is the field's `textComponent`.
    static InputField* MakeInputField(GameObject* go, FieldKind kind = FieldKind::SINGLE_LINE);
    // A vertical scroll list in `go`: viewport, content with a vertical
    // layout group of rows kRowHeight tall and kGrid apart, and a scrollbar
    // on the right. Returns the scroll rect; the content is its `content`.
    static ScrollRect* MakeScrollList(GameObject* go);
    // A window title bar (chrome, title label at kHeading).
    static Text* TitleBar(Transform* parent, const std::string& title);
};
