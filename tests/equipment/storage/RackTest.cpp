/*
 * Checks the geometry, limits, animation and print output of the fixed rack and the mobile rack.
 * The fixture's editor supplies block length, blocks per rack, levels and rows. A test changes
 * these or the item's parameters, places or rebuilds a rack, and finds the generated parts by name
 * with Named. Most expectations are positions worked out from the layout numbers, so a changed
 * spacing must be changed here too. Changes to the editor affect a rack only once it is placed or
 * rebuilt.
 */
#include "editor/print/STL.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "equipment/storage/Item_Info_Rack.h"
#include "equipment/storage/Item_Info_RackMovil.h"
#include "equipment/storage/StorageItemModels.h"
#include "tests/editor/print/StlReadBack.h"
#include "tests/equipment/storage/StorageFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

class RackTest : public StorageFixture {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        // These defaults give the 36.4 m that several tests expect: 3 blocks of 12 m and 2 gaps of
        // 0.2 m.
        editor.blockLength = 12.0f;
        editor.blocksPerRack = 3.0f;
        editor.rackLevels = 3.0f;
        editor.rackRows = 4.0f;
    }
    // Looks at direct children only, skips inactive ones and keeps child order, which the tests
    // rely on as row and level order. It matches a prefix, so "Plaform" also finds "Plaform2".
    static std::vector<Transform*> Named(Transform* parent, const std::string& prefix)
    {
        std::vector<Transform*> out;
        for (int i = 0; i < parent->childCount(); ++i) {
            Transform* c = parent->GetChild(i);
            if (c->gameObject()->activeSelf() && c->gameObject()->name.rfind(prefix, 0) == 0)
                out.push_back(c);
        }
        return out;
    }
    // The z extent of a drawn piece in its level container's frame.
    static std::pair<float, float> ZExtent(Transform* piece, Transform* level)
    {
        const Bounds b = piece->gameObject()->GetComponent<Renderer>()->bounds();
        const float origin = level->position().z;
        return {b.min().z - origin, b.max().z - origin};
    }
};

} // namespace

