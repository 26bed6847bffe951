#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"

#include <functional>
#include <vector>

// A tree of axis-aligned boxes over a list of item boxes (by index), split
// at the median of the widest axis. Refit keeps the tree and updates the
// boxes after items moved; Build starts afresh.
class BoundingVolumeHierarchy {
public:
    void Build(const std::vector<Bounds>& items);
    // The same number of items as built with, at new places.
    void Refit(const std::vector<Bounds>& items);
    void Clear();
    std::size_t itemCount() const { return _itemCount; }

    // Calls visit(item) for every item whose box overlaps `box`.
    void Query(const Bounds& box, const std::function<void(int)>& visit) const;
    // Visits the items whose box the ray meets nearer than the current best
    // distance, nearest boxes first. visit(item, best) may lower best (and
    // so prune the walk); it starts at maxDistance.
    void Raycast(const Ray& ray, float maxDistance, const std::function<void(int, float&)>& visit) const;

private:
    struct Node {
        Vector3 lo, hi;
        int left = -1; // inner node: children left, left + 1... see Build
        int right = -1;
        int first = 0; // leaf: range in _order
        int count = 0;
    };
    int BuildNode(int first, int count, const std::vector<Bounds>& items, std::vector<Vector3>& centers);
    void RefitNode(int node, const std::vector<Bounds>& items);

    std::vector<Node> _nodes;
    std::vector<Bounds> _boxes; // the items' boxes as last built or refitted
    std::vector<int> _order;
    std::size_t _itemCount = 0;
};
