/*
 * Turns the scene graph into OpenGL draws once per frame. Draw first walks the active objects into
 * a flat list of parts with world matrices, bounds and normals, then hands that list to each
 * camera in turn. A camera filters the parts, picks detail levels, sorts the result into batches
 * and uploads one shared instance buffer before drawing opaque batches, transparent batches and
 * finally its lines. Batches refer to that buffer by index, and items point into the part list, so
 * neither may change until the camera is done. Init must have run, with the context current,
 * before the first Draw.
 */
#include "engine/platform/sdl/SceneDrawer.h"

#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBackground.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/ViewDetail.h"
#include "engine/scene/EngineState.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <typeinfo>

namespace {

// The model matrix arrives as four column attributes and the normal matrix as three, since a
// vertex attribute holds at most four floats. The names must match those bound in Init, and the
// values come from MakeInstance.
const char* kSurfaceVertex = R"(#version 330 core
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aModel0;
in vec4 aModel1;
in vec4 aModel2;
in vec4 aModel3;
in vec3 aNormal0;
in vec3 aNormal1;
in vec3 aNormal2;
in vec4 aColor;
in vec4 aUvTransform;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv * aUvTransform.xy + aUvTransform.zw;
    vColor = aColor;
}
)";

// One directional light (towards the light in uLight) and an ambient term, so
// that the faces of a box read apart. Textures are stored top row first.
// Without a picture (uTextured false) the white texture would multiply by
// one; a software driver still pays for every sample, so it is not taken.
const char* kSurfaceFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform vec3 uLight;
uniform float uOpaque;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float light = 0.45 + 0.55 * max(dot(n, uLight), 0.0);
    vec4 c = vColor;
    if (uTextured)
        c *= texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    fragColor = vec4(c.rgb * light, mix(c.a, 1.0, uOpaque));
}
)";

// Copies merged into one mesh come already placed in the world.
const char* kMergedVertex = R"(#version 330 core
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vNormal = aNormal;
    vUv = aUv;
    vColor = aColor;
}
)";

// The depth pull is multiplied by w because the division by w follows: the shift is then 0.0002 in
// normalized depth at whatever distance the line lies.
const char* kLineVertex = R"(#version 330 core
in vec3 aPosition;
in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    // Lines usually lie on a surface (the floor grid): pull them a little
    // towards the camera so they win the depth test against it.
    gl_Position.z -= 0.0002 * gl_Position.w;
    vColor = aColor;
}
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Towards the light: a sun turned 50 degrees down and 30 degrees to the left.
const Vector3 kLightDirection = glm::normalize(Vector3(0.321f, 0.766f, -0.557f));

// Six clip planes taken from a view-projection matrix, in the space that matrix maps from, here
// the world. Their normals point inwards and are not of unit length, which is enough for a test
// that only looks at a sign.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m)
    {
        // glm stores columns, so after transposing, t[i] is row i of the matrix.
        Matrix4 t = glm::transpose(m);
        // A point is inside the left edge when x >= -w in clip space, that is when (row 3 + row 0)
        // dot point >= 0. The other five planes follow the same way from x <= w and the limits of
        // y and z.
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    // Rejects a box only when it lies wholly behind a single plane. A box near a corner of the
    // view can pass while being outside, which costs a draw but never drops something visible.
    bool Visible(const Bounds& b) const
    {
        for (const Vector4& p : planes) {
            Vector3 n(p);
            // The reach of the box along the plane's normal. For the plane (1,0,0) with w = 1 and
            // extents of 1, a centre at x = -3 gives -3 + 1 + 1 = -1 and is rejected, while x =
            // -1.5 gives 0.5 and is kept.
            float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + r < 0.0f)
                return false;
        }
        return true;
    }
};

} // namespace

// Uniform locations belong to one linked program, so Init calls this after each Build and each
// surface program keeps its own set.
void SceneDrawer::SurfaceUniforms::Find(const GlProgram& program)
{
    viewProjection = program.Uniform("uViewProjection");
    texture = program.Uniform("uTexture");
    textured = program.Uniform("uTextured");
    light = program.Uniform("uLight");
    opaque = program.Uniform("uOpaque");
}

// Keeps references only: both caches must outlive the drawer. The buffers and programs are made in
// Init.
SceneDrawer::SceneDrawer(GlMeshCache& meshes, GlTextureCache& textures) : _meshes(meshes), _textures(textures) {}

