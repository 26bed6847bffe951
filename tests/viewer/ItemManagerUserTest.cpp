/*
 * Follows stored items from a saved record into the viewer and checks the measuring pins. The
 * fixture swaps two item kinds for test models, one that counts calls and one that throws on its
 * parameters; tests open a serialized layout and look spawned objects up by identifier. The
 * counters are static and shared by the counting models, so SetUp clears them before each test.
 * The measuring tests send taps frame by frame to floor points projected through the active
 * camera, then read pins, lock state and distance text.
 */
#include "tests/viewer/ViewerFixture.h"

#include "editor/items/ItemCatalogue.h"
#include "engine/core/Culture.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <cmath>
#include <map>

namespace {

// A model that counts what the manager asks of it.
class CountingItem : public Item_Info {
public:
    // Static because the models are created inside the opening, where a test has no hold on them.
    // The counts are sums over all items, so one command to three carts adds 3.
    static inline std::map<std::string, int> calls;
    static inline std::vector<Visibility> visibilities;
    void CoversVisibility(Visibility v) override
    {
        ++calls["CoversVisibility"];
        visibilities.push_back(v);
    }
    void PlayAnimations(bool bPlay) override
    {
        ++calls[bPlay ? "Play" : "Pause"];
        // Forwarded so that the animation step in Item_Info still changes; the tests read
        // animationStep() as well as the counts.
        Item_Info::PlayAnimations(bPlay);
    }
    void StopAnimations() override
    {
        ++calls["Stop"];
        Item_Info::StopAnimations();
    }
    void ApplyParameters() override
    {
        ++calls["ApplyParameters"];
        Item_Info::ApplyParameters();
    }
};

// A model whose values are refused.
class RefusingItem : public Item_Info {
public:
    // Raised when the stored values are applied; the opening is expected to skip this item with a
    // warning and go on with the rest.
    void ApplyParameters() override { throw ItemValuesError("the model refuses these parameters"); }
};

class ViewerItemsTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        CountingItem::calls.clear();
        CountingItem::visibilities.clear();
        ItemModelRegistry::Register(static_cast<int>(ItemType::CART), [](Transform* parent) {
            GameObject* root = ItemModelRegistry::BuildStandIn(static_cast<int>(ItemType::CART), parent);
            DestroyImmediate(root->GetComponent<Item_Info>());
            CountingItem* info = root->AddComponent<CountingItem>();
            info->itemType = ItemType::CART;
            info->ItemParameters(std::make_shared<std::vector<std::int32_t>>());
            info->ItemParameterNames(std::make_shared<std::vector<ItemText>>());
            return root;
        });
        ItemModelRegistry::Register(static_cast<int>(ItemType::SLITTER), [](Transform* parent) {
            GameObject* root = GameObject::Create("Refusing", parent);
            RefusingItem* info = root->AddComponent<RefusingItem>();
            info->itemType = ItemType::SLITTER;
            return root;
        });
    }
    void TearDown() override
    {
        // The current culture is global: without this the comma separator set by the distance test
        // would carry over into later tests.
        Culture::Reset();
        ViewerTest::TearDown();
    }

    ItemManagerUser& OpenItems(const SaveData& d)
    {
        GeneralManagerUser& m = Open(Store(SerializeSaveData(d)));
        return *m.itemManagerUser;
    }

    static GameObject* Spawned(ItemManagerUser& items, int n) { return items.ItemDictionary().Get(Guid(n)); }
};

