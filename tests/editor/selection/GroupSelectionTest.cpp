/*
 * Drives the layout editor with simulated keys and pointer and checks how single items and groups
 * are selected, moved, turned and released. Each test opens a layout; items are placed with Drop
 * and then selected by a band, a click or a direct SelectGroup call. The input feed keeps its
 * state between calls, so a test that writes to it directly runs a Frame to let the editor see the
 * change. Results are read back through Members and ParentOf: held items stand under a container
 * object, and a release takes them out of it.
 */
#include "tests/editor/selection/SelectionFixture.h"

#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/ScreenRectList.h"

#include <algorithm>

namespace {

// Compares addresses, so a copy with equal contents does not count, and an empty list gives false.
bool Holds(const std::vector<GameObject*>& members, GameObject* item)
{
    return std::find(members.begin(), members.end(), item) != members.end();
}

} // namespace

TEST_F(SelectionTest, BandTakesTheItemsWhoseOriginLiesInsideAndDropsThemWhenItShrinks)
{
    OpenLayout();
    const std::vector<GameObject*> blocks = Drop(kBlock, {Vector3(-8, 0, 0), Vector3(0, 0, 0), Vector3(8, 0, 0)});
    ItemManager& items = Items();

    // Over the first two origins, then back over the first only, then out
    // again over both: the members follow the band frame by frame.
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, true);
    // Ctrl and the start corner get a frame of their own, so that the press is seen with Ctrl
    // already held and the pointer already in place.
    Input::feed().pointer = ScreenOf(Vector3(-11, 0, -3));
    Frame(0.02f);
    Input::feed().SetMouseButton(0, true);
    Frame(0.02f);
    EXPECT_TRUE(items.IsSelectingGroup());
    EXPECT_TRUE(items.HoldsGroup());
    Input::feed().pointer = ScreenOf(Vector3(2, 0, 3));
    Frame(0.02f);
    // The band spans x from -11 to 2, which covers the origins at -8 and 0 but not 8. Whole
    // vectors are compared, so the order of the members counts too.
    EXPECT_EQ(Members(), (std::vector<GameObject*>{blocks[0], blocks[1]}));
    // Read again at the end of the test, so the same container has to serve the band while it
    // shrinks and grows.
    Transform* container = items.GroupSelectionContainer()->transform();
    EXPECT_EQ(ParentOf(blocks[0]), container);
    EXPECT_FALSE(items.GroupSelectionContainer()->activeSelf()) << "the ghost stands in for the group";
    ASSERT_NE(items.CurrentGhostItem(), nullptr);
    EXPECT_EQ(items.CurrentGhostItem()->transform()->childCount(), 2);

    Input::feed().pointer = ScreenOf(Vector3(-4, 0, 3));
    Frame(0.02f);
    EXPECT_EQ(Members(), (std::vector<GameObject*>{blocks[0]}));
    EXPECT_EQ(ParentOf(blocks[1]), nullptr) << "a member the band leaves goes back to the top level";
    EXPECT_NEAR(blocks[1]->transform()->position().x, 0.0f, 1e-4f);
    EXPECT_EQ(items.CurrentGhostItem()->transform()->childCount(), 1) << "the ghost shows the members only";

    Input::feed().pointer = ScreenOf(Vector3(2, 0, 3));
    Frame(0.02f);
    Input::feed().SetMouseButton(0, false);
    Frame(0.02f);
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
    Frame(0.02f);

    EXPECT_FALSE(items.IsSelectingGroup());
    EXPECT_EQ(Members().size(), 2u);
    EXPECT_FALSE(Holds(Members(), blocks[2]));
    // The container stands at the members' centroid; they kept their places.
    EXPECT_NEAR(container->position().x, -4.0f, 1e-4f);
    // This is the world position; the local one is now measured from the container at (-8 + 0) / 2
    // = -4.
    EXPECT_NEAR(blocks[0]->transform()->position().x, -8.0f, 1e-4f);
    EXPECT_EQ(items.CurrentPickedObject(), items.GroupSelectionContainer());
}

TEST_F(SelectionTest, BandTakesNoItemBehindTheCameraAndWorksFromTheTopCamera)
{
    OpenLayout();
    ItemManager& items = Items();
    Camera* perspective = items.editorCamera->currentActiveCamera.get();
    const Vector3 eye = perspective->transform()->position();
    // One block in view, one behind the camera on the line of sight: on
    // screen both can fall inside the band, but only one is in front.
    const std::vector<GameObject*> blocks = Drop(kBlock, {Vector3(0, 0, 0)});
    GameObject* behind = Instantiate(blocks[0]);
    // Half the eye's distance from the origin is added to the eye, which puts the copy at 1.5
    // times the eye position, on the line from the block through the eye.
    behind->transform()->SetPosition(eye + (eye - Vector3(0, 0, 0)) * 0.5f);
    Info(behind)->SetIDs(items.CreateNewGuid(), "");
    items.itemDictionary.Add(Info(behind)->ItemGUID(), behind);

    Band(Vector3(-3, 0, -3), Vector3(3, 0, 3));
    EXPECT_EQ(Members(), (std::vector<GameObject*>{blocks[0]}));
    // Releases the first group, so that the second check sees only what the second band takes.
    Key(KeyCode::ESCAPE);
    EXPECT_FALSE(items.HoldsGroup());

    Key(KeyCode::K); // the top camera
    ASSERT_TRUE(items.editorCamera->currentActiveCamera->orthographic);
    Band(Vector3(-3, 0, -3), Vector3(3, 0, 3));
    EXPECT_EQ(Members(), (std::vector<GameObject*>{blocks[0]}));
}

