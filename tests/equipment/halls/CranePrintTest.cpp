/*
 * Checks what a hall crane turns into for printing, with and without its covers. With covers the
 * hall becomes one solid block; without them the building's parts go on the scene's ignore list
 * and simple solids stand in for the bridge's support and, on two of the kinds, the rails' walls.
 * The cover choice is set first, then the ignore list is filled, then the geometry is changed, and
 * the reset has to remove the solids again.
 */
#include "engine/render/Renderer.h"
#include "equipment/halls/Item_Info_Grua_Biapoyada.h"
#include "equipment/halls/Item_Info_Grua_Colgada.h"
#include "equipment/halls/Item_Info_Grua_Monoviga.h"
#include "tests/equipment/halls/HallFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CranePrintTest : public HallFixture {
protected:
    // Position and scale are compared in the root's local space. The null check is an ASSERT so
    // that the lines after it do not use an empty reference.
    static void ExpectSolid(const Ref<GameObject>& solid, const Transform* root, const Vector3& at, const Vector3& scale)
    {
        ASSERT_NE(solid.get(), nullptr);
        EXPECT_EQ(solid->transform()->parent(), root);
        EXPECT_LT(glm::length(solid->transform()->localPosition - at), 1e-4f);
        EXPECT_LT(glm::length(solid->transform()->localScale - scale), 1e-4f);
        EXPECT_EQ(solid->transform()->localRotation, Quaternion(1, 0, 0, 0));
        // The solids exist for the print only and must not take part in collision or picking.
        EXPECT_EQ(solid->GetComponent<Collider>(), nullptr);
    }
};

struct Kind {
    const char* name;
    GameObject* (*build)(Transform*);
    // Height left free between the top of the rail wall and the crane height.
    float railGap; // negative: no rail walls
};
const Kind kKinds[] = {{"double-supported", BuildGruaBiapoyadaModel, 0.3f},
                       {"single-girder", BuildGruaMonovigaModel, 0.05f},
                       {"hung", BuildGruaColgadaModel, -1.0f}};

} // namespace

TEST_F(CranePrintTest, EachKindPrintsItsHallBlockOrItsSupportAndRunwayWalls)
{
    for (const Kind& kind : kKinds) {
        for (const bool covers : {true, false}) {
            SCOPED_TRACE(testing::Message() << kind.name << (covers ? " with covers" : " without covers"));
            // The editor scene is shared by all rounds of the loop, so entries from the round
            // before would spoil the counts below.
            editor.ignoreList.clear();
            auto* c = Place<Item_Info_Grua>(kind.build, {2, 20, 12, 0});
            const Transform* root = c->transform();
            c->PrintCover(covers);
            c->CheckRemoveCoversFromPrint(editor.Context());
            c->ModifyGeometryForPrint();
            if (covers) {
                EXPECT_TRUE(editor.ignoreList.empty());
                // The block is the hall's full width, ceiling height and length for span 20 and
                // block length 12. Its centre is at 7.4 / 2 = 3.7, so it stands on the floor.
                ExpectSolid(c->printBuildingCube, root, Vector3(0, 3.7f, 0), Vector3(23.55f, 7.4f, 15.0f));
                EXPECT_EQ(c->craneSupportcube.get(), nullptr);
            } else {
                EXPECT_EQ(c->printBuildingCube.get(), nullptr);
                // Everything drawn under "Building" is left out: roof, columns, rails.
                for (Renderer* r : c->_building->GetComponentsInChildren<Renderer>())
                    EXPECT_TRUE(Ignored(r->gameObject())) << r->gameObject()->name;
                // With the loop above, equal counts mean the list holds the building's renderers
                // and nothing else.
                EXPECT_EQ(editor.ignoreList.size(), c->_building->GetComponentsInChildren<Renderer>().size());
                // The bridge is still printed as it is, so its parts must stay off the list.
                for (Renderer* r : c->_movingPartsHorizontalContainer->GetComponentsInChildren<Renderer>())
                    EXPECT_FALSE(Ignored(r->gameObject())) << r->gameObject()->name;
                // Stands under the bridge at its rest position, -20 / 2 = -10, and is as long as
                // the block, 12. The centre at half of 5.2 puts its foot on the floor.
                ExpectSolid(c->craneSupportcube, root, Vector3(-10.0f, 2.6f, 0), Vector3(2.4f, 5.2f, 12.0f));
                if (kind.railGap >= 0) {
                    // For the double-supported crane 6.4 - 0.3 = 6.1, for the single-girder one
                    // 6.4 - 0.05 = 6.35; half of that is the wall's centre height.
                    const float h = 6.4f - kind.railGap;
                    ExpectSolid(c->printRailWall1, root, Vector3(0, h / 2, -7.1f), Vector3(23.25f, h, 0.2f));
                    ExpectSolid(c->printRailWall2, root, Vector3(0, h / 2, 7.1f), Vector3(23.25f, h, 0.2f));
                } else {
                    EXPECT_EQ(c->printRailWall1.get(), nullptr);
                    EXPECT_EQ(c->printRailWall2.get(), nullptr);
                }
            }
            // Requiring more than 0 keeps the check from passing because nothing was written.
            EXPECT_GT(ExpectEachPrintedSolidClosed(c->gameObject()), 0);

            // The pointers are collected before the reset because it empties the crane's
            // references. They do not keep the objects alive, so they are read before the Frame
            // call at the end of the round.
            std::vector<GameObject*> solids;
            for (const Ref<GameObject>* s : {&c->printBuildingCube, &c->craneSupportcube, &c->printRailWall1, &c->printRailWall2})
                if (s->get())
                    solids.push_back(s->get());
            c->ResetGeometryToNormal();
            for (GameObject* s : solids)
                EXPECT_FALSE(s->activeInHierarchy());
            EXPECT_EQ(c->printBuildingCube.get(), nullptr);
            EXPECT_EQ(c->craneSupportcube.get(), nullptr);
            EXPECT_EQ(c->printRailWall1.get(), nullptr);
            EXPECT_EQ(c->printRailWall2.get(), nullptr);
            Frame();
        }
    }
}

TEST_F(CranePrintTest, TheHungCranesTwoGrippersPrintClosed)
{
    // The 1 as fourth value selects two grippers, and the block length of 13 gives them the
    // narrower gap.
    auto* c = Place<Item_Info_Grua_Colgada>(BuildGruaColgadaModel, {2, 20, 13, 1});
    c->ModifyGeometryForPrint();
    EXPECT_GT(ExpectEachPrintedSolidClosed(c->gameObject()), 0);
    c->ResetGeometryToNormal();
}
