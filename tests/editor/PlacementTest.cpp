/*
 * Checks placing items, from the pure arithmetic up to whole editing sessions. The first two tests
 * call PlacementMath directly; the others open a layout, drive it by pointer and keys, and look at
 * itemDictionary, the ghost's collisionCounter and the mode toggles. A drop needs an armed ghost,
 * the floor under the pointer, no UI in front, no left Ctrl and no counted contact. Pointer, keys
 * and focus persist between steps, so held input is released before the next case.
 */
#include "tests/editor/PlacementFixture.h"

#include "editor/GhostBehaviour.h"
#include "editor/GridOverlay.h"
#include "editor/PlacementMath.h"
#include "engine/core/Culture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <set>

// The snap depends on whether map and box width are both even or both odd. Map lines start at
// minus half the width, so a 20 m map has them on whole metres and a 21 m map on halves. A 3 m box
// on 20 centres at 4.5 with edges at 3 and 6; on 21 it centres at 4.0 with edges at 2.5 and 5.5.
TEST(PlacementMathTest, SnappingPutsBoxesOnTheGridOfTheirMap)
{
    struct Case {
        float x, mapWidth, boxWidth, expected;
    };
    // 4.7 goes to 4.0 and not to the nearer 5.0, so this is not rounding to the nearest metre. A
    // 2.2 m box lands on 4.5 as a 3 m box does, so a started metre counts as a whole one.
    for (const Case& c : {Case{4.7f, 20, 3, 4.5f}, Case{4.7f, 21, 3, 4.0f}, Case{4.7f, 20, 2, 4.0f},
                          Case{4.7f, 21, 2, 4.5f}, Case{-4.7f, 20, 3, -4.5f}, Case{-4.2f, 21, 4, -4.5f},
                          Case{4.7f, 20, 2.2f, 4.5f}}) {
        SCOPED_TRACE(testing::Message() << c.x << " on " << c.mapWidth << " with " << c.boxWidth);
        const Vector3 q = PlacementMath::SnapPosition(Vector3(c.x, 0.25f, c.x), c.mapWidth, c.mapWidth,
                                                      Vector3(c.boxWidth, 1.0f, c.boxWidth), false);
        EXPECT_FLOAT_EQ(q.x, c.expected);
        EXPECT_FLOAT_EQ(q.z, c.expected);
        // Snapping works in the floor plane only; the height passes through.
        EXPECT_FLOAT_EQ(q.y, 0.25f);
    }
    // Groups keep whole metres; width and depth are judged each by itself.
    EXPECT_FLOAT_EQ(PlacementMath::SnapPosition(Vector3(4.7f, 0, 4.7f), 20, 20, Vector3(3), true).x, 4.0f);
    // On a 20 x 21 map the 3 m box mixes even with odd along x, giving 4.5, and has odd with odd
    // along z, giving 4.0.
    const Vector3 q = PlacementMath::SnapPosition(Vector3(4.7f, 0, 4.7f), 20, 21, Vector3(3), false);
    EXPECT_FLOAT_EQ(q.x, 4.5f);
    EXPECT_FLOAT_EQ(q.z, 4.0f);
}

TEST(PlacementMathTest, SquaredYawRoundsHalvesToEven)
{
    struct Case {
        float yaw, squared;
    };
    for (const Case& c : {Case{37.3f, 30}, Case{44.6f, 45}, Case{7.5f, 0}, Case{8.5f, 0}, Case{22.4f, 15},
                          Case{359.6f, 360}, Case{0, 0}, Case{15, 15}}) {
        SCOPED_TRACE(c.yaw);
        EXPECT_FLOAT_EQ(PlacementMath::SquaredYaw(c.yaw), c.squared);
        // A negative zero compares equal to 0, so the sign bit needs its own check.
        EXPECT_FALSE(std::signbit(PlacementMath::SquaredYaw(c.yaw)));
    }
}

