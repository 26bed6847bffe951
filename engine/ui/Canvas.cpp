/*
 * Lays out a UI tree and finds the graphic under a screen point. UpdateLayout flattens the
 * hierarchy into _nodes through Collect, works out _sizes from the last node to the first, then
 * places rectangles from the first node to the last while refilling _targets. Raycast converts the
 * screen point to canvas units and walks _targets backwards, so it uses the rectangles of the last
 * pass rather than the current fields. Enabled canvases sit in a file-level registry, from which
 * the order between canvases is derived.
 */
#include "engine/ui/Canvas.h"

#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace {

// Canvases enter in OnEnable and leave in OnDisable. nextOrder only grows, so a canvas that is
// enabled again counts as the latest one.
struct Registry {
    std::vector<Ref<Canvas>> canvases;
    unsigned long nextOrder = 1;
};
Registry& R()
{
    // Built on first use, so it does not depend on the initialization order of other statics.
    static Registry r;
    return r;
}

} // namespace

// Copies the settings only. _nodes, _targets, _laidOut and _order keep their defaults, so a copy
// never reports the source's graphics and gets its own order when it is enabled.
Canvas::Canvas(const Canvas& other)
    : UIBehaviour(other),
      renderMode(other.renderMode),
      sortingOrder(other.sortingOrder),
      scaleWithScreenSize(other.scaleWithScreenSize),
      referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight),
      constantScaleFactor(other.constantScaleFactor),
      worldCamera(other.worldCamera)
{
}

