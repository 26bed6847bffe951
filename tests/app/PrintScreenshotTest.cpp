#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "tests/app/EditorWindowFixture.h"
#include "tests/editor/print/StlReadBack.h"

#include "editor/ItemManager.h"
#include "editor/items/Item_Info.h"
#include "editor/print/Print3DManager.h"
#include "editor/print/PrintCoverWorldButtonBehaviour.h"
#include "engine/io/FileDialog.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "services/look/FileBrowserDialog.h"
#include "services/localization/LocalizedText.h"
#include "services/messages/MessageManager.h"
#include "services/messages/WindowPopupInfo.h"

#include <random>

namespace {

// Print mode in the real window: a building stand-in placed from the
// catalogue, print mode switched on from the top bar, the slab and the
// building's sign shown, the camera switched, a logo and a text dropped on
// the slab, and the model exported through our folder dialog.
class PrintScreenshotTest : public EditorScreenshotTest {
protected:
    void SetUp() override
    {
        EditorScreenshotTest::SetUp();
        std::random_device random;
        exportFolder = fs::temp_directory_path() / ("print-walk-" + std::to_string(random()));
        fs::create_directories(exportFolder);
        FileDialog::SetCurrent(std::make_shared<FileBrowserDialog>(exportFolder));
        Print3DManager::ResetCache();
    }
    void TearDown() override
    {
        FileDialog::Reset();
        Print3DManager::ResetCache();
        EditorScreenshotTest::TearDown();
        std::error_code ignored;
        fs::remove_all(exportFolder, ignored);
    }
    void Click(GameObject* go)
    {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(RunUntil([go] { return Clickable(go); }, 5.0f)) << go->name << " cannot be reached";
        ClickAt(CentreOf(go));
    }
    void Drop(GeneralManager* m, const Vector3& spot)
    {
        Input::feed().pointer = ScreenOf(m, spot);
        Run(0.3f);
        ClickAt(ScreenOf(m, spot));
        Run(0.1f);
    }
    static bool Grey(std::array<int, 3> p) { return std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12; }
    fs::path exportFolder;
};

TEST_F(PrintScreenshotTest, APrintModelWithLogoTextAndSignIsExportedClosed)
{
    GeneralManager* m = AddAndLayOut();
    ASSERT_NE(m, nullptr);
    ItemManager* items = m->itemManager.get();

    // A building (30 x 40 m) at the left of the 40 x 20 m map.
    Click(Shown("Category4"));
    Click(Shown("Item15"));
    ASSERT_NE(items->CurrentGhostItem(), nullptr);
    Drop(m, Vector3(-10, 0, 0));
    Press(KeyCode::ESCAPE);
    ASSERT_EQ(items->itemDictionary.Count(), 1u);
    GameObject* building = items->itemDictionary.Entries()[0].item.get();

    Click(Shown("Print3DToggle"));
    ASSERT_TRUE(items->Print3D());
    Print3DManager* print = Print3DManager::Instance();
    ASSERT_NE(print, nullptr);
    ASSERT_NE(Shown("Print3DPanel"), nullptr);
    // The building is parked: off the item table and off the picking layer.
    EXPECT_EQ(items->itemDictionary.Count(), 0u);
    EXPECT_EQ(building->layer, Layers::NameToLayer("Default"));
    // Its sign floats 13 m above it (height parameter 8 + 5).
    ASSERT_EQ(print->signBuildingDict.size(), 1u);
    GameObject* sign = print->signBuildingDict[0].first.get();
    EXPECT_NEAR(sign->transform()->position().y, 13.0f, 1e-4f);
    EXPECT_TRUE(sign->activeInHierarchy());

    // The grey slab shows where the floor was, beyond the building.
    Input::feed().pointer = Vector2(1900.0f, 1000.0f);
    Run(0.3f);
    Texture frame = backend->ReadFrame();
    const auto slabPixel = Pixel(frame, ScreenOf(m, Vector3(12, 0, -5)));
    EXPECT_TRUE(Grey(slabPixel)) << slabPixel[0] << "," << slabPixel[1] << "," << slabPixel[2];

    // The sign's toggle, clicked where the window shows it: its colour flips
    // and the building leaves its covers out. Then the same through the top
    // camera after K.
    GameObject* signToggle = sign->transform()->GetChild(0)->gameObject();
    auto* look = sign->GetComponent<PrintCoverWorldButtonBehaviour>();
    Item_Info* info = building->GetComponent<Item_Info>();
    auto signColour = [&] {
        Input::feed().pointer = Vector2(1900.0f, 1000.0f);
        Run(0.3f);
        // Near the lower right corner of the sign, clear of its label and picture.
        Vector3 c[4];
        RectTransform::Of(signToggle)->GetWorldCorners(c);
        const Vector2 at = Vector2(c[0]) + (Vector2(c[3]) - Vector2(c[0])) * 0.95f + (Vector2(c[1]) - Vector2(c[0])) * 0.1f;
        return Pixel(backend->ReadFrame(), at);
    };
    auto green = [](std::array<int, 3> p) { return p[1] > p[0] + 30 && p[1] > p[2] + 30; };
    auto red = [](std::array<int, 3> p) { return p[0] > p[1] + 30 && p[0] > p[2] + 30; };
    auto text = [](std::array<int, 3> p) {
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    std::array<int, 3> colour = signColour();
    EXPECT_TRUE(green(colour)) << text(colour);
    Click(signToggle);
    colour = signColour();
    EXPECT_TRUE(red(colour)) << text(colour);
    EXPECT_EQ(look->backGround->color, look->noColor);
    EXPECT_FALSE(info->bPrintCover());

    Press(KeyCode::K);
    ASSERT_EQ(m->cameraEditor->currentActiveCamera.get(), m->cameraEditor->topCamera.get());
    EXPECT_EQ(sign->GetComponent<Canvas>()->worldCamera.get(), m->cameraEditor->topCamera.get());
    colour = signColour();
    EXPECT_TRUE(red(colour)) << text(colour);
    Click(signToggle);
    colour = signColour();
    EXPECT_TRUE(green(colour)) << text(colour);
    EXPECT_TRUE(info->bPrintCover());
    Press(KeyCode::K);
    EXPECT_EQ(sign->GetComponent<Canvas>()->worldCamera.get(), m->cameraEditor->perspectiveCamera.get());
    // Left out of this file: a building printed with its covers adds its
    // roof and columns standing on the faces of its solid block, which share
    // the block's edges (the building's own tests read that print back).
    Click(signToggle);
    colour = signColour();
    EXPECT_TRUE(red(colour)) << text(colour);
    EXPECT_FALSE(info->bPrintCover());

    // A logo and a text on the free part of the slab.
    Click(Shown("LogoVeskToggle"));
    ASSERT_NE(items->CurrentGhostItem(), nullptr);
    Drop(m, Vector3(12, 0, 5));
    ASSERT_NE(print->LogoVesk(), nullptr);
    EXPECT_TRUE(Shown("LogoVeskToggle")->GetComponent<Toggle>()->isOn());
    Click(Shown("Text3DToggle"));
    ASSERT_NE(items->CurrentGhostItem(), nullptr);
    Drop(m, Vector3(12, 0, -5));
    ASSERT_NE(print->Text3D(), nullptr);
    EXPECT_EQ(items->CurrentGhostItem(), nullptr);

    // Export through our folder dialog, opened on the test's folder.
    Click(Shown("ExportSTLButton"));
    ASSERT_TRUE(RunUntil([] { return Shown("FileBrowserDialog") != nullptr; }, 2.0f));
    Click(Shown("ConfirmButton"));
    const fs::path file = exportFolder / Print3DManager::kFileName;
    ASSERT_TRUE(RunUntil([&] { return fs::exists(file); }, 3.0f));
    Run(0.3f);
    MessageManager* messages = Managers::instance->messages.get();
    WindowPopupInfo* notice = messages->windowPopupInfoReference.get();
    ASSERT_TRUE(notice->gameObject()->activeInHierarchy());
    std::string expected = messages->GetMessage(Print3DManager::kMessageExported);
    expected.replace(expected.find("{0}"), 3, file.string());
    EXPECT_EQ(notice->confirmationMessageReference->text(), expected);
    const StlReadBack stl = StlReadBack::Read(file);
    // The slab is a box; the logo and the text are their own closed meshes.
    auto triangles = [](GameObject* item) {
        std::size_t n = 0;
        for (MeshFilter* f : item->GetComponentsInChildren<MeshFilter>())
            if (f->sharedMesh)
                n += f->sharedMesh->triangles().size() / 3;
        return n;
    };
    EXPECT_EQ(stl.count, 12u + triangles(print->LogoVesk()) + triangles(print->Text3D()));
    EXPECT_EQ(stl.UnpairedEdges(), 0);
    EXPECT_EQ(stl.size, 84u + 50u * stl.count);
    EXPECT_GT(stl.SignedVolume(), 0.0);
    Click(notice->buttonAccept->transform()->parent()->gameObject());

    Input::feed().pointer = Vector2(1900.0f, 1000.0f);
    Run(0.3f);
    std::string error;
    // Kept in the build folder for a look by eye.
    EXPECT_TRUE(backend->WriteScreenshot((fs::path(VESK_BINARY_DIR) / "editor-print.png").string(), error)) << error;
}

} // namespace