TEST_F(SelectionTest, ParentAndChildrenBecomeSiblingsAndReturnUnderTheParentAfterTheMoveDrop)
{
    OpenLayout();
    GameObject* parent = Drop(kParent, {Vector3(0, 0, 0)})[0];
    ASSERT_EQ(parent->transform()->childCount(), 2);
    GameObject* left = parent->transform()->GetChild(0)->gameObject();
    GameObject* right = parent->transform()->GetChild(1)->gameObject();
    // Taken before the band, because putting the child under the container changes what its local
    // position is measured from.
    const Vector3 leftLocal = left->transform()->localPosition;

    Band(Vector3(-4, 0, -3), Vector3(4, 0, 3));
    // The origins at x = 0, -2 and 2 all lie inside, so the children are members in their own
    // right. Their mean is 0, the parent's own place, which is why the parent's position after the
    // drop also tells where the centroid went.
    ASSERT_EQ(Members().size(), 3u);
    Transform* container = Items().GroupSelectionContainer()->transform();
    for (GameObject* item : {parent, left, right})
        EXPECT_EQ(ParentOf(item), container) << Info(item)->ItemName();

    // The camera stood still while the band was drawn; the group now moves
    // with its centroid on whole metres.
    Key(KeyCode::T);
    ClickWorld(Vector3(10.3f, 0, 6.6f));
    EXPECT_FALSE(Items().HoldsGroup());
    EXPECT_EQ(Items().CurrentGhostItem(), nullptr);
    EXPECT_EQ(ParentOf(left), parent->transform());
    EXPECT_EQ(ParentOf(right), parent->transform());
    EXPECT_EQ(ParentOf(parent), nullptr);
    // The click at 10.3 and 6.6 ends at 10 and 6: the fraction is dropped, while rounding to the
    // nearest metre would give z = 7.
    EXPECT_NEAR(parent->transform()->position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(parent->transform()->position().z, 6.0f, 1e-4f);
    EXPECT_NEAR(left->transform()->localPosition.x, leftLocal.x, 1e-4f);
    EXPECT_NEAR(left->transform()->localPosition.z, leftLocal.z, 1e-4f);
}

TEST_F(SelectionTest, GroupTurnsAtOnceInNoneModeAboutItsCentroid)
{
    OpenLayout();
    const std::vector<GameObject*> blocks = Drop(kBlock, {Vector3(-4, 0, 0), Vector3(4, 0, 0)});
    Key(KeyCode::ALPHA1); // move mode off: NONE
    ASSERT_EQ(Items().CurrentMode(), EditorMode::NONE);
    Band(Vector3(-7, 0, -3), Vector3(7, 0, 3));
    ASSERT_EQ(Members().size(), 2u);
    Key(KeyCode::T);
    for (int i = 0; i < 6; ++i)
        Key(KeyCode::Z); // 6 x 15 degrees to the right
    // Six steps make 90 degrees about the centroid at x = 0, which carries the block from x = -4
    // to z = 4 and the other from x = 4 to z = -4. No click comes before these checks, so the turn
    // has to reach the members themselves and not just the ghost.
    EXPECT_NEAR(blocks[0]->transform()->position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(blocks[0]->transform()->position().z, 4.0f, 1e-3f);
    EXPECT_NEAR(blocks[1]->transform()->position().z, -4.0f, 1e-3f);
    EXPECT_NEAR(blocks[0]->transform()->eulerAngles().y, 90.0f, 1e-2f);

    Key(KeyCode::ESCAPE); // release: the members stay where the turn left them
    EXPECT_FALSE(Items().HoldsGroup());
    EXPECT_EQ(ParentOf(blocks[0]), nullptr);
    EXPECT_NEAR(blocks[0]->transform()->position().z, 4.0f, 1e-3f);
}

TEST_F(SelectionTest, ReleaseLeavesMembersWithEmptyOrUnknownParentsAtTheTopLevel)
{
    OpenLayout();
    const std::vector<GameObject*> blocks = Drop(kBlock, {Vector3(-4, 0, 0), Vector3(4, 0, 0)});
    // Done after Drop, which returns only items without a parent identifier. The other block keeps
    // none, so one release covers both cases.
    Info(blocks[1])->SetIDs(Info(blocks[1])->ItemGUID(), Guid(999)); // names no placed item
    Band(Vector3(-7, 0, -3), Vector3(7, 0, 3));
    ASSERT_EQ(Members().size(), 2u);
    ClickWorld(Vector3(0, 0, 10));
    for (GameObject* block : blocks) {
        EXPECT_EQ(ParentOf(block), nullptr);
        // A member under a hidden container is inactive while its own flag is still on, so the
        // state in the hierarchy is the one to ask for.
        EXPECT_TRUE(block->activeInHierarchy());
    }
    // The centroid goes from the origin to z = 10, and the block keeps its offset of 4 along x.
    EXPECT_NEAR(blocks[1]->transform()->position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(blocks[1]->transform()->position().z, 10.0f, 1e-3f);
}

TEST_F(SelectionTest, ClickPicksTheChildItemItselfAndAMissKeepsTheSelection)
{
    OpenLayout();
    GameObject* parent = Drop(kParent, {Vector3(0, 0, 0)})[0];
    GameObject* right = parent->transform()->GetChild(1)->gameObject();
    Key(KeyCode::ALPHA1); // NONE: select in place
    // Half a metre up is the middle of the child's box. That box spans x from 1.5 to 2.5 and the
    // parent's from -1 to 1, so the aim point belongs to the child alone.
    ClickWorld(right->transform()->position() + Vector3(0, 0.5f, 0));
    EXPECT_EQ(Items().CurrentPickedObject(), right);
    EXPECT_FALSE(right->activeSelf());
    EXPECT_TRUE(parent->activeSelf());
    ASSERT_NE(Items().CurrentGhostItem(), nullptr);

    ClickWorld(Vector3(20, 0, 15)); // bare floor
    EXPECT_EQ(Items().CurrentPickedObject(), right);

    ClickWorld(parent->transform()->position() + Vector3(0, 0.5f, 0));
    EXPECT_EQ(Items().CurrentPickedObject(), parent);
    EXPECT_TRUE(right->activeSelf()) << "the earlier pick is shown again";
}

TEST_F(SelectionTest, SelectGroupHoldsTheLiveItemsAtTheirCentroid)
{
    OpenLayout();
    const std::vector<GameObject*> blocks = Drop(kBlock, {Vector3(-6, 0, 0), Vector3(0, 0, 0), Vector3(6, 0, 3)});
    ItemManager& items = Items();
    items.SelectGroup({blocks[0], nullptr, blocks[2], blocks[0]});
    // The null and the repeated block are dropped, and the rest keep the order in which they were
    // given.
    EXPECT_EQ(Members(), (std::vector<GameObject*>{blocks[0], blocks[2]}));
    ASSERT_TRUE(items.HoldsGroup());
    // (0 + 3) / 2 = 1.5; counting the repeated block twice would give 1.
    EXPECT_NEAR(items.GroupSelectionContainer()->transform()->position().z, 1.5f, 1e-4f);
    EXPECT_EQ(items.CurrentPickedObject(), items.GroupSelectionContainer());
    EXPECT_EQ(items.CurrentGhostItem()->transform()->childCount(), 2);

    // A member destroyed while held is gone from the list and the release.
    Destroy(blocks[2]);
    // From here on blocks[2] may be compared but not dereferenced.
    Frame(0.02f);
    EXPECT_EQ(Members(), (std::vector<GameObject*>{blocks[0]}));
    Key(KeyCode::ESCAPE);
    EXPECT_FALSE(items.HoldsGroup());
    EXPECT_EQ(ParentOf(blocks[0]), nullptr);
    EXPECT_TRUE(blocks[0]->activeInHierarchy());
}

TEST_F(SelectionTest, BandRectangleIsListedForTheUIPassWhileItIsDrawn)
{
    OpenLayout();
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, true);
    Input::feed().pointer = Vector2(700, 300);
    Frame(0.02f);
    Input::feed().SetMouseButton(0, true);
    Frame(0.02f);
    // The drag runs left and up, so the start point is not the rectangle's corner: x is the
    // smaller 500, the width 700 - 500 and the height 420 - 300.
    Input::feed().pointer = Vector2(500, 420);
    Frame(0.02f);
    const std::vector<ScreenRect> rects = ScreenRectList::Rects();
    ASSERT_EQ(rects.size(), 1u);
    // Between the two pointer positions, y counted from the top.
    EXPECT_FLOAT_EQ(rects[0].rect.x, 500.0f);
    // Pointer y counts from the bottom, so the top edge comes from the larger y: on a screen 1080
    // high it would be 1080 - 420 = 660.
    EXPECT_FLOAT_EQ(rects[0].rect.y, static_cast<float>(Screen::height()) - 420.0f);
    EXPECT_FLOAT_EQ(rects[0].rect.width, 200.0f);
    EXPECT_FLOAT_EQ(rects[0].rect.height, 120.0f);
    EXPECT_EQ(rects[0].fill, Vector4(0.4f, 0.7f, 1.0f, 0.25f));
    EXPECT_EQ(rects[0].borderColor, Vector4(0.4f, 0.7f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(rects[0].borderWidth, 2.0f);

    Input::feed().SetMouseButton(0, false);
    Frame(0.02f);
    Input::feed().SetKey(KeyCode::LEFT_CONTROL, false);
    // No frame has run since Ctrl came up, so the release of the button is enough to empty the
    // list.
    EXPECT_TRUE(ScreenRectList::Rects().empty());
}
