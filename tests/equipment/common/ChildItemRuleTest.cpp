/*
 * Has a parent item make child items from a model and checks what lands in the scene and in the
 * item table. Parent describes two children, CreateChildObjects makes them for a given scene
 * context, and ChildItemsOf collects the result from the hierarchy. In the editor the children get
 * identifiers and table entries; on the placement ghost they stay out of the table, and in a
 * viewer or without a scene none are made. A repeated call replaces the earlier children, and the
 * scene is counted after a frame has run.
 */
#include "engine/scene/Destroy.h"
#include "tests/equipment/common/EquipmentFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A parent fixture that makes two child items of a fixture model.
class ChildItemRuleTest : public EquipmentTest {
protected:
    void SetUp() override
    {
        EquipmentTest::SetUp();
        _models = GameObject::Create("Models");
        // The model sits under an inactive object, so it is not active in the hierarchy itself.
        // The tests check that children made from it are.
        _models->SetActive(false);
        GameObject* model = GameObject::Create("BlockModel", _models->transform());
        FixtureKind* child = model->AddComponent<FixtureKind>();
        child->ItemParameterNames(FixtureKeys(4));
        // The model's own values are zeros, so a child that shows 2, 3, 5 or 6 at index 2 must
        // have received them from its ChildItem entry.
        child->ItemParameters(Parameters({0, 0, 0, 0}));
        _childModel = model;
    }

    // The name matters: the ghost test passes the ghost's name here to turn the same parent into a
    // placement ghost.
    FixtureKind* Parent(const std::string& name = "Crane")
    {
        FixtureKind* parent = MakeKind({0, 0, 4, 0}, name);
        // Moved and turned away from the origin, so that a child placed in world space instead of
        // relative to its parent would fail the local position and rotation checks.
        parent->transform()->SetPosition(Vector3(10, 0, 0));
        parent->transform()->SetEulerAngles(Vector3(0, 90, 0));
        parent->childItems = {
            {_childModel, Vector3(1, 0, 0), "Block 1", "first", {12, 0, 2, 0}},
            {_childModel, Vector3(2, 0, 0), "Block 2", "second", {12, 0, 3, 0}},
        };
        return parent;
    }

    // Looks at direct children and keeps those with a FixtureKind, so covers, containers and other
    // built parts are not counted.
    static std::vector<FixtureKind*> ChildItemsOf(GameObject* root)
    {
        std::vector<FixtureKind*> out;
        for (int i = 0; i < root->transform()->childCount(); ++i)
            if (auto* info = root->transform()->GetChild(i)->gameObject()->GetComponent<FixtureKind>())
                out.push_back(info);
        return out;
    }

    GameObject* _childModel = nullptr;
    GameObject* _models = nullptr;
};

} // namespace

TEST_F(ChildItemRuleTest, TheEditorMakesEachChildWithANewIdentifierUnderItsParent)
{
    FakeItemScene editor(ItemScene::Kind::EDITOR, 12, 3, Visibility::VISIBLE);
    FixtureKind* parent = Parent();
    // MakeKind does not register the item, so the test adds the parent itself. That is the 1 in
    // the expected count of 3.
    editor.table.Add(parent->ItemGUID(), parent->gameObject());
    parent->CreateChildObjects(editor.Context());

    std::vector<FixtureKind*> children = ChildItemsOf(parent->gameObject());
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(editor.table.Count(), 3u);
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        FixtureKind* child = children[i];
        EXPECT_EQ(child->ItemParentGUID(), parent->ItemGUID());
        EXPECT_EQ(editor.table.Get(child->ItemGUID()), child->gameObject());
        EXPECT_EQ(child->ItemName(), i == 0 ? "Block 1" : "Block 2");
        EXPECT_EQ((*child->ItemParameters())[2], static_cast<int>(2 + i));
        EXPECT_EQ((*child->ItemParameterNames())[0], "vesk_fixture0"); // its model's own keys
        EXPECT_EQ(child->transform()->localPosition, Vector3(1.0f + i, 0, 0));
        // The identity, with w first: the child adds no turn of its own to the parent's 90
        // degrees.
        EXPECT_EQ(child->transform()->localRotation, Quaternion(1, 0, 0, 0));
        EXPECT_TRUE(child->gameObject()->activeInHierarchy());
    }
    EXPECT_NE(children[0]->ItemGUID(), children[1]->ItemGUID());

    // A second call replaces them, in the table and in the scene.
    const std::string first = children[0]->ItemGUID();
    parent->CreateChildObjects(editor.Context());
    EXPECT_FALSE(editor.table.ContainsKey(first));
    EXPECT_EQ(editor.table.Count(), 3u);
    // The table is already right before this frame, while the scene is checked after it. Keep the
    // frame ahead of the count of children.
    Frame();
    EXPECT_EQ(ChildItemsOf(parent->gameObject()).size(), 2u);
}

