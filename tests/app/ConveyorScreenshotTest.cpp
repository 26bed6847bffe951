#include "tests/app/EditorWindowFixture.h"

#include "editor/ItemManager.h"
#include "editor/items/ItemCatalogue.h"
#include "editor/items/ItemModelRegistry.h"
#include "editor/items/Item_Info.h"
#include "engine/scene/Destroy.h"
#include "engine/ui/Toggle.h"

namespace {

// The four conveyors in the real window: each picked from its catalogue
// category and dropped with the pointer, played, saved with Ctrl+S, and
// found again, kind, pose and length, after Exit and Edit; each drawn
// otherwise than its stand-in box would be.
class ConveyorScreenshotTest : public EditorScreenshotTest {
protected:
    struct Placement {
        const char* category;
        int type;
        Vector3 spot;
    };
    const std::vector<Placement> placements{
        {"Category2", 5, Vector3(-14, 0, 0)},
        {"Category2", 32, Vector3(-6, 0, 0)},
        {"Category5", 33, Vector3(2, 0, 0)},
        {"Category0", 8, Vector3(12, 0, 0)},
    };

    Vector2 ScreenOf(GeneralManager* m, const Vector3& world)
    {
        const Vector3 s = m->cameraEditor->currentActiveCamera->WorldToScreenPoint(world);
        return Vector2(s.x, s.y);
    }
    void Click(const std::string& name)
    {
        GameObject* go = Shown(name);
        ASSERT_NE(go, nullptr) << name << " is not shown";
        ASSERT_TRUE(Clickable(go)) << name << " is covered";
        ClickAt(CentreOf(go));
    }
    // Pixels of a 9 x 9 grid over the item's catalogue footprint that differ
    // between two frames.
    int Differing(GeneralManager* m, const Texture& a, const Texture& b, const Vector3& spot, int type)
    {
        const Vector3 size = ItemCatalogue::Get(type).size;
        int differ = 0;
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                const Vector3 p = spot + Vector3((i / 8.0f - 0.5f) * size.x, size.y * 0.5f, (j / 8.0f - 0.5f) * size.z);
                const auto pa = Pixel(a, ScreenOf(m, p)), pb = Pixel(b, ScreenOf(m, p));
                if (std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]) > 30)
                    ++differ;
            }
        return differ;
    }
};

TEST_F(ConveyorScreenshotTest, FourConveyorsPlacedPlayedSavedAndFoundAgainDrawnAsThemselves)
{
    GeneralManager* m = AddAndLayOut();
    ASSERT_NE(m, nullptr);
    ItemManager* items = m->itemManager.get();

    for (const Placement& p : placements) {
        SCOPED_TRACE(p.type);
        if (Shown("BackButton"))
            Click("BackButton");
        Click(p.category);
        Click("Item" + std::to_string(p.type));
        ASSERT_NE(items->CurrentGhostItem(), nullptr);
        const std::size_t before = items->itemDictionary.Count();
        Input::feed().pointer = ScreenOf(m, p.spot);
        Run(0.3f);
        ClickAt(ScreenOf(m, p.spot));
        ASSERT_EQ(items->itemDictionary.Count(), before + 1);
        Press(KeyCode::ESCAPE);
        EXPECT_EQ(items->CurrentGhostItem(), nullptr);
    }

    struct Placed {
        ItemType type;
        Vector3 position;
        Quaternion rotation;
        std::vector<std::int32_t> parameters;
    };
    std::vector<Placed> placed;
    for (const auto& entry : items->itemDictionary) {
        const auto* info = entry.item->GetComponent<Item_Info>();
        placed.push_back({info->itemType, entry.item->transform()->position(), entry.item->transform()->rotation(),
            *info->ItemParameters()});
        EXPECT_EQ(entry.item->transform()->Find("Box"), nullptr) << "a stand-in box";
    }
    ASSERT_EQ(placed.size(), placements.size());

    // Play: the conveyors animate.
    Press(KeyCode::P);
    EXPECT_TRUE(items->animationsPlaying());
    Input::feed().pointer = Vector2(1900.0f, 1000.0f);
    Run(1.5f);
    const Texture real = backend->ReadFrame();
    std::string error;
    // Kept in the build folder for a look by eye.
    EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / "editor-conveyors.png").string(), error)) << error;

    // The same view with each conveyor's stand-in box in its place.
    std::vector<GameObject*> standIns;
    for (const auto& entry : items->itemDictionary) {
        GameObject* item = entry.item.get();
        GameObject* box = ItemModelRegistry::BuildStandIn(static_cast<int>(item->GetComponent<Item_Info>()->itemType), nullptr);
        box->transform()->SetPosition(item->transform()->position());
        box->transform()->SetRotation(item->transform()->rotation());
        item->SetActive(false);
        standIns.push_back(box);
    }
    Run(0.2f);
    const Texture boxes = backend->ReadFrame();
    for (const Placed& p : placed) {
        SCOPED_TRACE(static_cast<int>(p.type));
        EXPECT_GT(Differing(m, real, boxes, p.position, static_cast<int>(p.type)), 8);
    }
    for (GameObject* box : standIns)
        DestroyImmediate(box);
    for (const auto& entry : items->itemDictionary)
        entry.item->SetActive(true);

    Press(KeyCode::O);
    PressWithCtrl(KeyCode::S);
    ASSERT_TRUE(RunUntil([] { return Shown("SavingText") == nullptr; }, 3.0f));

    // Exit, then Edit on the row: the same kinds, poses and lengths.
    ASSERT_NO_FATAL_FAILURE(ExitAndEditAgain("Planta Este"));
    Run(1.0f);
    items = GeneralManager::Instance()->itemManager.get();
    ASSERT_EQ(items->itemDictionary.Count(), placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        GameObject* item = items->itemDictionary.Entries()[i].item.get();
        const auto* info = item->GetComponent<Item_Info>();
        SCOPED_TRACE(static_cast<int>(placed[i].type));
        EXPECT_EQ(info->itemType, placed[i].type);
        EXPECT_LT(glm::distance(item->transform()->position(), placed[i].position), 1e-3f);
        EXPECT_LT(Math::Angle(item->transform()->rotation(), placed[i].rotation), 0.01f);
        EXPECT_EQ(*info->ItemParameters(), placed[i].parameters);
        EXPECT_EQ(item->transform()->Find("Box"), nullptr);
    }
}

} // namespace
