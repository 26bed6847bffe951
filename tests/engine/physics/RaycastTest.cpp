/*
 * Checks ray casts and box overlaps against boxes at known places, then compares the tree's
 * answers with a plain loop over random boxes. Colliders are made through the fixture and queried
 * through the static Physics calls; the last but one test uses the tree directly. Moved colliders
 * need a Frame, a SyncTransforms or the auto-sync flag before a query sees them, so the order of
 * these calls matters in the tests.
 */
#include "engine/physics/BoundingVolumeHierarchy.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "tests/support/EngineTest.h"

#include <algorithm>
#include <random>

namespace {

class RaycastTest : public EngineTest {
protected:
    // Places the box in world space even when a parent is given. The size stays at its default, a
    // unit cube, so a box at z = 5 has its near face at 4.5.
    BoxCollider* Box(const Vector3& position, const char* layer = "Item", bool trigger = false,
                     Transform* parent = nullptr)
    {
        GameObject* go = GameObject::Create("box", parent);
        go->transform()->SetPosition(position);
        go->layer = Layers::NameToLayer(layer);
        auto* c = go->AddComponent<BoxCollider>();
        c->isTrigger = trigger;
        return c;
    }
    const Ray forward{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(RaycastTest, HitsTheNearestSolidColliderOnTheMask)
{
    BoxCollider* trigger = Box({0, 0, 2}, "Item", true);
    BoxCollider* item = Box({0, 0, 5}, "Item");
    BoxCollider* floor = Box({0, 0, 8}, "Floor");
    (void)trigger;

    // The trigger at z = 2 would be met first, at 1.5, but no case expects it. A limit equal to
    // the hit distance still counts: 4.5 finds the item and 4.0 does not.
    struct Case {
        unsigned mask;
        float maxDistance;
        BoxCollider* expected;
        float distance;
    } cases[] = {
        {Layers::GetMask({"Item", "Floor"}), Physics::INFINITY_DISTANCE, item, 4.5f},
        {Layers::GetMask({"Floor"}), Physics::INFINITY_DISTANCE, floor, 7.5f},
        {Layers::GetMask({"CameraMoveFloor"}), Physics::INFINITY_DISTANCE, nullptr, 0},
        {Layers::ALL, 4.0f, nullptr, 0},
        {Layers::ALL, 4.5f, item, 4.5f},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        bool found = Physics::Raycast(forward, hit, c.maxDistance, c.mask);
        EXPECT_EQ(found, c.expected != nullptr) << c.mask << " " << c.maxDistance;
        if (found && c.expected) {
            EXPECT_EQ(hit.collider, c.expected);
            EXPECT_EQ(hit.transform(), c.expected->transform());
            EXPECT_FLOAT_EQ(hit.distance, c.distance);
            // The normal points back against the ray, out of the face that was hit.
            EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
            EXPECT_EQ(hit.point, Vector3(0, 0, c.distance));
        }
    }
    auto all = Physics::RaycastAll(forward);
    // The trigger is left out and the hits come nearest first.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, item);
    EXPECT_EQ(all[1].collider, floor);
}

TEST_F(RaycastTest, RotatedAndScaledBoxes)
{
    // Parent scaled 2x along x and turned so its x runs along world z: the
    // child's unit box spans 2 m along z around z = 10.
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({0, 0, 10});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->localScale = {2, 1, 1};
    BoxCollider* box = Box({0, 0, 10}, "Item", false, parent->transform());
    // The parent's x runs along world -z, its z along world +x: the box
    // spans z in [8, 10] and x in [-1.5, 1.5].
    box->center = {0.5f, 0, 0};
    // Worked through: the parent doubles the centre offset of 0.5 to 1 m along world -z, which
    // puts the middle at z = 9. The x size of 1 doubles to 2 m, giving 8 to 10. The z size of 3 is
    // not scaled and lies across the ray.
    box->size = {1, 1, 3};

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    // 1.4 m to the side is still inside the 3 m width, 1.6 m is not.
    EXPECT_TRUE(Physics::Raycast(Ray({1.4f, 0, 0}, {0, 0, 1})));
    EXPECT_FALSE(Physics::Raycast(Ray({1.6f, 0, 0}, {0, 0, 1})));

    // A box turned 45 degrees is met on its edge at the corner distance.
    BoxCollider* diamond = Box({0, 0, 0}, "Floor");
    // Raised to y = 5 so that neither box lies in the path of the other's rays.
    diamond->transform()->SetPosition({0, 5, 0});
    diamond->transform()->SetEulerAngles({0, 45, 0});
    diamond->size = {2, 2, 2};
    ASSERT_TRUE(Physics::Raycast(Ray({-10, 5, 0}, {1, 0, 0}), hit, Physics::INFINITY_DISTANCE,
                                 Layers::GetMask({"Floor"})));
    // Half the side is 1, so the corner lies sqrt(2), about 1.414, from the centre. The ray starts
    // 10 away and meets it at about 8.586.
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f), 1e-4f);
}

TEST_F(RaycastTest, MissesOnTheSideBehindAndFromInside)
{
    Box({0, 0, 5});
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1})));
    // The box reaches up to y = 0.5, so a ray at 0.6 passes above it.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0.6f, 0}, {0, 0, 1})));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}))); // starts inside
}

