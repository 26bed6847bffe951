#pragma once

#include "engine/render/OutlineFont.h"

#include <vector>

// A filled planar region: its points, its boundary loops as indices into
// them (outer loops counter-clockwise, holes clockwise, so the region lies
// to the left of every loop) and the counter-clockwise triangles that fill it.
struct PolygonTriangulation {
    std::vector<Vector2> points;
    std::vector<std::vector<int>> loops;
    std::vector<int> triangles;
};

// Fills the region that closed contours enclose, the way a glyph is filled:
// a contour inside an odd number of others is a hole. Each outer contour is
// joined with its holes by bridges and cut into triangles by ear clipping.
// Contours must not cross each other or themselves.
class PolygonTriangulator {
public:
    static PolygonTriangulation Triangulate(const std::vector<Contour>& contours);
};
