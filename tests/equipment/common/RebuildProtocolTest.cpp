/*
 * Checks the fixed sequence an item goes through on Rebuild(): turn to zero rotation, clear old
 * parts, build, set layers and turn back. FixtureKind is a small item that records what it sees
 * while building and exposes its cover, container and part. Switches on protocol() choose the
 * optional steps, and the SceneContext passed in decides whether scene values are read at all. Old
 * parts are deactivated during the rebuild and destroyed at the end of the frame, so several
 * checks come in pairs around Frame().
 */
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "services/hub/Managers.h"
#include "services/hub/SceneNames.h"
#include "tests/equipment/common/EquipmentFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class RebuildProtocolTest : public EquipmentTest {
protected:
    void TearDown() override
    {
        // The hub is reachable through a static, which outlives a single test. Without the reset,
        // a hub set up here would still be found by the next test.
        Managers::ResetStatics();
        EquipmentTest::TearDown();
    }

    // Two rotations are the same turn (q and -q included).
    static void ExpectSameRotation(const Quaternion& a, const Quaternion& b)
    {
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-6f);
    }

    // Counts direct children only, and counts inactive ones too, so it is meaningful for cleared
    // parts only after a frame has ended.
    static int Children(GameObject* root) { return root->transform()->childCount(); }
};

} // namespace

TEST_F(RebuildProtocolTest, AYawedItemBuildsUnrotatedAndKeepsItsRotation)
{
    // A quarter turn merely swaps axes and could hide a mix-up in signs or rounding; 37 degrees
    // blends x and z and has no exact sine or cosine.
    for (float yaw : {90.0f, 37.0f}) {
        SCOPED_TRACE(yaw);
        FixtureKind* kind = MakeKind({12, 0, 4, 0});
        Transform* root = kind->transform();
        root->SetPosition(Vector3(5, 0, -3));
        const Quaternion placed = Math::Euler(0, yaw, 0);
        root->SetRotation(placed);
        for (int rebuild = 0; rebuild < 50; ++rebuild) // no drift however often it rebuilds
            kind->Rebuild(SceneContext());
        ExpectSameRotation(kind->rotationWhileBuilding, Quaternion(1, 0, 0, 0));
        // Compared exactly, unlike the rotation above. Turning back by multiplying with an inverse
        // would leave a rounding error that fifty rebuilds could pile up; putting back the saved
        // value does not.
        EXPECT_EQ(root->rotation(), placed);
        EXPECT_NEAR(kind->cachedCurrentRotation().y, yaw, 1e-3f);
        // Local poses are those of the unrotated build.
        EXPECT_EQ(kind->part->transform()->localPosition, Vector3(FixtureKind::kRestX, 0, 2));
        ExpectSameRotation(kind->part->transform()->localRotation, Quaternion(1, 0, 0, 0));
        EXPECT_EQ(kind->container->transform()->localPosition, Vector3(-2, 0, 0)); // rest pose of step 7
        // ... and so the part runs along the item's own axes in the world.
        const Vector3 world = kind->part->transform()->position();
        // The container's offset of -2 and the part's own position are added in item space, then
        // turned, then moved. At yaw 90 the local z of 2 points along world x, so the part stands
        // at x = 5 + 2 = 7.
        const Vector3 expected = Vector3(5, 0, -3) + placed * Vector3(-2 + FixtureKind::kRestX, 0, 2);
        EXPECT_NEAR(glm::length(world - expected), 0.0f, 1e-5f);
    }
}

TEST_F(RebuildProtocolTest, AFailedBuildLeavesTheItemTurnedAsItStood)
{
    FixtureKind* kind = MakeKind();
    const Quaternion placed = Math::Euler(0, 37, 0);
    kind->transform()->SetRotation(placed);
    kind->failBuild = true;
    // The exception has to reach the caller, yet the rotation must be restored on the way out.
    // Otherwise a failed build would leave the item standing at zero yaw.
    EXPECT_THROW(kind->Rebuild(SceneContext()), std::runtime_error);
    EXPECT_EQ(kind->transform()->rotation(), placed);
}

TEST_F(RebuildProtocolTest, StepTwoDestroysTheGeneratedPartsInEitherForm)
{
    struct Case {
        EquipmentModel::Clearing clearing;
        bool childItemSurvives;
        bool earlierPartsSurvive; // the model's own child and the first build's parts
    };
    for (const Case& c : {Case{EquipmentModel::Clearing::ALL, false, false},
                          Case{EquipmentModel::Clearing::ALL_BUT_CHILD_ITEMS, true, false},
                          Case{EquipmentModel::Clearing::NONE, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.clearing));
        FixtureKind* kind = MakeKind();
        kind->protocol().clearing = c.clearing;
        GameObject* root = kind->gameObject();
        Ref<GameObject> childItem = GameObject::Create("Child", root->transform());
        // The item component is what tells this child from the plain one below, and
        // ALL_BUT_CHILD_ITEMS spares it for that reason.
        childItem->AddComponent<FixtureKind>();
        Ref<GameObject> plain = GameObject::Create("FromTheModel", root->transform());
        kind->Rebuild(SceneContext());
        // The next rebuild points kind->cover at a new object, so the old one has to be remembered
        // here to be followed.
        Ref<GameObject> oldCover = kind->cover;
        kind->Rebuild(SceneContext());
        // The previous build's parts leave the live hierarchy at once ...
        EXPECT_EQ(oldCover->activeSelf(), c.earlierPartsSurvive);
        EXPECT_TRUE(kind->cover->activeInHierarchy());
        Frame();
        // ... and are gone when the frame ends.
        EXPECT_EQ(static_cast<bool>(oldCover), c.earlierPartsSurvive);
        EXPECT_EQ(static_cast<bool>(childItem), c.childItemSurvives);
        EXPECT_EQ(static_cast<bool>(plain), c.earlierPartsSurvive);
        // This build's cover and container, and whatever survived.
        EXPECT_EQ(Children(root), 2 + int(c.childItemSurvives) + 3 * int(c.earlierPartsSurvive));
    }
}