// Each switch is turned off and then back on before the next, so every miss has a single cause.
TEST_F(RaycastTest, OnlyLiveEnabledCollidersOnTheirCurrentLayerAreHit)
{
    BoxCollider* box = Box({0, 0, 5});
    unsigned item = Layers::GetMask({"Item"});
    EXPECT_TRUE(Physics::Raycast(forward, Physics::INFINITY_DISTANCE, item));
    box->gameObject()->layer = Layers::DEFAULT; // read at every cast
    EXPECT_FALSE(Physics::Raycast(forward, Physics::INFINITY_DISTANCE, item));
    box->gameObject()->layer = Layers::NameToLayer("Item");
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(forward));
    box->SetEnabled(true);
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(forward));
    box->gameObject()->SetActive(true);
    box->isTrigger = true;
    EXPECT_FALSE(Physics::Raycast(forward));
    box->isTrigger = false;
    Destroy(box->gameObject());
    // The destroyed box is checked after a frame has run, and by then its collider must also be
    // gone from the count.
    Frame();
    EXPECT_FALSE(Physics::Raycast(forward));
    EXPECT_EQ(Physics::colliderCount(), 0);

    // A detached object is not part of the physics world. Its unit box would sit at the origin in
    // the path of this ray, yet nothing is hit.
    auto model = GameObject::CreateDetached("model");
    model->AddComponent<BoxCollider>();
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1})));
}

TEST_F(RaycastTest, MovedCollidersAreSeenNextFrameOrAfterSync)
{
    BoxCollider* box = Box({0, 0, 5});
    ASSERT_TRUE(Physics::Raycast(forward));
    box->transform()->SetPosition({10, 0, 5});
    // Applies the new position at once, without waiting for a frame.
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast(forward));
    box->transform()->SetPosition({0, 0, 5});
    Frame();
    EXPECT_TRUE(Physics::Raycast(forward));
    box->size = {1, 1, 3};
    Frame();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    // A depth of 3 around z = 5 puts the near face at 5 - 1.5 = 3.5, so a change of size reaches
    // the tree as well.
    EXPECT_FLOAT_EQ(hit.distance, 3.5f);

    // With the flag set the cast itself picks up the move, with neither Frame nor SyncTransforms:
    // 9 - 1.5 = 7.5.
    Physics::autoSyncTransforms = true;
    box->transform()->SetPosition({0, 0, 9});
    EXPECT_TRUE(Physics::Raycast(forward, hit));
    // The flag is static and would carry over into later tests, so it is put back before the last
    // check.
    Physics::autoSyncTransforms = false;
    EXPECT_FLOAT_EQ(hit.distance, 7.5f);
}