TEST_F(ViewerItemsTest, StoredItemsOpenAtTheirWorldPosesTopLevelAndBadOnesAreSkipped)
{
    SaveData d = Layout(60, 40);
    // Differs from the stacks stored below, 2 and 0, so a 4 found in a block can only have come
    // from here.
    d.rackLevels = 4;
    // A crane hall with two stored child blocks, a block with a zero stacks
    // parameter, a rack with a short parameter array (its model reads the
    // missing values as 0), an unknown kind, and a model that refuses its
    // values.
    d.itemSaveDictionary.Add(Guid(1), MakeItem(Guid(1), "", ItemType::GRUA_BI_APOYADA, {0, 20, 0}, {5, 0, -3}, {0, 90, 0}));
    // The parent stands at (5, 0, -3) turned by 90 degrees, yet this pose is expected back
    // unchanged, because stored positions and angles are in world space.
    d.itemSaveDictionary.Add(Guid(2), MakeItem(Guid(2), Guid(1), ItemType::BLOQUE, {2, 12}, {6.5f, 0.25f, -1}, {10, 30, 5}));
    d.itemSaveDictionary.Add(Guid(3), MakeItem(Guid(3), Guid(1), ItemType::BLOQUE, {0, 12}, {3, 0, -4}, {0, 270, 0}));
    d.itemSaveDictionary.Add(Guid(4), MakeItem(Guid(4), "", ItemType::RACK, {4}, {0, 0, 0}));
    d.itemSaveDictionary.Add(Guid(5), MakeItem(Guid(5), "", static_cast<ItemType>(39), {}, {1, 0, 1}));
    d.itemSaveDictionary.Add(Guid(6), MakeItem(Guid(6), "", ItemType::SLITTER, {}, {2, 0, 2}));
    d.itemSaveDictionary.Add(Guid(7), MakeItem(Guid(7), "", ItemType::CART, {}, {-7, 0, 8}, {0, 45, 0}));
    LogCapture log;
    ItemManagerUser& items = OpenItems(d);

    EXPECT_EQ(items.ItemDictionary().Count(), 5u);
    for (int skipped : {5, 6}) {
        EXPECT_EQ(Spawned(items, skipped), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Stored item " + Guid(skipped) + " is not shown")) << skipped;
    }
    struct Pose {
        int n;
        Vector3 position, euler;
    };
    // Rotations are compared by the angle between them and not by Euler values, since several
    // triples can name one rotation, such as 270 and -90 about y.
    for (const Pose& p : {Pose{1, {5, 0, -3}, {0, 90, 0}}, Pose{2, {6.5f, 0.25f, -1}, {10, 30, 5}},
                          Pose{3, {3, 0, -4}, {0, 270, 0}}, Pose{7, {-7, 0, 8}, {0, 45, 0}}}) {
        SCOPED_TRACE(p.n);
        GameObject* item = Spawned(items, p.n);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->transform()->parent(), nullptr); // child items stay top-level
        const Vector3 at = item->transform()->position();
        EXPECT_NEAR(glm::length(at - p.position), 0.0f, 1e-4f);
        // The stored angles give the same rotation (Z, then X, then Y).
        EXPECT_LT(Math::Angle(item->transform()->rotation(), Math::Euler(p.euler)), 0.01f);
    }
    // Z, X, Y order: a pose with all three angles is not the X, Y, Z one.
    EXPECT_GT(Math::Angle(Spawned(items, 2)->transform()->rotation(),
                          Math::AngleAxis(5, {0, 0, 1}) * Math::AngleAxis(30, {0, 1, 0}) * Math::AngleAxis(10, {1, 0, 0})),
              0.1f);
    Item_Info* block = Spawned(items, 3)->GetComponent<Item_Info>();
    EXPECT_EQ((*block->ItemParameters())[0], 4); // zero stacks took the rack levels
    // A stack count that is not zero is kept: 2 stays 2 and does not become the 4 rack levels.
    EXPECT_EQ((*Spawned(items, 2)->GetComponent<Item_Info>()->ItemParameters())[0], 2);
    EXPECT_EQ(block->ItemParentGUID(), Guid(1));
    EXPECT_EQ(block->ItemName(), "name " + Guid(3));
    // The camera limits still came after the skipped items.
    EXPECT_EQ(GeneralManagerUser::Instance()->cameraViewer->cameraLimitMax(), Vector3(45, 0, 30));
}

