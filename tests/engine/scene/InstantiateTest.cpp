/*
 * Checks what Instantiate carries over when it copies a GameObject with its children and
 * components. References that point inside the copied hierarchy must lead to the matching parts of
 * the copy, while those that point outside keep their target. Holder supplies one field for each
 * sort of reference and counts its own Awake calls, which shows when originals and copies wake.
 */
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Ref.h"
#include "tests/support/EngineTest.h"

#include <vector>

namespace {

// The fields cover a plain value, references to an object and to a component, one meant to point
// outside the hierarchy, and a list. The counter is an ordinary field too, so a copy starts from
// its original's count.
class Holder : public Behaviour {
public:
    int value = 0;
    Ref<GameObject> child;
    Ref<Holder> sibling;
    Ref<GameObject> outside;
    std::vector<Ref<Transform>> parts;
    int awakes = 0;

protected:
    void Awake() override { ++awakes; }
};

class InstantiateTest : public EngineTest {};

TEST_F(InstantiateTest, CopiesTheHierarchyAndRemapsInnerReferences)
{
    GameObject* outside = GameObject::Create("outside");
    GameObject* original = GameObject::Create("model");
    original->layer = 8;
    original->transform()->localPosition = Vector3(1, 2, 3);
    GameObject* a = GameObject::Create("a", original->transform());
    GameObject* b = GameObject::Create("b", a->transform());
    b->SetActive(false);
    Holder* rootHolder = original->AddComponent<Holder>();
    Holder* childHolder = a->AddComponent<Holder>();
    rootHolder->value = 42;
    rootHolder->child = b;
    rootHolder->sibling = childHolder; // a component that is copied after the root's
    rootHolder->outside = outside;
    rootHolder->parts = {a->transform(), b->transform(), outside->transform()};
    // Closes a cycle between root and child, so neither holder can be copied with its reference
    // already resolved: one of the two targets does not exist yet.
    childHolder->sibling = rootHolder;

    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "model(Clone)");
    EXPECT_EQ(copy->layer, 8);
    EXPECT_EQ(copy->transform()->localPosition, Vector3(1, 2, 3));
    Transform* copyA = copy->transform()->Find("a");
    Transform* copyB = copy->transform()->Find("a/b");
    ASSERT_NE(copyA, nullptr);
    ASSERT_NE(copyB, nullptr);
    // b was switched off before the copy, and the copy keeps that state of its own.
    EXPECT_FALSE(copyB->gameObject()->activeSelf());

    Holder* h = copy->GetComponent<Holder>();
    Holder* hc = copyA->gameObject()->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(hc, nullptr);
    EXPECT_NE(h, rootHolder);
    EXPECT_EQ(h->value, 42);
    EXPECT_EQ(h->child.get(), copyB->gameObject());
    EXPECT_EQ(h->sibling.get(), hc);
    EXPECT_EQ(hc->sibling.get(), h);
    EXPECT_EQ(h->outside.get(), outside);
    // The list is remapped element by element: the first two entries move to the copy, the third
    // stays on the outside object.
    ASSERT_EQ(h->parts.size(), 3u);
    EXPECT_EQ(h->parts[0].get(), copyA);
    EXPECT_EQ(h->parts[1].get(), copyB);
    EXPECT_EQ(h->parts[2].get(), outside->transform());
    EXPECT_EQ(h->awakes, 2); // the copied count of 1, plus the copy's own Awake
    // The original is untouched.
    EXPECT_EQ(rootHolder->child.get(), b);
    EXPECT_EQ(rootHolder->sibling.get(), childHolder);
}

TEST_F(InstantiateTest, DetachedModelsStayAsleepAndCopiesWakeUnderTheirParent)
{
    std::unique_ptr<GameObject> model = GameObject::CreateDetached("model");
    Holder* modelHolder = model->AddComponent<Holder>();
    EXPECT_EQ(modelHolder->awakes, 0);
    GameObject* parent = GameObject::Create("parent");
    // The detached model has not woken, so its count of 0 is copied and the copy's own Awake makes
    // it 1.
    GameObject* copy = Instantiate(model.get(), Vector3(5, 0, 0), Math::Euler(0, 90, 0), parent->transform());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->GetComponent<Holder>()->awakes, 1);
    EXPECT_EQ(modelHolder->awakes, 0);
    EXPECT_NEAR(copy->transform()->eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(InstantiateTest, ACopyOfACopyKeepsEveryComponent)
{
    GameObject* original = GameObject::Create("model");
    original->AddComponent<Holder>()->value = 7;
    // The inner copy is the original of the outer one, so this fails if a copy lacks something
    // that copying needs.
    GameObject* copy = Instantiate(Instantiate(original));
    ASSERT_NE(copy->GetComponent<Holder>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Holder>()->value, 7);
}

} // namespace