// Follows one ghost from the catalogue click to the cancel. The ghost is a separate object from
// the items it drops: it stays armed after a drop, while the placed item has its own identifier, a
// solid collider and the model's name.
TEST_F(PlacementTest, APickedKindFollowsThePointerAndThreeClicksDropThreeItems)
{
    OpenLayout();
    ItemManager& items = Items();
    PickKind(kBlock);
    GameObject* ghost = items.CurrentGhostItem();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->name, "GhostItem");
    EXPECT_TRUE(CatalogueToggle(kBlock)->isOn());
    EXPECT_FALSE(CatalogueToggle(kBlock)->IsInteractable());
    EXPECT_EQ(items.CurrentMode(), EditorMode::MOVE);
    // A trigger body, in the ghost's look in every slot, parked while the
    // pointer is on the panel.
    ASSERT_NE(ghost->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(ghost->GetComponent<Rigidbody>()->useGravity);
    for (Collider* c : ghost->GetComponentsInChildren<Collider>(true))
        EXPECT_TRUE(c->isTrigger);
    for (MeshRenderer* r : ghost->GetComponentsInChildren<MeshRenderer>())
        for (const auto& material : r->sharedMaterials())
            EXPECT_EQ(material, items.ghostMaterial);
    EXPECT_EQ(ghost->transform()->position(), ItemManager::kGhostParking);

    PointAt(Vector3(3.3f, 0, 2.2f));
    EXPECT_NEAR(ghost->transform()->position().x, 3.3f, 1e-3f);
    EXPECT_NEAR(ghost->transform()->position().z, 2.2f, 1e-3f);

    // The spots lie at least 10 m apart, so the 2 m ghost is clear of the earlier drops; an
    // overlap would refuse the click.
    const std::vector<Vector3> spots{Vector3(-10, 0, 0), Vector3(0, 0, 0), Vector3(10, 0, 5)};
    for (const Vector3& spot : spots)
        ClickWorld(spot);
    ASSERT_EQ(items.itemDictionary.Count(), 3u);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < 3; ++i) {
        // Entries keep the order of the drops, so entry i belongs to spot i.
        const auto& entry = items.itemDictionary.Entries()[i];
        Item_Info* info = entry.item->GetComponent<Item_Info>();
        ids.insert(info->ItemGUID());
        EXPECT_EQ(entry.key, info->ItemGUID());
        EXPECT_EQ(info->ItemParentGUID(), "");
        EXPECT_EQ(entry.item->name, "Block");
        EXPECT_NEAR(entry.item->transform()->position().x, spots[i].x, 1e-3f);
        EXPECT_FALSE(entry.item->GetComponent<Collider>()->isTrigger);
        EXPECT_EQ(info->ItemParameters()->size(), 2u);
    }
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_NE(items.CurrentGhostItem(), nullptr) << "a new-item ghost stays for the next drop";

    Key(KeyCode::ESCAPE);
    EXPECT_EQ(items.CurrentGhostItem(), nullptr);
    EXPECT_FALSE(CatalogueToggle(kBlock)->isOn());
    EXPECT_TRUE(CatalogueToggle(kBlock)->IsInteractable());
    // Escape ends the ghost but not move mode, so the click below is refused for the missing ghost
    // and not for a changed mode.
    EXPECT_EQ(items.CurrentMode(), EditorMode::MOVE);
    ClickWorld(Vector3(20, 0, 0));
    EXPECT_EQ(items.itemDictionary.Count(), 3u) << "no ghost, no drop";
}

