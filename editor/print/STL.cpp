#include "editor/print/STL.h"

#include "editor/print/StlFileWriter.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kFacetSize = 50;
constexpr float kMinNormalLength = 1e-5f;

// Little-endian whatever the host's byte order.
unsigned char* PutFloats(unsigned char* at, const float* values, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, values, count * sizeof(float));
        return at + count * sizeof(float);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(values[i]);
        for (int shift = 0; shift < 32; shift += 8)
            *at++ = static_cast<unsigned char>(bits >> shift);
    }
    return at;
}

[[noreturn]] void IndexOutside(const Mesh& mesh, int index, std::size_t vertexCount)
{
    throw std::out_of_range("mesh \"" + mesh.name + "\": triangle index " + std::to_string(index) + " outside its "
                            + std::to_string(vertexCount) + " vertices");
}

// Encodes `count` facets of the index triples at `indices` over the
// transformed vertices. With `Mirrors`, each triangle is written in reverse
// order to keep facing outward.
template <bool Mirrors>
void EncodeFacets(const Mesh& mesh, const std::vector<Vector3>& world, const int* indices,
                            std::size_t count, unsigned char* at)
{
    const std::size_t vertexCount = world.size();
    for (std::size_t f = 0; f < count; ++f, indices += 3) {
        for (int k = 0; k < 3; ++k)
            if (static_cast<std::size_t>(static_cast<unsigned>(indices[k])) >= vertexCount)
                IndexOutside(mesh, indices[k], vertexCount);
        const Vector3& first = world[static_cast<std::size_t>(indices[Mirrors ? 2 : 0])];
        const Vector3& second = world[static_cast<std::size_t>(indices[1])];
        const Vector3& third = world[static_cast<std::size_t>(indices[Mirrors ? 0 : 2])];
        // The right-hand normal of the vertices in written order.
        Vector3 normal = glm::cross(second - first, third - first);
        const float length = glm::length(normal);
        normal = length <= kMinNormalLength ? Vector3(0.0f) : normal / length;
        const float facet[12] = {normal.x, normal.y, normal.z, first.x,  first.y,  first.z,
                                 second.x, second.y, second.z, third.x, third.y, third.z};
        at = PutFloats(at, facet, 12);
        *at++ = 0; // attribute
        *at++ = 0;
    }
}

// Writes the triangles of one mesh seen through `localToWorld`, and counts them.
class FacetEncoder {
public:
    explicit FacetEncoder(StlFileWriter& file) : _file(file) {}

    void Add(const Mesh& mesh, const Matrix4& localToWorld)
    {
        const Matrix4 toFile = _mirrorX * localToWorld;
        // A transform that mirrors turns the faces inside out; only then is
        // each triangle's order reversed to keep it facing outward.
        const bool mirrors = glm::determinant(glm::mat3(toFile)) < 0.0f;
        _world.resize(mesh.vertices.size());
        for (std::size_t v = 0; v < _world.size(); ++v)
            _world[v] = Vector3(toFile * Vector4(mesh.vertices[v], 1.0f));

        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            // Whole triples only: exactly the facets the header counts.
            const std::vector<int>& indices = mesh.GetTriangles(s);
            const int* next = indices.data();
            for (std::size_t left = indices.size() / 3; left > 0;) {
                std::size_t available = 0;
                unsigned char* at = _file.Room(kFacetSize, available);
                const std::size_t facets = std::min(left, available / kFacetSize);
                mirrors ? EncodeFacets<true>(mesh, _world, next, facets, at)
                        : EncodeFacets<false>(mesh, _world, next, facets, at);
                _file.Filled(facets * kFacetSize);
                next += 3 * facets;
                left -= facets;
                _count += facets;
            }
        }
    }

    std::uint64_t count() const { return _count; }

private:
    StlFileWriter& _file;
    const Matrix4 _mirrorX = glm::scale(Matrix4(1.0f), Vector3(-1.0f, 1.0f, 1.0f));
    std::vector<Vector3> _world; // reused: one copy and transform per mesh
    std::uint64_t _count = 0;
};

// Each object's meshes, in the order of the objects: first its mesh filters,
// then its skinned mesh renderers (in their current pose), each in component
// order. Encoded as they are found, so the file is being written meanwhile.
void EncodeObjects(const std::vector<GameObject*>& objects, FacetEncoder& encoder)
{
    std::vector<const SkinnedMeshRenderer*> skinned; // of one object, reused
    for (GameObject* object : objects) {
        if (!object)
            continue;
        bool found = false;
        Matrix4 localToWorld;
        auto add = [&](const Mesh& mesh) {
            if (!found)
                localToWorld = object->transform()->localToWorldMatrix();
            found = true;
            encoder.Add(mesh, localToWorld);
        };
        // One pass over the components: both kinds are final classes, so the
        // exact type test finds what a cast would, at a fraction of its cost
        // in layouts of many thousands of objects.
        skinned.clear();
        for (const auto& component : object->components()) {
            if (component->destroyRequested())
                continue;
            const std::type_info& type = typeid(*component);
            if (type == typeid(MeshFilter)) {
                if (const auto& mesh = static_cast<const MeshFilter&>(*component).sharedMesh)
                    add(*mesh);
            } else if (type == typeid(SkinnedMeshRenderer)) {
                skinned.push_back(static_cast<const SkinnedMeshRenderer*>(component.get()));
            }
        }
        for (const SkinnedMeshRenderer* renderer : skinned)
            if (renderer->sharedMesh) {
                Mesh baked(renderer->sharedMesh->name);
                renderer->BakeMesh(baked);
                baked.name = renderer->sharedMesh->name;
                add(baked);
            }
    }
}

bool WriteBinary(const std::vector<GameObject*>& objects, const std::filesystem::path& filePath)
{
    try {
        StlFileWriter file(filePath);
        std::size_t available = 0;
        // The header, and the triangle count once it is known.
        std::memset(file.Room(kHeaderSize + 4, available), 0, kHeaderSize + 4);
        file.Filled(kHeaderSize + 4);
        FacetEncoder encoder(file);
        EncodeObjects(objects, encoder);
        if (encoder.count() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("too many triangles for one binary STL file: " + std::to_string(encoder.count()));
        const std::uint32_t count = static_cast<std::uint32_t>(encoder.count());
        unsigned char bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<unsigned char>(count >> (8 * i)); // little-endian
        file.Overwrite(kHeaderSize, bytes, sizeof bytes);
        file.Commit();
        return true;
    } catch (const std::exception& e) {
        Log::Warning(std::string(STL::logPrepend) + "Failed exporting binary STL file at: " + filePath.string()
            + "\n" + e.what());
        return false;
    }
}

} // namespace

bool STL::Export(const std::vector<GameObject*>& objects, const std::filesystem::path& filePath, bool asASCII)
{
    if (asASCII) {
        Log::Error(std::string(logPrepend) + "Text STL files are not supported, nothing written to: "
            + filePath.string() + "\n");
        return false;
    }
    return WriteBinary(objects, filePath);
}
