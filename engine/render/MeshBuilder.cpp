/*
 * Gathers placed meshes into one shared set of vertices with an index list per material, and
 * remembers the range each piece fills. Adding runs through AddPiece, which checks the input,
 * finds the submesh and has Append write the transformed geometry. Build turns the whole into a
 * mesh, then asks Coarser for versions at growing pixel sizes, which reuse the stored ranges or
 * make cylinders again with fewer sides. Building changes nothing in the builder, so pieces may
 * still be added afterwards.
 */
#include "engine/render/MeshBuilder.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

bool Finite(const Matrix4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

void RequirePositive(const Vector3& size, const char* what)
{
    // The negated comparison also refuses NaN, which fails every ordering test; infinity passes it
    // and needs the isfinite checks.
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)
        || !std::isfinite(size.z))
        throw std::invalid_argument(std::string("a mesh piece needs a positive, finite ") + what);
}

// The side counts a cylinder of a coarser level may take.
constexpr int kSideCounts[] = {3, 4, 6, 8, 12, 16, 24, 32, 48, 64};

// The pixel size at which a round of `radius` may be drawn with `sides`
// flats: twice the gap between a flat's middle and the round.
float PixelSizeForSides(float radius, int sides)
{
    constexpr float kPi = 3.14159265358979323846f;
    // The middle of a flat lies radius * cos(pi / sides) from the axis. For radius 0.5, 8 sides
    // give about 0.076 and 16 sides about 0.019.
    return 2.0f * radius * (1.0f - std::cos(kPi / static_cast<float>(sides)));
}

// The fewest of those sides, up to `sides`, whose flats keep within half
// of `pixelSize` of a round of `radius`.
int FewestSides(float radius, float pixelSize, int sides)
{
    // The counts ascend, so the first that fits is the fewest. The loop ends at the piece's own
    // count: 20 sides may become 16, never 24.
    for (const int fewer : kSideCounts) {
        if (fewer >= sides)
            break;
        if (PixelSizeForSides(radius, fewer) <= pixelSize)
            return fewer;
    }
    return sides;
}

// A coarser level is kept only when it draws at most this share of the
// triangles of the level before it.
constexpr float kWorthwhileShare = 0.8f;

} // namespace

std::size_t MeshBuilder::Geometry::triangleCount() const
{
    std::size_t n = 0;
    for (const auto& t : triangles)
        n += t.size() / 3;
    return n;
}

// Materials are matched by pointer, not by content. The material and its index list are added
// together, which keeps submesh i and _materials[i] in step.
int MeshBuilder::SubMeshOf(const std::shared_ptr<Material>& material)
{
    for (std::size_t i = 0; i < _materials.size(); ++i)
        if (_materials[i] == material)
            return static_cast<int>(i);
    _materials.push_back(material);
    _geometry.triangles.emplace_back();
    return static_cast<int>(_materials.size()) - 1;
}

void MeshBuilder::Append(Geometry& into, const Mesh& source, const Matrix4& transform, int submesh)
{
    const glm::mat3 linear(transform);
    // The inverse transpose keeps normals perpendicular to their faces under uneven scales: with
    // scale (2, 1, 1), the normal direction (1, 1, 0) becomes (0.5, 1, 0) before normalizing. It
    // needs an invertible matrix, which AddPiece has checked.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const int base = static_cast<int>(into.vertices.size());
    for (std::size_t i = 0; i < source.vertices.size(); ++i) {
        into.vertices.push_back(Vector3(transform * Vector4(source.vertices[i], 1.0f)));
        // Missing normals and texture coordinates are filled with zeros so that the three arrays
        // stay equally long; Coarser copies the same range from each. A zero normal is left as it
        // is, avoiding a division by zero.
        Vector3 n = i < source.normals.size() ? normalMatrix * source.normals[i] : Vector3(0.0f);
        const float len = glm::length(n);
        into.normals.push_back(len > 0.0f ? n / len : n);
        into.uv.push_back(i < source.uv.size() ? source.uv[i] : Vector2(0.0f));
    }
    // A mirroring transform turns the winding inside out; reversing each
    // triangle keeps it facing outward.
    const bool mirrors = glm::determinant(linear) < 0.0f;
    if (into.triangles.size() <= static_cast<std::size_t>(submesh))
        into.triangles.resize(static_cast<std::size_t>(submesh) + 1);
    std::vector<int>& out = into.triangles[static_cast<std::size_t>(submesh)];
    // All submeshes of the source end up in the one target submesh. Their indices count from the
    // source's first vertex, so base shifts them to where the vertices were appended.
    for (int s = 0; s < source.subMeshCount(); ++s) {
        const std::vector<int>& tris = source.GetTriangles(s);
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            out.push_back(base + tris[t]);
            out.push_back(base + tris[t + (mirrors ? 2 : 1)]);
            out.push_back(base + tris[t + (mirrors ? 1 : 2)]);
        }
    }
}