TEST_F(RebuildProtocolTest, TheLayerPassPutsEveryDescendantOnTheItemLayer)
{
    const int item = Layers::NameToLayer("Item");
    FixtureKind* kind = MakeKind();
    // Starting the root on another layer shows that the pass sets the root as well as its
    // descendants.
    kind->gameObject()->layer = 0;
    kind->Rebuild(SceneContext());
    // The control case: with layerPass still off, the part must not be on the item layer already,
    // or the checks after the second rebuild would prove nothing.
    EXPECT_NE(kind->part->layer, item);
    kind->protocol().layerPass = true;
    kind->Rebuild(SceneContext());
    EXPECT_EQ(kind->gameObject()->layer, item);
    EXPECT_EQ(kind->cover->layer, item);
    EXPECT_EQ(kind->part->layer, item); // under the container
}

TEST_F(RebuildProtocolTest, ASceneThatIsNeitherEditorNorViewerReadsNothing)
{
    // The hub knows the scene names; the active scene is the window scene.
    GameObject* hubObject = GameObject::Create("Hub");
    Managers* hub = hubObject->AddComponent<Managers>();
    hub->sceneNames = hubObject->AddComponent<SceneNames>();
    SceneManager::RegisterScene("UI-Windows", [] {});
    SceneManager::LoadScene("UI-Windows");
    Frame();
    // Stops the test if the hub did not survive the scene load, since the context could then read
    // nothing simply for lack of a hub.
    ASSERT_EQ(Managers::instance.get(), hub);
    const SceneContext windows = SceneContext::Active();
    EXPECT_FALSE(windows.reads());
    EXPECT_EQ(windows.itemTable, nullptr);
    EXPECT_EQ(windows.CreateNewGuid(), "");

    FixtureKind* fresh = MakeKind({0, 0, 4, 0});
    fresh->protocol().applyCovers = true;
    fresh->ApplyParameters();
    EXPECT_EQ((*fresh->ItemParameters())[0], 0); // a new model reads 0
    fresh->CoversVisibility(Visibility::INVISIBLE);

    // After a rebuild in the editor, the values of that rebuild stay.
    FakeItemScene editor(ItemScene::Kind::EDITOR, 12, 3, Visibility::VISIBLE);
    fresh->Rebuild(editor.Context());
    // The stored 0 gives way to the 12 that the editor scene supplies; the calls below must not
    // undo this.
    EXPECT_EQ(fresh->workingBlockLength, 12.0f);
    // Asks for hidden covers with applyCovers on. Since the window scene reads nothing, the
    // request has no effect on the cover just built.
    fresh->CoversVisibility(Visibility::INVISIBLE);
    fresh->ApplyParameters();
    EXPECT_EQ(fresh->workingBlockLength, 12.0f);
    EXPECT_EQ((*fresh->ItemParameters())[0], 12);
    EXPECT_TRUE(fresh->cover->GetComponent<Renderer>()->enabled()); // the new cover: no visibility applied
}

TEST_F(RebuildProtocolTest, HostileParametersBuildCappedAndKeepTheStoredValues)
{
    struct Case {
        std::vector<std::int32_t> stored;
        std::vector<std::int32_t> after; // the array after the rebuild
        float length;
        bool logged;
    };
    // The length is the third value and is held between 0 and 2000 for building only; the array
    // keeps what was stored. Short arrays are padded to four with zeros, but a missing first value
    // becomes the editor's 12, while a stored 7 stays. Exactly 2000 is within range and gives no
    // warning.
    const Case cases[] = {
        {{12, 0, 2147483647, 0}, {12, 0, 2147483647, 0}, 2000.0f, true},
        {{12, 0, -5, 0}, {12, 0, -5, 0}, 0.0f, true},
        {{12, 0, 2000, 0}, {12, 0, 2000, 0}, 2000.0f, false},
        {{}, {12, 0, 0, 0}, 0.0f, true},
        {{7}, {7, 0, 0, 0}, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored size " << c.stored.size());
        FixtureKind* kind = MakeKind();
        FakeItemScene editor(ItemScene::Kind::EDITOR, 12, 3, Visibility::VISIBLE);
        LogCapture log;
        ItemParameterArray stored = Parameters(c.stored);
        kind->SetValues("Fixture", "", stored, nullptr);
        kind->Rebuild(editor.Context());
        EXPECT_EQ(kind->ItemParameters(), stored); // padded in place, still the record's array
        EXPECT_EQ(*stored, c.after);
        EXPECT_EQ(kind->length, c.length);
        // The warning has to carry the item's GUID, so that a bad record can be traced to its
        // item.
        EXPECT_EQ(log.Contains(LogLevel::Warning, kind->ItemGUID()), c.logged);
        EXPECT_EQ(kind->cover->transform()->localScale.x, c.length);
        // The collider is one metre shorter than the item and stops at zero: 2000 gives 1999, and
        // a length of 0 gives 0 and not -1.
        EXPECT_EQ(kind->GetComponent<BoxCollider>()->size.z, c.length > 1 ? c.length - 1 : 0.0f);
    }
}
