#pragma once

#include <filesystem>
#include <vector>

class GameObject;

// Writes the meshes of a set of objects as one binary STL file for 3D
// printing. Keeps no state between calls.
class STL {
public:
    // Prefix of every line this writer puts in the log.
    static constexpr const char* logPrepend = "<b>[STL]</b> ";

    // Collects, in the order of `objects`, each object's mesh filters and then
    // its skinned mesh renderers (component order; children are not looked
    // at; skinned meshes in their current pose) and writes all their triangles
    // to `filePath` in world space with x negated. A triangle whose full
    // transform (object to file) mirrors is written in reverse index order,
    // any other in its own order, so every face keeps its outward winding.
    // The header counts the whole index triples of each submesh.
    // The normal of a facet is the unit right-hand normal of its written
    // vertices, or (0, 0, 0) when the cross product is 1e-5 long or shorter.
    //
    // The file is written next to `filePath` under a temporary name and moved
    // onto `filePath` only once complete, so a failed export leaves no partial
    // file and keeps an existing file of that name as it was. Returns false
    // after logging on any failure. Only the binary form exists: `asASCII`
    // true is refused with an error.
    static bool Export(const std::vector<GameObject*>& objects, const std::filesystem::path& filePath,
        bool asASCII);
};
