#pragma once

#include "engine/platform/sdl/GlApi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Mesh;

// Vertex attribute slots shared by the scene programs.
enum GlAttribute : GLuint {
    ATTR_POSITION = 0,
    ATTR_NORMAL = 1,
    ATTR_UV = 2,
    ATTR_MODEL0 = 3, // 4 columns: 3..6
    ATTR_NORMAL0 = 7, // 3 columns: 7..9
    ATTR_COLOR = 10,
    ATTR_UV_TRANSFORM = 11,
};

// One mesh on the GPU: interleaved position, normal, uv, and every submesh's
// indices in one buffer.
struct GlMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    struct SubMesh {
        std::size_t firstIndex = 0;
        GLsizei count = 0;
    };
    std::vector<SubMesh> submeshes;
    // For small meshes (GlMergedMesh::MAX_VERTICES), what the buffers hold:
    // position, normal and uv per vertex, and the indices.
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    std::size_t vertexCount = 0;
    std::uint64_t fingerprint = 0;
    bool uploaded = false;
    std::uint64_t checkedFrame = ~std::uint64_t(0);
    std::uint64_t usedFrame = 0;
};

// GPU copies of the meshes the scene draws. Meshes carry no change counter,
// so each mesh drawn is fingerprinted (sizes and a hash of its data) once a
// frame and uploaded again when it changed; copies of meshes that are gone
// or were not drawn for a while are freed.
class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    void BeginFrame(std::uint64_t frame) { _frame = frame; }
    // The GPU copy of the mesh, up to date; null for a mesh without triangles.
    // The shared_ptr keeps the identity: a new mesh at a freed address is a new entry.
    GlMesh* Get(const std::shared_ptr<Mesh>& mesh);
    // Frees copies not used for `frames` frames or whose mesh is gone.
    void Collect(std::uint64_t frames = 120);
    void Clear();
    std::size_t size() const { return _entries.size(); }

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        GlMesh gpu;
    };
    void Upload(const Mesh& mesh, GlMesh& gpu);
    static void Free(GlMesh& gpu);

    std::unordered_map<const Mesh*, Entry> _entries;
    std::uint64_t _frame = 0;
};
