#include "engine/physics/BoxCollider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

namespace {

// Records contacts as "+name" and "-name" of the other collider's object.
class Recorder : public Behaviour, public ITriggerHandler {
public:
    std::vector<std::string>* log = nullptr;
    std::string prefix;
    void OnTriggerEnter(Collider* other) override { log->push_back(prefix + "+" + other->gameObject()->name); }
    void OnTriggerExit(Collider* other) override { log->push_back(prefix + "-" + other->gameObject()->name); }
};

class TriggerTest : public EngineTest {
protected:
    std::vector<std::string> log;

    GameObject* Solid(const std::string& name, const Vector3& position, Transform* parent = nullptr)
    {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetPosition(position);
        go->layer = Layers::NameToLayer("Item");
        go->AddComponent<BoxCollider>();
        return go;
    }
    // A ghost: a rigid body with a trigger box at its root and one on a child 2 m ahead.
    GameObject* Ghost(const Vector3& position)
    {
        GameObject* root = GameObject::Create("ghost");
        root->transform()->SetPosition(position);
        root->AddComponent<Rigidbody>();
        root->AddComponent<BoxCollider>()->isTrigger = true;
        GameObject* part = GameObject::Create("ghostPart", root->transform());
        part->transform()->localPosition = {0, 0, 2};
        part->AddComponent<BoxCollider>()->isTrigger = true;
        Listen(root, "ghost");
        return root;
    }
    Recorder* Listen(GameObject* go, const std::string& prefix)
    {
        auto* r = go->AddComponent<Recorder>();
        r->log = &log;
        r->prefix = prefix;
        return r;
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST_F(TriggerTest, EnterOnceAndExitWhenApart)
{
    GameObject* item = Solid("item", {0, 0, 0.5f});
    Listen(item, "item");
    GameObject* ghost = Ghost({0, 0, 0});
    Physics::Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"item+ghost", "ghost+item"}));
    Physics::Step();
    EXPECT_TRUE(Take().empty());

    // Slide the ghost so that only its child part touches the item: the body's
    // object hears about the child's contact, and the item about the child.
    ghost->transform()->SetPosition({0, 0, -2});
    Frame();
    Physics::Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"item-ghost", "ghost-item", "item+ghostPart", "ghost+item"}));

    ghost->transform()->SetPosition({0, 0, 20});
    Physics::Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"item-ghostPart", "ghost-item"}));
}

TEST_F(TriggerTest, EveryTouchedVolumeCountsByItself)
{
    GameObject* a = Solid("a", {0, 0, 0.2f});
    Solid("b", {0, 0.3f, 2.2f}, a->transform());
    Ghost({0, 0, 0});
    Physics::Step();
    // The root touches a, the child part touches b: two contacts.
    EXPECT_EQ(Take(), (std::vector<std::string>{"ghost+a", "ghost+b"}));
}

TEST_F(TriggerTest, DisablingOrDestroyingAColliderEndsItsContacts)
{
    GameObject* item = Solid("item", {0, 0, 0.5f});
    GameObject* other = Solid("other", {0, 0, 2.5f});
    Listen(item, "item");
    GameObject* ghost = Ghost({0, 0, 0});
    Physics::Step();
    Take();

    item->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"item-ghost", "ghost-item"}));
    Physics::Step();
    EXPECT_TRUE(Take().empty());
    item->GetComponent<BoxCollider>()->SetEnabled(true);
    Physics::Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"ghost+item", "item+ghost"}));

    Destroy(other);
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"ghost-other"}));

    // Switching the ghost off ends its contacts; its own handlers, now
    // inactive, hear nothing.
    ghost->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"item-ghost"}));
}

TEST_F(TriggerTest, ContactsNeedATriggerABodyAndRealOverlap)
{
    // Static trigger and static solid: no body, no contact.
    GameObject* zone = GameObject::Create("zone");
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    Listen(zone, "zone");
    Solid("item", {0, 0, 0.5f});
    Physics::Step();
    EXPECT_TRUE(Take().empty());

    // A body with solid colliders only: no trigger, no contact with the item.
    GameObject* body = Solid("body", {0, 0, -0.2f});
    body->AddComponent<Rigidbody>();
    Listen(body, "body");
    zone->transform()->SetPosition({50, 0, 0});
    Frame();
    Physics::Step();
    EXPECT_TRUE(Take().empty());

    // Boxes that only touch face to face are not in contact.
    GameObject* ghost = Ghost({0, 0, 10});
    Solid("neighbour", {1.0f, 0, 10});
    Physics::Step();
    EXPECT_TRUE(Take().empty());
    ghost->transform()->SetPosition({0.01f, 0, 10});
    Frame();
    Physics::Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"ghost+neighbour"}));
}

TEST_F(TriggerTest, HandlerMayDestroyWhatItTouches)
{
    class Eater : public Behaviour, public ITriggerHandler {
    public:
        int eaten = 0;
        void OnTriggerEnter(Collider* other) override
        {
            ++eaten;
            DestroyImmediate(other->gameObject());
        }
    };
    Solid("a", {0, 0, 0.5f});
    Solid("b", {0, 0, 2.5f});
    GameObject* ghost = Ghost({0, 0, 0});
    auto* eater = ghost->AddComponent<Eater>();
    Physics::Step();
    EXPECT_EQ(eater->eaten, 2);
    EXPECT_EQ(Physics::colliderCount(), 2); // the ghost's own two
}

} // namespace