TEST_F(ChildItemRuleTest, AlikeChildrenAreWholeItemsOfTheirOwn)
{
    FakeItemScene editor(ItemScene::Kind::EDITOR, 12, 3, Visibility::VISIBLE);
    FixtureKind* parent = Parent();
    const EquipmentModel::ChildItem cell{_childModel, Vector3(0), "Cell", "alike", {12, 0, 5, 0}};
    // Three identical entries and a fourth that differs in its length parameter alone. Anything
    // shared between children by name or model would show up as a wrong length, part or
    // identifier.
    parent->childItems = {cell, cell, cell, {_childModel, Vector3(0), "Cell", "alike", {12, 0, 6, 0}}};
    for (std::size_t i = 0; i < parent->childItems.size(); ++i)
        parent->childItems[i].localPosition = Vector3(static_cast<float>(i), 0, 0);
    parent->CreateChildObjects(editor.Context());

    std::vector<FixtureKind*> children = ChildItemsOf(parent->gameObject());
    ASSERT_EQ(children.size(), 4u);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        FixtureKind* child = children[i];
        ids.insert(child->ItemGUID());
        EXPECT_EQ(editor.table.Get(child->ItemGUID()), child->gameObject());
        EXPECT_EQ(child->ItemParentGUID(), parent->ItemGUID());
        // The objects even share a name, so the identifier is what tells these items apart.
        EXPECT_EQ(child->gameObject()->name, children[0]->gameObject()->name);
        EXPECT_EQ(child->ItemName(), "Cell");
        // The length is set while parameters are read in a rebuild and starts at 0, so 5 and 6
        // show that each child was built from its own values.
        EXPECT_EQ(child->length, i < 3 ? 5.0f : 6.0f);
        EXPECT_EQ(child->transform()->localPosition, Vector3(static_cast<float>(i), 0, 0));
        // Its parts are its own.
        ASSERT_TRUE(child->part);
        EXPECT_TRUE(child->part->transform()->IsChildOf(child->transform()));
        // One build adds one cover. A second entry would mean a cover taken over from the model or
        // from another child.
        EXPECT_EQ(child->covers().size(), 1u);
        EXPECT_EQ(child->covers()[0].get(), child->cover.get());
        EXPECT_TRUE(child->gameObject()->activeInHierarchy());
    }
    EXPECT_EQ(ids.size(), 4u);
    // And so are its parameters: an edit of one changes no other.
    (*children[1]->ItemParameters())[2] = 9;
    EXPECT_EQ((*children[0]->ItemParameters())[2], 5);
    EXPECT_EQ((*children[2]->ItemParameters())[2], 5);
    children[2]->Rebuild(editor.Context());
    // Child 1 now holds 9 but has not been rebuilt. Its length stays 5, and rebuilding its
    // neighbour must not change that.
    EXPECT_EQ(children[1]->length, 5.0f);
}

TEST_F(ChildItemRuleTest, OnThePlacementGhostChildrenStayOutOfTheTableAndAreReplacedByTheGhost)
{
    FakeItemScene editor(ItemScene::Kind::EDITOR, 12, 3, Visibility::VISIBLE);
    FixtureKind* ghost = Parent(Item_Info::kGhostName);
    ghost->CreateChildObjects(editor.Context());
    // A Ref tests false once its object is destroyed, which is how the test later sees that the
    // first set is gone.
    Ref<GameObject> firstChild = ChildItemsOf(ghost->gameObject()).at(0)->gameObject();
    EXPECT_EQ(editor.table.Count(), 0u);
    EXPECT_EQ(ChildItemsOf(ghost->gameObject()).size(), 2u);

    ghost->CreateChildObjects(editor.Context());
    Frame();
    EXPECT_FALSE(firstChild); // the ghost cleared its own
    EXPECT_EQ(ChildItemsOf(ghost->gameObject()).size(), 2u);
    EXPECT_EQ(editor.table.Count(), 0u);
}

TEST_F(ChildItemRuleTest, NoSceneButTheEditorMakesChildItems)
{
    FixtureKind* parent = Parent();
    FakeItemScene viewer(ItemScene::Kind::VIEWER, 12, 3, Visibility::VISIBLE);
    // The default SceneContext stands for having no scene. The same parent serves both rounds, so
    // a child made in the first would still be found in the second.
    for (const SceneContext& scene : {viewer.Context(), SceneContext()}) {
        parent->CreateChildObjects(scene);
        EXPECT_TRUE(ChildItemsOf(parent->gameObject()).empty());
        EXPECT_EQ(viewer.table.Count(), 0u);
    }
    // The active scene here is neither: the Item_Info operation makes none either.
    parent->CreateChildObjects();
    EXPECT_TRUE(ChildItemsOf(parent->gameObject()).empty());
}