SceneDrawer::~SceneDrawer()
{
    // The function pointer is null while the GL functions are not loaded, and then there is
    // nothing to delete. GL ignores buffer name 0, so a drawer whose Init never ran passes through
    // here as well.
    if (gl.DeleteBuffers) {
        GLuint buffers[2] = {_instanceBuffer, _lineBuffer};
        gl.DeleteBuffers(2, buffers);
        if (_lineVao)
            gl.DeleteVertexArrays(1, &_lineVao);
    }
}

void SceneDrawer::Init()
{
    // Attribute locations are fixed here rather than left to the linker, because DrawBatches sets
    // up vertex arrays by these same numbers. The columns of a matrix take consecutive locations
    // from ATTR_MODEL0 and ATTR_NORMAL0.
    _surface.Build(kSurfaceVertex, kSurfaceFragment,
                   {{ATTR_POSITION, "aPosition"}, {ATTR_NORMAL, "aNormal"}, {ATTR_UV, "aUv"},
                    {ATTR_MODEL0, "aModel0"}, {ATTR_MODEL0 + 1, "aModel1"}, {ATTR_MODEL0 + 2, "aModel2"},
                    {ATTR_MODEL0 + 3, "aModel3"}, {ATTR_NORMAL0, "aNormal0"}, {ATTR_NORMAL0 + 1, "aNormal1"},
                    {ATTR_NORMAL0 + 2, "aNormal2"}, {ATTR_COLOR, "aColor"}, {ATTR_UV_TRANSFORM, "aUvTransform"}});
    _uInstanced.Find(_surface);
    // Shares the fragment shader with the instanced program, so a batch looks the same whether it
    // is merged or not.
    _merged.Build(kMergedVertex, kSurfaceFragment,
                  {{ATTR_POSITION, "aPosition"}, {ATTR_NORMAL, "aNormal"}, {ATTR_UV, "aUv"}, {ATTR_COLOR, "aColor"}});
    _uMerged.Find(_merged);
    _lines.Build(kLineVertex, kLineFragment, {{0, "aPosition"}, {1, "aColor"}});
    _uLinesViewProjection = _lines.Uniform("uViewProjection");
    _background.Init();
    gl.GenBuffers(1, &_instanceBuffer);
    gl.GenVertexArrays(1, &_lineVao);
    gl.GenBuffers(1, &_lineBuffer);
    // The line layout is recorded once in its own vertex array: 7 floats per vertex, position at
    // byte 0 and colour at byte 12. The buffer must be bound before the pointers are set, as each
    // pointer remembers the buffer bound at that moment.
    gl.BindVertexArray(_lineVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, _lineBuffer);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(0));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    gl.BindVertexArray(0);
}

// The frame number advances first, since the caches and the merged meshes are stamped with it.
// Collecting happens once, before the cameras, so several cameras share one walk of the scene and
// one skinning pass.
void SceneDrawer::Draw(int targetWidth, int targetHeight, RenderStats& stats)
{
    ++_frame;
    _meshes.BeginFrame(_frame);
    _textures.BeginFrame(_frame);
    Collect();
    for (Camera* camera : Camera::allCameras()) {
        DrawCamera(*camera, targetWidth, targetHeight, stats);
        ++stats.cameras;
    }
    // The sweep runs on every 60th frame and drops merged meshes idle for more than 120 frames.
    // One last used in frame 100 is 80 frames old at frame 180 and stays; at frame 240 it is 140
    // old and goes.
    if (_frame % 60 == 0) {
        _meshes.Collect();
        _textures.Collect();
        std::erase_if(_mergedMeshes, [this](const auto& entry) { return _frame - entry.second->usedFrame > 120; });
    }
}

void SceneDrawer::Collect()
{
    _parts.clear();
    // Last frame's baked copies move to _bakedPrevious, from which Visit takes back those it still
    // needs. This keeps their Mesh objects alive from frame to frame.
    std::swap(_baked, _bakedPrevious);
    _baked.clear();
    EngineState& state = EngineState::Get();
    for (Scene* scene : {&state.activeScene(), &state.persistentScene()})
        for (GameObject* root : scene->GetRootGameObjects())
            Visit(root, Matrix4(1.0f));
    // Baked meshes of skinned renderers that were not drawn this frame are dropped.
    _bakedPrevious.clear();
}

