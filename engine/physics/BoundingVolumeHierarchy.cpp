/*
 * Builds a binary tree of axis-aligned boxes and uses it to narrow overlap and ray searches. Build
 * fills _order with item indexes and BuildNode partitions that array in place, so a leaf is just a
 * range of it and the caller's items stay where they are. Refit keeps nodes and order and
 * recomputes the boxes from the leaves up. Query and Raycast walk the nodes with a fixed stack and
 * test leaf items against the copies in _boxes. A visit callback must not rebuild the tree that is
 * calling it.
 */
#include "engine/physics/BoundingVolumeHierarchy.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int kLeafSize = 4;

// Narrows the interval [0, maxT] axis by axis and misses as soon as it is empty. With o.x = 0,
// inv.x = 1, maxT = 10 and a box from 2 to 3 in x, that axis leaves [2, 3]. An origin inside the
// box gives tEnter = 0, so it counts as met.
bool RayBox(const Vector3& o, const Vector3& inv, const Vector3& lo, const Vector3& hi, float maxT, float& tEnter)
{
    float t0 = 0.0f, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        float a = (lo[i] - o[i]) * inv[i];
        float b = (hi[i] - o[i]) * inv[i];
        // 0 * inf gives NaN for a ray in a face plane: such an axis does not restrict.
        if (a != a || b != b)
            continue;
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1)
            return false;
    }
    tEnter = t0;
    return true;
}
} // namespace

void BoundingVolumeHierarchy::Clear()
{
    _nodes.clear();
    _order.clear();
    _boxes.clear();
    _itemCount = 0;
}

void BoundingVolumeHierarchy::Build(const std::vector<Bounds>& items)
{
    Clear();
    _itemCount = items.size();
    _boxes = items;
    if (items.empty())
        return;
    _order.resize(items.size());
    std::vector<Vector3> centers(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        _order[i] = static_cast<int>(i);
        centers[i] = items[i].center;
    }
    // This is a starting capacity, not a bound: 10 items reserve 10 / 4 * 2 + 1 = 5 nodes but
    // produce 7. BuildNode therefore goes through indexes, since a reference into _nodes could
    // dangle after a recursive call.
    _nodes.reserve(items.size() / kLeafSize * 2 + 1);
    BuildNode(0, static_cast<int>(items.size()), items, centers);
}

int BoundingVolumeHierarchy::BuildNode(int first, int count, const std::vector<Bounds>& items,
                                       std::vector<Vector3>& centers)
{
    int index = static_cast<int>(_nodes.size());
    _nodes.emplace_back();
    Vector3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    Vector3 clo = lo, chi = hi;
    for (int i = first; i < first + count; ++i) {
        const Bounds& b = items[_order[i]];
        lo = glm::min(lo, b.min());
        hi = glm::max(hi, b.max());
        clo = glm::min(clo, centers[_order[i]]);
        chi = glm::max(chi, centers[_order[i]]);
    }
    _nodes[index].lo = lo;
    _nodes[index].hi = hi;
    if (count <= kLeafSize) {
        _nodes[index].first = first;
        _nodes[index].count = count;
        return index;
    }
    Vector3 extent = chi - clo;
    int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    // Splitting by count, not by position, leaves both halves non-empty even when all centers
    // coincide, so the recursion ends. Five items become leaves of two and three.
    int half = count / 2;
    std::nth_element(_order.begin() + first, _order.begin() + first + half, _order.begin() + first + count,
                     [&](int a, int b) { return centers[a][axis] < centers[b][axis]; });
    int left = BuildNode(first, half, items, centers);
    int right = BuildNode(first + half, count - half, items, centers);
    // The right child follows the whole left subtree, so both indexes are stored. With 10 items
    // the root's children are nodes 1 and 4.
    _nodes[index].left = left;
    _nodes[index].right = right;
    return index;
}

