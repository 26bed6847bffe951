/*
 * Turns a line of UTF-8 text into one extruded mesh. The text is decoded to code points, measured
 * once to centre it, then walked again with a pen that places each glyph. A glyph's outline is
 * triangulated into a flat face, which becomes a bottom, a top and a wall per loop edge, all
 * appended to the same mesh. Pen and widths are in em and turn into metres only when multiplied by
 * size.
 */
#include "engine/render/TextMesher.h"

#include "engine/render/OutlineFont.h"
#include "engine/render/PolygonTriangulator.h"

#include <vector>

namespace {

// Decodes UTF-8; an ill-formed sequence gives U+FFFD for its first byte.
std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29
            // = 0xE9.
            c = (c << 6) | (next & 0x3F);
        }
        // The smallest code point that needs each length, so longer spellings are refused: C0 80
        // decodes to 0, below 0x80, and gives two U+FFFD, one per byte.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        out.push_back(valid ? c : U'\uFFFD');
        i += valid ? length : 1;
    }
    return out;
}

void AddVertex(Mesh& mesh, Vector3 position, Vector3 normal)
{
    mesh.vertices.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uv.emplace_back(position.x, position.z);
}

// One glyph's solid, its face at (offset + point) * size in x-z.
void Extrude(Mesh& mesh, std::vector<int>& triangles, const PolygonTriangulation& face, float offset, float size,
             float height)
{
    auto at = [&](int index, float y) {
        Vector2 p = face.points[index];
        return Vector3((p.x + offset) * size, y, p.y * size);
    };
    // The face's triangles run counter-clockwise in (x, z), which faces down.
    int bottom = static_cast<int>(mesh.vertices.size());
    for (std::size_t i = 0; i < face.points.size(); ++i)
        AddVertex(mesh, at(static_cast<int>(i), 0.0f), Vector3(0.0f, -1.0f, 0.0f));
    int top = static_cast<int>(mesh.vertices.size());
    for (std::size_t i = 0; i < face.points.size(); ++i)
        AddVertex(mesh, at(static_cast<int>(i), height), Vector3(0.0f, 1.0f, 0.0f));
    for (std::size_t t = 0; t + 2 < face.triangles.size(); t += 3) {
        // The top swaps two corners to face up. In x-z, (0, 0), (1, 0), (0, 1) has the cross
        // product (0, -1, 0), which suits the bottom as it is.
        int a = face.triangles[t], b = face.triangles[t + 1], c = face.triangles[t + 2];
        triangles.insert(triangles.end(), {bottom + a, bottom + b, bottom + c});
        triangles.insert(triangles.end(), {top + a, top + c, top + b});
    }
    // The walls: the region lies left of each loop, so outwards is its right.
    for (const std::vector<int>& loop : face.loops) {
        for (std::size_t i = 0, n = loop.size(); i < n; ++i) {
            Vector3 p0 = at(loop[i], 0.0f), q0 = at(loop[(i + 1) % n], 0.0f);
            Vector3 along = q0 - p0;
            // An edge along +x gets the normal (0, 0, -1), its right side. A zero-length edge gets
            // a zero normal, as normalising it would divide by zero.
            Vector3 outward = glm::length(along) > 0 ? glm::normalize(Vector3(along.z, 0.0f, -along.x)) : Vector3(0.0f);
            // Walls get four vertices of their own per edge, because sharing the faces' vertices
            // would mix their normals.
            int base = static_cast<int>(mesh.vertices.size());
            AddVertex(mesh, p0, outward);
            AddVertex(mesh, q0, outward);
            AddVertex(mesh, q0 + Vector3(0.0f, height, 0.0f), outward);
            AddVertex(mesh, p0 + Vector3(0.0f, height, 0.0f), outward);
            triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    }
}

} // namespace

Mesh TextMesher::Build(const OutlineFont& font, std::string_view text, float size, float depth)
{
    Mesh mesh("Text3D");
    const std::u32string codePoints = DecodeUtf8(text);
    float width = 0;
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        width += font.Advance(codePoints[i]);
        if (i + 1 < codePoints.size())
            width += font.Kerning(codePoints[i], codePoints[i + 1]);
    }
    const float height = size * depth;
    std::vector<int> triangles;
    // Both passes must add the same advances and kerning, or the line drifts off centre. With
    // advances 0.6 and 0.5 and kerning -0.1 the width is 1.0, so the glyphs start at -0.5 and 0.0.
    float pen = -width * 0.5f;
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        const PolygonTriangulation face = PolygonTriangulator::Triangulate(font.Contours(codePoints[i]));
        if (!face.triangles.empty())
            Extrude(mesh, triangles, face, pen, size, height);
        pen += font.Advance(codePoints[i]);
        if (i + 1 < codePoints.size())
            pen += font.Kerning(codePoints[i], codePoints[i + 1]);
    }
    mesh.SetTriangles(std::move(triangles));
    mesh.RecalculateBounds();
    return mesh;
}
