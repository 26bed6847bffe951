#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"
#include "engine/platform/sdl/GlMergedMesh.h"
#include "engine/platform/sdl/BackgroundDrawer.h"
#include "engine/platform/sdl/GlMeshCache.h"
#include "engine/platform/sdl/GlProgram.h"
#include "engine/platform/sdl/GlTextureCache.h"
#include "engine/platform/sdl/RenderStats.h"

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

class Camera;
class GameObject;
class Material;
class Mesh;
class SkinnedMeshRenderer;

// Draws the 3D scene: every enabled camera in depth order into its viewport
// (cleared by its clear flags, then its CameraBackground when it has one), the mesh renderers on the layers of its
// culling mask, lit by one fixed directional light; opaque surfaces first,
// grouped by mesh and texture and drawn instanced (colour and texture
// offset/scale are per instance, so renderers with their own material
// copies still share a draw), many copies of a small mesh merged into one
// (GlMergedMesh), then transparent ones back to front; then the camera's
// post-render lines. Reads the engine's data only.
class SceneDrawer {
public:
    SceneDrawer(GlMeshCache& meshes, GlTextureCache& textures);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Needs the GL context current; throws GlError when a program fails.
    void Init();
    // Draws every camera into the bound framebuffer of targetWidth x
    // targetHeight pixels (the screen's size).
    void Draw(int targetWidth, int targetHeight, RenderStats& stats);

private:
    // One renderer to draw, collected once a frame for every camera.
    struct Part {
        std::shared_ptr<Mesh> mesh;
        const std::vector<std::shared_ptr<Material>>* materials;
        Matrix4 model;
        Vector3 normal0, normal1, normal2;
        Bounds bounds;
        // How much the model matrix enlarges the mesh at most: a pixel
        // spans this many times fewer units of the mesh than of the world.
        float scale;
        unsigned layerBit;
        bool mirrored;
    };
    // One submesh of a part a camera draws, with the detail level it chose.
    struct Item {
        GlMesh* mesh;
        int submesh;
        const Material* material;
        const Part* part;
    };
    using Instance = GlInstance;
    struct Batch {
        GlMesh* mesh;
        int submesh;
        GLuint texture;
        bool mirrored;
        std::size_t first; // into _instances
        std::size_t count;
    };

    void Collect();
    void Visit(GameObject* object, const Matrix4& parentMatrix);
    void AddRenderer(GameObject* object, const Matrix4& model, const std::shared_ptr<Mesh>& mesh,
                     const std::vector<std::shared_ptr<Material>>& materials);
    void DrawCamera(Camera& camera, int targetWidth, int targetHeight, RenderStats& stats);
    // Opaque batches may be merged (mergeFor: the camera they are kept for).
    void DrawBatches(const std::vector<Batch>& batches, const Camera* mergeFor, RenderStats& stats);
    // False, with nothing drawn, for copies that are moving.
    bool DrawMerged(const Batch& batch, const Camera& camera, RenderStats& stats);
    void SetSurfaceUniforms(const Matrix4& viewProjection, float opaque);
    void DrawLines(Camera& camera, const Matrix4& viewProjection, RenderStats& stats);
    static Instance MakeInstance(const Item& item);

    GlMeshCache& _meshes;
    GlTextureCache& _textures;
    GlProgram _surface;
    struct SurfaceUniforms {
        GLint viewProjection = -1, texture = -1, textured = -1, light = -1, opaque = -1;
        void Find(const GlProgram& program);
    };
    SurfaceUniforms _uInstanced, _uMerged;
    GlProgram _merged;
    GlProgram _lines;
    GLint _uLinesViewProjection = -1;
    GLuint _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;
    GLuint _lineVao = 0, _lineBuffer = 0;
    BackgroundDrawer _background;

    std::vector<Part> _parts;
    std::vector<Item> _items; // of the camera being drawn
    std::vector<Instance> _instances;
    std::unordered_map<const SkinnedMeshRenderer*, std::shared_ptr<Mesh>> _baked, _bakedPrevious;
    using MergeKey = std::tuple<const Camera*, const GlMesh*, int, GLuint, bool>;
    std::map<MergeKey, std::unique_ptr<GlMergedMesh>> _mergedMeshes;
    std::uint64_t _frame = 0;
};
