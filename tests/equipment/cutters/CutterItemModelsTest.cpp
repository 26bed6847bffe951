/*
 * Checks the four cutter models as they are built: which item type each one is registered under,
 * where its moving parts sit in the hierarchy, and whether its parts print as closed solids. The
 * registration test goes through the registry, while the other tests call the build functions
 * directly through Place. They all rely on a fixed child order under the root, with the body first
 * and the print substitute second.
 */
#include "editor/items/ItemModelRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/foamline/CutterItemModels.h"
#include "equipment/foamline/Item_Info_CortadorK1.h"
#include "equipment/foamline/Item_Info_CortadorT1.h"
#include "equipment/foamline/Item_Info_CortadorT8.h"
#include "equipment/foamline/Item_Info_CortadorW22.h"
#include "tests/equipment/ModelChecks.h"
#include "tests/equipment/common/EquipmentFixture.h"
#include "tests/equipment/cutters/CutterFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CutterItemModelsTest : public CutterFixture {
protected:
    void TearDown() override
    {
        // The registry is reached through static calls and outlives the fixture, so entries left
        // in it would show up in later tests.
        ItemModelRegistry::Clear();
        CutterFixture::TearDown();
    }
};

struct KindCase {
    const char* kind;
    GameObject* (*build)(Transform*);
};

// Build functions rather than finished models, so that each test run makes its own cutter in its
// own scene.
const KindCase kKinds[] = {
    {"K1", CutterItemModels::BuildCortadorK1},
    {"T1", CutterItemModels::BuildCortadorT1},
    {"T8", CutterItemModels::BuildCortadorT8},
    {"W22", CutterItemModels::BuildCortadorW22},
};

class CutterPrintTest : public CutterFixture, public ::testing::WithParamInterface<KindCase> {};

} // namespace

TEST_F(CutterItemModelsTest, TypesTenToThirteenCarryTheFourCuttersInOrder)
{
    CutterItemModels::Register();
    // Register has to come first, since this builds from what the registry holds. The result is
    // indexed by the item type's number.
    const std::vector<GameObject*> models = BuildRegisteredItemModels();
    for (::ItemType type : {::ItemType::MAQUINA_CORTE_1, ::ItemType::MAQUINA_CORTE_2, ::ItemType::MAQUINA_CORTE_3,
                            ::ItemType::MAQUINA_CORTE_4}) {
        SCOPED_TRACE(static_cast<int>(type));
        GameObject* root = models[static_cast<std::size_t>(type)];
        ExpectRealItemModel(root, type);
        // A body and a print substitute, hidden.
        ASSERT_GE(root->transform()->childCount(), 2);
        EXPECT_TRUE(root->transform()->GetChild(0)->gameObject()->activeSelf());
        EXPECT_FALSE(root->transform()->GetChild(1)->gameObject()->activeSelf());
    }
    // Plain numbers here instead of the enum: if the item types were renumbered, the loop above
    // would follow along, but these lines would fail.
    EXPECT_NE(models[10]->GetComponent<Item_Info_CortadorK1>(), nullptr);
    EXPECT_NE(models[11]->GetComponent<Item_Info_CortadorT1>(), nullptr);
    EXPECT_NE(models[12]->GetComponent<Item_Info_CortadorT8>(), nullptr);
    EXPECT_NE(models[13]->GetComponent<Item_Info_CortadorW22>(), nullptr);
}

