#pragma once

#include "engine/math/Math.h"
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
// Triangles that plainly face away from the camera are left out of the draw
// (the driver would cull them only after placing and shading their
// vertices); the list is made again only when the camera moved. Copies
// that move every frame (an animation) would be merged again every frame,
// costing more than the draw saves: they are left to the caller to draw
// instanced until they hold still for a frame.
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

    // Whether the merged mesh holds `count` copies of the submesh, placed by
    // `copies`, ready to draw: made so unless they differ from both what it
    // holds and what the last call was given (then false: they are moving).
    bool Update(const GlMesh& mesh, int submesh, const GlInstance* copies, std::size_t count);
    // One draw of every copy with the bound program, seen from `eye`: the
    // camera's position with w 1, or for an orthographic camera the direction
    // towards it with w 0. mirrored: the copies' winding is turned around
    // (front faces counter-clockwise).
    void Draw(const Vector4& eye, bool mirrored);
    // The triangles the last draw passed on.
    std::size_t trianglesDrawn() const { return static_cast<std::size_t>(_drawnIndices) / 3; }

    std::uint64_t usedFrame = 0;

private:
    void Build(const GlMesh& mesh, int submesh, const GlInstance* copies, std::size_t count);
    void Cull(const Vector4& eye, bool mirrored);

    // A triangle: the cross product of its edges in index order, and its
    // first corner.
    struct Face {
        Vector3 n;
        Vector3 corner;
    };

    GLuint _vao = 0, _vertexBuffer = 0, _indexBuffer = 0;
    GLsizei _drawnIndices = 0;
    bool _culled = false; // the index buffer holds the list for _eye
    Vector4 _eye{0.0f};
    bool _mirrored = false;
    // What the buffers hold, to tell whether they must be made again.
    const GlMesh* _mesh = nullptr;
    std::uint64_t _meshFingerprint = 0;
    int _submesh = -1;
    std::vector<GlInstance> _copies;
    std::vector<GlInstance> _moving; // the copies of the last call that were not merged
    std::vector<float> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<Face> _faces;
    std::vector<std::uint32_t> _drawn;
};
