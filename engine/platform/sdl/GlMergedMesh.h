#pragma once

#include "engine/platform/sdl/GlApi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct GlMesh;

// Where and how one copy of a mesh is drawn: its model matrix, the matrix of
// its normals, its colour and its texture scale (xy) and offset (zw).
struct GlInstance {
    float model[16];
    float normal[9];
    float color[4];
    float uvTransform[4];
};

// Many copies of one small mesh as one mesh in world space: positions and
// normals already placed, colours and texture coordinates per vertex. A
// software driver spends more on each copy of an instanced draw than on its
// triangles; one plain draw of the merged mesh costs a fraction of that. The
// merged mesh is made again only when the copies or the mesh changed.
class GlMergedMesh {
public:
    // Meshes of up to this many vertices are merged (the GPU mesh keeps their
    // vertices on the CPU for it).
    static constexpr std::size_t MAX_VERTICES = 64;
    // Fewer copies than this are drawn instanced.
    static constexpr std::size_t MIN_COPIES = 32;

    GlMergedMesh() = default;
    ~GlMergedMesh();
    GlMergedMesh(const GlMergedMesh&) = delete;
    GlMergedMesh& operator=(const GlMergedMesh&) = delete;

    static bool Mergeable(const GlMesh& mesh, std::size_t copies);

    // Holds `count` copies of the submesh, placed by `copies`, ready to draw.
    void Update(const GlMesh& mesh, int submesh, const GlInstance* copies, std::size_t count);
    // One draw of every copy with the bound program.
    void Draw() const;
    GLsizei indexCount() const { return _indexCount; }

    std::uint64_t usedFrame = 0;

private:
    void Build(const GlMesh& mesh, int submesh, const GlInstance* copies, std::size_t count);

    GLuint _vao = 0, _vertexBuffer = 0, _indexBuffer = 0;
    GLsizei _indexCount = 0;
    // What the buffers hold, to tell whether they must be made again.
    const GlMesh* _mesh = nullptr;
    std::uint64_t _meshFingerprint = 0;
    int _submesh = -1;
    std::vector<GlInstance> _copies;
    std::vector<float> _vertices;
    std::vector<std::uint32_t> _indices;
};