void BoundingVolumeHierarchy::Refit(const std::vector<Bounds>& items)
{
    if (items.size() != _itemCount) {
        Build(items);
        return;
    }
    _boxes = items;
    if (!_nodes.empty())
        RefitNode(0, items);
}

void BoundingVolumeHierarchy::RefitNode(int index, const std::vector<Bounds>& items)
{
    Node& n = _nodes[index];
    // A negative left marks a leaf. Its range in _order still names the same items, only their
    // boxes have changed.
    if (n.left < 0) {
        Vector3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
        for (int i = n.first; i < n.first + n.count; ++i) {
            lo = glm::min(lo, items[_order[i]].min());
            hi = glm::max(hi, items[_order[i]].max());
        }
        n.lo = lo;
        n.hi = hi;
        return;
    }
    RefitNode(n.left, items);
    RefitNode(n.right, items);
    Node& m = _nodes[index];
    m.lo = glm::min(_nodes[m.left].lo, _nodes[m.right].lo);
    m.hi = glm::max(_nodes[m.left].hi, _nodes[m.right].hi);
}

void BoundingVolumeHierarchy::Query(const Bounds& box, const std::function<void(int)>& visit) const
{
    if (_nodes.empty())
        return;
    Vector3 lo = box.min(), hi = box.max();
    // Each step down adds at most one waiting node, and halving an int count gives about 30
    // levels, so 64 slots are enough.
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = _nodes[stack[--top]];
        // The comparisons are strict, so boxes that only share a face are still followed.
        if (n.lo.x > hi.x || n.hi.x < lo.x || n.lo.y > hi.y || n.hi.y < lo.y || n.lo.z > hi.z || n.hi.z < lo.z)
            continue;
        if (n.left < 0) {
            for (int i = n.first; i < n.first + n.count; ++i)
                if (_boxes[_order[i]].Intersects(box))
                    visit(_order[i]);
        } else {
            stack[top++] = n.left;
            stack[top++] = n.right;
        }
    }
}

void BoundingVolumeHierarchy::Raycast(const Ray& ray, float maxDistance,
                                      const std::function<void(int, float&)>& visit) const
{
    if (_nodes.empty())
        return;
    Vector3 inv(1.0f / ray.direction.x, 1.0f / ray.direction.y, 1.0f / ray.direction.z);
    float best = maxDistance;
    struct Entry {
        int node;
        float t;
    };
    Entry stack[64];
    int top = 0;
    float t0;
    if (!RayBox(ray.origin, inv, _nodes[0].lo, _nodes[0].hi, best, t0))
        return;
    stack[top++] = {0, t0};
    while (top > 0) {
        Entry e = stack[--top];
        // The entry was pushed under an older limit. A node entered at 7 is dropped here once a
        // visit has lowered best to 5.
        if (e.t > best)
            continue;
        const Node& n = _nodes[e.node];
        if (n.left < 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                const Bounds& b = _boxes[_order[i]];
                float t;
                // best is passed by reference, so a hit on one item already shortens the test for
                // the next one in this leaf.
                if (RayBox(ray.origin, inv, b.min(), b.max(), best, t))
                    visit(_order[i], best);
            }
            continue;
        }
        float tl, tr;
        bool hl = RayBox(ray.origin, inv, _nodes[n.left].lo, _nodes[n.left].hi, best, tl);
        bool hr = RayBox(ray.origin, inv, _nodes[n.right].lo, _nodes[n.right].hi, best, tr);
        // Push the farther child first so the nearer one is walked first.
        if (hl && hr) {
            if (tl <= tr) {
                stack[top++] = {n.right, tr};
                stack[top++] = {n.left, tl};
            } else {
                stack[top++] = {n.left, tl};
                stack[top++] = {n.right, tr};
            }
        } else if (hl) {
            stack[top++] = {n.left, tl};
        } else if (hr) {
            stack[top++] = {n.right, tr};
        }
    }
}
