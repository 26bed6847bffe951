/*
 * Checks the helpers that build an item's generated parts (cubes, template instances, rails, ghost
 * blocks) and the ones that swap geometry for printing. Each test builds a small hierarchy under a
 * fresh root, calls one or more helpers and reads back transforms, components and materials.
 * Vectors are mostly compared exactly, so the expected literals carry the float result of the
 * helper's own arithmetic. Destruction is deferred: an object is switched off at once but goes
 * away only when Frame() runs, so the order of checks around that call matters.
 */
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Transform.h"
#include "equipment/common/PrintSwap.h"
#include "tests/equipment/common/EquipmentFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class GeneratedPartsTest : public EquipmentTest {};

void ExpectSameRotation(const Quaternion& a, const Quaternion& b)
{
    // For unit quaternions the dot product is 1 or -1 when they stand for the same turn, because q
    // and -q rotate alike. The absolute value accepts both signs, where a plain comparison would
    // reject one of them.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-6f);
}

// Matches by object identity and not by name, so a different object called "Roof" would not count.
bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* o)
{
    for (const Ref<GameObject>& r : list)
        if (r.get() == o)
            return true;
    return false;
}

} // namespace

TEST_F(GeneratedPartsTest, CubesLoseTheirColliderUnlessKeptAndNeverTakeANegativeScale)
{
    GameObject* root = GameObject::Create("Root");
    auto material = std::make_shared<Material>("Steel");
    GameObject* plain = GeneratedParts::Cube("Beam", root->transform(), Vector3(1, 2, 3), Vector3(4, 5, 6), material);
    EXPECT_EQ(plain->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(plain->transform()->parent(), root->transform());
    EXPECT_EQ(plain->transform()->localPosition, Vector3(1, 2, 3));
    EXPECT_EQ(plain->transform()->localScale, Vector3(4, 5, 6));
    EXPECT_EQ(plain->GetComponent<MeshRenderer>()->sharedMaterial(), material);
    // The last argument keeps the collider; the first cube left it out and lost its own.
    GameObject* kept = GeneratedParts::Cube("Column", root->transform(), Vector3(0), Vector3(1), nullptr, true);
    EXPECT_NE(kept->GetComponent<BoxCollider>(), nullptr);
    // Each axis is cleaned by itself: -3 and NaN both become 0, while the valid 2 passes through.
    // NaN needs handling of its own, since each ordered comparison with it is false.
    GameObject* hostile = GeneratedParts::Cube("Odd", root->transform(), Vector3(0), Vector3(-3, std::nanf(""), 2));
    EXPECT_EQ(hostile->transform()->localScale, Vector3(0, 0, 2));
}

TEST_F(GeneratedPartsTest, InstancesKeepTheTemplatesRotationAndAHalfTurnAddsHalfATurnAboutTheVertical)
{
    GameObject* root = GameObject::Create("Root");
    GameObject* templ = GameObject::Create("baseEsquina", root->transform());
    templ->transform()->localRotation = Math::Euler(-90, 0, 0);
    templ->transform()->localScale = Vector3(0.5f);
    // The template is switched off so that the check on activeSelf() below proves something: an
    // instance has to be activated explicitly and must not inherit the template's state.
    templ->SetActive(false);
    GameObject* a = GeneratedParts::Instance(*templ, root->transform(), Vector3(0, 0, -1.75f));
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->name, "baseEsquina");
    EXPECT_EQ(a->transform()->localPosition, Vector3(0, 0, -1.75f));
    EXPECT_EQ(a->transform()->localRotation, templ->transform()->localRotation);
    EXPECT_EQ(a->transform()->localScale, Vector3(0.5f));
    GeneratedParts::HalfTurn(a->transform());
    // The expected value keeps the template's -90 tilt and adds 180 about y. Overwriting the
    // rotation with a bare half turn would lose the tilt and lay the part over.
    ExpectSameRotation(a->transform()->localRotation, Math::Euler(-90, 180, 0));
    // A point on the template's +x side ends up on the -x side.
    const Vector3 p = a->transform()->localRotation * Vector3(1, 0, 0);
    // The -90 tilt is about x and leaves the point (1, 0, 0) where it is, so the half turn alone
    // is what takes it to x = -1.
    EXPECT_NEAR(p.x, -1.0f, 1e-6f);
}

TEST_F(GeneratedPartsTest, RailsCoverTheSpanAndTheOverhangInTheirOwnBlack)
{
    GameObject* root = GameObject::Create("Root");
    GameObject* rail = GeneratedParts::Rail("RailLeft", root->transform(), 20, 1.5f, 0.1f, -2);
    // The overhang counts at both ends: 20 + 2 * 1.5 = 23. The other two axes are the fixed 0.2
    // thickness.
    EXPECT_EQ(rail->transform()->localScale, Vector3(23, 0.2f, 0.2f));
    EXPECT_EQ(rail->transform()->localPosition, Vector3(0, 0.1f, -2));
    EXPECT_EQ(rail->GetComponent<BoxCollider>(), nullptr);
    auto* renderer = rail->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial()->color, Color::black());
    EXPECT_EQ(PrimitiveFactory::DefaultMaterial()->color, Color::white()); // its own copy was written
    // A negative span can outweigh the overhang: -10 + 2 * 1 = -8, which is held at 0 so that the
    // rail never gets a mirrored scale.
    GameObject* none = GeneratedParts::Rail("Short", root->transform(), -10, 1, 0, 0);
    EXPECT_EQ(none->transform()->localScale.x, 0.0f);
}

