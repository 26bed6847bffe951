#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <vector>

// World-space line segments drawn over a camera's picture after it has
// rendered (the floor grid).
class LineList {
public:
    struct Line {
        Vector3 from;
        Vector3 to;
        Color color;
    };

    void Add(const Vector3& from, const Vector3& to, const Color& color) { _lines.push_back({from, to, color}); }
    void Clear() { _lines.clear(); }
    const std::vector<Line>& lines() const { return _lines; }
    std::size_t size() const { return _lines.size(); }

private:
    std::vector<Line> _lines;
};