// Walks depth first and passes each object's world matrix down, so a matrix is computed once
// however many children use it. An inactive object ends the walk for its whole subtree.
void SceneDrawer::Visit(GameObject* object, const Matrix4& parentMatrix)
{
    if (!object->activeSelf())
        return;
    Transform* t = object->transform();
    // Renderers and filters are final classes: their exact type is checked,
    // which is far cheaper than a cast on each of the scene's components.
    const MeshFilter* filter = nullptr;
    // A first pass over the components finds the filter and whether anything is drawn. It has to
    // finish before renderers are added, because the filter may come after its renderer in the
    // list.
    bool drawn = false;
    for (const auto& component : object->components()) {
        const std::type_info& type = typeid(*component);
        if (type == typeid(MeshFilter)) {
            // The first filter that is not being destroyed wins; later ones are ignored.
            if (!filter && !component->destroyRequested())
                filter = static_cast<const MeshFilter*>(component.get());
        } else if (type == typeid(MeshRenderer) || type == typeid(SkinnedMeshRenderer)) {
            drawn = drawn || component->isActiveAndEnabled();
        }
    }
    const int children = t->childCount();
    // A leaf with nothing to draw leaves before the matrix is built.
    if (!drawn && children == 0)
        return;
    // The parent's matrix stands on the left, so the local transform is applied first.
    Matrix4 model = parentMatrix * Math::TRS(t->localPosition, t->localRotation, t->localScale);
    if (drawn) {
        for (const auto& component : object->components()) {
            const std::type_info& type = typeid(*component);
            if (type == typeid(MeshRenderer)) {
                auto* renderer = static_cast<MeshRenderer*>(component.get());
                if (renderer->isActiveAndEnabled() && filter && filter->sharedMesh)
                    AddRenderer(object, model, filter->sharedMesh, renderer->sharedMaterials());
            } else if (type == typeid(SkinnedMeshRenderer)) {
                auto* skinned = static_cast<SkinnedMeshRenderer*>(component.get());
                if (!skinned->isActiveAndEnabled() || !skinned->sharedMesh)
                    continue;
                std::shared_ptr<Mesh> mesh = skinned->sharedMesh;
                // Without bones or bone weights there is nothing to pose, and the shared mesh is
                // drawn as it is.
                if (!skinned->bones.empty() && !mesh->boneWeights.empty()) {
                    // Skinning on the CPU: one baked copy per renderer, reused across frames.
                    auto& copy = _baked[skinned];
                    if (!copy) {
                        auto previous = _bakedPrevious.find(skinned);
                        copy = previous != _bakedPrevious.end() ? previous->second : std::make_shared<Mesh>(mesh->name);
                    }
                    // The pose goes into the renderer's own copy, so renderers sharing one source
                    // mesh can be posed differently in the same frame.
                    skinned->BakeMesh(*copy);
                    mesh = copy;
                }
                AddRenderer(object, model, mesh, skinned->sharedMaterials());
            }
        }
    }
    for (int i = 0; i < children; ++i)
        Visit(t->GetChild(i)->gameObject(), model);
}

// Stores the address of the material list, not a copy, so the list must stay in place until the
// frame's cameras are drawn. The mesh is held by shared ownership.
void SceneDrawer::AddRenderer(GameObject* object, const Matrix4& model, const std::shared_ptr<Mesh>& mesh,
                              const std::vector<std::shared_ptr<Material>>& materials)
{
    if (materials.empty() || mesh->subMeshCount() == 0)
        return;
    glm::mat3 linear(model);
    float det = glm::determinant(linear);
    // The matrix is inverted below, so one without volume or with infinite or NaN entries must
    // stop here. A uniform scale of 0.001 has determinant 1e-9 and passes; 0.00001 gives 1e-15 and
    // is skipped, as is the flat scale (1, 1, 0).
    if (!std::isfinite(det) || std::abs(det) < 1e-12f)
        return; // squashed flat to nothing
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: a scale
    // of (2, 1, 1) turns into (0.5, 1, 1) for normals. Their length is put right in the fragment
    // shader.
    glm::mat3 normal = glm::transpose(glm::inverse(linear));
    // The length of the longest transformed axis: a scale of (1, 3, 2) gives 3.
    const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    // A negative determinant means the matrix reverses winding. A scale of (-1, 1, 1) is mirrored,
    // while (-1, -1, 1) amounts to a rotation and is not.
    _parts.push_back({mesh, &materials, model, normal[0], normal[1], normal[2], mesh->bounds().Transformed(model), scale,
                      Layers::MaskOf(object->layer), det < 0.0f});
}

