/*
 * Builds a fixture item with one cover and checks how visibility, the hide parameter and the
 * collider switches decide what is shown and what can be hit. The tests either call
 * CoversVisibility directly after a rebuild or let the rebuild take the visibility from the scene.
 * A rebuild without a scene leaves the cover shown with its own material, which gives the tests a
 * known starting point.
 */
#include "engine/render/MeshRenderer.h"
#include "tests/equipment/common/EquipmentFixture.h"

#include <gtest/gtest.h>

namespace {

class CoverRuleTest : public EquipmentTest {};

} // namespace

TEST_F(CoverRuleTest, VisibilityHideParameterAndSwitchesGiveRendererMaterialAndColliders)
{
    struct Case {
        Visibility visibility;
        std::int32_t hide;
        bool shown;
        bool transparent;
    };
    const Case cases[] = {
        {Visibility::VISIBLE, 0, true, false},
        {Visibility::TRANSPARENT, 0, true, true},
        {Visibility::INVISIBLE, 0, false, false},
        {Visibility::VISIBLE, 1, false, false},
        {Visibility::TRANSPARENT, 1, false, false},
        {Visibility::INVISIBLE, 1, false, false},
        {Visibility::VISIBLE, 2, true, false}, // only 1 hides
    };
    for (bool switches : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "visibility " << static_cast<int>(c.visibility) << " hide " << c.hide
                                            << " switches " << switches);
            // The fourth parameter is the one FixtureKind names as its hide parameter, so c.hide
            // reaches the rule through the item's ordinary parameters.
            FixtureKind* kind = MakeKind({0, 0, 4, c.hide});
            // The first switch governs the collider on the item's root, the second the colliders
            // on the covers. Both are set before the rebuild.
            kind->coverSwitches().itemCollider = switches;
            kind->coverSwitches().coverColliders = switches;
            kind->Rebuild(SceneContext());
            MeshRenderer* renderer = kind->cover->GetComponent<MeshRenderer>();
            // Taken before any visibility is applied. Later the renderer may hold the transparent
            // material, and this is what VISIBLE has to bring back.
            const std::shared_ptr<Material> own = renderer->sharedMaterial();
            ASSERT_EQ(kind->coverMaterials().size(), 1u);
            EXPECT_EQ(kind->coverMaterials()[0], own);

            // From the opposite state, so that each case shows a change.
            kind->CoversVisibility(c.shown ? Visibility::INVISIBLE : Visibility::TRANSPARENT);
            kind->CoversVisibility(c.visibility);
            EXPECT_EQ(renderer->enabled(), c.shown);
            // The material is compared for shown covers; which one a hidden cover holds is left
            // open.
            if (c.shown) {
                EXPECT_EQ(renderer->sharedMaterial(), c.transparent ? kind->transparentMaterial : own);
            }
            // With the switches off the colliders stay on even under a hidden cover. With them on
            // they follow the cover: visibility VISIBLE with hide 1 turns both off.
            const bool collidersOn = switches ? c.shown : true;
            EXPECT_EQ(kind->GetComponent<BoxCollider>()->enabled(), collidersOn);
            EXPECT_EQ(kind->cover->GetComponent<BoxCollider>()->enabled(), collidersOn);
        }
    }
}

TEST_F(CoverRuleTest, AValueOutsideTheThreeChangesNothing)
{
    FixtureKind* kind = MakeKind();
    kind->coverSwitches().itemCollider = true;
    kind->Rebuild(SceneContext());
    // Starts from a state other than the default look, so that a fallback to the cover's own
    // material would be noticed as well as a hidden cover.
    kind->CoversVisibility(Visibility::TRANSPARENT);
    kind->CoversVisibility(static_cast<Visibility>(7));
    MeshRenderer* renderer = kind->cover->GetComponent<MeshRenderer>();
    EXPECT_TRUE(renderer->enabled());
    EXPECT_EQ(renderer->sharedMaterial(), kind->transparentMaterial);
    EXPECT_TRUE(kind->GetComponent<BoxCollider>()->enabled());
}

TEST_F(CoverRuleTest, TheRebuildShowsTheScenesVisibilityAndEachBuildHasItsOwnCovers)
{
    FixtureKind* kind = MakeKind();
    // Lets the rebuild itself apply the scene's visibility, so no call to CoversVisibility is
    // needed here.
    kind->protocol().applyCovers = true;
    FakeItemScene editor(ItemScene::Kind::EDITOR, 12, 3, Visibility::TRANSPARENT);
    kind->Rebuild(editor.Context());
    // Used through the pointer just until the next rebuild; afterwards its address is compared and
    // not followed.
    GameObject* first = kind->cover.get();
    EXPECT_EQ(first->GetComponent<MeshRenderer>()->sharedMaterial(), kind->transparentMaterial);

    editor.visibility = Visibility::INVISIBLE;
    kind->Rebuild(editor.Context());
    ASSERT_EQ(kind->covers().size(), 1u); // started afresh
    EXPECT_EQ(kind->covers()[0].get(), kind->cover.get());
    EXPECT_NE(kind->cover.get(), first);
    EXPECT_FALSE(kind->cover->GetComponent<MeshRenderer>()->enabled());

    // A scene that is neither the editor nor a viewer applies none.
    kind->Rebuild(SceneContext());
    // The build before was invisible. The new cover starts enabled with its own material, so
    // nothing of that state carries over.
    EXPECT_TRUE(kind->cover->GetComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(kind->cover->GetComponent<MeshRenderer>()->sharedMaterial(), kind->coverMaterials()[0]);
}
