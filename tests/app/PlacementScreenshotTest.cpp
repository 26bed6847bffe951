#include "tests/app/EditorWindowFixture.h"

#include "editor/ItemManager.h"
#include "editor/items/Item_Info.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

// The editor in the real window: a kind picked from the catalogue by
// pointer, its ghost followed over the floor, snapped, turned and dropped
// three times, a distance measured, the covers and animations stepped by
// keys, the layout saved with Ctrl+S, and the three items found again after
// Exit and Edit.
class PlacementScreenshotTest : public EditorScreenshotTest {
protected:
    Vector2 ScreenOf(GeneralManager* m, const Vector3& world)
    {
        const Vector3 s = m->cameraEditor->currentActiveCamera->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    }
    // The pixel at `p` differs from the bare floor's there.
    bool Covered(const Texture& frame, Vector2 p) const
    {
        const auto a = Pixel(frame, p), b = Pixel(bareFloor, p);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
    }
    Texture bareFloor;
    void Click(const std::string& name)
    {
        GameObject* go = Shown(name);
        ASSERT_NE(go, nullptr) << name << " is not shown";
        ASSERT_TRUE(Clickable(go)) << name << " is covered";
        ClickAt(CentreOf(go));
    }
};

TEST_F(PlacementScreenshotTest, ThreeItemsPlacedMeasuredCoveredPlayedAndSavedComeBackAfterExitAndEdit)
{
    GeneralManager* m = AddAndLayOut();
    ASSERT_NE(m, nullptr);
    ItemManager* items = m->itemManager.get();

    // The stock category, then the block stack.
    Click("Category1");
    Click("Item0");
    ASSERT_NE(items->CurrentGhostItem(), nullptr);
    EXPECT_TRUE(Shown("Item0")->GetComponent<Toggle>()->isOn());

    const std::vector<Vector3> spots{Vector3(-12, 0, 0), Vector3(0, 0, 0), Vector3(12, 0, 0)};
    const Vector3 top(0.0f, 1.2f, 0.0f); // the top face of a block stack
    bareFloor = backend->ReadFrame(); // the ghost waits below the floor
    // The ghost's pixels follow the pointer over the floor.
    Input::feed().pointer = ScreenOf(m, spots[0]);
    Run(0.3f);
    Texture frame = backend->ReadFrame();
    EXPECT_TRUE(Covered(frame, ScreenOf(m, spots[0] + top)));
    EXPECT_FALSE(Covered(frame, ScreenOf(m, spots[2] + top)));
    Input::feed().pointer = ScreenOf(m, spots[2]);
    Run(0.3f);
    frame = backend->ReadFrame();
    EXPECT_TRUE(Covered(frame, ScreenOf(m, spots[2] + top)));
    EXPECT_FALSE(Covered(frame, ScreenOf(m, spots[0] + top)));

    // Snapping on, one step to the right, then three drops: a 2.4 m wide
    // stack on a 40 m map stands half a metre off the whole metres.
    Press(KeyCode::T);
    EXPECT_TRUE(items->snapToggle->isOn());
    Press(KeyCode::Z);
    for (const Vector3& spot : spots) {
        const Vector3 near = spot + Vector3(0.3f, 0.0f, 0.3f);
        Input::feed().pointer = ScreenOf(m, near);
        Run(0.2f);
        ClickAt(ScreenOf(m, near));
    }
    ASSERT_EQ(items->itemDictionary.Count(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject* item = items->itemDictionary.Entries()[i].item.get();
        EXPECT_FLOAT_EQ(item->transform()->position().x, spots[i].x + 0.5f);
        EXPECT_FLOAT_EQ(item->transform()->position().z, spots[i].z);
        EXPECT_NEAR(item->transform()->eulerAngles().y, 15.0f, 0.01f);
    }
    Press(KeyCode::ESCAPE);
    EXPECT_EQ(items->CurrentGhostItem(), nullptr);
    EXPECT_FALSE(Shown("Item0")->GetComponent<Toggle>()->isOn());

    // Measuring: F, a pin with each button 3 m apart, F again.
    Press(KeyCode::F);
    EXPECT_EQ(items->CurrentMode(), EditorMode::MEASURE);
    ClickAt(ScreenOf(m, Vector3(-4, 0, -6)));
    Input::feed().pointer = ScreenOf(m, Vector3(-1, 0, -6));
    Run(0.1f);
    Input::feed().SetMouseButton(1, true);
    Input::feed().SetMouseButton(1, false);
    Run(0.2f);
    EXPECT_EQ(items->pinDistanceText->text(), "3.00 m.");
    EXPECT_NE(ShownText("3.00 m."), nullptr);
    Press(KeyCode::F);
    EXPECT_EQ(items->CurrentMode(), EditorMode::NONE);
    Press(KeyCode::ALPHA1);
    EXPECT_EQ(items->CurrentMode(), EditorMode::MOVE);

    // Covers: V three times comes round to visible; P plays, O stops.
    for (Visibility v : {Visibility::TRANSPARENT, Visibility::INVISIBLE, Visibility::VISIBLE}) {
        Press(KeyCode::V);
        EXPECT_EQ(items->CurrentVisibility(), v);
    }
    Press(KeyCode::P);
    EXPECT_TRUE(items->animationsPlaying());
    Press(KeyCode::O);
    EXPECT_FALSE(items->animationsPlaying());
    EXPECT_EQ(items->playButton->colors().normalColor, items->grayToggle);

    // Ctrl+S: the notice comes and goes.
    PressWithCtrl(KeyCode::S);
    EXPECT_TRUE(Shown("SavingText") != nullptr);
    ASSERT_TRUE(RunUntil([] { return Shown("SavingText") == nullptr; }, 3.0f));

    std::vector<Vector3> placed;
    for (const auto& entry : items->itemDictionary)
        placed.push_back(entry.item->transform()->position());

    // Exit, then Edit on the row: the three items where they were dropped.
    ASSERT_NO_FATAL_FAILURE(ExitAndEditAgain("Planta Este"));
    Run(1.0f);
    m = GeneralManager::Instance();
    items = m->itemManager.get();
    ASSERT_EQ(items->itemDictionary.Count(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject* item = items->itemDictionary.Entries()[i].item.get();
        EXPECT_LT(glm::distance(item->transform()->position(), placed[i]), 1e-3f);
        EXPECT_NEAR(item->transform()->eulerAngles().y, 15.0f, 0.01f);
    }

    Input::feed().pointer = Vector2(1900.0f, 1000.0f);
    Run(0.3f);
    frame = backend->ReadFrame();
    for (const Vector3& spot : placed) {
        EXPECT_TRUE(Covered(frame, ScreenOf(m, spot + top))) << "a block stands there";
    }
    std::string error;
    // Kept in the build folder for a look by eye.
    EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / "editor-placement.png").string(), error)) << error;
}

} // namespace