TEST_F(CutterItemModelsTest, TheMovingPartsStandAtTheirNamedPlacesInTheirStartPoses)
{
    auto* k1 = Place<Item_Info_CortadorK1>(CutterItemModels::BuildCortadorK1);
    Transform* body = k1->transform()->GetChild(0);
    ASSERT_NE(k1->rueda.get(), nullptr);
    // The wheel is looked up by its child index under the body, so inserting a part ahead of it in
    // the model breaks this link.
    EXPECT_EQ(k1->rueda->transform(), body->GetChild(Item_Info_CortadorK1::kWheelChild));
    EXPECT_EQ(k1->rueda->transform()->localScale, Vector3(1.0f)); // the block keeps its shape on it

    auto* t1 = Place<Item_Info_CortadorT1>(CutterItemModels::BuildCortadorT1);
    auto* t8 = Place<Item_Info_CortadorT8>(CutterItemModels::BuildCortadorT8);
    // The list names the base type because the two pointers have different types and could not be
    // deduced into one list.
    for (BladeCutter* cutter : std::initializer_list<BladeCutter*>{t1, t8}) {
        SCOPED_TRACE(cutter->ItemName());
        ASSERT_NE(cutter->cortadorCuchilla.get(), nullptr);
        Transform* blade = cutter->cortadorCuchilla->transform();
        EXPECT_EQ(blade, cutter->transform()->GetChild(0)->GetChild(BladeCutter::kBladeChild));
        // The single child is the knife, which the print test below fetches with GetChild(0).
        EXPECT_EQ(blade->childCount(), 1);
        EXPECT_EQ(blade->localPosition, cutter->BladeStart());
    }
    auto* w22 = Place<Item_Info_CortadorW22>(CutterItemModels::BuildCortadorW22);
    ASSERT_NE(w22->ghostBlock.get(), nullptr);
    EXPECT_FALSE(w22->ghostBlock->transform()->IsChildOf(w22->transform())); // a template beside the model
}

// What the print writes of each cutter, with its substitute hidden and
// shown, every part alone through the real STL writer: closed, facing
// outward, with volume. Only the portal cutter leaves parts out: its blade
// and the blade's knife, in the editor.
TEST_P(CutterPrintTest, EveryPrintedPartIsAClosedOutwardSolidWithTheSubstituteOffAndOn)
{
    // Taken by the common base, so one test body serves all four kinds; the one that differs is
    // picked out further down.
    auto* cutter = Place<CutterModel>(GetParam().build);
    GameObject* substitute = cutter->transform()->GetChild(CutterModel::kPrintSubstituteChild)->gameObject();
    // This first pass runs before any print call, with the substitute still hidden; the second
    // covers the geometry with it shown.
    ExpectEachPrintedSolidClosed(cutter->gameObject());

    FakeItemScene editor{ItemScene::Kind::EDITOR, 12.0f, 4.0f, Visibility::VISIBLE};
    cutter->ModifyGeometryForPrint(editor.Context());
    EXPECT_TRUE(substitute->activeSelf());
    ExpectEachPrintedSolidClosed(cutter->gameObject());
    std::vector<GameObject*> ignored;
    // Unwrapped to raw pointers so that the whole list can be compared at once, order included.
    for (const Ref<GameObject>& o : editor.ignoreList)
        ignored.push_back(o.get());
    // The cast gives null for the other three kinds, which must leave the list empty.
    if (auto* t1 = dynamic_cast<Item_Info_CortadorT1*>(cutter)) {
        GameObject* blade = t1->cortadorCuchilla.get();
        // Both objects are listed, the blade first and then its knife; naming the parent alone
        // would not match.
        EXPECT_EQ(ignored, (std::vector<GameObject*>{blade, blade->transform()->GetChild(0)->gameObject()}));
    } else {
        EXPECT_TRUE(ignored.empty());
    }
    // Back to normal before the second print call, so that the viewer case starts from the same
    // state as the editor case.
    cutter->ResetGeometryToNormal();
    EXPECT_FALSE(substitute->activeSelf());

    // Outside the editor nothing is left out.
    FakeItemScene viewer{ItemScene::Kind::VIEWER, 12.0f, 4.0f, Visibility::VISIBLE};
    // The same cutter is used again with a new scene whose list starts empty, so the T1 that added
    // two entries in the editor must add none here.
    cutter->ModifyGeometryForPrint(viewer.Context());
    EXPECT_TRUE(viewer.ignoreList.empty());
    cutter->ResetGeometryToNormal();
}

// The kind becomes the end of the test's name, so a failure shows which cutter it was.
INSTANTIATE_TEST_SUITE_P(Cutters, CutterPrintTest, ::testing::ValuesIn(kKinds),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.kind); });