// Random rotated, scaled boxes: the tree must give exactly what testing
// every collider gives, also after moves (refit) and removals (rebuild).
TEST_F(RaycastTest, TreeMatchesBruteForceOnRandomBoxes)
{
    // A fixed seed keeps the boxes and rays the same on each run with the same library. Boxes,
    // moves and rays draw from this one generator, so an added draw shifts everything after it.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-50, 50), ang(0, 360), scl(0.2f, 4.0f), unit(-1, 1);
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 1500; ++i) {
        // Every third box is on Floor and every seventh is a trigger, so both the mask and the
        // trigger filter have something to reject. The factor 0.2 packs the boxes into a flat
        // layer.
        BoxCollider* c = Box({pos(rng), pos(rng) * 0.2f, pos(rng)}, i % 3 ? "Item" : "Floor", i % 7 == 0);
        c->transform()->SetEulerAngles({ang(rng), ang(rng), ang(rng)});
        c->transform()->localScale = {scl(rng), scl(rng), scl(rng)};
        c->size = {scl(rng), scl(rng), scl(rng)};
        boxes.push_back(c);
    }
    // An ASSERT that fails in here returns from the lambda only, so the stages after it still run.
    auto check = [&](int rays) {
        for (int r = 0; r < rays; ++r) {
            Ray ray({pos(rng), pos(rng), pos(rng)}, {unit(rng), unit(rng), unit(rng)});
            unsigned mask = r % 2 ? Layers::ALL : Layers::GetMask({"Item"});
            float maxDistance = r % 5 == 0 ? 30.0f : Physics::INFINITY_DISTANCE;
            std::vector<std::pair<float, Collider*>> brute;
            // The reference result asks each collider directly, with the filters that Physics must
            // apply itself: active and enabled, not a trigger, on the mask and within the
            // distance.
            for (BoxCollider* c : boxes) {
                RaycastHit h;
                if (c->isActiveAndEnabled() && !c->isTrigger &&
                    (mask & Layers::MaskOf(c->gameObject()->layer)) && c->Raycast(ray, h, maxDistance))
                    brute.push_back({h.distance, c});
            }
            std::sort(brute.begin(), brute.end(), [](auto& a, auto& b) { return a.first < b.first; });
            RaycastHit hit;
            bool found = Physics::Raycast(ray, hit, maxDistance, mask);
            ASSERT_EQ(found, !brute.empty());
            if (found) {
                // Distances are compared instead of colliders, because two boxes met at the same
                // distance may come in either order.
                EXPECT_FLOAT_EQ(hit.distance, brute[0].first);
            }
            auto all = Physics::RaycastAll(ray, maxDistance, mask);
            ASSERT_EQ(all.size(), brute.size());
            for (std::size_t i = 0; i < all.size(); ++i)
                EXPECT_FLOAT_EQ(all[i].distance, brute[i].first);
        }
    };
    check(300);
    for (std::size_t i = 0; i < boxes.size(); i += 2)
        boxes[i]->transform()->Translate({pos(rng) * 0.3f, 0, pos(rng) * 0.3f}, Space::World);
    // Half of the boxes have moved, by up to 15 m along x and z. The frame brings the tree up to
    // date before the next comparison.
    Frame();
    check(300);
    for (std::size_t i = 1; i < boxes.size(); i += 5)
        boxes[i]->SetEnabled(false);
    // No frame runs after the 300 boxes are disabled, so the casts must leave them out at once.
    check(300);
}

TEST(BoundingVolumeHierarchyTest, QueryMatchesBruteForce)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> pos(-20, 20), ext(0.01f, 3.0f);
    std::vector<Bounds> items;
    for (int i = 0; i < 700; ++i)
        items.emplace_back(Vector3(pos(rng), pos(rng), pos(rng)), Vector3(ext(rng), ext(rng), ext(rng)));
    BoundingVolumeHierarchy tree;
    tree.Build(items);
    for (int q = 0; q < 200; ++q) {
        Bounds box(Vector3(pos(rng), pos(rng), pos(rng)), Vector3(ext(rng) * 3, ext(rng) * 3, ext(rng) * 3));
        std::vector<int> got, want;
        // The tree reports indices in its own order, so they are sorted before the comparison. An
        // index reported twice would make the lists differ.
        tree.Query(box, [&](int i) { got.push_back(i); });
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items[i].Intersects(box))
                want.push_back(i);
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, want);
        // Halfway through, the boxes shift a little and the tree is refitted instead of built
        // again. The remaining queries run against the moved boxes and fail if a node kept its old
        // bounds.
        if (q == 100) {
            for (auto& b : items)
                b.center += Vector3(pos(rng) * 0.1f);
            tree.Refit(items);
        }
    }
}

// The second argument holds half extents: 1.2 around x = 1.5 covers 0.3 to 2.7. That touches the
// first box, which ends at 0.5, and the second, which starts at 2.5.
TEST_F(RaycastTest, OverlapBoxFindsTouchedColliders)
{
    BoxCollider* a = Box({0, 0, 0});
    BoxCollider* b = Box({3, 0, 0}, "Floor");
    Box({0, 0, 3}, "Item", true);
    EXPECT_EQ(Physics::OverlapBox({1.5f, 0, 0}, {1.2f, 0.5f, 0.5f}), (std::vector<Collider*>{a, b}));
    // Quaternion(1, 0, 0, 0) is the identity, with w first. It is spelled out just to reach the
    // mask argument.
    EXPECT_EQ(Physics::OverlapBox({1.5f, 0, 0}, {1.2f, 0.5f, 0.5f}, Quaternion(1, 0, 0, 0),
                                  Layers::GetMask({"Floor"})),
              (std::vector<Collider*>{b}));
    // Turned 90 degrees the long box lies along z and reaches only the trigger.
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 1.5f}, {1.2f, 0.4f, 0.4f}, Math::Euler(0, 90, 0)).size() == 1u);
    // The turned box covers z from 0.6 to 3.0, past the first box and into the trigger, which
    // starts at 2.5. Passing true as the last argument makes triggers count.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 1.8f}, {1.2f, 0.4f, 0.4f}, Math::Euler(0, 90, 0), Layers::ALL, true).size(),
              1u);
    // Not turned, this box covers z from 0.45 to 3.35 and touches both the solid box and the
    // trigger.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 1.9f}, {0.4f, 0.4f, 1.45f}, Quaternion(1, 0, 0, 0), Layers::ALL, true).size(),
              2u);
}

} // namespace
