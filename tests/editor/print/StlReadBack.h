/*
 * Loads a binary STL file into memory so that tests can check the geometry that was written. Read
 * keeps the declared facet count and the byte size apart from the facets it parsed, so a caller
 * can compare them. Volume, edge pairing and bounds are worked out from the parsed facets alone.
 */
#pragma once

#include "engine/math/Math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A binary STL file read back by its layout, independent of the writer.
struct StlReadBack {
    struct Facet {
        Vector3 normal;
        Vector3 v[3];
    };
    std::uint32_t count = 0;
    std::size_t size = 0;
    std::vector<Facet> facets;

    static StlReadBack Read(const std::filesystem::path& path)
    {
        StlReadBack f;
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        f.size = b.size();
        // A file that cannot be opened also ends here, with a size and count of 0 and no facets.
        if (b.size() < 84)
            return f;
        // Joins the bytes lowest first, whatever the host's byte order: 01 02 00 00 gives 513. The
        // caller keeps at + 3 inside the buffer.
        auto u32 = [&b](std::size_t at) {
            return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
                | std::uint32_t(b[at + 3]) << 24;
        };
        auto vec = [&](std::size_t at) {
            Vector3 v;
            for (int i = 0; i < 3; ++i) {
                std::uint32_t bits = u32(at + 4 * i);
                std::memcpy(&v[i], &bits, 4);
            }
            return v;
        };
        f.count = u32(80);
        // Goes by the bytes present, not by count: 184 bytes give two facets, and a partial last
        // record is dropped. The last 2 of the 50 bytes are skipped.
        for (std::size_t at = 84; at + 50 <= b.size(); at += 50) {
            Facet facet;
            facet.normal = vec(at);
            for (int k = 0; k < 3; ++k)
                facet.v[k] = vec(at + 12 + 12 * k);
            f.facets.push_back(facet);
        }
        return f;
    }

    // The volume the facets enclose, positive when they face outward.
    double SignedVolume() const
    {
        // Sums signed tetrahedra from the origin to each facet; on a closed surface the parts
        // outside the solid cancel.
        double volume = 0.0;
        for (const Facet& f : facets)
            volume += glm::dot(glm::dvec3(f.v[0]), glm::cross(glm::dvec3(f.v[1]), glm::dvec3(f.v[2]))) / 6.0;
        return volume;
    }

    // Edges, matched by position, that do not meet exactly one opposite
    // edge: zero for closed solids wound one way that touch no other edge.
    int UnpairedEdges() const
    {
        // Rounds to 1e-4, so 1.00001 and 1.0 both become 10000 and count as the same position.
        auto key = [](const Vector3& v) {
            return std::to_string(std::lround(v.x * 1e4)) + "," + std::to_string(std::lround(v.y * 1e4)) + ","
                + std::to_string(std::lround(v.z * 1e4));
        };
        std::map<std::pair<std::string, std::string>, int> directed;
        for (const Facet& f : facets)
            for (int k = 0; k < 3; ++k)
                ++directed[{key(f.v[k]), key(f.v[(k + 1) % 3])}];
        int bad = 0;
        // Counts directed edges: an edge used twice one way and once the other adds 2, one for
        // each direction.
        for (const auto& [edge, n] : directed) {
            auto back = directed.find({edge.second, edge.first});
            if (n != 1 || back == directed.end() || back->second != 1)
                ++bad;
        }
        return bad;
    }

    Vector3 Min() const
    {
        // Without facets this start value is returned, so Min lies above Max.
        Vector3 m(1e30f);
        for (const Facet& f : facets)
            for (const Vector3& v : f.v)
                m = glm::min(m, v);
        return m;
    }
    Vector3 Max() const
    {
        Vector3 m(-1e30f);
        for (const Facet& f : facets)
            for (const Vector3& v : f.v)
                m = glm::max(m, v);
        return m;
    }
};