TEST_F(ViewerItemsTest, PlayPauseStopAndVisibilityReachEveryItem)
{
    SaveData d = Layout(30, 20);
    for (int n = 1; n <= 3; ++n)
        d.itemSaveDictionary.Add(Guid(n), MakeItem(Guid(n), "", ItemType::CART, {}, {static_cast<float>(n), 0, 0}));
    ItemManagerUser& items = OpenItems(d);
    UserHands hands([this] { Frame(); });
    Button* play = FindGameObject("PlayButton")->GetComponent<Button>();
    Vector4 gray = items.grayToogle, orange = items.orangeToogle;

    hands.Press(KeyCode::P);
    EXPECT_TRUE(items.animationsPlaying());
    EXPECT_EQ(items.playAnimationsButton->sprite, items.pauseSprite);
    EXPECT_EQ(play->colors().normalColor, orange);
    EXPECT_EQ(CountingItem::calls["Play"], 3);
    for (auto& [_, item] : items.ItemDictionary().Entries())
        EXPECT_EQ(item->GetComponent<Item_Info>()->animationStep(), 1);

    hands.Click(FindGameObject("PlayButton"));
    EXPECT_FALSE(items.animationsPlaying());
    EXPECT_EQ(items.playAnimationsButton->sprite, items.playSprite);
    EXPECT_EQ(play->colors().normalColor, gray);
    // The button pauses through PlayAnimations(false), so it is counted apart from Stop, which
    // also sets the step back to 0.
    EXPECT_EQ(CountingItem::calls["Pause"], 3);
    for (auto& [_, item] : items.ItemDictionary().Entries())
        EXPECT_EQ(item->GetComponent<Item_Info>()->animationStep(), 1); // paused keeps the step

    // Plays again first, so that O has something running to stop; from the paused state the flag
    // and sprite would already have the expected values.
    hands.Press(KeyCode::P);
    hands.Press(KeyCode::O);
    EXPECT_FALSE(items.animationsPlaying());
    EXPECT_EQ(items.playAnimationsButton->sprite, items.playSprite);
    ColorBlock expected;
    expected.normalColor = gray;
    expected.highlightedColor = Vector4(1.0f);
    expected.pressedColor = orange;
    expected.selectedColor = Vector4(0.0f);
    expected.disabledColor = Vector4(0.784f, 0.784f, 0.784f, 0.5f);
    expected.colorMultiplier = 1.0f;
    expected.fadeDuration = 0.0f;
    EXPECT_EQ(play->colors(), expected);
    EXPECT_EQ(CountingItem::calls["Stop"], 3);
    for (auto& [_, item] : items.ItemDictionary().Entries())
        EXPECT_EQ(item->GetComponent<Item_Info>()->animationStep(), 0);

    hands.Press(KeyCode::V);
    EXPECT_EQ(items.visibilityButton->sprite, items.transparentIcon);
    hands.Click(FindGameObject("VisibilityButton"));
    EXPECT_EQ(items.visibilityButton->sprite, items.invisibleIcon);
    hands.Press(KeyCode::V);
    EXPECT_EQ(items.CurrentVisibility(), Visibility::VISIBLE);
    EXPECT_EQ(items.visibilityButton->sprite, items.visibleIcon);
    // Three steps for three items make nine entries. The grouping shows that each change reaches
    // all carts before the next one, and the exact length shows that the opening itself sent none.
    const std::vector<Visibility> cycle{Visibility::TRANSPARENT, Visibility::TRANSPARENT, Visibility::TRANSPARENT,
                                        Visibility::INVISIBLE,   Visibility::INVISIBLE,   Visibility::INVISIBLE,
                                        Visibility::VISIBLE,     Visibility::VISIBLE,     Visibility::VISIBLE};
    EXPECT_EQ(CountingItem::visibilities, cycle);

    // The opening may already have applied parameters, so only the increase is checked.
    const int before = CountingItem::calls["ApplyParameters"];
    items.UpdateAllItems();
    EXPECT_EQ(CountingItem::calls["ApplyParameters"], before + 3);
}

// ---- measuring ----

class MeasuringTest : public ViewerItemsTest {
public:
    ItemManagerUser& OpenMeasuring()
    {
        ItemManagerUser& items = OpenItems(Layout(40, 30));
        hands.Press(KeyCode::F);
        EXPECT_EQ(items.currentMode(), EditorMode::MEASURE);
        return items;
    }
    // Where a floor point lies on the screen of the viewer's camera.
    static Vector2 OnScreen(ItemManagerUser& items, Vector3 floorPoint)
    {
        // The result holds for the camera's present pose only, so tests project right before they
        // tap. The third component, the depth, is dropped.
        const Vector3 s = items.viewerCamera->currentActiveCamera->WorldToScreenPoint(floorPoint);
        return Vector2(s.x, s.y);
    }
    // A tap: down for a frame, up the next; the tap count as the platform counts it.
    void Tap(Vector2 at, int tapCount, int fingers = 1)
    {
        // Further fingers lie 200 px to the right of one another, so the first stays on the
        // requested point. The closing frame without touches keeps ENDED from being seen twice.
        std::vector<Touch> down, up;
        for (int f = 0; f < fingers; ++f) {
            down.push_back(Finger(f, at + Vector2(f * 200.0f, 0.0f), TouchPhase::BEGAN, tapCount));
            up.push_back(Finger(f, at + Vector2(f * 200.0f, 0.0f), TouchPhase::ENDED, tapCount));
        }
        Touches(down);
        Frame();
        Touches(up);
        Frame();
        Touches({});
        Frame();
    }
    void DoubleTap(Vector2 at, int fingers = 1)
    {
        Tap(at, 1, fingers);
        Tap(at, 2, fingers);
    }
    UserHands hands{[this] { Frame(); }};
};

