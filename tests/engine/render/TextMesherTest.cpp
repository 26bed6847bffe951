/*
 * Checks that glyph outlines turn into filled faces and then into extruded solids without gaps.
 * The helpers measure one shape three ways, as the area of its contours, the area of its triangles
 * and the volume of its solid, so each stage is held against the font's outline. Text lies in the
 * x-z plane with its baseline at z = 0 and its thickness along y.
 */
#include "engine/render/OutlineFont.h"
#include "engine/render/PolygonTriangulator.h"
#include "engine/render/TextMesher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace {

// A lead byte carries the top bits and each later byte six more: U+00E9 becomes 0xC0 | 3 = 0xC3,
// then 0x80 | 0x29 = 0xA9.
std::string Utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The area the contours enclose, from the font's own winding.
double OutlineArea(const std::vector<Contour>& contours)
{
    // Shoelace sum over all contours before the absolute value is taken: holes run against the
    // outer contour, so their area subtracts itself.
    double sum = 0;
    for (const Contour& c : contours)
        for (std::size_t i = 0; i < c.size(); ++i) {
            Vector2 a = c[i], b = c[(i + 1) % c.size()];
            sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
    return std::abs(sum) * 0.5;
}

double TriangleArea(const PolygonTriangulation& t)
{
    double sum = 0;
    for (std::size_t i = 0; i + 2 < t.triangles.size(); i += 3) {
        Vector2 a = t.points[t.triangles[i]], b = t.points[t.triangles[i + 1]], c = t.points[t.triangles[i + 2]];
        // Signed, so a triangle wound the wrong way would lower the sum and miss the outline's
        // area.
        sum += ((static_cast<double>(b.x) - a.x) * (c.y - a.y) - (static_cast<double>(b.y) - a.y) * (c.x - a.x)) * 0.5;
    }
    return sum;
}

using Key = std::tuple<float, float, float>;
// Compares exact floats, so neighbouring faces must repeat a corner's coordinates exactly or the
// edge counts as open.
Key K(Vector3 v) { return {v.x, v.y, v.z}; }

// Each directed edge, matched by position, must meet its reverse exactly
// once: closed, and every face turned the same way.
::testing::AssertionResult ClosedAndConsistent(const Mesh& mesh)
{
    std::map<std::pair<Key, Key>, int> directed;
    const std::vector<int> tris = mesh.triangles();
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            ++directed[{K(mesh.vertices[tris[i + k]]), K(mesh.vertices[tris[i + (k + 1) % 3]])}];
    for (const auto& [edge, count] : directed) {
        auto reverse = directed.find({edge.second, edge.first});
        int back = reverse == directed.end() ? 0 : reverse->second;
        if (count != 1 || back != 1)
            return ::testing::AssertionFailure() << "an edge used " << count << " times one way and " << back
                                                 << " times the other";
    }
    return ::testing::AssertionSuccess();
}

double SignedVolume(const Mesh& mesh)
{
    double sum = 0;
    const std::vector<int> tris = mesh.triangles();
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        glm::dvec3 a = mesh.vertices[tris[i]], b = mesh.vertices[tris[i + 1]], c = mesh.vertices[tris[i + 2]];
        // Signed tetrahedron from the origin to the triangle; faces turned inward would make the
        // total negative.
        sum += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return sum;
}

} // namespace

TEST(TextMesher, EveryLatin1GlyphFillsItsOutlineAndExtrudesToAClosedOutwardSolid)
{
    auto font = OutlineFont::Default();
    int glyphs = 0;
    for (char32_t c = 0x20; c <= 0xFF; ++c) {
        const std::vector<Contour> contours = font->Contours(c);
        if (contours.empty())
            continue;
        ++glyphs;
        SCOPED_TRACE("U+" + std::to_string(static_cast<unsigned>(c)));
        const double outline = OutlineArea(contours);
        const PolygonTriangulation face = PolygonTriangulator::Triangulate(contours);
        EXPECT_NEAR(TriangleArea(face), outline, outline * 1e-4);

        const float size = 2.0f, depth = 0.25f;
        const Mesh solid = TextMesher::Build(*font, Utf8(c), size, depth);
        EXPECT_TRUE(ClosedAndConsistent(solid));
        // Area grows with size squared and the thickness is size * depth, as depth is a share of
        // the size: here 2 * 2 * 0.5, twice the outline's area.
        EXPECT_NEAR(SignedVolume(solid), outline * size * size * size * depth, outline * size * size * size * depth * 1e-3);
    }
    // Blanks and controls have no outline; the letters, digits and signs do.
    EXPECT_GT(glyphs, 180);
}

TEST(TextMesher, HolesAreLeftOpenAndTheLineIsCentredOnItsBaseline)
{
    auto font = OutlineFont::Default();
    const std::vector<Contour> contours = font->Contours(U'B');
    // The outer contour and the two holes of the B.
    ASSERT_EQ(contours.size(), 3u);
    const PolygonTriangulation face = PolygonTriangulator::Triangulate(contours);
    double outer = 0;
    for (const Contour& c : contours)
        outer = std::max(outer, OutlineArea({c}));
    // With the holes filled in, the triangles would cover the outer contour's full area.
    EXPECT_LT(TriangleArea(face), outer * 0.9);

    // The literal is split before the a because a hex escape takes in every hex digit that
    // follows, and a is one.
    const Mesh text = TextMesher::Build(*font, "Vesk Ingenier\xC3\xAD" "a", 10.0f, 0.1f);
    EXPECT_TRUE(ClosedAndConsistent(text));
    EXPECT_NEAR(text.bounds().min().y, 0.0f, 1e-6);
    EXPECT_NEAR(text.bounds().max().y, 1.0f, 1e-5);
    EXPECT_NEAR(text.bounds().min().x + text.bounds().max().x, 0.0f, 1.0f); // side bearings aside
    EXPECT_LT(text.bounds().min().z, 0.0f); // the descender of g
    EXPECT_GT(text.bounds().max().z, 6.0f); // capitals about 0.73 em
}

TEST(TextMesher, BlanksAdvanceAndIllFormedBytesStandForTheReplacementGlyph)
{
    auto font = OutlineFont::Default();
    const Mesh one = TextMesher::Build(*font, "I", 1.0f, 1.0f);
    const Mesh spaced = TextMesher::Build(*font, "I I", 1.0f, 1.0f);
    EXPECT_EQ(spaced.triangles().size(), 2 * one.triangles().size());
    EXPECT_NEAR(spaced.bounds().size().x, font->Advance(U'I') + font->Advance(U' ') + one.bounds().size().x, 1e-4);

    // 0xFF occurs in no well-formed UTF-8; the three bytes below encode U+FFFD, the replacement
    // character.
    const Mesh bad = TextMesher::Build(*font, "\xFF", 1.0f, 1.0f);
    const Mesh replacement = TextMesher::Build(*font, "\xEF\xBF\xBD", 1.0f, 1.0f);
    EXPECT_EQ(bad.triangles().size(), replacement.triangles().size());
    EXPECT_TRUE(TextMesher::Build(*font, "", 1.0f, 1.0f).vertices.empty());
}

TEST(TextMesher, AMissingFontFileIsAClearError)
{
    EXPECT_THROW(OutlineFont::LoadFile("/nonexistent/font.ttf"), OutlineFontError);
}