void MeshBuilder::Add(const Mesh& source, const Matrix4& transform, const std::shared_ptr<Material>& material)
{
    // Zero sides mark a piece that Coarser can only copy or leave out, not make again.
    AddPiece(source, transform, material, 0, 0.0f);
}

void MeshBuilder::AddPiece(const Mesh& source, const Matrix4& transform, const std::shared_ptr<Material>& material,
    int sides, float radius)
{
    // Every check comes before SubMeshOf, which already changes the builder by adding a new
    // material.
    if (!material)
        throw std::invalid_argument("a mesh piece needs a material");
    // Finite entries can still overflow here: a uniform scale of 1e13 would need 1e39, beyond a
    // float. Very small scales count as flattening too, since 1e-5 on each axis gives 1e-15.
    const float det = glm::determinant(glm::mat3(transform));
    if (!Finite(transform) || !std::isfinite(det) || std::abs(det) < 1e-12f)
        throw std::invalid_argument("a mesh piece's transform flattens it or is not finite");
    Piece piece;
    // SubMeshOf must run first, as it creates the index list measured below. firstVertex counts
    // through all vertices, but firstIndex only within this submesh's list; the counts are what
    // Append added to each.
    piece.submesh = SubMeshOf(material);
    piece.firstVertex = _geometry.vertices.size();
    piece.firstIndex = _geometry.triangles[static_cast<std::size_t>(piece.submesh)].size();
    Append(_geometry, source, transform, piece.submesh);
    piece.vertexCount = _geometry.vertices.size() - piece.firstVertex;
    piece.indexCount = _geometry.triangles[static_cast<std::size_t>(piece.submesh)].size() - piece.firstIndex;
    if (piece.vertexCount > 0) {
        Vector3 lo = _geometry.vertices[piece.firstVertex], hi = lo;
        for (std::size_t v = piece.firstVertex; v < _geometry.vertices.size(); ++v) {
            lo = glm::min(lo, _geometry.vertices[v]);
            hi = glm::max(hi, _geometry.vertices[v]);
        }
        // The largest face is estimated from the axis-aligned box around the placed vertices, as
        // the product of its two longest sides: a box of 3 x 0.1 x 1 gives 3.
        float e[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
        std::sort(e, e + 3);
        piece.largestFace = e[2] * e[1];
    }
    piece.sides = sides;
    piece.radius = radius;
    piece.transform = transform;
    _pieces.push_back(piece);
}

void MeshBuilder::AddBox(const Vector3& center, const Vector3& size, const std::shared_ptr<Material>& material,
    const Quaternion& rotation)
{
    RequirePositive(size, "box size");
    Add(*PrimitiveFactory::CubeMesh(), Math::TRS(center, rotation, size), material);
}

void MeshBuilder::AddCylinder(const Vector3& center, float diameter, float length,
    const std::shared_ptr<Material>& material, const Quaternion& rotation, int segments)
{
    RequirePositive(Vector3(diameter, length, diameter), "cylinder diameter and length");
    // The sides and radius are stored with the piece so that Coarser can put a cylinder of fewer
    // sides under the same transform.
    AddPiece(*PrimitiveFactory::CylinderMesh(segments), Math::TRS(center, rotation, Vector3(diameter, length, diameter)),
        material, segments, 0.5f * diameter);
}

MeshBuilder::Geometry MeshBuilder::Coarser(float pixelSize) const
{
    Geometry out;
    // Every submesh keeps its slot even when all its pieces are left out, because SetDetailLevels
    // refuses a level with another submesh count.
    out.triangles.resize(_geometry.triangles.size());
    std::size_t largest = 0;
    for (std::size_t i = 1; i < _pieces.size(); ++i)
        if (_pieces[i].largestFace > _pieces[largest].largestFace)
            largest = i;
    for (std::size_t i = 0; i < _pieces.size(); ++i) {
        const Piece& piece = _pieces[i];
        // At pixelSize 0.5, pieces with a largest face of 0.25 or less go. The comparison includes
        // equality, so a piece already disappears at the size Build notes for it.
        if (i != largest && piece.largestFace <= pixelSize * pixelSize)
            continue;
        if (piece.sides > 0) {
            const int fewer = FewestSides(piece.radius, pixelSize, piece.sides);
            if (fewer < piece.sides) {
                Append(out, *PrimitiveFactory::CylinderMesh(fewer), piece.transform, piece.submesh);
                continue;
            }
        }
        // The shift from old to new vertex positions, negative once earlier pieces have shrunk or
        // gone: a piece that started at vertex 100 and now starts at 40 gets -60, turning index
        // 103 into 43.
        const int base = static_cast<int>(out.vertices.size()) - static_cast<int>(piece.firstVertex);
        const auto from = static_cast<std::ptrdiff_t>(piece.firstVertex);
        const auto to = static_cast<std::ptrdiff_t>(piece.firstVertex + piece.vertexCount);
        out.vertices.insert(out.vertices.end(), _geometry.vertices.begin() + from, _geometry.vertices.begin() + to);
        out.normals.insert(out.normals.end(), _geometry.normals.begin() + from, _geometry.normals.begin() + to);
        out.uv.insert(out.uv.end(), _geometry.uv.begin() + from, _geometry.uv.begin() + to);
        const std::vector<int>& tris = _geometry.triangles[static_cast<std::size_t>(piece.submesh)];
        std::vector<int>& into = out.triangles[static_cast<std::size_t>(piece.submesh)];
        for (std::size_t k = piece.firstIndex; k < piece.firstIndex + piece.indexCount; ++k)
            into.push_back(tris[k] + base);
    }
    return out;
}

std::shared_ptr<Mesh> MeshBuilder::ToMesh(const Geometry& geometry, const std::string& name)
{
    auto mesh = std::make_shared<Mesh>(name);
    // Vertices have to be in place before SetTriangles, which throws for indices outside them.
    // Empty index lists are passed on as well, to keep the submesh count.
    mesh->vertices = geometry.vertices;
    mesh->normals = geometry.normals;
    mesh->uv = geometry.uv;
    for (std::size_t s = 0; s < geometry.triangles.size(); ++s)
        mesh->SetTriangles(geometry.triangles[s], static_cast<int>(s));
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const
{
    std::shared_ptr<Mesh> mesh = ToMesh(_geometry, name);
    // The pixel sizes at which a piece changes: where it is left out, and
    // where a cylinder may lose sides; levels are tried from the smallest,
    // doubling, up to the largest.
    float smallest = std::numeric_limits<float>::infinity(), largest = 0.0f;
    // Below the smallest noted size no piece changes, and above the largest none changes any
    // further, so only the range between is worth trying.
    auto note = [&](float at) {
        smallest = std::min(smallest, at);
        largest = std::max(largest, at);
    };
    for (const Piece& piece : _pieces) {
        note(std::sqrt(piece.largestFace));
        for (const int fewer : kSideCounts)
            if (fewer < piece.sides)
                note(PixelSizeForSides(piece.radius, fewer));
    }
    std::vector<MeshDetailLevel> levels;
    std::size_t drawn = _geometry.triangleCount();
    // With sizes from 0.1 to 0.5, the levels tried are 0.1, 0.2, 0.4 and 0.5, the last one capped.
    // Without pieces, smallest is still infinite and the loop does not run; zero is excluded
    // because doubling would never leave it.
    for (float p = smallest; std::isfinite(p) && p > 0.0f && drawn > 0; p *= 2.0f) {
        const float at = std::min(p, largest);
        Geometry coarser = Coarser(at);
        const std::size_t count = coarser.triangleCount();
        // The comparison is with the last level kept, not the last one tried: from 100 triangles,
        // 85 is passed over and 75 kept, after which the next needs 60 or fewer.
        if (static_cast<float>(count) <= kWorthwhileShare * static_cast<float>(drawn)) {
            levels.push_back({at, ToMesh(coarser, name)});
            drawn = count;
        }
        if (at >= largest)
            break;
    }
    // Set last, since SetTriangles in ToMesh drops detail levels. The sizes were pushed in growing
    // order, as SetDetailLevels demands.
    mesh->SetDetailLevels(std::move(levels));
    return mesh;
}

void MeshBuilder::ApplyTo(GameObject* object, std::string name) const
{
    auto* filter = object->GetComponent<MeshFilter>();
    if (!filter)
        filter = object->AddComponent<MeshFilter>();
    // SetMesh makes the new mesh the filter's own, so a later mesh() call returns it directly
    // instead of a copy, which would lose the detail levels.
    filter->SetMesh(Build(std::move(name)));
    auto* renderer = object->GetComponent<MeshRenderer>();
    if (!renderer)
        renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials(_materials);
}
