/*
 * Keeps one GPU copy per mesh, keyed by the mesh's address, and uses a hash of the contents to
 * decide when its buffers must be filled again. Get drops an entry whose address now belongs to
 * another mesh, hashes the mesh on its first request in a frame, uploads it if the hash differs
 * and stamps the entry as used. BeginFrame has to supply a new number before a frame's requests,
 * or changes go unnoticed. Collect frees entries by the same stamps.
 */
#include "engine/platform/sdl/GlMeshCache.h"

#include "engine/platform/sdl/GlMergedMesh.h"
#include "engine/render/Mesh.h"

#include <cstring>

namespace {

// FNV-1a over raw bytes, folded 8 bytes at a time to stay cheap on big meshes.
std::uint64_t Hash(std::uint64_t h, const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word;
        // Copying into a word avoids an unaligned read through a cast pointer.
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 0x100000001b3ull;
    }
    // The tail goes in byte by byte: 12 bytes make one word and four single steps.
    for (; i < bytes; ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// Covers every array Upload reads, so a change to any of them can trigger a new upload.
std::uint64_t Fingerprint(const Mesh& m)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The sizes go in first, so the same bytes divided differently between the arrays hash
    // differently.
    std::size_t sizes[4] = {m.vertices.size(), m.normals.size(), m.uv.size(), static_cast<std::size_t>(m.subMeshCount())};
    h = Hash(h, sizes, sizeof sizes);
    h = Hash(h, m.vertices.data(), m.vertices.size() * sizeof(Vector3));
    h = Hash(h, m.normals.data(), m.normals.size() * sizeof(Vector3));
    h = Hash(h, m.uv.data(), m.uv.size() * sizeof(Vector2));
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.GetTriangles(s);
        std::size_t n = t.size();
        h = Hash(h, &n, sizeof n);
        h = Hash(h, t.data(), t.size() * sizeof(int));
    }
    return h;
}

} // namespace

GlMeshCache::~GlMeshCache() { Clear(); }

void GlMeshCache::Free(GlMesh& gpu)
{
    if (gpu.vao)
        gl.DeleteVertexArrays(1, &gpu.vao);
    // An entry that was never uploaded has zero names here, which GL ignores.
    GLuint buffers[2] = {gpu.vertexBuffer, gpu.indexBuffer};
    gl.DeleteBuffers(2, buffers);
    gpu = GlMesh{};
}

void GlMeshCache::Clear()
{
    if (gl.DeleteBuffers)
        for (auto& [_, e] : _entries)
            Free(e.gpu);
    _entries.clear();
}

GlMesh* GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh)
{
    if (!mesh)
        return nullptr;
    auto it = _entries.find(mesh.get());
    // An expired pointer locks to null and so also differs from the mesh: the address was reused,
    // and the old buffers belong to a mesh that is gone.
    if (it != _entries.end() && it->second.mesh.lock() != mesh) {
        Free(it->second.gpu);
        _entries.erase(it);
        it = _entries.end();
    }
    if (it == _entries.end())
        it = _entries.emplace(mesh.get(), Entry{mesh, GlMesh{}}).first;
    GlMesh& gpu = it->second.gpu;
    // A new entry starts with the highest frame number, so its first request gets past this test.
    if (gpu.checkedFrame != _frame) {
        gpu.checkedFrame = _frame;
        std::uint64_t f = Fingerprint(*mesh);
        if (!gpu.uploaded || f != gpu.fingerprint) {
            Upload(*mesh, gpu);
            gpu.fingerprint = f;
            gpu.uploaded = true;
        }
    }
    gpu.usedFrame = _frame;
    // A mesh without triangles keeps its entry but has no submeshes. The pointer returned stays
    // valid while other entries are added, until this one is freed.
    return gpu.submeshes.empty() ? nullptr : &gpu;
}

void GlMeshCache::Upload(const Mesh& source, GlMesh& gpu)
{
    const Mesh* m = &source;
    Mesh withNormals;
    // The normals are computed on a copy, as the source is const.
    if (m->normals.size() != m->vertices.size()) {
        withNormals = source;
        withNormals.RecalculateNormals();
        m = &withNormals;
    }
    std::vector<float> vertices;
    vertices.reserve(m->vertices.size() * 8);
    bool hasUv = m->uv.size() == m->vertices.size();
    for (std::size_t i = 0; i < m->vertices.size(); ++i) {
        const Vector3& p = m->vertices[i];
        const Vector3& n = m->normals[i];
        Vector2 t = hasUv ? m->uv[i] : Vector2(0.0f);
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    std::vector<std::uint32_t> indices;
    gpu.submeshes.clear();
    for (int s = 0; s < m->subMeshCount(); ++s) {
        const auto& t = m->GetTriangles(s);
        // firstIndex counts indices, not bytes: submeshes of 6 and 3 indices become {0, 6} and {6,
        // 3}.
        gpu.submeshes.push_back({indices.size(), static_cast<GLsizei>(t.size())});
        indices.insert(indices.end(), t.begin(), t.end());
    }
    gpu.vertices.clear();
    gpu.indices.clear();
    gpu.vertexCount = m->vertices.size();
    // Returns before any GL call. Older buffers may keep their contents, but the empty submesh
    // list makes Get return null.
    if (indices.empty() || vertices.empty()) {
        gpu.submeshes.clear();
        return;
    }
    if (gpu.vertexCount <= GlMergedMesh::MAX_VERTICES) {
        gpu.vertices = vertices;
        gpu.indices = indices;
    }
    // Names and attribute layout are made once; a changed mesh refills the same buffers, and the
    // vertex array brings back its index buffer.
    if (!gpu.vao) {
        gl.GenVertexArrays(1, &gpu.vao);
        gl.GenBuffers(1, &gpu.vertexBuffer);
        gl.GenBuffers(1, &gpu.indexBuffer);
        gl.BindVertexArray(gpu.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
        const GLsizei stride = 8 * sizeof(float);
        gl.EnableVertexAttribArray(ATTR_POSITION);
        gl.VertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        gl.EnableVertexAttribArray(ATTR_NORMAL);
        gl.VertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        gl.EnableVertexAttribArray(ATTR_UV);
        gl.VertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    } else {
        gl.BindVertexArray(gpu.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    }
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                  GL_STATIC_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                  indices.data(), GL_STATIC_DRAW);
    gl.BindVertexArray(0);
}

void GlMeshCache::Collect(std::uint64_t frames)
{
    for (auto it = _entries.begin(); it != _entries.end();) {
        // With 120 frames, a copy last used in frame 10 survives frame 130 and goes in frame 131.
        if (it->second.mesh.expired() || _frame - it->second.gpu.usedFrame > frames) {
            Free(it->second.gpu);
            it = _entries.erase(it);
        } else
            ++it;
    }
}
