#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/LayoutSizes.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/UIBehaviour.h"

#include <vector>

class Camera;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectTransform;

// The root of a UI: its rectangle, its scale on the screen, the layout pass
// and the order in which the pointer finds its graphics.
//
// A screen overlay canvas covers the screen. With scaleWithScreenSize its
// scale factor follows the screen like a canvas scaler does for the
// reference resolution: the logarithmic blend of width ratio and height ratio
// by matchWidthOrHeight (0 width, 1 height), so the canvas measures
// screen / scaleFactor canvas units. A world-space canvas has its own
// rectangle (its RectTransform's sizeDelta) on the x-y plane of its object,
// the pivot at the object's position, one canvas unit one unit of the
// object's local space; it is seen and hit through its event camera only.
//
// The layout pass runs in the canvas's LateUpdate (and on ForceUpdateCanvases):
// sizes bottom-up (layout groups, texts, layout elements), then rectangles
// top-down (content size fitters, layout groups), and the list of pointer
// targets in hierarchy order. Inactive objects are left out. The pointer is
// routed on the rectangles of the last pass.
class Canvas : public UIBehaviour {
public:
    enum class RenderMode { SCREEN_SPACE_OVERLAY, WORLD_SPACE };

    RenderMode renderMode = RenderMode::SCREEN_SPACE_OVERLAY;
    // Higher draws on top and gets the pointer first. Overlay canvases lie above world-space ones.
    int sortingOrder = 0;
    bool scaleWithScreenSize = true;
    Vector2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1.0f; // used when not scaling with the screen

    // World space: the camera the canvas is seen through. Without one, or
    // while it is not active and enabled, nothing on the canvas is drawn or hit.
    Ref<Camera> worldCamera;

    Canvas() = default;
    Canvas(const Canvas& other);

    float scaleFactor() const;
    // The canvas rectangle in canvas space (origin 0, 0).
    Rect rootRect() const;
    bool isRootCanvas() const;

    // Screen pixel -> canvas point (canvas units, origin lower-left). In world
    // space the event camera's ray through the pixel meets the canvas plane;
    // false when there is no mapping or the ray runs along or away from it.
    bool ScreenToCanvasPoint(Vector2 screen, Vector2& canvasPoint) const;
    // Canvas point -> screen pixel: in world space the canvas plane projected
    // by the event camera (meaningful where IsOnScreen holds).
    Vector2 CanvasToScreenPoint(Vector2 canvasPoint) const;
    // Whether the canvas can be drawn and hit now: always for an overlay; in
    // world space when the event camera is active and enabled and the whole
    // canvas rectangle lies beyond its near plane.
    bool IsOnScreen() const;

    // Runs the layout pass of this canvas now.
    void UpdateLayout();
    // Runs the layout pass of every active root canvas.
    static void ForceUpdateCanvases();
    // The topmost raycast-target graphic of this canvas under the screen point;
    // graphics under a canvas group with blocksRaycasts off are passed over.
    Graphic* Raycast(Vector2 screen);
    // Active root canvases, the one the pointer reaches first first.
    static std::vector<Canvas*> CanvasesTopmostFirst();

    // The rectangle of a child from its fields and its parent's rectangle.
    static Rect ChildRect(const RectTransform& rt, const Rect& parentRect);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Node {
        RectTransform* rt = nullptr;
        LayoutGroup* group = nullptr;
        ContentSizeFitter* fitter = nullptr;
        LayoutElement* element = nullptr;
        Graphic* graphic = nullptr;
        bool mask = false;
        int parent = -1;
        int firstChild = -1;
        int nextSibling = -1;
    };
    struct Target {
        Ref<Graphic> graphic;
        Rect rect;
        Rect clip;
    };
    int Collect(RectTransform* rt, int parent);
    bool IgnoredByLayout(const Node& n) const;
    Vector2 CurrentSize(const Node& n, const LayoutSizes& sizes) const;
    // The event camera when it can show the canvas, else null.
    Camera* SeeingCamera() const;
    // Canvas point -> world point on the canvas plane, and its inverse matrix.
    Matrix4 CanvasToWorldMatrix() const;

    std::vector<Node> _nodes;
    std::vector<LayoutSizes> _sizes;
    std::vector<Target> _targets;
    bool _laidOut = false;
    unsigned long _order = 0; // enable order, later on top among equals
};
