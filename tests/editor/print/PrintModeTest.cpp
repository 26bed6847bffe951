/*
 * Drives print mode through the top bar, the keyboard and the panel, and checks what entering,
 * using and leaving it do to the editor. Most checks turn on two item tables: on entry the layout
 * moves to a parked table, and the live one holds just the objects placed for printing until the
 * mode ends. The tests start from the same four-item layout and compare the state on both sides of
 * a switch. Signs, sliders and ghosts are reached by clicks at screen positions, so cameras and
 * canvases take part too.
 */
#include "tests/editor/print/PrintModeFixture.h"

#include "editor/CameraEditor.h"
#include "editor/items/ItemCatalogue.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Find.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "services/messages/WindowPopupInfo.h"

namespace {

// Starts from the type's defaults and overwrites the given indices, so a test names just the
// values it depends on.
std::vector<std::int32_t> Parameters(ItemType type, std::map<std::size_t, std::int32_t> set)
{
    std::vector<std::int32_t> p = ItemCatalogue::Get(static_cast<int>(type)).parameterDefaults;
    for (auto [i, v] : set) {
        // An index past the defaults grows the list, with 1 in the gaps. With one default and {2,
        // 12} the list gets three entries: the default, 1 and 12.
        if (p.size() <= i)
            p.resize(i + 1, 1);
        p[i] = v;
    }
    return p;
}

// Every object under `root` with its layer.
std::vector<std::pair<GameObject*, int>> LayersUnder(GameObject* root)
{
    // The root comes first, then each child followed by its own descendants, as the function calls
    // itself on every child.
    std::vector<std::pair<GameObject*, int>> out{{root, root->layer}};
    for (int i = 0; i < root->transform()->childCount(); ++i)
        for (auto& entry : LayersUnder(root->transform()->GetChild(i)->gameObject()))
            out.push_back(entry);
    return out;
}

} // namespace

class PrintModeEntryTest : public PrintModeTest {
protected:
    // A 40 x 20 m layout: a building of height 12, a crane hall of span 10,
    // a cart and a block.
    void OpenPlant()
    {
        SaveData d = Layout(40, 20);
        d.itemSaveDictionary.Add(Guid(1), MakeItem(Guid(1), "", ItemType::EDIFICIO,
                                                   Parameters(ItemType::EDIFICIO, {{2, 12}}), {5, 0, 3}));
        d.itemSaveDictionary.Add(Guid(2), MakeItem(Guid(2), "", ItemType::GRUA_BI_APOYADA,
                                                   Parameters(ItemType::GRUA_BI_APOYADA, {{0, 10}}), {-10, 0, -5}));
        // The cart keeps its type's defaults, while the block's two parameters are written out in
        // full.
        d.itemSaveDictionary.Add(Guid(3), MakeItem(Guid(3), "", ItemType::CART, Parameters(ItemType::CART, {}),
                                                   {12, 0, -6}));
        d.itemSaveDictionary.Add(Guid(4), MakeItem(Guid(4), "", ItemType::BLOQUE, {2, 1}, {-15, 0, 6}));
        OpenLayout(d);
        ASSERT_EQ(Items().itemDictionary.Count(), 4u);
    }
    GameObject* Item(int n) { return Items().itemDictionary.Get(Guid(n)); }
    // The dictionary runs from sign to item, so the way back is a search through its values. Null
    // means that the item has no sign, which is what the tests expect of the block.
    GameObject* SignOver(GameObject* item)
    {
        for (auto& [sign, over] : Print().signBuildingDict)
            if (over.get() == item)
                return sign.get();
        return nullptr;
    }
};