// Copies what may differ between copies of one draw. The order of uvTransform, scale in the first
// two and offset in the last two, is what the vertex shader reads as xy and zw.
SceneDrawer::Instance SceneDrawer::MakeInstance(const Item& item)
{
    Instance in;
    const Part& part = *item.part;
    std::memcpy(in.model, &part.model[0][0], sizeof in.model);
    std::memcpy(in.normal + 0, &part.normal0[0], 3 * sizeof(float));
    std::memcpy(in.normal + 3, &part.normal1[0], 3 * sizeof(float));
    std::memcpy(in.normal + 6, &part.normal2[0], 3 * sizeof(float));
    const Material& m = *item.material;
    in.color[0] = m.color.r;
    in.color[1] = m.color.g;
    in.color[2] = m.color.b;
    in.color[3] = m.color.a;
    in.uvTransform[0] = m.mainTextureScale.x;
    in.uvTransform[1] = m.mainTextureScale.y;
    in.uvTransform[2] = m.mainTextureOffset.x;
    in.uvTransform[3] = m.mainTextureOffset.y;
    return in;
}

// Works in a fixed order: viewport and clear, background, choice of parts, batching, upload, then
// opaque, transparent and lines. A camera with an empty viewport returns before touching any GL
// state.
void SceneDrawer::DrawCamera(Camera& camera, int targetWidth, int targetHeight, RenderStats& stats)
{
    Rect r = camera.pixelRect();
    // The camera measures the screen; the target is normally the same size.
    float sx = Screen::width() > 0 ? static_cast<float>(targetWidth) / static_cast<float>(Screen::width()) : 1.0f;
    // A screen size of zero falls back to a factor of 1 instead of dividing by it.
    float sy = Screen::height() > 0 ? static_cast<float>(targetHeight) / static_cast<float>(Screen::height()) : 1.0f;
    // Edges are rounded rather than sizes, so neighbouring viewports meet without a gap or
    // overlap. With a factor of 1, rectangles 0 to 500.5 and 500.5 to 1001 both put their common
    // edge at 501.
    int x0 = std::clamp(static_cast<int>(std::lround(r.x * sx)), 0, targetWidth);
    int y0 = std::clamp(static_cast<int>(std::lround(r.y * sy)), 0, targetHeight);
    int x1 = std::clamp(static_cast<int>(std::lround((r.x + r.width) * sx)), 0, targetWidth);
    int y1 = std::clamp(static_cast<int>(std::lround((r.y + r.height) * sy)), 0, targetHeight);
    if (x1 <= x0 || y1 <= y0)
        return;
    gl.Viewport(x0, y0, x1 - x0, y1 - y0);
    // A clear ignores the viewport but obeys the scissor, so without this a camera would wipe the
    // pictures of the cameras before it.
    gl.Scissor(x0, y0, x1 - x0, y1 - y0);
    gl.Enable(GL_SCISSOR_TEST);
    // A depth clear has no effect while depth writes are off.
    gl.DepthMask(GL_TRUE);
    // SKYBOX clears to the plain background colour just as SOLID_COLOR does. DEPTH keeps the
    // colours already drawn, and NOTHING keeps the depth too.
    switch (camera.clearFlags) {
    case CameraClearFlags::SKYBOX:
    case CameraClearFlags::SOLID_COLOR:
        gl.ClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::DEPTH:
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::NOTHING:
        break;
    }
    // Comes after the clear, which would erase it, and before the parts, which must cover it.
    if (auto* background = camera.GetComponent<CameraBackground>(); background && background->isActiveAndEnabled())
        _background.Draw(*background, x1 - x0, y1 - y0);

    Matrix4 view = camera.worldToCameraMatrix();
    Matrix4 viewProjection = camera.projectionMatrix() * view;
    Frustum frustum(viewProjection);

    // Parts outside the view or too small to cover a pixel are left out;
    // the rest are drawn at the coarsest detail level that still shows all
    // a pixel can.
    const ViewDetail detail(camera, static_cast<float>(y1 - y0));
    _items.clear();
    for (const Part& part : _parts) {
        // The cheapest test comes first: the layer mask, then the planes, then the size on screen.
        if (!(camera.cullingMask & part.layerBit) || !frustum.Visible(part.bounds) || detail.BelowAPixel(part.bounds))
            continue;
        // The pixel size is in world units and is divided by the part's scale to get mesh units. A
        // pixel covering 0.02 of the world on a part enlarged 4 times covers 0.005 of its mesh.
        GlMesh* gpu = _meshes.Get(Mesh::ForPixelSize(part.mesh, detail.PixelSizeAt(part.bounds) / part.scale));
        if (!gpu)
            continue;
        // Submeshes and materials pair up by index, and whatever has no partner is not drawn: 3
        // submeshes with 2 materials draw the first two.
        const std::size_t count = std::min(gpu->submeshes.size(), part.materials->size());
        for (std::size_t s = 0; s < count; ++s)
            if (const Material* material = (*part.materials)[s].get(); material && gpu->submeshes[s].count > 0)
                _items.push_back({gpu, static_cast<int>(s), material, &part});
    }
    // These lists point into _items, so they are filled only once it is complete; a later
    // push_back could move the items.
    std::vector<const Item*> opaque, transparent;
    for (const Item& item : _items)
        (item.material->transparent() ? transparent : opaque).push_back(&item);

    // Holds what cannot vary within one instanced draw: mesh, submesh, texture and winding. Colour
    // and texture offset are per instance and stay out, so they do not split a batch.
    auto key = [this](const Item* i) {
        return std::make_tuple(i->mesh, i->submesh, _textures.Get(i->material->mainTexture), i->part->mirrored);
    };
    std::vector<Batch> opaqueBatches, transparentBatches;
    _instances.clear();
    _instances.reserve(opaque.size() + transparent.size());
    // Opaque: grouped by mesh and texture, in any order.
    std::vector<std::pair<decltype(key(nullptr)), const Item*>> keyed;
    // Keys are computed once per item, so the sort does not look textures up again at each
    // comparison.
    keyed.reserve(opaque.size());
    for (const Item* i : opaque)
        keyed.emplace_back(key(i), i);
    // Sorting only has to bring equal keys together; which key comes first does not matter. Being
    // stable, it leaves equal items in the order they were collected.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [k, item] : keyed) {
        // A change of key opens a batch at the current end of _instances. Keys A, A, B give one
        // batch with first 0 and count 2, and one with first 2 and count 1.
        if (opaqueBatches.empty() || std::make_tuple(opaqueBatches.back().mesh, opaqueBatches.back().submesh,
                                                     opaqueBatches.back().texture, opaqueBatches.back().mirrored) != k)
            opaqueBatches.push_back({std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), _instances.size(), 0});
        _instances.push_back(MakeInstance(*item));
        ++opaqueBatches.back().count;
    }
    // Transparent: farthest first; neighbours in that order that share a mesh still share a draw.
    Vector3 eye = Vector3(glm::inverse(view)[3]);
    // The third column of the camera's world matrix is the axis along which depth is measured. It
    // has to point into the scene for the descending sort below to put the farthest part first.
    Vector3 forward = Vector3(glm::inverse(view)[2]);
    std::vector<std::pair<float, const Item*>> byDepth;
    byDepth.reserve(transparent.size());
    // Depth is that of the centre of the bounds along the view axis, not the straight distance to
    // the eye.
    for (const Item* i : transparent)
        byDepth.emplace_back(glm::dot(i->part->bounds.center - eye, forward), i);
    std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, item] : byDepth) {
        auto k = key(item);
        // Only neighbours are joined here: A, B, A stays three batches, because pulling the two A
        // together would break the blending order.
        if (transparentBatches.empty() ||
            std::make_tuple(transparentBatches.back().mesh, transparentBatches.back().submesh,
                            transparentBatches.back().texture, transparentBatches.back().mirrored) != k)
            transparentBatches.push_back({std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), _instances.size(), 0});
        _instances.push_back(MakeInstance(*item));
        ++transparentBatches.back().count;
    }

    if (!_instances.empty()) {
        gl.BindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        std::size_t bytes = _instances.size() * sizeof(Instance);
        // Growth at least doubles, so a slowly growing scene does not enlarge the buffer each
        // frame. From 1000 bytes, a need of 1200 gives 2000, and a need of 5000 gives 5000.
        if (bytes > _instanceCapacity) {
            _instanceCapacity = std::max(bytes, _instanceCapacity * 2);
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
        } else {
            // Orphan the old storage so the driver need not wait for the last frame's draws.
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
        }
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _instances.data());
    }

    gl.ActiveTexture(GL_TEXTURE0);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);

    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    // With 1 the shader writes alpha 1 whatever the material or texture holds; the transparent
    // pass below passes 0 to keep their alpha.
    SetSurfaceUniforms(viewProjection, 1.0f);
    DrawBatches(opaqueBatches, &camera, stats);

    gl.Enable(GL_BLEND);
    // Alpha has factors of its own so that the target stays opaque: 0.5 drawn over 1 gives 0.5 + 1
    // * 0.5 = 1.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but write none, so they do
    // not cut each other out.
    gl.DepthMask(GL_FALSE);
    SetSurfaceUniforms(viewProjection, 0.0f);
    // No camera is passed, which turns merging off for these batches.
    DrawBatches(transparentBatches, nullptr, stats);
    gl.DepthMask(GL_TRUE);
    gl.FrontFace(GL_CW);
    gl.Disable(GL_CULL_FACE);

    // Must run before DrawLines reads camera.postRenderLines, so that lines it leaves there appear
    // in this frame.
    camera.RunPostRender();
    DrawLines(camera, viewProjection, stats);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_SCISSOR_TEST);
    gl.BindVertexArray(0);
}