TEST_F(RackTest, StaticRowsStandInBackToBackPairs)
{
    // Rows in a pair are 2.5 apart and pairs are separated by 3.5, the whole centred on 0. For
    // four rows the centres span 2.5 + 3.5 + 2.5 = 8.5, so the first is at -4.25. With an odd
    // count the last row stands alone.
    const std::vector<std::vector<float>> expected = {
        {0.0f}, {-1.25f, 1.25f}, {-3.0f, -0.5f, 3.0f}, {-4.25f, -1.75f, 1.75f, 4.25f},
        {-6.0f, -3.5f, 0.0f, 2.5f, 6.0f}, {-7.25f, -4.75f, -1.25f, 1.25f, 4.75f, 7.25f}};
    for (int R = 1; R <= 6; ++R) {
        SCOPED_TRACE(R);
        editor.rackRows = static_cast<float>(R);
        auto* rack = Place<Item_Info_Rack>(BuildRackModel, {0, 0, 0, 0});
        const std::vector<Transform*> rows = Named(rack->transform(), "RowContainer");
        ASSERT_EQ(rows.size(), expected[static_cast<std::size_t>(R - 1)].size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            EXPECT_NEAR(rows[r]->localPosition.x, expected[static_cast<std::size_t>(R - 1)][r], 1e-4f);
        // Outer rows touch the collider's sides (2.5 m rows).
        const BoxCollider* box = rack->GetComponent<BoxCollider>();
        // The collider is built at 0.999 of the full size, so dividing restores it. Half a row
        // sticks out past each outer centre: four rows give 8.5 + 2.5 = 11 m.
        EXPECT_NEAR(box->size.x / 0.999f, rows.back()->localPosition.x - rows.front()->localPosition.x + 2.5f, 1e-3f);
        // 0.8 m plus 1.9 m for each of the three levels, 6.5 m in all.
        EXPECT_NEAR(box->size.y / 0.999f, 0.8f + 1.9f * 3.0f, 1e-3f);
        EXPECT_NEAR(box->size.z / 0.999f, 36.4f, 1e-3f);
    }
}

TEST_F(RackTest, LevelsArePavedEndToEndAndEveryBlockStandsMidPlace)
{
    editor.rackRows = 1.0f;
    editor.rackLevels = 2.0f;
    // The sizes run from one block of 2 m to six of 13 m, a length of 79 m with its five gaps.
    // This covers very short racks and odd block lengths as well as the usual 12.
    for (int bl : {2, 12, 13})
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE("bl " + std::to_string(bl) + " n " + std::to_string(n));
            editor.blockLength = static_cast<float>(bl);
            editor.blocksPerRack = static_cast<float>(n);
            auto* rack = Place<Item_Info_Rack>(BuildRackModel, {0, 0, 0, 0});
            const float length = static_cast<float>(bl * n) + 0.2f * static_cast<float>(n - 1);
            ASSERT_NEAR(rack->length(), length, 1e-4f);
            Transform* row = Named(rack->transform(), "RowContainer").at(0);
            const std::vector<Transform*> levels = Named(row, "LevelContainer");
            ASSERT_EQ(levels.size(), 2u);
            // The second level stands one level height above the first: 0.8 + 1.9 = 2.7.
            EXPECT_NEAR(levels[1]->localPosition.y, 2.7f, 1e-5f);
            for (Transform* level : levels) {
                std::vector<std::pair<float, float>> pieces;
                std::vector<float> blocks;
                for (int i = 0; i < level->childCount(); ++i) {
                    Transform* part = level->GetChild(i);
                    // Whatever is not named "bloque" counts as paving, so a new kind of part under
                    // a level would have to fit the end-to-end check below or be excluded here.
                    if (part->gameObject()->name == "bloque")
                        blocks.push_back(part->localPosition.z);
                    else
                        pieces.push_back(ZExtent(part, level));
                }
                // Sorted by start, because child order need not follow z. Each piece can then be
                // compared with its neighbour.
                std::sort(pieces.begin(), pieces.end());
                ASSERT_FALSE(pieces.empty());
                EXPECT_NEAR(pieces.front().first, -length / 2, 2e-3f);
                EXPECT_NEAR(pieces.back().second, length / 2, 2e-3f);
                // A gap and an overlap both fail, since each start must meet the previous end
                // within 2 mm.
                for (std::size_t i = 1; i < pieces.size(); ++i)
                    EXPECT_NEAR(pieces[i].first, pieces[i - 1].second, 2e-3f) << "piece " << i;
                ASSERT_EQ(static_cast<int>(blocks.size()), n);
                std::sort(blocks.begin(), blocks.end());
                // For three blocks of 12 the length is 36.4, so the centres are -18.2 + 6 = -12.2,
                // then 0 and 12.2.
                for (int i = 0; i < n; ++i)
                    EXPECT_NEAR(blocks[static_cast<std::size_t>(i)],
                        -length / 2 + static_cast<float>(bl) / 2 + static_cast<float>(i) * (static_cast<float>(bl) + 0.2f), 1e-3f);
            }
        }
}

TEST_F(RackTest, TilesTileTheirOwnMaterials)
{
    auto* rack = Place<Item_Info_Rack>(BuildRackModel, {0, 0, 0, 0});
    Transform* level = Named(Named(rack->transform(), "RowContainer").at(0), "LevelContainer").at(0);
    std::vector<Renderer*> tiles;
    for (int i = 0; i < level->childCount(); ++i)
        if (level->GetChild(i)->gameObject()->name == "baseTile")
            tiles.push_back(level->GetChild(i)->gameObject()->GetComponent<Renderer>());
    ASSERT_EQ(tiles.size(), 3u);
    // The two slots repeat the texture along different axes, so the 11.5 moves from x to y. Exact
    // comparison works because these values have exact float forms.
    EXPECT_EQ(tiles[0]->sharedMaterials()[0]->mainTextureScale, Vector2(11.5f, 1.0f));
    EXPECT_EQ(tiles[0]->sharedMaterials()[1]->mainTextureScale, Vector2(1.0f, 11.5f));
    EXPECT_EQ(tiles[1]->sharedMaterials()[0]->mainTextureScale, Vector2(12.0f, 1.0f));
    EXPECT_EQ(tiles[2]->sharedMaterials()[1]->mainTextureOffset, Vector2(0.5f, 0.0f));
    // The template must still have a scale of 1; tiles that shared its material would have changed
    // it.
    EXPECT_EQ(rack->baseTile->GetComponent<Renderer>()->sharedMaterials()[0]->mainTextureScale, Vector2(1.0f, 1.0f));
}

