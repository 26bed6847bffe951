/*
 * Stores a rectangle as corner and size and derives the far corner, centre and overlap from them;
 * sizes are expected to be zero or more.
 */
#pragma once

#include "engine/math/Math.h"

#include <algorithm>

// An axis-aligned rectangle: its lower-left corner and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static Rect MinMax(Vector2 min, Vector2 max) { return Rect(min.x, min.y, max.x - min.x, max.y - min.y); }

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    Rect Intersect(const Rect& o) const
    {
        Vector2 lo = glm::max(min(), o.min());
        // Rectangles that do not meet give a zero size instead of a negative one: for x spans 0 to
        // 2 and 5 to 6, lo is 5 and hi is raised from 2 to 5.
        Vector2 hi = glm::max(lo, glm::min(max(), o.max()));
        return MinMax(lo, hi);
    }
    friend bool operator==(const Rect& a, const Rect& b) = default;
};