// Follows one entry from the parked layout through the slab and its sliders to the signs. The
// order matters: the slider clicks change the slab, so its starting size is checked before them.
TEST_F(PrintModeEntryTest, EntryLaysTheSlabSetsTheSlidersAndRaisesTheSigns)
{
    OpenPlant();
    GameObject* building = Item(1);
    GameObject* hall = Item(2);
    GameObject* cart = Item(3);
    GameObject* block = Item(4);
    SwitchPrint();
    ASSERT_TRUE(Items().Print3D());

    // The layout is parked: nothing of it can be picked.
    EXPECT_EQ(Items().itemDictionary.Count(), 0u);
    EXPECT_EQ(Items().Print3DItemDictionary().Count(), 4u);
    // Children are checked as well as the items themselves, since a single part left on another
    // layer could still be hit by a pick.
    for (GameObject* item : {building, hall, cart, block})
        for (auto [object, layer] : LayersUnder(item))
            EXPECT_EQ(layer, Layers::NameToLayer("Default")) << object->name;

    GameObject* slab = Print().PrintFloor();
    ASSERT_NE(slab, nullptr);
    EXPECT_EQ(slab->name, "PrintFloor");
    // The thickness follows the slab's area: the square root of 40 x 20 is about 28.28, and a
    // 300th of that is 0.0943.
    const float t = std::sqrt(800.0f) / 300.0f;
    const Vector3 scale = slab->transform()->lossyScale();
    EXPECT_NEAR(scale.x, 40.0f, 1e-4f);
    EXPECT_NEAR(scale.y, t, 1e-4f);
    EXPECT_NEAR(t, 0.0943f, 1e-4f);
    EXPECT_NEAR(scale.z, 20.0f, 1e-4f);
    // The position is the slab's middle, so half the thickness is added to reach the top face.
    EXPECT_NEAR(slab->transform()->position().y + scale.y / 2, 0.0f, 1e-5f); // top face at 0
    MeshRenderer* slabRenderer = slab->GetComponent<MeshRenderer>();
    EXPECT_EQ(slabRenderer->sharedMaterial()->color, Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(slabRenderer->sharedMaterial()->mainTexture, nullptr);
    EXPECT_FALSE(GeneralManager::Instance()->floor->GetComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(GeneralManager::Instance()->subFloor->GetComponent<MeshRenderer>()->enabled());

    struct Range {
        Slider* slider;
        float min, max, value;
    };
    // Each size slider runs from 0 to twice the layout's size and starts at that size. Each
    // position slider spans half the size to both sides of 0. A width of 40 thus gives 0 to 80 and
    // -20 to 20.
    for (const Range& r : {Range{Print().floorWidthSlider.get(), 0, 80, 40}, Range{Print().floorLengthSlider.get(), 0, 40, 20},
                           Range{Print().floorPosXSlider.get(), -20, 20, 0}, Range{Print().floorPosZSlider.get(), -10, 10, 0}}) {
        EXPECT_FLOAT_EQ(r.slider->minValue(), r.min) << r.slider->gameObject()->name;
        EXPECT_FLOAT_EQ(r.slider->maxValue(), r.max) << r.slider->gameObject()->name;
        EXPECT_FLOAT_EQ(r.slider->value(), r.value) << r.slider->gameObject()->name;
    }

    // The sliders move and size the slab; its top stays at 0.
    ClickSlider(Print().floorWidthSlider.get(), 0.75f);
    // 0.75 of the range 0 to 80 is 60. The tolerance of 1 leaves room for where the click falls on
    // the track.
    EXPECT_NEAR(slab->transform()->lossyScale().x, 60.0f, 1.0f);
    // The thickness is worked out from the width the slab really got, not from 60, so the click's
    // inaccuracy does not enter this much tighter check.
    EXPECT_NEAR(slab->transform()->lossyScale().y,
                std::sqrt(slab->transform()->lossyScale().x * 20.0f) / 300.0f, 1e-5f);
    ClickSlider(Print().floorPosXSlider.get(), 1.0f);
    EXPECT_NEAR(slab->transform()->position().x, 20.0f, 1e-4f);
    ClickSlider(Print().floorPosZSlider.get(), 0.0f);
    EXPECT_NEAR(slab->transform()->position().z, -10.0f, 1e-4f);
    ClickSlider(Print().floorWidthSlider.get(), 0.0f);
    EXPECT_FLOAT_EQ(slab->transform()->lossyScale().x, 0.0f);
    EXPECT_FLOAT_EQ(slab->transform()->lossyScale().y, 0.0f); // no width, no thickness
    EXPECT_NEAR(slab->transform()->position().y, 0.0f, 1e-6f);

    // A sign over each building, hall and cart, at its own height.
    ASSERT_EQ(Print().signBuildingDict.size(), 3u);
    EXPECT_EQ(SignOver(block), nullptr);
    struct Height {
        GameObject* item;
        float above;
    };
    // The heights count from each item's own position, so they hold wherever the item stands in
    // the layout.
    for (const Height& h : {Height{building, 17.0f}, Height{hall, 23.0f}, Height{cart, 8.0f}}) {
        GameObject* sign = SignOver(h.item);
        ASSERT_NE(sign, nullptr) << h.item->name;
        EXPECT_TRUE(sign->activeInHierarchy());
        const Vector3 expected = h.item->transform()->position() + Vector3(0, h.above, 0);
        EXPECT_NEAR(glm::length(sign->transform()->position() - expected), 0.0f, 1e-4f) << h.item->name;
        EXPECT_TRUE(h.item->GetComponent<Item_Info>()->bPrintCover());
        // A world canvas turns a click into a point on itself through its event camera, so this
        // has to be the camera that is showing the scene.
        EXPECT_EQ(sign->GetComponent<Canvas>()->worldCamera.get(),
                  Items().editorCamera->currentActiveCamera.get());
    }

    // The camera switch (K) moves the signs' event camera.
    Key(KeyCode::K);
    Camera* top = Items().editorCamera->topCamera.get();
    ASSERT_EQ(Items().editorCamera->currentActiveCamera.get(), top);
    for (auto& [sign, item] : Print().signBuildingDict)
        EXPECT_EQ(sign->GetComponent<Canvas>()->worldCamera.get(), top);
}

// Clicks at places computed from the sign's transform and the active camera. A canvas that mapped
// clicks through the wrong camera would fail here even if its fields looked right.
TEST_F(PrintModeEntryTest, ASignIsSwitchedByAClickWhereItsCameraShowsIt)
{
    OpenPlant();
    GameObject* building = Item(1);
    GameObject* hall = Item(2);
    GameObject* cart = Item(3);
    SwitchPrint();
    ASSERT_TRUE(Items().Print3D());
    GameObject* hallSign = SignOver(hall);
    ASSERT_NE(hallSign, nullptr);
    auto* look = hallSign->GetComponent<PrintCoverWorldButtonBehaviour>();
    // A point of the sign, from its centre in sign widths and heights, where
    // the active camera shows it: the sign's own plane through the camera,
    // apart from the canvas's mapping.
    auto seen = [&](Vector2 offset) {
        const RectTransform* rt = RectTransform::Of(hallSign);
        const Vector2 local = rt->sizeDelta * (Vector2(0.5f) - rt->pivot + offset);
        const Vector3 world = hallSign->transform()->TransformPoint(Vector3(local, 0.0f));
        return Vector2(Items().editorCamera->currentActiveCamera->WorldToScreenPoint(world));
    };
    // The hall comes first because its sign is the one clicked; the other two show that the click
    // stays with its own item.
    auto state = [&] {
        return std::vector<bool>{hall->GetComponent<Item_Info>()->bPrintCover(),
                                 building->GetComponent<Item_Info>()->bPrintCover(),
                                 cart->GetComponent<Item_Info>()->bPrintCover()};
    };
    Frame(); // the sign turns to the camera
    const Vector2 onSign = seen(Vector2(0.0f));
    // A point off the 1920 x 1080 screen could not be clicked, and the checks below would then say
    // nothing about the sign.
    ASSERT_TRUE(Rect(0, 0, 1920, 1080).Contains(onSign)) << onSign.x << ", " << onSign.y;

    // Beside the sign nothing changes.
    Hands().ClickAt(seen(Vector2(0.8f, 0.0f)));
    Hands().ClickAt(seen(Vector2(0.0f, 0.7f)));
    EXPECT_EQ(state(), (std::vector<bool>{true, true, true}));

    // On it, its own item's covers and its look change, nothing else.
    Hands().ClickAt(onSign);
    EXPECT_EQ(state(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(look->backGround->color, look->noColor);
    EXPECT_EQ(look->graphic->sprite, look->noSprite);
    EXPECT_EQ(SignOver(building)->GetComponent<PrintCoverWorldButtonBehaviour>()->backGround->color, look->yesColor);
    EXPECT_EQ(Items().itemDictionary.Count(), 0u); // the click picked nothing of the layout

    // After the camera switch the sign is reached where the top camera shows
    // it, and no longer where the other camera did.
    Key(KeyCode::K);
    ASSERT_EQ(Items().editorCamera->currentActiveCamera.get(), Items().editorCamera->topCamera.get());
    // The sign needs a frame to turn to the new camera before its place on the screen is worked
    // out again.
    Frame();
    const Vector2 fromAbove = seen(Vector2(0.0f));
    // If both cameras showed the sign at about the same place, the click at the old spot would
    // prove nothing.
    ASSERT_GT(glm::length(fromAbove - onSign), 50.0f) << "the cameras show the sign at one place";
    Hands().ClickAt(onSign);
    EXPECT_EQ(state(), (std::vector<bool>{false, true, true}));
    // The second hit on the sign switches the hall's covers back on, so a click is a toggle and
    // not a one-way switch.
    Hands().ClickAt(fromAbove);
    EXPECT_EQ(state(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(look->backGround->color, look->yesColor);
}

// Play and transparent covers are switched on first so that entering has something to undo. Both
// must be seen to change, as an editor already at rest would pass without any work.
TEST_F(PrintModeEntryTest, ControlsAreLockedInsideAndFreedAfter)
{
    OpenPlant();
    ItemManager& items = Items();
    // The list mixes buttons and a toggle through their common base, as the test needs no more
    // than whether each can be used.
    const std::vector<Selectable*> locked{items.exitButton.get(), items.settingsButton.get(), items.saveButton.get(),
                                          items.visibilityButton.get(), items.stopButton.get(), items.playButton.get(),
                                          items.mapToggle.get()};
    Key(KeyCode::V); // covers transparent
    ClickControl(items.playButton.get());
    ASSERT_TRUE(items.animationsPlaying());
    std::vector<bool> before;
    for (Selectable* s : locked)
        before.push_back(s->IsInteractable());
    SwitchPrint();
    EXPECT_FALSE(items.animationsPlaying());
    EXPECT_EQ(items.CurrentVisibility(), Visibility::VISIBLE);
    for (Selectable* s : locked)
        EXPECT_FALSE(s->IsInteractable()) << s->gameObject()->name;
    ClosePanel();
    EXPECT_FALSE(items.Print3D());
    EXPECT_FALSE(items.print3DToggle->isOn());
    for (Selectable* s : locked)
        if (s != items.mapToggle.get()) { // the floor toggle waits for a picture
            EXPECT_TRUE(s->IsInteractable()) << s->gameObject()->name;
        }
    EXPECT_EQ(items.CurrentVisibility(), Visibility::VISIBLE); // not given back
}

// Goes in, out and in again with one logo. The logo, the slab and the layers must outlive the
// switch, while the signs are made anew for each entry.
TEST_F(PrintModeEntryTest, LogoIsPlacedOnceAndReusedAcrossEntries)
{
    OpenPlant();
    // Layers are noted per object, not per item, because entry moves every part to one layer and
    // leaving has to bring back each part's own.
    std::map<GameObject*, int> layersBefore;
    for (int n = 1; n <= 4; ++n)
        for (auto [object, layer] : LayersUnder(Item(n)))
            layersBefore[object] = layer;
    // An object of an item that is not on the item layer keeps its own.
    GameObject* odd = Item(1)->transform()->GetChild(0)->gameObject();
    odd->layer = Layers::NameToLayer("Floor");
    layersBefore[odd] = odd->layer;
    // The edges are switched off before entry, yet they are expected on after leaving: the mode
    // ends with them shown, not with the state it found.
    ClickControl(GeneralManager::Instance()->mapEdgesButton->gameObject()->GetComponentInParent<Button>());
    ASSERT_FALSE(GeneralManager::Instance()->floorEdgesActive());

    SwitchPrint();
    Toggle* logoToggle = Print().logoVeskToggle.get();
    Toggle* textToggle = Print().text3DToggle.get();
    // The first click on the toggle has no logo to show, so it starts a ghost. Both toggles stay
    // locked until the ghost is dropped, which keeps a second ghost from starting meanwhile.
    ClickControl(logoToggle);
    GameObject* ghost = Items().CurrentGhostItem();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetComponent<Item_Info>()->itemType, ItemType::LOGO_VESK);
    EXPECT_FALSE(logoToggle->IsInteractable());
    EXPECT_FALSE(textToggle->IsInteractable());
    ClickWorld(Vector3(-5, 0, -5));
    GameObject* logo = Print().LogoVesk();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(Items().CurrentGhostItem(), nullptr);
    EXPECT_TRUE(logoToggle->isOn()); // a dropped logo stays on
    EXPECT_TRUE(logoToggle->IsInteractable());
    EXPECT_TRUE(textToggle->IsInteractable());
    // The four layout items are parked, so the logo is the single entry in the live table.
    ASSERT_EQ(Items().itemDictionary.Count(), 1u);
    EXPECT_EQ(Items().itemDictionary.Entries()[0].item.get(), logo);

    SwitchPrint();
    EXPECT_FALSE(logo->activeSelf());
    EXPECT_FALSE(Print().PrintFloor()->activeSelf());
    EXPECT_TRUE(Print().signBuildingDict.empty());
    // The dictionary is empty at once, but the sign objects are looked for after a frame, when a
    // deferred destroy has had its turn.
    Frame(0.02f);
    EXPECT_EQ(FindGameObject("PrintCoverSign"), nullptr);
    EXPECT_TRUE(GeneralManager::Instance()->floorEdgesActive());
    EXPECT_TRUE(GeneralManager::Instance()->subFloor->GetComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(GeneralManager::Instance()->floor->GetComponent<MeshRenderer>()->enabled());
    // The four layout items plus the logo, which stays in the table although it is hidden outside
    // print mode.
    EXPECT_EQ(Items().itemDictionary.Count(), 5u);
    for (auto [object, layer] : layersBefore)
        EXPECT_EQ(object->layer, layer) << object->name;

    // Back in: the logo placed before shows again without a new ghost.
    GameObject* slab = Print().PrintFloor();
    SwitchPrint();
    EXPECT_EQ(Print().PrintFloor(), slab);
    EXPECT_TRUE(logo->activeSelf());
    EXPECT_EQ(Items().CurrentGhostItem(), nullptr);
    // The logo was among the five items parked by this entry, and it is also back in the live
    // table as its one entry.
    EXPECT_EQ(Items().itemDictionary.Count(), 1u);
    EXPECT_EQ(Items().Print3DItemDictionary().Count(), 5u);
    EXPECT_EQ(Print().signBuildingDict.size(), 3u);
    // With a logo already placed the toggle just hides and shows it; no ghost appears in either
    // direction.
    ClickControl(logoToggle);
    EXPECT_FALSE(logo->activeSelf());
    EXPECT_EQ(Items().CurrentGhostItem(), nullptr);
    ClickControl(logoToggle);
    EXPECT_TRUE(logo->activeSelf());
}

// Escape before the drop must leave nothing behind: no ghost, no text object, no entry in the
// table, and a toggle that can be clicked again.
TEST_F(PrintModeEntryTest, CancellingAnUnplacedTextSwitchesItsToggleOff)
{
    OpenPlant();
    SwitchPrint();
    Toggle* textToggle = Print().text3DToggle.get();
    ClickControl(textToggle);
    ASSERT_NE(Items().CurrentGhostItem(), nullptr);
    EXPECT_EQ(Items().CurrentGhostItem()->GetComponent<Item_Info>()->itemType, ItemType::TEXTO_3D);
    Key(KeyCode::ESCAPE);
    EXPECT_EQ(Items().CurrentGhostItem(), nullptr);
    EXPECT_FALSE(textToggle->isOn());
    EXPECT_EQ(Print().Text3D(), nullptr);
    EXPECT_TRUE(textToggle->IsInteractable());
    EXPECT_EQ(Items().itemDictionary.Count(), 0u);
}

// Checks the switch in both directions, since a ghost that survived it would be dropped into the
// wrong item table.
TEST_F(PrintModeEntryTest, SwitchingEndsAnyGhostSoNothingCrossesIt)
{
    OpenPlant();
    // A catalogue ghost waiting: entering ends it, nothing is dropped.
    PickKind(kBlock);
    ASSERT_NE(Items().CurrentGhostItem(), nullptr);
    SwitchPrint();
    EXPECT_EQ(Items().CurrentGhostItem(), nullptr);
    // A logo ghost waiting: leaving ends it; no print-only object reaches the editor.
    ClickControl(Print().logoVeskToggle.get());
    ASSERT_NE(Items().CurrentGhostItem(), nullptr);
    ClosePanel();
    EXPECT_EQ(Items().CurrentGhostItem(), nullptr);
    EXPECT_FALSE(Print().logoVeskToggle->isOn());
    EXPECT_EQ(Print().LogoVesk(), nullptr);
    // The count is back at four, so neither the block's ghost nor the logo's was placed on the
    // way.
    ASSERT_EQ(Items().itemDictionary.Count(), 4u);
    for (GameObject* item : PlacedItems()) {
        EXPECT_TRUE(item->activeSelf());
        EXPECT_NE(item->GetComponent<Item_Info>()->itemType, ItemType::LOGO_VESK);
    }
}

TEST_F(PrintModeEntryTest, TheParkedLayoutCannotBeSavedOverFromPrintMode)
{
    OpenPlant();
    // The stored scene is noted before entry, to be compared after the attempt to save.
    const auto stored = Stored(Config()).binario_escena;
    SwitchPrint();
    // Only the print-only objects are in the item table now: a save would
    // write an empty layout.
    Hold(KeyCode::LEFT_CONTROL, true);
    Key(KeyCode::S);
    Hold(KeyCode::LEFT_CONTROL, false);
    EXPECT_FALSE(Items().savingText->activeSelf());
    EXPECT_EQ(Stored(Config()).binario_escena, stored);
    // The same keys are pressed again outside print mode. That they now save shows that the first
    // attempt was refused, and not that the shortcut failed to arrive.
    SwitchPrint();
    Hold(KeyCode::LEFT_CONTROL, true);
    Key(KeyCode::S);
    Hold(KeyCode::LEFT_CONTROL, false);
    EXPECT_TRUE(Items().savingText->activeSelf());
    EXPECT_EQ(Items().BuildSaveDictionary().Count(), 4u);
}
