#include "editor/print/STL.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif
#if defined(__linux__)
#include <fcntl.h>
#endif

namespace {

constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kFacetSize = 50;
constexpr float kMinNormalLength = 1e-5f;

// A file created under a fresh temporary name in the target's folder; it is
// removed again unless Commit() moved it onto the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) : _target(target)
    {
        std::filesystem::path folder = target.parent_path();
        std::random_device random;
        // Exclusive creation, so a name someone else holds is never reused.
        for (int attempt = 0; attempt < 16 && !_file; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".%08x%08x.tmp", random(), random());
            _path = folder / ("." + target.filename().string() + suffix);
            _file = std::fopen(_path.c_str(), "wbx");
            if (!_file && errno != EEXIST)
                break;
        }
        if (!_file)
            throw std::system_error(errno, std::generic_category(), "cannot create " + _path.string());
    }

    ~TemporaryFile()
    {
        if (_file)
            std::fclose(_file);
        if (!_committed) {
            std::error_code ignored;
            std::filesystem::remove(_path, ignored);
        }
    }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Room for `count` bytes at the end of the buffer (count <= kBufferSize),
    // which the caller fills at once.
    unsigned char* Reserve(std::size_t count)
    {
        if (_used + count > _buffer.size())
            Flush();
        unsigned char* at = _buffer.data() + _used;
        _used += count;
        return at;
    }

    void PutZeros(std::size_t count) { std::memset(Reserve(count), 0, count); }
    void PutU32(std::uint32_t value) { PutU32(Reserve(4), value); }

    // Little-endian whatever the host's byte order.
    static unsigned char* PutU32(unsigned char* at, std::uint32_t value)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &value, 4);
        } else {
            for (int shift = 0; shift < 32; shift += 8)
                *at++ = static_cast<unsigned char>(value >> shift);
            return at;
        }
        return at + 4;
    }

    static unsigned char* PutVector(unsigned char* at, const Vector3& v)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &v[0], 12);
            return at + 12;
        }
        for (int i = 0; i < 3; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, &v[i], sizeof bits);
            at = PutU32(at, bits);
        }
        return at;
    }

    // Writes everything out to the disk, closes the file and moves it onto
    // the target (replacing a file of that name in one step).
    void Commit()
    {
        Flush();
        if (std::fflush(_file) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot write " + _path.string());
#if __has_include(<unistd.h>)
        // On the disk before the rename, so the target is never a half-written file.
        if (::fsync(fileno(_file)) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot write " + _path.string());
#endif
        std::FILE* file = _file;
        _file = nullptr;
        if (std::fclose(file) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot write " + _path.string());
        std::filesystem::rename(_path, _target);
        _committed = true;
    }

private:
    static constexpr std::size_t kBufferSize = 1 << 20;
    static constexpr std::size_t kWritebackStep = 2 << 20;

    void Flush()
    {
        if (_used != 0 && std::fwrite(_buffer.data(), 1, _used, _file) != _used)
            throw std::system_error(errno, std::generic_category(), "cannot write " + _path.string());
        _written += _used;
        _used = 0;
#if defined(__linux__)
        // Start the disk writing what is complete while the rest is encoded,
        // so the flush before the rename has little left to wait for.
        if (_written - _started >= kWritebackStep && std::fflush(_file) == 0) {
            ::sync_file_range(fileno(_file), static_cast<off_t>(_started), static_cast<off_t>(_written - _started),
                              SYNC_FILE_RANGE_WRITE);
            _started = _written;
        }
#endif
    }

    std::filesystem::path _target;
    std::filesystem::path _path;
    std::FILE* _file = nullptr;
    std::vector<unsigned char> _buffer = std::vector<unsigned char>(kBufferSize);
    std::size_t _used = 0;
    std::uint64_t _written = 0; // bytes handed to the file
    std::uint64_t _started = 0; // bytes whose writing to the disk was started
    bool _committed = false;
};

struct Collected {
    std::vector<std::shared_ptr<const Mesh>> meshes;
    std::vector<Matrix4> matrices;
};

Collected CollectMeshes(const std::vector<GameObject*>& objects)
{
    Collected out;
    for (GameObject* object : objects) {
        if (!object)
            continue;
        Matrix4 localToWorld = object->transform()->localToWorldMatrix();
        for (MeshFilter* filter : object->GetComponents<MeshFilter>()) {
            if (!filter->sharedMesh)
                continue;
            out.meshes.push_back(filter->sharedMesh);
            out.matrices.push_back(localToWorld);
        }
        for (SkinnedMeshRenderer* skinned : object->GetComponents<SkinnedMeshRenderer>()) {
            if (!skinned->sharedMesh)
                continue;
            auto baked = std::make_shared<Mesh>(skinned->sharedMesh->name);
            skinned->BakeMesh(*baked);
            baked->name = skinned->sharedMesh->name;
            out.meshes.push_back(std::move(baked));
            out.matrices.push_back(localToWorld);
        }
    }
    return out;
}

bool WriteBinary(const std::vector<std::shared_ptr<const Mesh>>& meshes, const std::vector<Matrix4>& matrices,
    const std::filesystem::path& filePath)
{
    if (meshes.size() != matrices.size()) {
        Log::Error(std::string(STL::logPrepend) + "Mesh array length and matrix array length must match.\n");
        return false;
    }
    try {
        // Whole triples of each submesh: exactly the facets written below.
        std::uint64_t triangleCount = 0;
        for (const auto& mesh : meshes)
            for (int s = 0; s < mesh->subMeshCount(); ++s)
                triangleCount += mesh->GetTriangles(s).size() / 3;
        if (triangleCount > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("too many triangles for one binary STL file: " + std::to_string(triangleCount));

        TemporaryFile file(filePath);
        file.PutZeros(kHeaderSize);
        file.PutU32(static_cast<std::uint32_t>(triangleCount));

        const Matrix4 mirrorX = glm::scale(Matrix4(1.0f), Vector3(-1.0f, 1.0f, 1.0f));
        std::vector<Vector3> world; // reused: one copy and transform per mesh
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            const Mesh& mesh = *meshes[m];
            const Matrix4 toFile = mirrorX * matrices[m];
            // A transform that mirrors turns the faces inside out; only then
            // is each triangle's order reversed to keep it facing outward.
            const bool mirrors = glm::determinant(glm::mat3(toFile)) < 0.0f;
            world.resize(mesh.vertices.size());
            for (std::size_t v = 0; v < world.size(); ++v)
                world[v] = Vector3(toFile * Vector4(mesh.vertices[v], 1.0f));

            for (int s = 0; s < mesh.subMeshCount(); ++s) {
                const std::vector<int>& indices = mesh.GetTriangles(s);
                for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                    for (std::size_t k = i; k < i + 3; ++k)
                        if (indices[k] < 0 || static_cast<std::size_t>(indices[k]) >= world.size())
                            throw std::out_of_range("mesh \"" + mesh.name + "\": triangle index "
                                + std::to_string(indices[k]) + " outside its " + std::to_string(world.size())
                                + " vertices");
                    const Vector3& v0 = world[static_cast<std::size_t>(indices[i])];
                    const Vector3& v1 = world[static_cast<std::size_t>(indices[i + 1])];
                    const Vector3& v2 = world[static_cast<std::size_t>(indices[i + 2])];
                    const Vector3& first = mirrors ? v2 : v0;
                    const Vector3& third = mirrors ? v0 : v2;
                    // The right-hand normal of the vertices in written order.
                    Vector3 normal = glm::cross(v1 - first, third - first);
                    float length = glm::length(normal);
                    normal = length <= kMinNormalLength ? Vector3(0.0f) : normal / length;
                    unsigned char* at = file.Reserve(kFacetSize);
                    at = TemporaryFile::PutVector(at, normal);
                    at = TemporaryFile::PutVector(at, first);
                    at = TemporaryFile::PutVector(at, v1);
                    at = TemporaryFile::PutVector(at, third);
                    at[0] = at[1] = 0; // attribute
                }
            }
        }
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
    Collected collected = CollectMeshes(objects);
    return WriteBinary(collected.meshes, collected.matrices, filePath);
}
