/*
 * Builds rectangular halls from a width, depth and height and checks the result against
 * hand-worked geometry, then against picking and printing. Each test places a hall through the
 * fixture, which sets the parameters and rebuilds it in the shared editor scene, and then reads
 * the parts back by child name or through the covers list. Positions are local to the hall's root,
 * which stands at the middle of the floor, so half the width and half the depth recur in the
 * expected values. The visibility and print tests depend on call order, since each step changes
 * the state of the hall or the scene that the next one reads.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "equipment/halls/Item_Info_Edificio.h"
#include "tests/equipment/halls/HallFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class EdificioTest : public HallFixture {
protected:
    // The order is width, depth, height; the fourth slot has an empty name in the building's
    // parameter list and stays 0 here.
    Item_Info_Edificio* Building(int W, int D, int H) { return Place<Item_Info_Edificio>(BuildEdificioModel, {W, D, H, 0}); }
    static std::vector<float> Xs(const std::vector<Transform*>& columns)
    {
        std::vector<float> xs;
        for (const Transform* t : columns)
            xs.push_back(t->localPosition.x);
        return xs;
    }
};

} // namespace

TEST_F(EdificioTest, ColumnsStandEvenlyBetweenTheCornersTwoFewerThanTheWholeSixMetreBays)
{
    struct Case {
        int W, D;
        int alongX, alongZ; // intermediate columns per side
    };
    // Whole bays less two: 30 / 6 = 5 gives 3, 24 gives 2, 18 gives 1 and a depth of 12 gives 0.
    // The pair 18 and 17 pins the rounding, because 17 m holds only two whole bays and so gets no
    // intermediate column.
    const Case cases[] = {{30, 12, 3, 0}, {18, 12, 1, 0}, {17, 12, 0, 0}, {24, 30, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.D);
        Item_Info_Edificio* b = Building(c.W, c.D, 8);
        const Transform* root = b->transform();
        EXPECT_EQ(Named(root, "bottomColumn").size(), static_cast<std::size_t>(c.alongX));
        EXPECT_EQ(Named(root, "topColumn").size(), static_cast<std::size_t>(c.alongX));
        EXPECT_EQ(Named(root, "leftColumn").size(), static_cast<std::size_t>(c.alongZ));
        EXPECT_EQ(Named(root, "rightColumn").size(), static_cast<std::size_t>(c.alongZ));
        // Three roof pieces, four corners, and the intermediate columns counted on both opposite
        // sides: 30 x 12 gives 3 + 4 + 2 * 3 = 13, and 24 x 30 gives 3 + 4 + 2 * 5 = 17.
        EXPECT_EQ(b->covers().size(), 3u + 4u + 2u * (c.alongX + c.alongZ));
        const float W = static_cast<float>(c.W), D = static_cast<float>(c.D);
        // Corner columns are 0.3 m wide and stand flush with the outline, so their centres are W -
        // 0.3 apart. With n columns between them there are n + 1 equal gaps: (30 - 0.3) / 4 =
        // 7.425.
        const float sW = (W - 0.3f) / static_cast<float>(c.alongX + 1);
        const float sD = (D - 0.3f) / static_cast<float>(c.alongZ + 1);
        std::vector<Transform*> bottom = Named(root, "bottomColumn"), left = Named(root, "leftColumn");
        for (int k = 0; k < c.alongX; ++k) {
            // Named returns children in child order, so index k also requires the columns to be
            // created from the negative end upwards.
            EXPECT_NEAR(bottom[k]->localPosition.x, 0.15f - W / 2 + sW * (k + 1), 1e-4f);
            EXPECT_NEAR(bottom[k]->localPosition.z, 0.15f - D / 2, 1e-5f);
            EXPECT_NEAR(Named(root, "topColumn")[k]->localPosition.z, D / 2 - 0.15f, 1e-5f);
        }
        for (int k = 0; k < c.alongZ; ++k) {
            EXPECT_NEAR(left[k]->localPosition.z, 0.15f - D / 2 + sD * (k + 1), 1e-4f);
            EXPECT_NEAR(Named(root, "rightColumn")[k]->localPosition.x, W / 2 - 0.15f, 1e-5f);
        }
    }
    // The building of the table: 7.425 m apart, and the one of W 18 in the middle.
    const std::vector<float> xs = Xs(Named(Building(30, 12, 8)->transform(), "bottomColumn"));
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[1] - xs[0], 7.425f, 1e-4f);
    EXPECT_NEAR(xs[2] - xs[1], 7.425f, 1e-4f);
    EXPECT_NEAR(xs[1], 0.0f, 1e-4f);
    EXPECT_NEAR(Named(Building(18, 12, 8)->transform(), "topColumn")[0]->localPosition.x, 0.0f, 1e-5f);
}

TEST_F(EdificioTest, TheShellHasItsNamedCornersRoofAndSlab)
{
    Item_Info_Edificio* b = Building(30, 12, 8);
    const Transform* root = b->transform();
    struct Corner {
        const char* name;
        float x, z;
    };
    // Half the size less half a column: 30 / 2 - 0.15 = 14.85 and 12 / 2 - 0.15 = 5.85. Names are
    // compared exactly, so the single capital B in BottomLeftColumn matters.
    for (const Corner& c : {Corner{"BottomLeftColumn", -14.85f, -5.85f}, Corner{"bottomRightColumn", 14.85f, -5.85f},
                            Corner{"topLeftColumn", -14.85f, 5.85f}, Corner{"topRightColumn", 14.85f, 5.85f}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Named(root, c.name).size(), 1u);
        const Transform* t = Named(root, c.name)[0];
        EXPECT_NEAR(t->localPosition.x, c.x, 1e-5f);
        EXPECT_NEAR(t->localPosition.z, c.z, 1e-5f);
        EXPECT_EQ(t->localPosition.y, 4.0f);
        EXPECT_EQ(t->localScale, Vector3(0.3f, 8.0f, 0.3f));
        // Columns carry no collider of their own; rays meet the slab on the root instead, so a hit
        // names the hall and not one of its parts.
        EXPECT_EQ(t->GetComponent<Collider>(), nullptr);
    }
    const BoxCollider* slab = b->GetComponent<BoxCollider>();
    // The slab is centred at roof height and is 0.1 percent smaller than 30 x 1 x 12: 30 * 0.999 =
    // 29.97 and 12 * 0.999 = 11.988. It reaches down only to about 7.5 m, which leaves the space
    // below it free of the hall's collider.
    EXPECT_EQ(slab->center, Vector3(0.0f, 8.0f, 0.0f));
    EXPECT_NEAR(slab->size.x, 29.97f, 1e-4f);
    EXPECT_NEAR(slab->size.y, 0.999f, 1e-6f);
    EXPECT_NEAR(slab->size.z, 11.988f, 1e-4f);

    ASSERT_EQ(b->shell().roofPieces.size(), 3u);
    const Transform* roof = b->shell().roofContainer->transform();
    EXPECT_EQ(roof->localPosition, Vector3(0.0f, 8.0f, 0.0f));
    // After the quarter turn the roof pieces' x runs along the hall (z) and
    // their z across it: the top covers 30 m across, 12 m along.
    const Transform* top = b->shell().roofPieces[0]->transform();
    EXPECT_EQ(top->localScale, Vector3(12.0f, 1.2f, 30.0f));
    // The sign is dropped because a quarter turn either way lays the piece's x along z.
    EXPECT_NEAR(std::fabs(top->TransformDirection(Vector3(1, 0, 0)).z), 1.0f, 1e-5f);
    EXPECT_EQ(top->GetComponent<Renderer>()->sharedMaterial()->mainTextureScale, Vector2(1.0f, 7.5f));
    const Vector3 sideA = b->shell().roofPieces[1]->transform()->position();
    const Vector3 sideB = b->shell().roofPieces[2]->transform()->position();
    // The side pieces stand at opposite ends of the width, at 30 / 2 = 15; which of them takes
    // which end is left open.
    EXPECT_NEAR(std::fabs(sideA.x), 15.0f, 1e-4f);
    EXPECT_NEAR(sideA.x, -sideB.x, 1e-4f);
    EXPECT_NEAR(sideA.z, 0.0f, 1e-4f);
    // Everything on the item layer.
    for (const Transform* t : b->gameObject()->GetComponentsInChildren<Transform>())
        EXPECT_EQ(t->gameObject()->layer, Layers::NameToLayer("Item")) << t->gameObject()->name;
}

TEST_F(EdificioTest, ATurnedBuildingHasTheSameLocalPosesAsAnUnturnedOne)
{
    Item_Info_Edificio* straight = Building(24, 30, 8);
    Item_Info_Edificio* turned = Building(24, 30, 8);
    turned->transform()->SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    // Turning the root does not alter its children's local poses, so the hall is rebuilt while
    // turned. A build that mixed world and local coordinates would then differ from the straight
    // hall.
    Give(turned, {24, 30, 8, 0});
    const auto a = straight->covers(), b = turned->covers();
    ASSERT_EQ(a.size(), b.size());
    // Covers are compared by index, so both builds must also list them in the same order.
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->name);
        EXPECT_EQ(a[i]->name, b[i]->name);
        EXPECT_LT(glm::length(a[i]->transform()->localPosition - b[i]->transform()->localPosition), 1e-4f);
    }
    EXPECT_NEAR(turned->transform()->eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(EdificioTest, HiddenCoversLetRaysThroughToTheItemsInsideTransparentOnesStayPickable)
{
    Item_Info_Edificio* b = Building(30, 12, 8);
    GameObject* inside = GameObject::Create("Inside");
    inside->AddComponent<BoxCollider>(Vector3(0.0f), Vector3(1.0f));
    inside->layer = Layers::NameToLayer("Item");
    // The 1 m box rests on the floor, from y 0 to 1, straight under the slab. A ray from y 50
    // therefore meets the slab first and reaches the box only when the slab's collider is off.
    inside->transform()->localPosition = Vector3(0.0f, 0.5f, 0.0f);
    const Ray down(Vector3(0.0f, 50.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.collider->gameObject(), b->gameObject());

    // CoversVisibility changes this hall at once, while the scene's setting is what the rebuild at
    // the end of the test reads.
    editor.visibility = Visibility::INVISIBLE;
    b->CoversVisibility(Visibility::INVISIBLE);
    for (const Ref<GameObject>& cover : b->covers())
        EXPECT_FALSE(cover->GetComponent<Renderer>()->enabled()) << cover->name;
    // Hiding the renderers alone would leave an unseen slab that still catches every ray.
    EXPECT_FALSE(b->GetComponent<BoxCollider>()->enabled());
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.collider->gameObject(), inside);

    b->CoversVisibility(Visibility::TRANSPARENT);
    for (const Ref<GameObject>& cover : b->covers()) {
        EXPECT_TRUE(cover->GetComponent<Renderer>()->enabled());
        EXPECT_EQ(cover->GetComponent<Renderer>()->sharedMaterial(), b->transparentMaterial);
    }
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.collider->gameObject(), b->gameObject());

    // A rebuild in a scene whose covers are hidden builds them hidden.
    Give(b, {30, 12, 8, 0}, &editor);
    // The hall was last shown transparent but editor.visibility is still INVISIBLE, so the rebuild
    // has to follow the scene and not the hall's previous state.
    EXPECT_FALSE(b->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(b->covers()[0]->GetComponent<Renderer>()->enabled());
}

TEST_F(EdificioTest, OutOfRangeSizesBuildADegenerateHallAndAreLogged)
{
    LogCapture log;
    // A negative width is raised to 0 and the height is cut to 2000, each with a warning that
    // names the parameter.
    Item_Info_Edificio* b = Building(-5, 0, 999999);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "width"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "height"));
    EXPECT_EQ(b->width(), 0.0f);
    EXPECT_EQ(b->height(), 2000.0f);
    EXPECT_EQ((*b->ItemParameters())[0], -5); // the stored value is kept
    EXPECT_EQ(b->covers().size(), 7u);        // the roof and the corners
    for (const Transform* t : b->gameObject()->GetComponentsInChildren<Transform>())
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(t->localScale[i], 0.0f) << t->gameObject()->name;
    // Spans such as W - 0.3 drop below zero when the width is 0, so sizes need checking even after
    // the parameters are clamped.
    const Vector3 size = b->GetComponent<BoxCollider>()->size;
    EXPECT_GE(std::min({size.x, size.y, size.z}), 0.0f);
}

TEST_F(EdificioTest, PrintWithCoversAddsTheBlockWithoutLeavesOutTheWholeBuilding)
{
    Item_Info_Edificio* b = Building(30, 12, 8);

    // The choice has to be set before the other two calls, since the first fills the ignore list
    // from it and the second decides from it whether to add the block.
    b->PrintCover(true);
    b->CheckRemoveCoversFromPrint(editor.Context());
    EXPECT_TRUE(editor.ignoreList.empty());
    b->ModifyGeometryForPrint();
    ASSERT_NE(b->printcube.get(), nullptr);
    EXPECT_EQ(b->printcube->transform()->parent(), b->transform());
    // The block fills the hall's outline: centred at half of 8 m, it reaches from the floor to the
    // roof height.
    EXPECT_EQ(b->printcube->transform()->localPosition, Vector3(0.0f, 4.0f, 0.0f));
    EXPECT_EQ(b->printcube->transform()->localScale, Vector3(30.0f, 8.0f, 12.0f));
    EXPECT_EQ(b->printcube->GetComponent<Collider>(), nullptr);
    // Every solid the file would hold is closed and faces outward.
    EXPECT_EQ(ExpectEachPrintedSolidClosed(b->gameObject()), 3 + 4 + 6 + 1);
    b->ResetGeometryToNormal();
    EXPECT_EQ(b->printcube.get(), nullptr);

    b->PrintCover(false);
    b->CheckRemoveCoversFromPrint(editor.Context());
    b->ModifyGeometryForPrint();
    EXPECT_EQ(b->printcube.get(), nullptr);
    // The list was still empty after the first round, so its size counts just the covers added by
    // this one.
    EXPECT_EQ(editor.ignoreList.size(), b->covers().size());
    for (const Ref<GameObject>& cover : b->covers())
        EXPECT_TRUE(Ignored(cover.get())) << cover->name;
    b->ResetGeometryToNormal();
}
