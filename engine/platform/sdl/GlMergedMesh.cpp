/*
 * Bakes the placed copies of a small mesh into one world-space vertex array on the CPU, so that a
 * single plain draw shows them all. Update compares the requested copies with those held and
 * returns true once the buffers match them; Draw belongs after a true return, since Build is what
 * creates the vertex array. Build refills the vertex buffer and the triangle list but not the
 * index buffer. Draw has Cull write that one whenever the build, the eye or the winding differs
 * from the last culling.
 */
#include "engine/platform/sdl/GlMergedMesh.h"

#include "engine/platform/sdl/GlMeshCache.h"

#include <cstring>

namespace {

// Position, normal, uv and colour.
constexpr std::size_t kFloatsPerVertex = 12;

} // namespace

GlMergedMesh::~GlMergedMesh()
{
    // The function pointer is tested too, so an object can be destroyed while the GL functions are
    // not loaded.
    if (_vao && gl.DeleteBuffers) {
        GLuint buffers[2] = {_vertexBuffer, _indexBuffer};
        gl.DeleteBuffers(2, buffers);
        gl.DeleteVertexArrays(1, &_vao);
    }
}

bool GlMergedMesh::Mergeable(const GlMesh& mesh, std::size_t copies)
{
    // GlMeshCache keeps vertices on the CPU for small meshes and leaves the array empty otherwise;
    // Build reads from that array.
    return copies >= MIN_COPIES && !mesh.vertices.empty() && mesh.vertexCount <= MAX_VERTICES;
}

bool GlMergedMesh::Update(const GlMesh& mesh, int submesh, const GlInstance* copies, std::size_t count)
{
    auto holds = [&](const std::vector<GlInstance>& held) {
        // The size test comes first so memcmp stays within the held array. GlInstance is all
        // floats, so no padding bytes disturb the comparison.
        return held.size() == count && std::memcmp(held.data(), copies, count * sizeof(GlInstance)) == 0;
    };
    // The fingerprint catches a mesh whose data changed while its address stayed the same.
    const bool sameMesh = _mesh == &mesh && _meshFingerprint == mesh.fingerprint && _submesh == submesh;
    if (sameMesh && holds(_copies))
        return true;
    // The first copies are merged at once; changed ones once they stay put.
    if (sameMesh && !holds(_moving)) {
        // Remembered so that an identical next call goes on to the build. With A held, the calls
        // B, B return false and then true, while B, C, D return false each time. The buffers still
        // hold A after a false.
        _moving.assign(copies, copies + count);
        return false;
    }
    _moving.clear();
    Build(mesh, submesh, copies, count);
    return true;
}