float Canvas::scaleFactor() const
{
    if (renderMode == RenderMode::WORLD_SPACE)
        return 1.0f;
    if (!scaleWithScreenSize || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    // At least one pixel, because the logarithm of a zero size would be minus infinity.
    float w = std::max(1, Screen::width());
    float h = std::max(1, Screen::height());
    float logW = std::log2(w / referenceResolution.x);
    float logH = std::log2(h / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending the logarithms makes doubling and halving cancel out. A 3840x1080 screen with a
    // 1920x1080 reference gives logW 1 and logH 0; with match 0.5 the result is 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

Rect Canvas::rootRect() const
{
    if (renderMode == RenderMode::WORLD_SPACE) {
        auto* rt = RectTransform::Of(gameObject());
        Vector2 size = rt ? rt->sizeDelta : Vector2(0.0f);
        return Rect(0.0f, 0.0f, size.x, size.y);
    }
    // Dividing by the scale gives canvas units: a 3840x2160 screen at scale 2 is a 1920x1080
    // canvas.
    float s = scaleFactor();
    return Rect(0.0f, 0.0f, float(Screen::width()) / s, float(Screen::height()) / s);
}

bool Canvas::isRootCanvas() const
{
    // Any canvas component further up makes this one nested; whether that canvas is enabled is not
    // asked.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>())
            return false;
    return true;
}

Camera* Canvas::SeeingCamera() const
{
    Camera* camera = worldCamera.get();
    return camera && camera->isActiveAndEnabled() ? camera : nullptr;
}

Matrix4 Canvas::CanvasToWorldMatrix() const
{
    const RectTransform* rt = RectTransform::Of(gameObject());
    const Vector2 pivotPoint = rt ? rt->sizeDelta * rt->pivot : Vector2(0.0f);
    // The object's origin is the pivot, while canvas points count from the lower-left corner, so
    // the pivot offset is taken off first. With size 200x100 and pivot 0.5, canvas point (0, 0)
    // becomes local (-100, -50).
    return transform()->localToWorldMatrix() * glm::translate(Matrix4(1.0f), Vector3(-pivotPoint, 0.0f));
}

bool Canvas::ScreenToCanvasPoint(Vector2 screen, Vector2& canvasPoint) const
{
    if (renderMode != RenderMode::WORLD_SPACE) {
        canvasPoint = screen / scaleFactor();
        return true;
    }
    const Camera* camera = SeeingCamera();
    if (!camera)
        return false;
    const Matrix4 toWorld = CanvasToWorldMatrix();
    // A canvas scaled flat to a line or a point has no plane to meet.
    if (std::abs(glm::determinant(toWorld)) < 1e-12f)
        return false;
    const Matrix4 toCanvas = glm::inverse(toWorld);
    const Ray ray = camera->ScreenPointToRay(Vector3(screen, 0.0f));
    // In canvas space the canvas is the plane z = 0, which reduces the intersection to one
    // division. The w of 1 applies the matrix's translation to the origin, and the w of 0 keeps it
    // out of the direction.
    const Vector3 origin = Vector3(toCanvas * Vector4(ray.origin, 1.0f));
    const Vector3 direction = Vector3(toCanvas * Vector4(ray.direction, 0.0f));
    // Measured against the length, since the inverse matrix can stretch or shrink the direction.
    if (std::abs(direction.z) <= 1e-6f * glm::length(direction))
        return false; // the ray runs along the plane
    // Solves origin.z + along * direction.z = 0: origin.z -10 and direction.z 2 give 5.
    const float along = -origin.z / direction.z;
    // Written as a negation so that a NaN is rejected too.
    if (!(along >= 0.0f))
        return false; // the plane lies behind the camera
    const Vector3 onPlane = origin + direction * along;
    canvasPoint = Vector2(onPlane.x, onPlane.y);
    return true;
}

Vector2 Canvas::CanvasToScreenPoint(Vector2 canvasPoint) const
{
    if (renderMode != RenderMode::WORLD_SPACE)
        return canvasPoint * scaleFactor();
    const Camera* camera = SeeingCamera();
    // Without a usable camera the point comes back unconverted, so check IsOnScreen before relying
    // on the result.
    if (!camera)
        return canvasPoint;
    const Vector3 world = Vector3(CanvasToWorldMatrix() * Vector4(canvasPoint, 0.0f, 1.0f));
    return Vector2(camera->WorldToScreenPoint(world));
}

bool Canvas::IsOnScreen() const
{
    if (renderMode != RenderMode::WORLD_SPACE)
        return true;
    const Camera* camera = SeeingCamera();
    if (!camera)
        return false;
    const Matrix4 toCamera = camera->worldToCameraMatrix() * CanvasToWorldMatrix();
    const Rect r = rootRect();
    // The canvas may be tilted towards the camera, so one corner can be too near while the others
    // are not; a single failing corner rules out the whole canvas.
    for (Vector2 corner : {r.min(), r.max(), Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y)})
        if (!(Vector3(toCamera * Vector4(corner, 0.0f, 1.0f)).z > camera->nearClipPlane))
            return false;
    return true;
}

// Anchors are fractions of the parent, sizeDelta is added to the anchor span, and the pivot is the
// point that anchoredPosition moves. In an 800x600 parent at (0, 0), anchors and pivot of 0.5,
// sizeDelta 100x50 and anchoredPosition (10, 0) put the pivot at (410, 300) and the lower-left
// corner at (360, 275). With anchors 0 and 1, a sizeDelta of -20 leaves a 20 unit smaller
// rectangle than the parent.
Rect Canvas::ChildRect(const RectTransform& rt, const Rect& parent)
{
    Vector2 pmin = parent.min();
    Vector2 psize = parent.size();
    Vector2 aMin = pmin + psize * rt.anchorMin;
    Vector2 aMax = pmin + psize * rt.anchorMax;
    Vector2 size = (aMax - aMin) + rt.sizeDelta;
    Vector2 pivotPoint = aMin + (aMax - aMin) * rt.pivot + rt.anchoredPosition;
    Vector2 min = pivotPoint - size * rt.pivot;
    return Rect(min.x, min.y, size.x, size.y);
}

void Canvas::OnEnable()
{
    _order = R().nextOrder++;
    R().canvases.push_back(Ref<Canvas>(this));
    // Makes Raycast run a pass itself if the pointer is tested before the first LateUpdate.
    _laidOut = false;
}

void Canvas::OnDisable()
{
    // Also sweeps out references whose canvas is gone.
    std::erase_if(R().canvases, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
    _targets.clear();
}

void Canvas::LateUpdate()
{
    // A nested canvas is laid out by the root's pass, because Collect walks through it like any
    // other child.
    if (isRootCanvas())
        UpdateLayout();
}

std::vector<Canvas*> Canvas::CanvasesTopmostFirst()
{
    // Dead references must go first, since the loop below dereferences each entry.
    std::erase_if(R().canvases, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> out;
    for (auto& c : R().canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            out.push_back(c.get());
    // Render mode decides before sortingOrder, so a world-space canvas with order 100 still comes
    // after an overlay with order 0. Equal canvases fall back to _order, the later enabled one
    // first.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        bool ao = a->renderMode == RenderMode::SCREEN_SPACE_OVERLAY;
        bool bo = b->renderMode == RenderMode::SCREEN_SPACE_OVERLAY;
        if (ao != bo)
            return ao;
        if (a->sortingOrder != b->sortingOrder)
            return a->sortingOrder > b->sortingOrder;
        return a->_order > b->_order;
    });
    return out;
}

void Canvas::ForceUpdateCanvases()
{
    // The list is returned by value, so canvases registering or leaving during a pass do not
    // disturb this loop.
    for (Canvas* c : CanvasesTopmostFirst())
        c->UpdateLayout();
}

// Adds the object and its branch depth-first and returns the object's index. The slot is taken
// before the children are visited, so a parent's index is lower than those of its descendants;
// both loops in UpdateLayout depend on that. Nodes are linked by index, not by pointer, because
// the recursion grows _nodes and may move its storage.
int Canvas::Collect(RectTransform* rt, int parent)
{
    int index = static_cast<int>(_nodes.size());
    _nodes.push_back({});
    Node n;
    n.rt = rt;
    n.parent = parent;
    const auto& components = rt->gameObject()->components();
    bool same = components.size() == rt->_seen.size();
    // The cached list of UI components stays valid while the same components of the same types sit
    // in the same order, which saves the dynamic_casts on most passes. The type is compared as
    // well as the address, because a new component can be allocated where a removed one was.
    for (std::size_t i = 0; same && i < components.size(); ++i)
        same = rt->_seen[i].component == components[i].get() && rt->_seen[i].type == &typeid(*components[i]);
    if (!same) {
        rt->_seen.clear();
        rt->_uiComponents.clear();
        for (auto& c : components) {
            rt->_seen.push_back({c.get(), &typeid(*c)});
            if (dynamic_cast<UIBehaviour*>(c.get()))
                rt->_uiComponents.push_back(c.get());
        }
    }
    for (Component* c : rt->_uiComponents) {
        auto* ui = static_cast<UIBehaviour*>(c);
        // Checked on every pass and outside the cache, so switching a component on or off needs no
        // rebuild.
        if (!ui->enabled() || ui->destroyRequested())
            continue;
        // The role alone picks the static_cast, so a class must return a role only if it derives
        // from the matching type. For each role but MASK the first enabled component wins.
        switch (ui->uiRole()) {
        case Role::GRAPHIC:
            if (!n.graphic)
                n.graphic = static_cast<Graphic*>(ui);
            break;
        case Role::LAYOUT_GROUP:
            if (!n.group)
                n.group = static_cast<LayoutGroup*>(ui);
            break;
        case Role::SIZE_FITTER:
            if (!n.fitter)
                n.fitter = static_cast<ContentSizeFitter*>(ui);
            break;
        case Role::LAYOUT_ELEMENT:
            if (!n.element)
                n.element = static_cast<LayoutElement*>(ui);
            break;
        case Role::MASK:
            n.mask = true;
            break;
        case Role::OTHER:
            break;
        }
    }
    _nodes[index] = n;
    Transform* t = rt->transform();
    int last = -1;
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        // activeSelf is enough here: UpdateLayout has checked the root's activeInHierarchy, and
        // the walk does not enter inactive children.
        if (!child->activeSelf() || child->destroyRequested())
            continue;
        auto* crt = RectTransform::Of(child);
        // A child without a RectTransform drops out together with everything below it.
        if (!crt)
            continue;
        int ci = Collect(crt, index);
        if (last < 0)
            _nodes[index].firstChild = ci;
        else
            _nodes[last].nextSibling = ci;
        last = ci;
    }
    return index;
}

bool Canvas::IgnoredByLayout(const Node& n) const { return n.element && n.element->ignoreLayout; }

// Chooses per axis: a fitter's size first, then sizeDelta when the anchors coincide and it is the
// whole size. A stretched axis takes the last laid-out size, since both callers ask before this
// pass has placed the child.
Vector2 Canvas::CurrentSize(const Node& n, const LayoutSizes& sizes) const
{
    Vector2 size;
    for (int axis = 0; axis < 2; ++axis) {
        auto fit = n.fitter ? n.fitter->fit(axis) : ContentSizeFitter::FitMode::UNCONSTRAINED;
        if (fit == ContentSizeFitter::FitMode::PREFERRED_SIZE)
            size[axis] = sizes.preferred[axis];
        else if (fit == ContentSizeFitter::FitMode::MIN_SIZE)
            size[axis] = sizes.min[axis];
        else if (n.rt->anchorMin[axis] == n.rt->anchorMax[axis])
            size[axis] = n.rt->sizeDelta[axis];
        else
            size[axis] = n.rt->laidOutRect().size()[axis];
    }
    return size;
}

void Canvas::UpdateLayout()
{
    _nodes.clear();
    std::size_t targetCount = 0;
    _laidOut = true;
    if (!gameObject()->activeInHierarchy()) {
        _targets.clear();
        return;
    }
    RectTransform* root = RectTransform::Get(gameObject());
    // An overlay canvas drives its own RectTransform, so values set there by hand are overwritten
    // on each pass.
    if (renderMode == RenderMode::SCREEN_SPACE_OVERLAY) {
        Rect r = rootRect();
        root->anchorMin = root->anchorMax = Vector2(0.0f);
        root->pivot = Vector2(0.0f);
        root->anchoredPosition = Vector2(0.0f);
        root->sizeDelta = r.size();
    }
    Collect(root, -1);
    const int count = static_cast<int>(_nodes.size());
    _sizes.assign(_nodes.size(), LayoutSizes{});

    // Sizes, children before parents (reverse depth-first order).
    std::vector<LayoutChild> children;
    // Children have higher indices, so counting down finds their _sizes finished when a group asks
    // for them.
    for (int i = count - 1; i >= 0; --i) {
        Node& n = _nodes[i];
        LayoutSizes s;
        if (n.group) {
            children.clear();
            for (int c = n.firstChild; c >= 0; c = _nodes[c].nextSibling)
                if (!IgnoredByLayout(_nodes[c]))
                    children.push_back({_nodes[c].rt, _sizes[c], CurrentSize(_nodes[c], _sizes[c])});
            s = n.group->Calculate(children);
        } else if (n.graphic) {
            // The new rectangle is not known until the second loop, so the graphic measures itself
            // against that of the previous pass. A group on the same object takes precedence over
            // it.
            s = n.graphic->CalculateLayoutSizes(n.rt->_laidOut.size());
        }
        if (const LayoutElement* e = n.element) {
            // A negative field means unset and leaves the computed value in place.
            if (e->minWidth >= 0.0f) s.min.x = e->minWidth;
            if (e->minHeight >= 0.0f) s.min.y = e->minHeight;
            if (e->preferredWidth >= 0.0f) s.preferred.x = e->preferredWidth;
            if (e->preferredHeight >= 0.0f) s.preferred.y = e->preferredHeight;
            if (e->flexibleWidth >= 0.0f) s.flexible.x = e->flexibleWidth;
            if (e->flexibleHeight >= 0.0f) s.flexible.y = e->flexibleHeight;
        }
        // Done after the overrides, so a minimum of 120 with a preferred size of 80 ends as 120
        // for both.
        s.preferred = glm::max(s.preferred, s.min);
        _sizes[i] = s;
    }

    // Rectangles, parents before children.
    std::vector<Rect> clips(_nodes.size());
    for (int i = 0; i < count; ++i) {
        Node& n = _nodes[i];
        Rect rect;
        Rect clip;
        if (n.parent < 0) {
            rect = rootRect();
            // Practically unbounded, so that only masks clip.
            clip = Rect(-1e30f, -1e30f, 2e30f, 2e30f);
        } else {
            // Already from this pass, as the parent has the lower index.
            const Rect& parentRect = _nodes[n.parent].rt->_laidOut;
            if (n.fitter) {
                for (int axis = 0; axis < 2; ++axis) {
                    auto fit = n.fitter->fit(axis);
                    if (fit == ContentSizeFitter::FitMode::UNCONSTRAINED)
                        continue;
                    float size = fit == ContentSizeFitter::FitMode::PREFERRED_SIZE ? _sizes[i].preferred[axis]
                                                                                  : _sizes[i].min[axis];
                    // Inverts the size formula of ChildRect, which adds the anchor span back. For
                    // a wanted size of 300 in an 800 wide parent with anchors 0.25 and 0.75,
                    // sizeDelta becomes 300 - 400 = -100, and ChildRect arrives at 300 again.
                    n.rt->sizeDelta[axis] =
                        size - parentRect.size()[axis] * (n.rt->anchorMax[axis] - n.rt->anchorMin[axis]);
                }
            }
            rect = ChildRect(*n.rt, parentRect);
            clip = clips[n.parent];
        }
        n.rt->_laidOut = rect;
        // Narrowed before the target is recorded, so a mask clips its own graphic as well as its
        // descendants, and nested masks intersect.
        if (n.mask)
            clip = clip.Intersect(rect);
        clips[i] = clip;
        if (n.graphic && n.graphic->raycastTarget) {
            // Slots are reused so that an unchanged list costs no new references.
            if (targetCount == _targets.size())
                _targets.push_back({Ref<Graphic>(n.graphic), rect, clip});
            else {
                Target& t = _targets[targetCount];
                if (t.graphic.get() != n.graphic)
                    t.graphic = Ref<Graphic>(n.graphic);
                t.rect = rect;
                t.clip = clip;
            }
            ++targetCount;
        }
        if (n.group) {
            children.clear();
            for (int c = n.firstChild; c >= 0; c = _nodes[c].nextSibling)
                if (!IgnoredByLayout(_nodes[c]))
                    children.push_back({_nodes[c].rt, _sizes[c], CurrentSize(_nodes[c], _sizes[c])});
            // Runs before the loop reaches the children, so what it writes to their fields counts
            // in this same pass.
            n.group->Arrange(children, rect.size());
        }
    }
    // Cuts off slots left from a longer list, which would otherwise still be hit.
    _targets.resize(targetCount);
}

Graphic* Canvas::Raycast(Vector2 screen)
{
    if (!_laidOut)
        UpdateLayout();
    Vector2 p;
    if (!IsOnScreen() || !ScreenToCanvasPoint(screen, p))
        return nullptr;
    // Backwards, because targets are in hierarchy order and the later graphic lies on top.
    for (auto it = _targets.rbegin(); it != _targets.rend(); ++it) {
        if (!it->rect.Contains(p) || !it->clip.Contains(p))
            continue;
        Graphic* g = it->graphic.get();
        // The graphic may have been destroyed or switched off since the last pass, so its state is
        // read afresh.
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled())
            continue;
        if (!CanvasGroup::GroupBlocksRaycasts(g->gameObject()))
            continue;
        if (g->IsRaycastLocationValid(screen))
            return g;
    }
    return nullptr;
}