// Uniforms are kept per program, and a batch may end up in either one, so both are set before each
// pass. The texture uniform is 0 to match the texture unit activated in DrawCamera.
void SceneDrawer::SetSurfaceUniforms(const Matrix4& viewProjection, float opaque)
{
    for (auto [program, u] : {std::pair{&_merged, &_uMerged}, std::pair{&_surface, &_uInstanced}}) {
        program->Use();
        gl.UniformMatrix4fv(u->viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        gl.Uniform3f(u->light, kLightDirection.x, kLightDirection.y, kLightDirection.z);
        gl.Uniform1i(u->texture, 0);
        gl.Uniform1f(u->opaque, opaque);
    }
}

bool SceneDrawer::DrawMerged(const Batch& b, const Camera& camera, RenderStats& stats)
{
    const Matrix4 cameraToWorld = glm::inverse(camera.worldToCameraMatrix());
    // One vector serves both projections: a position with w = 1 for perspective, and for
    // orthographic a direction towards the viewer with w = 0.
    const Vector4 eye = camera.orthographic ? -cameraToWorld[2] : cameraToWorld[3];
    // Opaque batches are sorted by key, so within one camera's pass two batches cannot claim the
    // same entry. The camera is part of the key because each one sees its own set of copies.
    std::unique_ptr<GlMergedMesh>& merged = _mergedMeshes[{&camera, b.mesh, b.submesh, b.texture, b.mirrored}];
    if (!merged)
        merged = std::make_unique<GlMergedMesh>();
    // Stamped even when Update refuses, so the entry of moving copies survives the sweep in Draw.
    merged->usedFrame = _frame;
    if (!merged->Update(*b.mesh, b.submesh, &_instances[b.first], b.count))
        return false;
    _merged.Use();
    gl.FrontFace(b.mirrored ? GL_CCW : GL_CW);
    gl.BindTexture(GL_TEXTURE_2D, b.texture);
    gl.Uniform1i(_uMerged.textured, b.texture != _textures.white());
    merged->Draw(eye, b.mirrored);
    ++stats.drawCalls;
    stats.instances += static_cast<int>(b.count);
    stats.triangles += static_cast<long long>(merged->trianglesDrawn());
    return true;
}

// Tries the merged path first where it is allowed; when DrawMerged returns false the same batch
// falls through to the instanced draw, so it is drawn exactly once.
void SceneDrawer::DrawBatches(const std::vector<Batch>& batches, const Camera* mergeFor, RenderStats& stats)
{
    const GLsizei stride = sizeof(Instance);
    for (const Batch& b : batches) {
        if (mergeFor && GlMergedMesh::Mergeable(*b.mesh, b.count) && DrawMerged(b, *mergeFor, stats))
            continue;
        // Selected for each batch, since a merged draw before it may have switched programs.
        _surface.Use();
        gl.BindVertexArray(b.mesh->vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        // OpenGL 3.3 has no base instance for draws, so the attribute pointers are set again for
        // each batch, starting at its first instance. A batch with first 10 starts 10 *
        // sizeof(Instance) bytes into the buffer.
        auto offset = [&](std::size_t field) { return reinterpret_cast<void*>(b.first * sizeof(Instance) + field); };
        for (GLuint c = 0; c < 4; ++c) {
            gl.EnableVertexAttribArray(ATTR_MODEL0 + c);
            gl.VertexAttribPointer(ATTR_MODEL0 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                   offset(offsetof(Instance, model) + c * 4 * sizeof(float)));
            // A divisor of 1 advances the attribute once per instance instead of once per vertex.
            gl.VertexAttribDivisor(ATTR_MODEL0 + c, 1);
        }
        for (GLuint c = 0; c < 3; ++c) {
            gl.EnableVertexAttribArray(ATTR_NORMAL0 + c);
            gl.VertexAttribPointer(ATTR_NORMAL0 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                   offset(offsetof(Instance, normal) + c * 3 * sizeof(float)));
            gl.VertexAttribDivisor(ATTR_NORMAL0 + c, 1);
        }
        gl.EnableVertexAttribArray(ATTR_COLOR);
        gl.VertexAttribPointer(ATTR_COLOR, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Instance, color)));
        gl.VertexAttribDivisor(ATTR_COLOR, 1);
        gl.EnableVertexAttribArray(ATTR_UV_TRANSFORM);
        gl.VertexAttribPointer(ATTR_UV_TRANSFORM, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Instance, uvTransform)));
        gl.VertexAttribDivisor(ATTR_UV_TRANSFORM, 1);

        // Mirroring reverses the winding on screen; without the switch, culling would remove the
        // outer faces and show the inner ones.
        gl.FrontFace(b.mirrored ? GL_CCW : GL_CW);
        gl.BindTexture(GL_TEXTURE_2D, b.texture);
        gl.Uniform1i(_uInstanced.textured, b.texture != _textures.white());
        const GlMesh::SubMesh& sub = b.mesh->submeshes[static_cast<std::size_t>(b.submesh)];
        // The index offset is in bytes: firstIndex 300 starts at byte 1200.
        gl.DrawElementsInstanced(GL_TRIANGLES, sub.count, GL_UNSIGNED_INT,
                                 reinterpret_cast<void*>(sub.firstIndex * sizeof(std::uint32_t)),
                                 static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(b.count);
        // 36 indices drawn 5 times count as 12 * 5 = 60 triangles.
        stats.triangles += static_cast<long long>(sub.count / 3) * static_cast<long long>(b.count);
    }
}

