#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAppliesZThenXThenY)
{
    struct Case {
        Vector3 euler, vector, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // turning about Y brings forward to the right
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // X turns up toward forward
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // Z turns right toward up
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},  // X first, then Y
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},  // Z first, then Y leaves up alone
    };
    for (const Case& c : cases)
        ExpectNear(Math::Euler(c.euler) * c.vector, c.expected);
}

TEST(MathTest, EulerAnglesReadBackInTheFullCircle)
{
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 5, 0}, {45, 180, 90}, {0, 359.5f, 0}};
    for (const Vector3& e : cases) {
        Vector3 back = Math::EulerAngles(Math::Euler(e));
        ExpectNear(Math::Euler(back) * Vector3(1, 2, 3), Math::Euler(e) * Vector3(1, 2, 3));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    ExpectNear(Math::EulerAngles(Math::Euler(0, -90, 0)), {0, 270, 0});
    ExpectNear(Math::EulerAngles(Math::Euler(10, 20, 30)), {10, 20, 30});
}

TEST(MathTest, SmoothDampArrivesCriticallyDampedWithTheCallersVelocity)
{
    const Vector3 target(10, 0, -4);
    Vector3 at(0), velocity(0);
    float lastDistance = glm::length(target - at);
    for (int i = 0; i < 300; ++i) {
        at = Math::SmoothDamp(at, target, velocity, 1.5f, 1.0f / 60.0f);
        const float distance = glm::length(target - at);
        EXPECT_LE(distance, lastDistance + 1e-5f); // never away, never past
        EXPECT_GE(glm::dot(target - at, target), -1e-4f);
        lastDistance = distance;
    }
    // Critically damped from rest: the distance left after t seconds is
    // d0 e^(-wt) (1 + wt) with w = 2 / smoothTime.
    const float d0 = glm::length(target), wt = 2.0f / 1.5f * 5.0f;
    EXPECT_NEAR(lastDistance, d0 * std::exp(-wt) * (1.0f + wt), 0.01f);
    EXPECT_GT(glm::length(velocity), 0.0f);

    // The velocity is the caller's: a fresh one starts slower than a carried one.
    Vector3 carried = velocity, fresh(0);
    const Vector3 from(5, 0, -2);
    EXPECT_NE(Math::SmoothDamp(from, target, carried, 1.5f, 0.1f), Math::SmoothDamp(from, target, fresh, 1.5f, 0.1f));

    // No time, no move; a zero smoothing time still gives a finite step.
    Vector3 v(0);
    EXPECT_EQ(Math::SmoothDamp(from, target, v, 1.5f, 0.0f), from);
    const Vector3 snap = Math::SmoothDamp(from, target, v, 0.0f, 0.1f);
    EXPECT_TRUE(std::isfinite(snap.x) && std::isfinite(v.x));
    ExpectNear(snap, target);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldPoseFollowsParentsAndSurvivesReparenting)
{
    GameObject* parent = GameObject::Create("p");
    parent->transform()->localPosition = Vector3(10, 0, 0);
    parent->transform()->SetLocalEulerAngles(Vector3(0, 90, 0));
    parent->transform()->localScale = Vector3(2);
    GameObject* child = GameObject::Create("c", parent->transform());
    child->transform()->localPosition = Vector3(0, 0, 1);
    ExpectNear(child->transform()->position(), Vector3(12, 0, 0));
    ExpectNear(child->transform()->eulerAngles(), Vector3(0, 90, 0));

    child->transform()->SetParent(nullptr);
    ExpectNear(child->transform()->position(), Vector3(12, 0, 0));
    ExpectNear(child->transform()->localScale, Vector3(2));
    EXPECT_EQ(parent->transform()->childCount(), 0);

    child->transform()->SetParent(parent->transform(), false);
    ExpectNear(child->transform()->localPosition, Vector3(12, 0, 0));
    EXPECT_EQ(parent->transform()->GetChild(0), child->transform());
}

} // namespace