TEST_F(GeneratedPartsTest, TheGhostBlockWaitsInactiveAboveItsParent)
{
    GameObject* root = GameObject::Create("Root");
    auto ghost = std::make_shared<Material>("Ghost");
    GameObject* container = GeneratedParts::Container(GeneratedParts::kHorizontalContainerName, root->transform());
    EXPECT_EQ(container->name, "MovingPartsHorizontalContainer");
    GameObject* block = GeneratedParts::GhostBlock("Block", container->transform(), ghost, 12);
    EXPECT_FALSE(block->activeSelf());
    // The literal is one float step above 1.4f. The comparison is exact, so tidying it to 1.4f
    // would make the check fail.
    EXPECT_EQ(block->transform()->localPosition, Vector3(0, 1.4000001f, 0));
    // The block length of 12 goes into z; width and height do not come from the arguments.
    EXPECT_EQ(block->transform()->localScale, Vector3(2.4f, 1.2f, 12));
    EXPECT_EQ(block->GetComponent<MeshRenderer>()->sharedMaterial(), ghost);
    EXPECT_EQ(block->GetComponent<BoxCollider>(), nullptr);
}

TEST_F(GeneratedPartsTest, PrintSolidsComeAndGoAndOnlyTheEditorIgnoresActiveRenderers)
{
    GameObject* root = GameObject::Create("Root");
    // The parent is yawed so that the identity check below means something: the solid takes no
    // rotation of its own and turns with its parent.
    root->transform()->SetEulerAngles(Vector3(0, 30, 0));
    Ref<GameObject> solid = PrintSwap::MakePrintSolid("printCube", root->transform(), Vector3(0, 0.36f, 0),
                                                      Vector3(2.5f, 0.72f, 4));
    EXPECT_EQ(solid->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(solid->transform()->localRotation, Quaternion(1, 0, 0, 0));
    EXPECT_EQ(solid->transform()->localScale, Vector3(2.5f, 0.72f, 4));
    // A second reference is needed because DestroyPrintSolid clears the one it is given. Through
    // this one the object can still be watched until the frame ends.
    Ref<GameObject> held = solid;
    PrintSwap::DestroyPrintSolid(solid);
    EXPECT_FALSE(solid);
    EXPECT_FALSE(held->activeSelf()); // out of an export in this very frame
    // The deferred destruction happens here. Nobody clears held, yet it then reads as empty,
    // because a Ref follows the life of its object and does not extend it.
    Frame();
    EXPECT_FALSE(held);
    PrintSwap::DestroyPrintSolid(solid); // nothing left: nothing happens

    // Under a cover root: an active renderer, a disabled one, one on an
    // inactive object, and a skinned one.
    GameObject* cover = GameObject::Create("Building", root->transform());
    GameObject* roof = GeneratedParts::Cube("Roof", cover->transform(), Vector3(0), Vector3(1));
    GameObject* off = GeneratedParts::Cube("Off", cover->transform(), Vector3(0), Vector3(1));
    off->GetComponent<MeshRenderer>()->SetEnabled(false);
    GameObject* hidden = GeneratedParts::Cube("Hidden", cover->transform(), Vector3(0), Vector3(1));
    hidden->SetActive(false);
    GameObject* skinned = GameObject::Create("Skinned", cover->transform());
    skinned->AddComponent<SkinnedMeshRenderer>();

    // The viewer gets the same hierarchy as the editor below, so an empty list here can only come
    // from the kind of scene.
    FakeItemScene viewer(ItemScene::Kind::VIEWER, 12, 3, Visibility::VISIBLE);
    PrintSwap::IgnoreActiveRenderers(cover, viewer.Context());
    EXPECT_TRUE(viewer.ignoreList.empty());

    FakeItemScene editor(ItemScene::Kind::EDITOR, 12, 3, Visibility::VISIBLE);
    PrintSwap::IgnoreActiveRenderers(cover, editor.Context());
    PrintSwap::IgnoreActiveRenderers(cover, editor.Context()); // once each
    // The disabled renderer and the one on the inactive object stay out, which leaves two of four.
    // A list that took duplicates would hold four entries after the second call.
    EXPECT_EQ(editor.ignoreList.size(), 2u);
    EXPECT_TRUE(Contains(editor.ignoreList, roof));
    EXPECT_TRUE(Contains(editor.ignoreList, skinned));
}

TEST_F(GeneratedPartsTest, PrintSubstitutesSwitchByChildIndex)
{
    GameObject* root = GameObject::Create("Root");
    // Created first to take child index 0, which puts the substitute at index 1. The switch goes
    // by position, so the order of creation matters.
    GameObject::Create("Frame", root->transform());
    GameObject* substitute = GameObject::Create("PrintSubstitute", root->transform());
    substitute->SetActive(false);
    EXPECT_TRUE(PrintSwap::SwitchSubstitute(root, 1, true));
    EXPECT_TRUE(substitute->activeSelf());
    EXPECT_TRUE(PrintSwap::SwitchSubstitute(root, 1, false));
    EXPECT_FALSE(substitute->activeSelf());
    // With two children, index 2 is one past the end. That and a null root are reported by
    // returning false, not by throwing.
    EXPECT_FALSE(PrintSwap::SwitchSubstitute(root, 2, true));
    EXPECT_FALSE(PrintSwap::SwitchSubstitute(nullptr, 0, true));
}