void GlMergedMesh::Build(const GlMesh& mesh, int submesh, const GlInstance* copies, std::size_t count)
{
    _mesh = &mesh;
    _meshFingerprint = mesh.fingerprint;
    _submesh = submesh;
    _copies.assign(copies, copies + count);

    const std::size_t n = mesh.vertexCount;
    _vertices.resize(count * n * kFloatsPerVertex);
    float* out = _vertices.data();
    for (std::size_t c = 0; c < count; ++c) {
        const GlInstance& in = copies[c];
        const float* m = in.model;
        const float* nm = in.normal;
        for (std::size_t v = 0; v < n; ++v) {
            // Eight floats per source vertex, the layout GlMeshCache::Upload writes: position,
            // normal, uv.
            const float* src = &mesh.vertices[v * 8];
            const float x = src[0], y = src[1], z = src[2];
            // The same products and sums, in the same order, as the
            // instanced vertex program's model * vec4(position, 1).
            for (int r = 0; r < 3; ++r)
                out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
            const float nx = src[3], ny = src[4], nz = src[5];
            for (int r = 0; r < 3; ++r)
                out[3 + r] = nm[r] * nx + nm[3 + r] * ny + nm[6 + r] * nz;
            // Scale first, then offset: u 0.5 with scale 2 and offset 0.25 gives 1.25.
            out[6] = src[6] * in.uvTransform[0] + in.uvTransform[2];
            out[7] = src[7] * in.uvTransform[1] + in.uvTransform[3];
            std::memcpy(out + 8, in.color, 4 * sizeof(float));
            out += kFloatsPerVertex;
        }
    }
    const GlMesh::SubMesh& sub = mesh.submeshes[static_cast<std::size_t>(submesh)];
    const std::uint32_t* first = mesh.indices.data() + sub.firstIndex;
    _indices.resize(count * static_cast<std::size_t>(sub.count));
    std::uint32_t* idx = _indices.data();
    for (std::size_t c = 0; c < count; ++c) {
        // Each copy brings all the mesh's vertices, even those the submesh doesn't use, so its
        // indices need just one shift: in a mesh of 24 vertices, copy 2 adds 48.
        const auto base = static_cast<std::uint32_t>(c * n);
        for (GLsizei i = 0; i < sub.count; ++i)
            *idx++ = first[i] + base;
    }
    _faces.resize(_indices.size() / 3);
    for (std::size_t t = 0; t < _faces.size(); ++t) {
        auto at = [&](std::size_t k) {
            const float* p = &_vertices[static_cast<std::size_t>(_indices[t * 3 + k]) * kFloatsPerVertex];
            return Vector3(p[0], p[1], p[2]);
        };
        const Vector3 a = at(0), b = at(1), c = at(2);
        // The normal is left unnormalised; Cull makes up for its length.
        _faces[t] = {glm::cross(b - a, c - a), a};
    }
    // The index buffer still lists the triangles of the previous build, so the next Draw must cull
    // again even if the camera stood still.
    _culled = false;

    // The vertex array records the attribute layout and the index buffer once. Later builds refill
    // the same buffer names, so they bind the array and the vertex buffer and set up nothing
    // again.
    if (!_vao) {
        gl.GenVertexArrays(1, &_vao);
        gl.GenBuffers(1, &_vertexBuffer);
        gl.GenBuffers(1, &_indexBuffer);
        gl.BindVertexArray(_vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        auto at = [](std::size_t floats) { return reinterpret_cast<void*>(floats * sizeof(float)); };
        gl.EnableVertexAttribArray(ATTR_POSITION);
        gl.VertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, stride, at(0));
        gl.EnableVertexAttribArray(ATTR_NORMAL);
        gl.VertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, at(3));
        gl.EnableVertexAttribArray(ATTR_UV);
        gl.VertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, stride, at(6));
        gl.EnableVertexAttribArray(ATTR_COLOR);
        gl.VertexAttribPointer(ATTR_COLOR, 4, GL_FLOAT, GL_FALSE, stride, at(8));
    } else {
        gl.BindVertexArray(_vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    }
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(float)), _vertices.data(),
                  GL_DYNAMIC_DRAW);
    gl.BindVertexArray(0);
}

void GlMergedMesh::Cull(const Vector4& eye, bool mirrored)
{
    // Only triangles whose side towards the camera is clearly their back
    // go: at least 0.06 degrees past edge-on, far beyond the rounding of the
    // driver's own test, which sees the same vertices. The driver culls the
    // rest of the back faces as before, so no pixel changes.
    constexpr float kMargin = 1e-3f;
    const Vector3 e(eye);
    _drawn.clear();
    for (std::size_t t = 0; t < _faces.size(); ++t) {
        const Face& f = _faces[t];
        // The way to the camera against the triangle's normal: the cosine
        // of their angle times both lengths.
        const Vector3 towards = eye.w != 0.0f ? e - f.corner : e;
        // For a normal (0,0,1), a corner at the origin and an eye at (0,0,5) with w 1, side and
        // scale are both 5: kept when not mirrored, dropped when mirrored.
        const float side = glm::dot(f.n, towards);
        const float scale = glm::length(f.n) * glm::length(towards);
        const bool away = mirrored ? side > kMargin * scale : side < -kMargin * scale;
        // A triangle without area, or with its corner at the eye, has scale 0 and no usable
        // direction, so it stays in the list.
        if (!away || !(scale > 0.0f))
            _drawn.insert(_drawn.end(), _indices.begin() + static_cast<std::ptrdiff_t>(t * 3),
                          _indices.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
    }
    _drawnIndices = static_cast<GLsizei>(_drawn.size());
    // The index buffer binding belongs to the vertex array, so this has to be bound before the
    // upload below to reach the right buffer.
    gl.BindVertexArray(_vao);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_drawn.size() * sizeof(std::uint32_t)),
                  _drawn.data(), GL_STREAM_DRAW);
    _eye = eye;
    _mirrored = mirrored;
    _culled = true;
}

void GlMergedMesh::Draw(const Vector4& eye, bool mirrored)
{
    if (!_culled || eye != _eye || mirrored != _mirrored)
        Cull(eye, mirrored);
    gl.BindVertexArray(_vao);
    // With every triangle culled there is nothing to draw. The null pointer is offset 0 in the
    // bound index buffer.
    if (_drawnIndices > 0)
        gl.DrawElements(GL_TRIANGLES, _drawnIndices, GL_UNSIGNED_INT, nullptr);
}
