/*
 * Checks how a mesh carries its coarser detail levels: which one is picked for a pixel size, what
 * makes them go away, and which lists are refused. The levels of the shared fixture are plain
 * copies of the cube, so the tests compare pointers rather than geometry.
 */
#include "engine/render/Mesh.h"

#include "engine/render/PrimitiveFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

std::shared_ptr<Mesh> CopyOf(const std::shared_ptr<Mesh>& mesh) { return std::make_shared<Mesh>(*mesh); }

// A cube with two coarser stand-ins (copies of the cube, told apart by
// identity) from 0.1 and 1 units a pixel.
struct Levelled {
    std::shared_ptr<Mesh> mesh = CopyOf(PrimitiveFactory::CubeMesh());
    // Must be declared after mesh, which both copy, as members are initialised in order; the
    // constructor body then attaches them.
    std::shared_ptr<Mesh> near = CopyOf(mesh), far = CopyOf(mesh);
    Levelled() { mesh->SetDetailLevels({{0.1f, near}, {1.0f, far}}); }
};

TEST(MeshTest, DrawsTheCoarsestLevelAPixelAllows)
{
    Levelled l;
    const struct {
        float pixelSize;
        const std::shared_ptr<Mesh>& drawn;
    } cases[] = {{0.0f, l.mesh}, {0.09f, l.mesh}, {0.1f, l.near}, {0.99f, l.near}, {1.0f, l.far}, {50.0f, l.far},
                 {NAN, l.mesh}};
    for (const auto& c : cases)
        EXPECT_EQ(Mesh::ForPixelSize(l.mesh, c.pixelSize), c.drawn) << c.pixelSize;
}

TEST(MeshTest, LevelsStayWithTheGeometryTheyWereMadeFrom)
{
    Levelled l;
    // A copy (one made to be edited) and new triangles leave them behind.
    EXPECT_TRUE(Mesh(*l.mesh).detailLevels().empty());
    Mesh assigned;
    assigned = *l.mesh;
    EXPECT_TRUE(assigned.detailLevels().empty());
    EXPECT_EQ(l.mesh->detailLevels().size(), 2u);
    // Writes the same indices back, so the call alone drops the levels, whether or not the data
    // changed.
    l.mesh->SetTriangles(l.mesh->GetTriangles(0), 0);
    EXPECT_TRUE(l.mesh->detailLevels().empty());
    Levelled cleared;
    cleared.mesh->Clear();
    EXPECT_TRUE(cleared.mesh->detailLevels().empty());
}

TEST(MeshTest, RefusesLevelsThatCannotStandInAndKeepsTheOldOnes)
{
    Levelled l;
    auto twoSubmeshes = CopyOf(l.mesh);
    twoSubmeshes->SetSubMeshCount(2);
    // In order: no mesh, the mesh itself, another submesh count, falling pixel sizes, a zero size
    // and an infinite one.
    const std::vector<MeshDetailLevel> refused[] = {
        {{0.1f, nullptr}},
        {{0.1f, l.mesh}},
        {{0.1f, twoSubmeshes}},
        {{1.0f, l.near}, {0.1f, l.far}},
        {{0.0f, l.near}},
        {{INFINITY, l.near}},
    };
    for (const auto& levels : refused) {
        EXPECT_THROW(l.mesh->SetDetailLevels(levels), std::invalid_argument);
        EXPECT_EQ(l.mesh->detailLevels().size(), 2u);
    }
}

} // namespace