// A 20 x 21 m map has one even and one odd side, so a single pointer position checks both snap
// results. T switches snapping, its toggle and the grid together. Nothing is dropped or cancelled
// here, so the same ghost serves all the steps.
TEST_F(PlacementTest, SnappingAndTurningThroughTheKeys)
{
    GeneralManager& m = OpenLayout(Layout(20, 21));
    ItemManager& items = Items();
    PickKind(kBlock); // a 2 x 2 box
    Key(KeyCode::T);
    EXPECT_TRUE(items.Snapping());
    EXPECT_TRUE(items.snapToggle->isOn());
    EXPECT_TRUE(m.grid->enabled());
    PointAt(Vector3(4.7f, 0, 4.7f));
    GameObject* ghost = items.CurrentGhostItem();
    EXPECT_FLOAT_EQ(ghost->transform()->position().x, 4.0f);  // 20 and 2 both even
    EXPECT_FLOAT_EQ(ghost->transform()->position().z, 4.5f);  // 21 odd, 2 even

    struct Case {
        float yaw;
        KeyCode key;
        float expected;
    };
    // With snapping on, a key press squares the yaw first and then adds or takes 15 degrees. Z on
    // 37.3 goes to 30 and then 45; X on 44.6 goes to 45 and then 30. Z on 359.6 passes 360 to 375,
    // which reads as 15, and X on 0 gives -15, which reads as 345.
    for (const Case& c : {Case{37.3f, KeyCode::Z, 45}, Case{44.6f, KeyCode::X, 30}, Case{7.5f, KeyCode::Z, 15},
                          Case{359.6f, KeyCode::Z, 15}, Case{0, KeyCode::X, 345}}) {
        SCOPED_TRACE(c.yaw);
        // Setting the yaw directly makes each case independent of the one before.
        ghost->transform()->SetEulerAngles(Vector3(0, c.yaw, 0));
        Key(c.key);
        EXPECT_NEAR(Math::Repeat360(ghost->transform()->eulerAngles().y + 0.001f), c.expected, 0.01f);
    }

    // Without snapping, a held key turns at 90 degrees a second.
    Key(KeyCode::T);
    EXPECT_FALSE(m.grid->enabled());
    // Starting at 90 keeps this turn and the turn back below clear of the wrap at 0 and 360, so
    // the angles can be subtracted directly.
    ghost->transform()->SetEulerAngles(Vector3(0, 90, 0));
    Input::feed().SetKey(KeyCode::Z, true);
    for (int i = 0; i < 10; ++i)
        Frame(0.05f);
    Input::feed().SetKey(KeyCode::Z, false);
    Frame(0.02f);
    // Ten frames of 0.05 s make half a second, hence 45 degrees. One frame more or less is 4.5
    // degrees, within the tolerance of 5.
    EXPECT_NEAR(ghost->transform()->eulerAngles().y, 90 + 45, 5.0f);

    // The on-screen buttons turn while held.
    const float before = ghost->transform()->eulerAngles().y;
    // The pointer rests on the button for a frame before the press. The button is then held for
    // half a second as the key was, so the turn is again 45 degrees, now towards smaller angles.
    Input::feed().pointer = UserHands::CentreOf(items.rotateLeftButton->gameObject());
    Frame(0.02f);
    Input::feed().SetMouseButton(0, true);
    for (int i = 0; i < 10; ++i)
        Frame(0.05f);
    Input::feed().SetMouseButton(0, false);
    Frame(0.02f);
    const float after = ghost->transform()->eulerAngles().y;
    EXPECT_NEAR(before - after, 45, 5.0f);
    Frames(5, 0.05f);
    EXPECT_FLOAT_EQ(ghost->transform()->eulerAngles().y, after) << "released: no more turning";
}

// The map is 150 m deep so that the floor also lies behind the tool bar; otherwise a click there
// could be refused for missing the floor instead of for hitting the UI.
TEST_F(PlacementTest, DropsAreRefusedOverTheUIWithCtrlOffTheFloorAndWhileColliding)
{
    OpenLayout(Layout(100, 150));
    ItemManager& items = Items();
    PickKind(kBlock);

    // Over the tool bar: the floor lies behind it, the UI takes the click.
    const Vector2 bar = UserHands::CentreOf(items.moveModeToggle->transform()->parent()->gameObject()) - Vector2(0, 20);
    ASSERT_NE(EventSystem::RaycastUI(bar), nullptr);
    ClickScreen(bar + Vector2(400, 0));
    // The floor is still found under the pointer, so the refusal comes from the UI.
    EXPECT_TRUE(items.cursorOnPlayArea());
    EXPECT_EQ(items.itemDictionary.Count(), 0u);

    // LeftCtrl held.
    PointAt(Vector3(0, 0, 0));
    Hold(KeyCode::LEFT_CONTROL, true);
    // The same spot takes a block further down without the key, so the held Ctrl is what refuses
    // this click.
    ClickScreen(ScreenOf(Vector3(0, 0, 0)));
    Hold(KeyCode::LEFT_CONTROL, false);
    EXPECT_EQ(items.itemDictionary.Count(), 0u);

    // The sky: the ghost stays where it was and nothing drops.
    const Vector3 before = items.CurrentGhostItem()->transform()->position();
    ClickScreen(Vector2(1200, 1075));
    EXPECT_FALSE(items.cursorOnPlayArea());
    EXPECT_EQ(items.CurrentGhostItem()->transform()->position(), before);
    EXPECT_EQ(items.itemDictionary.Count(), 0u);

    // Colliding with a placed block: the error look, no drop; away again it drops.
    ClickWorld(Vector3(0, 0, 0));
    ASSERT_EQ(items.itemDictionary.Count(), 1u);
    // The placed block covers -1 to 1 on both axes, the ghost 0 to 2 along x and -0.5 to 1.5 along
    // z, so they overlap. Each has one collider, which makes the count exactly 1.
    PointAt(Vector3(1, 0, 0.5f));
    EXPECT_EQ(items.currentGhostBehaviour()->collisionCounter, 1);
    EXPECT_TRUE(items.ghostColliding());
    for (MeshRenderer* r : items.CurrentGhostItem()->GetComponentsInChildren<MeshRenderer>())
        EXPECT_EQ(r->sharedMaterial(), items.ghostErrorMaterial);
    ClickWorld(Vector3(1, 0, 0.5f));
    EXPECT_EQ(items.itemDictionary.Count(), 1u);
    // The ghost now starts at x 7, clear of the block, so the exit takes the count back to 0 and
    // restores the look.
    PointAt(Vector3(8, 0, 0));
    EXPECT_EQ(items.currentGhostBehaviour()->collisionCounter, 0);
    EXPECT_FALSE(items.ghostColliding());
    for (MeshRenderer* r : items.CurrentGhostItem()->GetComponentsInChildren<MeshRenderer>())
        EXPECT_EQ(r->sharedMaterial(), items.ghostMaterial);
    ClickWorld(Vector3(8, 0, 0));
    EXPECT_EQ(items.itemDictionary.Count(), 2u);

    // The secondary button cancels like Escape.
    ClickWorld(Vector3(15, 0, 0), 1);
    EXPECT_EQ(items.CurrentGhostItem(), nullptr);
    EXPECT_FALSE(CatalogueToggle(kBlock)->isOn());
}