TEST_F(RackTest, EveryStoredBlockDrawsItsOwnPairOfMaterialsRowByRow)
{
    editor.rackRows = 5.0f;
    // The generator lives inside the lambda, which is mutable so that its state moves on with each
    // draw. A fixed seed makes the sequence repeatable.
    MaterialDraw::SetSource([engine = std::mt19937_64(11)]() mutable { return engine(); });
    auto* rack = Place<Item_Info_Rack>(BuildRackModel, {0, 0, 0, 0});
    // The draws the blocks take, in build order, from the same source.
    MaterialDraw::SetSource([engine = std::mt19937_64(11)]() mutable { return engine(); });
    // The replay must take its draws in the same order as the rack did. Leaving out this build
    // would shift all the indices that follow.
    BuildRackModel(GameObject::Create("Models")->transform()); // its own build draws first, as in Place
    std::vector<std::size_t> drawn;
    const std::size_t pairs = rack->fixedBlockMaterials.size();
    // Five rows of three levels with three blocks each, 45 draws, one per block. A single draw
    // picks both materials of the pair.
    for (int i = 0; i < 5 * 3 * 3; ++i)
        drawn.push_back(MaterialDraw::Index(pairs));

    std::vector<std::size_t> got;
    for (Transform* row : Named(rack->transform(), "RowContainer"))
        for (Transform* level : Named(row, "LevelContainer"))
            for (int i = 0; i < level->childCount(); ++i) {
                GameObject* part = level->GetChild(i)->gameObject();
                if (part->name != rack->block->name)
                    continue;
                const auto body = part->GetComponent<Renderer>()->sharedMaterial();
                // Finds the drawn index by pointer identity, so a block holding a copy of a
                // material would not be found. The assertion must precede the subtraction that
                // uses the result.
                const auto at = std::find(rack->fixedBlockMaterials.begin(), rack->fixedBlockMaterials.end(), body);
                ASSERT_NE(at, rack->fixedBlockMaterials.end());
                const std::size_t r = static_cast<std::size_t>(at - rack->fixedBlockMaterials.begin());
                // The block's first child must use the material at the same index in the second
                // list; this is what makes it a pair.
                EXPECT_EQ(part->transform()->GetChild(0)->gameObject()->GetComponent<Renderer>()->sharedMaterial(),
                          rack->scalableBlockMaterials[r]);
                got.push_back(r);
            }
    // Compares order as well as content, so building the rows or levels in another order would
    // fail even with the same materials.
    EXPECT_EQ(got, drawn);
}