TEST_F(MeasuringTest, OnlyADoubleTapOfOneFingerOnTheFloorSetsAPin)
{
    struct Case {
        const char* name;
        std::function<void(MeasuringTest&, ItemManagerUser&)> touch;
    };
    // At (2, 0, 3) a double tap of one finger does set a pin in the next test, so only the tap
    // count or the second finger can cause the refusal. A 40 m wide map reaches x = 20 from its
    // centre, so x = 25 lies beside it.
    const std::vector<Case> cases{
        {"single tap", [](MeasuringTest& t, ItemManagerUser& items) { t.Tap(OnScreen(items, {2, 0, 3}), 1); }},
        {"double tap over a control",
         [](MeasuringTest& t, ItemManagerUser&) { t.DoubleTap(UserHands::CentreOf(FindGameObject("MeasureToggle"))); }},
        {"two fingers", [](MeasuringTest& t, ItemManagerUser& items) { t.DoubleTap(OnScreen(items, {2, 0, 3}), 2); }},
        {"double tap beside the floor",
         [](MeasuringTest& t, ItemManagerUser& items) { t.DoubleTap(OnScreen(items, {25, 0, 3})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemManagerUser& items = OpenMeasuring();
        c.touch(*this, items);
        EXPECT_EQ(items.currentPin1(), nullptr);
        EXPECT_FALSE(items.measurePinLockToggle->IsInteractable());
    }
}

TEST_F(MeasuringTest, LockedPinsShowTheDistanceInTheCulturesFormat)
{
    for (char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        Culture::SetCurrent(std::make_shared<Culture>("dd/MM/yyyy", separator));
        ItemManagerUser& items = OpenMeasuring();
        EXPECT_TRUE(items.measurePanel->activeSelf());
        EXPECT_EQ(items.pinDistanceText->text(), "0 m.");

        // The offsets 2.7 and 3.6 give the square root of 7.29 + 12.96 = 20.25, which is 4.5; the
        // expected text then also shows the padding zero.
        const Vector3 a(2.0f, 0.0f, 3.0f), b(2.0f + 2.7f, 0.0f, 3.0f + 3.6f); // 4.5 m apart
        DoubleTap(OnScreen(items, a));
        ASSERT_NE(items.currentPin1(), nullptr);
        EXPECT_NEAR(glm::length(items.currentPin1()->transform()->position() - a), 0.0f, 0.05f);
        // With position 0, rfind can match only at the start, so this is a prefix test that allows
        // a suffix on the name.
        EXPECT_EQ(items.currentPin1()->name.rfind("PinVerde", 0), 0u);
        EXPECT_TRUE(items.measurePinLockToggle->IsInteractable());

        hands.Click(FindGameObject("LockToggle"));
        EXPECT_TRUE(items.pinLocked());
        // Locking changes the pin's name from PinVerde to PinRojo, so the pin is read from the
        // manager again and not through a pointer kept from before.
        ASSERT_NE(items.currentPin1(), nullptr);
        EXPECT_EQ(items.currentPin1()->name.rfind("PinRojo", 0), 0u);

        // While pin 1 is locked a double tap places pin 2 and the distance appears; unlocked, it
        // places pin 1.
        DoubleTap(OnScreen(items, b));
        ASSERT_NE(items.currentPin2(), nullptr);
        EXPECT_EQ(items.currentPin2()->name.rfind("PinVerde", 0), 0u);
        const std::string expected = separator == '.' ? "4.50 m." : "4,50 m.";
        EXPECT_EQ(items.pinDistanceText->text(), expected);

        // Unlocking keeps pin 1 but removes pin 2, and without a second point both texts go back
        // to a plain 0 with no decimals.
        hands.Click(FindGameObject("LockToggle"));
        EXPECT_FALSE(items.pinLocked());
        EXPECT_EQ(items.currentPin2(), nullptr);
        ASSERT_NE(items.currentPin1(), nullptr);
        EXPECT_EQ(items.currentPin1()->name.rfind("PinVerde", 0), 0u);
        EXPECT_EQ(items.pinDistanceText->text(), "0 m.");
        EXPECT_EQ(items.pinDistanceSimpleText->text(), "0 m.");

        // Lock again, set pin 2, then F leaves measuring: both pins gone, unlocked.
        hands.Click(FindGameObject("LockToggle"));
        DoubleTap(OnScreen(items, b));
        ASSERT_NE(items.currentPin2(), nullptr);
        // A Ref tests false once its object has been destroyed, which a plain pointer could not
        // show. Both are taken before F, while the manager still holds the pins.
        Ref<GameObject> pin1 = items.currentPin1(), pin2 = items.currentPin2();
        hands.Press(KeyCode::F);
        EXPECT_EQ(items.currentMode(), EditorMode::NONE);
        EXPECT_FALSE(pin1);
        EXPECT_FALSE(pin2);
        EXPECT_FALSE(items.pinLocked());
        EXPECT_FALSE(items.measurePinLockToggle->isOn());
        EXPECT_FALSE(items.measurePinLockToggle->IsInteractable());
        EXPECT_FALSE(items.measurePanel->activeSelf());
    }
}

} // namespace