// Each step puts a ghost where volumes overlap and checks whether the contact counts against the
// drop. Escape comes before each change of kind, because the panel is locked while a ghost is
// armed.
TEST_F(PlacementTest, ContactsLeaveOutParentsShellsHallsAndOtherLayers)
{
    OpenLayout();
    ItemManager& items = Items();
    const int hall = static_cast<int>(ItemType::GRUA_COLGADA);
    const int shell = static_cast<int>(ItemType::EDIFICIO);
    PickKind(kBlock);
    ClickWorld(Vector3(0, 0, 0));
    Key(KeyCode::ESCAPE);
    GameObject* placed = PlacedItems().front();
    // Kept for the parent case further down, where the ghost gets this identifier as its parent.
    const std::string placedId = placed->GetComponent<Item_Info>()->ItemGUID();

    // A hall ghost over the block: droppable.
    PickKind(hall);
    PointAt(Vector3(0, 0, 0));
    EXPECT_EQ(items.currentGhostBehaviour()->collisionCounter, 0);
    ClickWorld(Vector3(0, 0, 0));
    EXPECT_EQ(items.itemDictionary.Count(), 2u);
    Key(KeyCode::ESCAPE);

    // A block ghost inside a building shell far from the rest: droppable.
    PickKind(shell);
    ClickWorld(Vector3(-30, 0, 0));
    Key(KeyCode::ESCAPE);
    PickKind(kBlock);
    PointAt(Vector3(-30, 0, 0));
    EXPECT_EQ(items.currentGhostBehaviour()->collisionCounter, 0);

    // A volume on another layer counts for nothing.
    GameObject* other = GameObject::Create("Marker");
    // The marker overlaps the ghost at x 20, but unlike the blocks it is not put on the Item
    // layer.
    other->AddComponent<BoxCollider>(Vector3(0), Vector3(2));
    other->transform()->SetPosition(Vector3(20, 0, 0));
    PointAt(Vector3(20, 0, 0));
    EXPECT_EQ(items.currentGhostBehaviour()->collisionCounter, 0);

    // Several volumes of one item count each.
    GameObject* wide = GameObject::Create("Second", placed->transform());
    wide->layer = Layers::NameToLayer("Item");
    // This box reaches from -0.75 to 0.75 inside the placed block's own. The ghost at 0.5 starts
    // at -0.5 and so meets both, giving 2.
    wide->AddComponent<BoxCollider>(Vector3(0.0f, 0.5f, 0.0f), Vector3(1.5f, 1.0f, 1.5f));
    wide->transform()->localPosition = Vector3(0.0f);
    // Moving away first makes the next move a fresh entry into both boxes.
    PointAt(Vector3(10, 0, 0));
    PointAt(Vector3(0.5f, 0, 0));
    EXPECT_EQ(items.currentGhostBehaviour()->collisionCounter, 2);
    PointAt(Vector3(10, 0, 0));
    EXPECT_EQ(items.currentGhostBehaviour()->collisionCounter, 0) << "every exit counts back";

    // A child ghost touching its own parent does not count.
    items.CurrentGhostItem()->GetComponent<Item_Info>()->SetIDs("child", placedId);
    PointAt(Vector3(0.5f, 0, 0));
    EXPECT_EQ(items.currentGhostBehaviour()->collisionCounter, 0);

    // A negative count leaves the look as it is.
    items.currentGhostBehaviour()->collisionCounter = -1;
    Frame(0.02f);
    EXPECT_FALSE(items.ghostColliding());
    ClickWorld(Vector3(14, 0, 0));
    // The first block, the hall, the shell and this last block make 4.
    EXPECT_EQ(items.itemDictionary.Count(), 4u);
}