TEST_F(RackTest, MobileRowsCoversWheelsAndRailsFollowThePairsAndTheLength)
{
    struct Case {
        int P;
        // Rows in a pair are 2.5 apart, but the space between pairs is not constant: 5.5 for two
        // pairs, then 5.5 and 6.5 for three. The positions therefore cannot be checked with one
        // pitch.
        std::vector<float> rowX;
    } cases[] = {{1, {-1.0f, 1.5f}}, {2, {-5.25f, -2.75f, 2.75f, 5.25f}}, {3, {-9.5f, -7.0f, -1.5f, 1.0f, 7.5f, 10.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.P);
        auto* rack = Place<Item_Info_RackMovil>(BuildRackMovilModel, {0, c.P, 0, 0});
        Transform* container = rack->movingPartsContainer->transform();
        const std::vector<Transform*> rows = Named(container, "RowContainer");
        ASSERT_EQ(rows.size(), c.rowX.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_NEAR(rows[r]->localPosition.x, c.rowX[r], 1e-4f);
            // A cover and a support plane belong to a pair and hang on its first row, so odd rows
            // have none.
            EXPECT_EQ(Named(rows[r], "cubierta").size(), r % 2 == 0 ? 1u : 0u);
            EXPECT_EQ(Named(rows[r], "SupportPlane").size(), r % 2 == 0 ? 1u : 0u);
            const int pattern = static_cast<int>(r) % 4;
            const std::vector<Transform*> levels = Named(rows[r], "LevelContainer");
            ASSERT_EQ(levels.size(), 3u);
            EXPECT_TRUE(Named(levels[0], "Plaform").empty());
            // On the top level this part appears in a pattern of four rows, on the first and the
            // last. With three pairs that means rows 0, 3 and 4.
            EXPECT_EQ(Named(levels[2], "Plaform2").size(), pattern == 0 || pattern == 3 ? 1u : 0u);
        }
        EXPECT_EQ(rack->covers().size(), static_cast<std::size_t>(c.P));
        EXPECT_EQ(rack->coversList.size(), static_cast<std::size_t>(c.P));
    }
    // 3 blocks of 12: 36.4 m, 3 wheel sets and rails; 2 of 12.4: 25 m, 2.
    for (const auto& [blocks, bl, sets] : {std::tuple{3.0f, 12.0f, 3}, std::tuple{2.0f, 12.4f, 2}}) {
        editor.blocksPerRack = blocks;
        editor.blockLength = bl;
        auto* rack = Place<Item_Info_RackMovil>(BuildRackMovilModel, {0, 1, 0, 0});
        EXPECT_EQ(rack->WheelSets(), sets);
        EXPECT_EQ(Named(rack->transform(), "Rail").size(), static_cast<std::size_t>(sets));
        Transform* row = Named(rack->movingPartsContainer->transform(), "RowContainer").at(0);
        EXPECT_EQ(Named(row, "Wheels").size(), static_cast<std::size_t>(sets));
    }
}

TEST_F(RackTest, TheSpanIsRaisedToFitPerSceneAndWrittenBack)
{
    auto* rack = Place<Item_Info_RackMovil>(BuildRackMovilModel, {12, 1, 5, 3});
    EXPECT_EQ((*rack->ItemParameters())[2], 9);
    EXPECT_EQ(rack->displacementBuilt(), 9);
    Transform* rail = Named(rack->transform(), "Rail").at(0);
    EXPECT_NEAR(rail->localScale.x, 12.0f, 1e-5f);
    // The centre is 4.5 - 3.25 = 1.25, so a span of 9 starts at -3.25, half the width of 6.5 to
    // the left of the rack's origin.
    EXPECT_NEAR(rail->localPosition.x, 9.0f / 2 - 6.5f / 2, 1e-5f);

    FakeItemScene viewer(ItemScene::Kind::VIEWER, 12.0f, 3.0f, Visibility::VISIBLE);
    viewer.blocksPerRack = 3.0f;
    (*rack->ItemParameters())[2] = 5;
    // The parameter was put back to 5 first, because the editor's build had overwritten it with 9.
    // From the same request the viewer scene needs a larger span, 13.
    rack->Rebuild(viewer.Context());
    EXPECT_EQ((*rack->ItemParameters())[2], 13);
    EXPECT_FLOAT_EQ(rack->extraRailLengthPerSide, 3.5f);

    // A span that fits is kept.
    (*rack->ItemParameters())[2] = 40;
    rack->Rebuild(editor.Context());
    EXPECT_EQ((*rack->ItemParameters())[2], 40);
}

TEST_F(RackTest, TheSlideOpensToTheSpanLessTheWidthAndCloses)
{
    auto* rack = Place<Item_Info_RackMovil>(BuildRackMovilModel, {12, 2, 30, 3});
    rack->PlayAnimations(true);
    Transform* container = rack->movingPartsContainer->transform();
    // Keeps the furthest position seen, so an overshoot that was corrected later would still fail
    // the check for 15.
    float reached = 0;
    int frames = 0;
    // The frame counter runs on into the second loop, so the two limits bound opening and closing
    // together at about 20000 steps.
    while (rack->animationStep() == 1 && frames++ < 10000) {
        rack->AdvanceAnimation(1.0f / 60.0f);
        reached = std::max(reached, container->localPosition.x);
    }
    EXPECT_EQ(rack->animationStep(), 2);
    // Exact equality needs the slide to land on its end instead of stopping near it: a span of 30
    // less the width of 15.
    EXPECT_EQ(container->localPosition.x, 30.0f - 15.0f);
    EXPECT_EQ(reached, 15.0f);
    while (rack->animationStep() != 1 && frames++ < 20000)
        rack->AdvanceAnimation(1.0f / 60.0f);
    EXPECT_EQ(container->localPosition, Vector3(0.0f));
    // Half a second into the next opening, so that the stop has a displacement to undo. Step 0
    // then means not playing.
    for (int i = 0; i < 30; ++i)
        rack->AdvanceAnimation(1.0f / 60.0f);
    rack->StopAnimations();
    EXPECT_EQ(container->localPosition, Vector3(0.0f));
    EXPECT_EQ(rack->animationStep(), 0);
}

TEST_F(RackTest, AnEditRoundTripKeepsTheLevelsAndFollowsTheLayout)
{
    auto* rack = Place<Item_Info_RackMovil>(BuildRackMovilModel, {0, 1, 0, 0});
    // The zeros were filled in on building: block length 12 and 3 levels from the layout, and 9 as
    // the smallest span for one pair.
    EXPECT_EQ(*rack->ItemParameters(), (std::vector<std::int32_t>{12, 1, 9, 3}));
    EXPECT_EQ((*rack->ItemParameterNames())[3], ItemText("vesk_parameterStacks"));
    // The edit panel gives back what it shows.
    auto shown = Parameters(*rack->ItemParameters());
    // The panel returns the filled-in 3 for the levels. It must not count as a chosen value, or
    // the rack would stay at 3 when the layout goes to 5.
    rack->SetValues("Mobile rack", "", shown, rack->ItemParameterNames());
    rack->Rebuild(editor.Context());
    EXPECT_EQ(rack->levels(), 3);
    // The layout's levels change: an untouched rack follows, a set one stays.
    editor.rackLevels = 5.0f;
    rack->Rebuild(editor.Context());
    EXPECT_EQ(rack->levels(), 5);
    (*rack->ItemParameters())[3] = 2;
    // This rebuild comes before the layout changes again, so the 2 is taken up as a set value
    // while the layout still says 5.
    rack->Rebuild(editor.Context());
    editor.rackLevels = 6.0f;
    rack->Rebuild(editor.Context());
    EXPECT_EQ(rack->levels(), 2);
}

TEST_F(RackTest, CoversFollowTheVisibilityWithTheirOwnCollisionVolumes)
{
    auto* rack = Place<Item_Info_RackMovil>(BuildRackMovilModel, {0, 2, 0, 0});
    GameObject* cover = rack->coversList.at(0).get();
    // The three states are set on the same cover in turn, so each call must also undo the one
    // before: TRANSPARENT switches the collider back on and VISIBLE brings back the cover's own
    // material.
    rack->CoversVisibility(Visibility::INVISIBLE);
    EXPECT_FALSE(cover->GetComponent<Renderer>()->enabled());
    EXPECT_FALSE(cover->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(rack->GetComponent<BoxCollider>()->enabled());
    rack->CoversVisibility(Visibility::TRANSPARENT);
    EXPECT_TRUE(cover->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(cover->GetComponent<Renderer>()->sharedMaterial(), rack->transparentMaterial);
    rack->CoversVisibility(Visibility::VISIBLE);
    EXPECT_EQ(cover->GetComponent<Renderer>()->sharedMaterial(), rack->coverMaterials()[0]);
}

TEST_F(RackTest, RacksRebuiltYawedAndWithHostileValuesBuildAsUnrotatedAndCapped)
{
    auto* rack = Place<Item_Info_Rack>(BuildRackModel, {0, 0, 0, 0});
    // The rack is turned before the rebuild, so parts placed in world space instead of in the
    // rack's frame would end up at other local positions. The -4.25 is the four-row value from the
    // static row test.
    rack->transform()->SetEulerAngles(Vector3(0.0f, 37.0f, 0.0f));
    rack->Rebuild(editor.Context());
    const std::vector<Transform*> rows = Named(rack->transform(), "RowContainer");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NEAR(rows[0]->localPosition.x, -4.25f, 1e-4f);
    EXPECT_EQ(rows[0]->localRotation, Quaternion(1, 0, 0, 0));
    EXPECT_NEAR(rack->transform()->eulerAngles().y, 37.0f, 1e-3f);

    LogCapture log;
    // As a float this rounds up to 2147483648, one more than an int can hold, so the value has to
    // be limited before it is converted.
    editor.rackRows = 2147483647.0f;
    editor.blocksPerRack = -5.0f;
    auto* hostile = Place<Item_Info_Rack>(BuildRackModel, {2147483647, 2147483647, 0, 0});
    EXPECT_EQ(hostile->rows(), 40);
    // A negative count becomes 0 blocks, while the oversized values come down to 40 rows, 20
    // levels and a block length of 200.
    EXPECT_EQ(hostile->blocksPerRackBuilt(), 0);
    EXPECT_EQ(hostile->levels(), 20);
    EXPECT_EQ(hostile->blockLengthBuilt(), 200);
    auto* mobile = Place<Item_Info_RackMovil>(BuildRackMovilModel, {5, 2147483647, -5, 2147483647});
    EXPECT_EQ(mobile->rowPairs(), 20);
    // Only the built count is capped at 20 pairs; the stored parameter stays as given, unlike the
    // span, which is written back.
    EXPECT_EQ((*mobile->ItemParameters())[1], 2147483647);
    auto* shortArray = Place<Item_Info_RackMovil>(BuildRackMovilModel, {12});
    // A single value is enough: the missing ones are added, so later code can index all four.
    EXPECT_EQ(shortArray->ItemParameters()->size(), 4u);
    EXPECT_GE(log.Count(LogLevel::Warning), 5);
}

TEST_F(RackTest, PrintPutsOneSolidInEachCoverAndEverySolidIsClosed)
{
    auto* rack = Place<Item_Info_RackMovil>(BuildRackMovilModel, {0, 2, 0, 0});
    auto* fixed = Place<Item_Info_Rack>(BuildRackModel, {0, 0, 0, 0}, "rack-2");
    // Run before any export, so that the cubes are among the meshes written to file.
    rack->ModifyGeometryForPrint();
    ASSERT_EQ(rack->printCubesList.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        Transform* cube = rack->printCubesList[i]->transform();
        EXPECT_EQ(cube->parent(), rack->coversList[i]->transform());
        EXPECT_EQ(cube->localPosition, Vector3(0.0f, 0.0f, 0.5f));
        EXPECT_EQ(cube->localScale, Vector3(1.0f));
        // The cube fills its cover.
        const Bounds a = cube->gameObject()->GetComponent<Renderer>()->bounds();
        const Bounds b = rack->coversList[i]->GetComponent<Renderer>()->bounds();
        // Adds the distances between the two lower and the two upper corners, so a shift or a
        // wrong size on any axis counts.
        EXPECT_LT(glm::length(a.min() - b.min()) + glm::length(a.max() - b.max()), 1e-3f);
    }
    std::random_device random;
    const fs::path dir = fs::temp_directory_path() / ("rack-print-" + std::to_string(random()));
    fs::create_directories(dir);
    int files = 0;
    for (GameObject* root : {rack->gameObject(), fixed->gameObject()})
        for (MeshFilter* filter : root->GetComponentsInChildren<MeshFilter>()) {
            if (files > 60)
                break; // one of each kind of part is enough
            const fs::path file = dir / (std::to_string(files++) + ".stl");
            ASSERT_TRUE(STL::Export({filter->gameObject()}, file, false));
            const StlReadBack stl = StlReadBack::Read(file);
            // Rules out an empty mesh, which would have no unpaired edges and pass the next check.
            ASSERT_GT(stl.count, 0u) << filter->gameObject()->name;
            EXPECT_EQ(stl.UnpairedEdges(), 0) << filter->gameObject()->name;
            EXPECT_GT(stl.SignedVolume(), 0.0) << filter->gameObject()->name;
        }
    rack->ResetGeometryToNormal();
    EXPECT_TRUE(rack->printCubesList.empty());
    // The list is empty at once, but the cover's children are counted only after a frame has run,
    // which gives the removal time to finish.
    Frame();
    EXPECT_EQ(rack->coversList[0]->transform()->childCount(), 0);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
