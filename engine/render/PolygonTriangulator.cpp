#include "engine/render/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

using Points = std::vector<Vector2>;

double Cross(Vector2 a, Vector2 b, Vector2 c)
{
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y)
        - (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

double SignedArea(const Points& points, const std::vector<int>& loop)
{
    double sum = 0;
    for (std::size_t i = 0, n = loop.size(); i < n; ++i) {
        Vector2 a = points[loop[i]], b = points[loop[(i + 1) % n]];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum * 0.5;
}

// Even-odd test against one loop.
bool Inside(const Points& points, const std::vector<int>& loop, Vector2 p)
{
    bool inside = false;
    for (std::size_t i = 0, n = loop.size(), j = n - 1; i < n; j = i++) {
        Vector2 a = points[loop[i]], b = points[loop[j]];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Whether most points of `inner` lie inside `outer` (points on the boundary
// are counted either way, so contours that touch still nest correctly).
bool Contains(const Points& points, const std::vector<int>& outer, const std::vector<int>& inner)
{
    int in = 0;
    for (int index : inner)
        in += Inside(points, outer, points[index]) ? 1 : 0;
    return 2 * in > static_cast<int>(inner.size());
}

bool InTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p)
{
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Whether m lies inside the corner of the polygon at b (between a -> b -> c).
bool InCorner(Vector2 a, Vector2 b, Vector2 c, Vector2 m)
{
    if (Cross(a, b, c) >= 0)
        return Cross(a, b, m) >= 0 && Cross(b, c, m) >= 0;
    return Cross(a, b, m) >= 0 || Cross(b, c, m) >= 0;
}

// Joins a clockwise hole into the counter-clockwise polygon by a bridge from
// the hole's rightmost point to a polygon point it can see.
void Bridge(const Points& points, std::vector<int>& polygon, const std::vector<int>& hole)
{
    std::size_t mAt = 0;
    for (std::size_t i = 1; i < hole.size(); ++i)
        if (points[hole[i]].x > points[hole[mAt]].x)
            mAt = i;
    const Vector2 m = points[hole[mAt]];

    // The nearest polygon edge that a ray from m towards +x meets.
    const std::size_t n = polygon.size();
    double nearest = std::numeric_limits<double>::infinity();
    std::size_t target = n;
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 a = points[polygon[i]], b = points[polygon[(i + 1) % n]];
        if ((a.y > m.y) == (b.y > m.y) && a.y != m.y)
            continue;
        double x;
        if (a.y == b.y)
            x = std::min(a.x, b.x) >= m.x ? std::min(a.x, b.x) : std::max(a.x, b.x);
        else
            x = a.x + (static_cast<double>(m.y) - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
        if (x < m.x || x >= nearest)
            continue;
        nearest = x;
        if (a.y == m.y && a.x == x)
            target = i;
        else if (b.y == m.y && b.x == x)
            target = (i + 1) % n;
        else
            target = a.x > b.x ? i : (i + 1) % n;
    }
    if (target == n) {
        // Nothing to the right: any polygon point (the hole is outside).
        target = 0;
    } else if (points[polygon[target]].y != m.y || points[polygon[target]].x != nearest) {
        // A polygon point inside the triangle m, hit, target would block the
        // bridge: take the one at the smallest angle from the ray instead.
        Vector2 hit(static_cast<float>(nearest), m.y), p = points[polygon[target]];
        double bestTan = std::numeric_limits<double>::infinity(), bestDistance = 0;
        std::size_t best = target;
        for (std::size_t i = 0; i < n; ++i) {
            Vector2 q = points[polygon[i]];
            if (q.x < m.x || i == target)
                continue;
            bool inside = p.y > m.y ? InTriangle(m, hit, p, q) : InTriangle(m, p, hit, q);
            if (!inside || (q == m))
                continue;
            double dx = static_cast<double>(q.x) - m.x, tan = std::abs(static_cast<double>(q.y) - m.y) / dx;
            double distance = dx;
            if (dx > 0 && (tan < bestTan || (tan == bestTan && distance < bestDistance))) {
                bestTan = tan;
                bestDistance = distance;
                best = i;
            }
        }
        target = best;
    }
    // Where the target point appears more than once (an earlier bridge), the
    // bridge leaves from the copy whose corner holds m.
    for (std::size_t i = 0; i < n; ++i) {
        if (polygon[i] != polygon[target])
            continue;
        if (InCorner(points[polygon[(i + n - 1) % n]], points[polygon[i]], points[polygon[(i + 1) % n]], m)) {
            target = i;
            break;
        }
    }

    std::vector<int> joined;
    joined.reserve(n + hole.size() + 2);
    joined.insert(joined.end(), polygon.begin(), polygon.begin() + static_cast<std::ptrdiff_t>(target) + 1);
    for (std::size_t k = 0; k <= hole.size(); ++k)
        joined.push_back(hole[(mAt + k) % hole.size()]);
    joined.insert(joined.end(), polygon.begin() + static_cast<std::ptrdiff_t>(target), polygon.end());
    polygon = std::move(joined);
}

// Cuts a counter-clockwise polygon (possibly with bridges) into triangles.
void ClipEars(const Points& points, const std::vector<int>& polygon, std::vector<int>& triangles)
{
    const int n = static_cast<int>(polygon.size());
    if (n < 3)
        return;
    std::vector<int> prev(n), next(n);
    for (int i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    auto at = [&](int node) { return points[polygon[node]]; };
    auto isEar = [&](int node) {
        Vector2 a = at(prev[node]), b = at(node), c = at(next[node]);
        if (Cross(a, b, c) <= 0)
            return false;
        for (int q = next[next[node]]; q != prev[node]; q = next[q]) {
            Vector2 p = at(q);
            if (p == a || p == b || p == c)
                continue;
            if (Cross(at(prev[q]), p, at(next[q])) <= 0 && InTriangle(a, b, c, p))
                return false;
        }
        return true;
    };
    auto clip = [&](int node) {
        triangles.push_back(polygon[prev[node]]);
        triangles.push_back(polygon[node]);
        triangles.push_back(polygon[next[node]]);
        next[prev[node]] = next[node];
        prev[next[node]] = prev[node];
    };

    int remaining = n, node = 0, sinceClip = 0;
    while (remaining > 3) {
        if (isEar(node)) {
            int after = next[node];
            clip(node);
            --remaining;
            node = after;
            sinceClip = 0;
            continue;
        }
        node = next[node];
        if (++sinceClip < remaining)
            continue;
        // No ear left: what remains has no area (points on one line, or the
        // two sides of a bridge); cut off the flattest corner.
        int flattest = node;
        double least = std::numeric_limits<double>::infinity();
        for (int k = 0, q = node; k < remaining; ++k, q = next[q]) {
            double area = std::abs(Cross(at(prev[q]), at(q), at(next[q])));
            if (area < least) {
                least = area;
                flattest = q;
            }
        }
        int after = next[flattest];
        clip(flattest);
        --remaining;
        node = after;
        sinceClip = 0;
    }
    clip(node);
}

} // namespace

PolygonTriangulation PolygonTriangulator::Triangulate(const std::vector<Contour>& contours)
{
    PolygonTriangulation result;
    std::vector<std::vector<int>> loops;
    for (const Contour& contour : contours) {
        if (contour.size() < 3)
            continue;
        std::vector<int> loop(contour.size());
        std::iota(loop.begin(), loop.end(), static_cast<int>(result.points.size()));
        result.points.insert(result.points.end(), contour.begin(), contour.end());
        if (SignedArea(result.points, loop) != 0)
            loops.push_back(std::move(loop));
    }

    // Nesting: a loop's depth is the number of loops around it; its parent
    // the smallest of them.
    const std::size_t count = loops.size();
    std::vector<double> area(count);
    for (std::size_t i = 0; i < count; ++i)
        area[i] = std::abs(SignedArea(result.points, loops[i]));
    std::vector<int> depth(count, 0), parent(count, -1);
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = 0; j < count; ++j) {
            if (i == j || area[j] <= area[i] || !Contains(result.points, loops[j], loops[i]))
                continue;
            ++depth[i];
            if (parent[i] < 0 || area[j] < area[parent[i]])
                parent[i] = static_cast<int>(j);
        }

    for (std::size_t i = 0; i < count; ++i) {
        bool hole = depth[i] % 2 == 1;
        bool counterClockwise = SignedArea(result.points, loops[i]) > 0;
        if (hole == counterClockwise)
            std::reverse(loops[i].begin(), loops[i].end());
    }

    for (std::size_t i = 0; i < count; ++i) {
        if (depth[i] % 2 == 1)
            continue;
        std::vector<const std::vector<int>*> holes;
        for (std::size_t j = 0; j < count; ++j)
            if (parent[j] == static_cast<int>(i) && depth[j] % 2 == 1)
                holes.push_back(&loops[j]);
        auto rightmost = [&](const std::vector<int>* loop) {
            float x = -std::numeric_limits<float>::infinity();
            for (int index : *loop)
                x = std::max(x, result.points[index].x);
            return x;
        };
        std::sort(holes.begin(), holes.end(),
            [&](const auto* a, const auto* b) { return rightmost(a) > rightmost(b); });
        std::vector<int> polygon = loops[i];
        for (const auto* hole : holes)
            Bridge(result.points, polygon, *hole);
        ClipEars(result.points, polygon, result.triangles);
    }
    result.loops = std::move(loops);
    return result;
}