// An identifier takes two 64-bit draws and has the version 4 UUID layout. The first draw ends in
// 6789 and shows as 4789, because the version digit is forced to 4. The second begins with F,
// binary 1111, and shows as b, 1011, because its two top bits are forced to 10.
TEST_F(PlacementTest, NewIdentifiersAreLowerCaseAndDrawnAgainWhileTaken)
{
    OpenLayout();
    ItemManager& items = Items();
    std::vector<std::uint64_t> draws{0xABCDEF0123456789ull, 0xFEDCBA9876543210ull, 0xABCDEF0123456789ull,
                                     0xFEDCBA9876543210ull, 1, 2};
    std::size_t next = 0;
    // at() throws past the sixth value, so one redraw too many fails the test instead of reading
    // beyond the list.
    items.randomSource = [&] { return draws.at(next++); };
    const std::string first = items.CreateNewGuid();
    EXPECT_EQ(first, "abcdef01-2345-4789-bedc-ba9876543210");
    // Which object is stored does not matter; the key is what makes the identifier taken.
    items.itemDictionary.Add(first, items.pinVerde.get());
    // Draws 2 and 3 repeat the first pair and give the taken identifier; draws 4 and 5, the values
    // 1 and 2, give the one that is kept.
    next = 2;
    const std::string second = items.CreateNewGuid();
    EXPECT_EQ(next, 6u) << "the taken identifier was drawn again";
    EXPECT_EQ(second, "00000000-0000-4001-8000-000000000002");
    items.itemDictionary.Remove(first);
}