// Sends the camera's lines in one draw call. The depth test is still on from DrawCamera, so opaque
// surfaces in front hide them.
void SceneDrawer::DrawLines(Camera& camera, const Matrix4& viewProjection, RenderStats& stats)
{
    const auto& lines = camera.postRenderLines.lines();
    if (lines.empty())
        return;
    std::vector<float> data;
    // Two ends of 7 floats each make 14 per line.
    data.reserve(lines.size() * 14);
    bool translucent = false;
    for (const auto& l : lines) {
        translucent = translucent || l.color.a < 1.0f;
        for (const Vector3& p : {l.from, l.to})
            data.insert(data.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
    }
    _lines.Use();
    gl.UniformMatrix4fv(_uLinesViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    gl.BindVertexArray(_lineVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, _lineBuffer);
    // The storage is replaced but the buffer name stays, so the layout recorded in Init remains
    // valid.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    // Opaque lines (the usual grid) come out the same unblended, and the
    // driver then need not read the pixels under them.
    if (translucent) {
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        gl.Disable(GL_BLEND);
    }
    // Lines write no depth, so they cannot hide each other where they cross. Writing is switched
    // back on afterwards for what is drawn next.
    gl.DepthMask(GL_FALSE);
    gl.DrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    gl.DepthMask(GL_TRUE);
    ++stats.drawCalls;
}