// Walks through the modes by key and by click. Each step starts from the mode the step before
// left, so rows cannot be moved or removed on their own. The editor opens in move mode, which is
// why the first press of 1 gives NONE.
TEST_F(PlacementTest, ModeTogglesAndKeysAlwaysAgree)
{
    OpenLayout();
    ItemManager& items = Items();
    struct Step {
        std::function<void()> act;
        EditorMode mode;
        bool move, edit, measure;
    };
    // Both helpers return closures that copy their key or toggle reference, since the steps run
    // long after the helper call has returned.
    auto key = [this](KeyCode k) { return [this, k] { Key(k); }; };
    auto click = [this](Ref<Toggle> t) { return [this, t] { ClickControl(t.get()); }; };
    // Choosing the current mode again leaves it for NONE, while choosing the other of move and
    // edit switches directly. Measuring is stricter: 1 is ignored while it lasts, and leaving it
    // gives NONE, not the mode held before.
    const std::vector<Step> steps{
        {key(KeyCode::ALPHA1), EditorMode::NONE, false, false, false},
        {key(KeyCode::ALPHA1), EditorMode::MOVE, true, false, false},
        {key(KeyCode::ALPHA2), EditorMode::EDIT, false, true, false},
        {key(KeyCode::ALPHA1), EditorMode::MOVE, true, false, false},
        {click(items.editModeToggle), EditorMode::EDIT, false, true, false},
        {click(items.moveModeToggle), EditorMode::MOVE, true, false, false},
        {click(items.moveModeToggle), EditorMode::NONE, false, false, false},
        {key(KeyCode::ALPHA2), EditorMode::EDIT, false, true, false},
        {key(KeyCode::ALPHA2), EditorMode::NONE, false, false, false},
        {key(KeyCode::F), EditorMode::MEASURE, false, false, true},
        {key(KeyCode::ALPHA1), EditorMode::MEASURE, false, false, true},
        {click(items.measureModeToggle), EditorMode::NONE, false, false, false},
        {click(items.editModeToggle), EditorMode::EDIT, false, true, false},
        {key(KeyCode::F), EditorMode::MEASURE, false, false, true},
        {key(KeyCode::F), EditorMode::NONE, false, false, false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(items.CurrentMode(), steps[i].mode);
        EXPECT_EQ(items.moveModeToggle->isOn(), steps[i].move);
        EXPECT_EQ(items.editModeToggle->isOn(), steps[i].edit);
        EXPECT_EQ(items.measureModeToggle->isOn(), steps[i].measure);
        // Measuring locks the move toggle, in line with the ignored key 1 in the table.
        EXPECT_EQ(items.moveModeToggle->IsInteractable(), !steps[i].measure);
    }
    // A catalogue toggle brings move mode back.
    PickKind(kBlock);
    EXPECT_EQ(items.CurrentMode(), EditorMode::MOVE);
    EXPECT_TRUE(items.moveModeToggle->isOn());
    EXPECT_FALSE(items.editModeToggle->isOn());
}

// Measuring and placing exclude each other: F removes the ghost, and clicks then set pins instead
// of dropping items. The first click puts both pins at one point; after that the primary button
// moves pin1 and the secondary pin2.
TEST_F(PlacementTest, MeasuringWithAnArmedGhostEndsItAndShowsTheDistanceInTheCulture)
{
    OpenLayout();
    ItemManager& items = Items();
    // The comma shows that the distance text follows the current culture. That setting is shared,
    // so the test resets it at the end.
    Culture::SetCurrent(std::make_shared<Culture>("dd/MM/yyyy", ','));
    PickKind(kBlock);
    PointAt(Vector3(0, 0, 0));
    ASSERT_NE(items.CurrentGhostItem(), nullptr);
    Key(KeyCode::F);
    EXPECT_EQ(items.CurrentMode(), EditorMode::MEASURE);
    EXPECT_EQ(items.CurrentGhostItem(), nullptr);
    EXPECT_FALSE(CatalogueToggle(kBlock)->isOn());
    EXPECT_FALSE(items.moveModeToggle->isOn()) << "the switched-off catalogue toggle leaves the mode toggles";
    EXPECT_TRUE(items.measureModeToggle->isOn());
    EXPECT_EQ(items.pinDistanceText->text(), "0 m.");

    ClickWorld(Vector3(-2, 0, 1));
    ASSERT_NE(items.pin1(), nullptr);
    ASSERT_NE(items.pin2(), nullptr);
    EXPECT_EQ(items.pin1()->transform()->position(), items.pin2()->transform()->position());
    EXPECT_EQ(items.pinDistanceText->text(), "0 m.");
    EXPECT_EQ(items.itemDictionary.Count(), 0u) << "measuring drops nothing";
    // pin1 stays at (-2, 0, 1) and pin2 goes to (1, 0, 1), 3 m apart.
    ClickWorld(Vector3(1, 0, 1), 1);
    EXPECT_EQ(items.pinDistanceText->text(), "3,00 m.");
    // This takes pin1 to (1, 0, 5), 4 m from pin2. Had pin2 moved instead, sides of 3 and 4 would
    // give 5,00.
    ClickWorld(Vector3(1, 0, 5));
    EXPECT_EQ(items.pinDistanceText->text(), "4,00 m.");

    Key(KeyCode::F);
    EXPECT_EQ(items.CurrentMode(), EditorMode::NONE);
    Frame(0.02f);
    EXPECT_EQ(items.pin1(), nullptr);
    EXPECT_EQ(items.pinDistanceText->text(), "0 m.");
    Culture::Reset();
}

// The ghost is armed before the focus is set, so that the keys have a mode and a ghost to disturb
// and Escape has something to end.
TEST_F(PlacementTest, WhileATextHoldsTheFocusOnlyEscapeActs)
{
    GeneralManager& m = OpenLayout();
    ItemManager& items = Items();
    PickKind(kBlock);
    PointAt(Vector3(0, 0, 0));
    m.UIFocused(true);
    const Visibility visibility = items.CurrentVisibility();
    // Taken before the keys, to compare with the record after Ctrl+S.
    const auto bytes = Stored(Config()).binario_escena;
    for (KeyCode k : {KeyCode::ALPHA1, KeyCode::ALPHA2, KeyCode::T, KeyCode::X, KeyCode::F, KeyCode::V,
                      KeyCode::P, KeyCode::O}) {
        Key(k);
        // Checked after each key, because a later key could bring move mode back and hide an
        // earlier switch.
        EXPECT_EQ(items.CurrentMode(), EditorMode::MOVE);
    }
    Hold(KeyCode::Z, true);
    Hold(KeyCode::Z, false);
    Hold(KeyCode::LEFT_CONTROL, true);
    Key(KeyCode::S);
    Hold(KeyCode::LEFT_CONTROL, false);
    EXPECT_FALSE(items.Snapping());
    EXPECT_EQ(items.CurrentVisibility(), visibility);
    EXPECT_FALSE(items.animationsPlaying());
    EXPECT_FALSE(items.savingText->activeSelf());
    EXPECT_EQ(Stored(Config()).binario_escena, bytes);
    EXPECT_NEAR(items.CurrentGhostItem()->transform()->eulerAngles().y, 0.0f, 1e-3f);
    Key(KeyCode::ESCAPE);
    EXPECT_EQ(items.CurrentGhostItem(), nullptr);
    m.UIFocused(false);
}

// The panel shows either the category buttons or one open category, and the back button belongs to
// the second state. The rotate buttons can be used while a ghost is armed and are locked without
// one; the back button works the other way round.
TEST_F(PlacementTest, CategoriesShowTheirOwnTogglesAndTheRotateButtonsFollowTheGhost)
{
    OpenLayout();
    ItemManager& items = Items();
    CategoryManager* categories = items.itemPanel->GetComponent<CategoryManager>();
    auto shownToggles = [&] {
        std::set<GameObject*> shown;
        // Toggles on inactive objects are left out, so the set holds what the user can see.
        for (Toggle* t : items.itemPanel->GetComponentsInChildren<Toggle>())
            shown.insert(t->gameObject());
        return shown;
    };
    EXPECT_TRUE(shownToggles().empty()) << "the panel opens on the category buttons";
    EXPECT_FALSE(categories->backButton->activeSelf());
    std::set<GameObject*> seen;
    for (int n = 0; n < CategoryManager::kCategoryCount; ++n) {
        SCOPED_TRACE(n);
        Hands().Click(Named("Category" + std::to_string(n)));
        EXPECT_TRUE(categories->backButton->activeSelf());
        for (const Ref<GameObject>& b : categories->categoryButtonList)
            EXPECT_FALSE(b->activeSelf());
        std::set<GameObject*> expected;
        // Objects without a toggle in the category's list are left out, to match what shownToggles
        // collects.
        for (const Ref<GameObject>& t : *categories->Category(n))
            if (t->GetComponent<Toggle>())
                expected.insert(t.get());
        EXPECT_EQ(shownToggles(), expected);
        for (GameObject* t : expected)
            if (t->name.rfind("Item", 0) == 0) // a kind's toggle, not the custom lines' own
                seen.insert(t);
        Hands().Click(categories->backButton.get());
        EXPECT_TRUE(shownToggles().empty());
    }
    EXPECT_EQ(seen.size(), 37u) << "every catalogue kind stands in exactly one category";
    // This number brings up no toggles, yet the back button appears, which leaves a way to the
    // category buttons.
    categories->SetItemButtons(9);
    EXPECT_TRUE(shownToggles().empty());
    EXPECT_TRUE(categories->backButton->activeSelf());
    categories->SetCategoryButtons();

    EXPECT_FALSE(items.rotateLeftButton->IsInteractable());
    EXPECT_FALSE(items.rotateRightButton->IsInteractable());
    PickKind(kBlock);
    EXPECT_TRUE(items.rotateLeftButton->IsInteractable());
    EXPECT_TRUE(items.rotateRightButton->IsInteractable());
    EXPECT_FALSE(categories->backButton->GetComponent<Button>()->IsInteractable()) << "the panel is locked while placing";
    Key(KeyCode::ESCAPE);
    EXPECT_FALSE(items.rotateLeftButton->IsInteractable());
    EXPECT_TRUE(categories->backButton->GetComponent<Button>()->IsInteractable());
    EXPECT_TRUE(CatalogueToggle(kBlock)->gameObject()->activeSelf()) << "the category stays open";
}
