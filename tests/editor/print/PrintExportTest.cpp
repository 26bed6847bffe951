/*
 * Tests the export of the print model from the click on the button to the file on disk. Buildings
 * that log their calls show the order of the swap: covers are checked, print geometry is put in,
 * the file is written, and the normal geometry returns. SetUp registers these models before a
 * layout is opened, since the items are built from whatever is registered then. One test compares
 * the scene before and after, two cover an unwritable folder and a cancelled dialog, and the last
 * reads the file back and measures its solids.
 */
#include "tests/editor/print/PrintModeFixture.h"

#include "editor/items/ItemCatalogue.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/Find.h"
#include "engine/ui/Text.h"
#include "services/localization/LocalizedText.h"
#include "services/messages/WindowPopupInfo.h"

namespace {

// The call log shared by the buildings and the tests. It is static and so outlives a single test,
// which is why SetUp clears it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A building whose print swap is written down: its sign off leaves the roof
// out, and its print geometry is one more solid under the root.
class RecordingPrintBuilding : public Item_Info {
public:
    // Set by the model function in SetUp once the part exists; until then the reference is empty.
    Ref<GameObject> roof;
    // Filled between ModifyGeometryForPrint and ResetGeometryToNormal, and empty otherwise.
    Ref<GameObject> printSolid;
    void CheckRemoveCoversFromPrint() override
    {
        Calls().push_back("check " + ItemName());
        // Adding the roof to the ignore list is all it takes to leave it out; the object itself
        // stays in the scene.
        if (!bPrintCover())
            Print3DManager::Instance()->objectsToIgnoreList.emplace_back(roof.get());
    }
    void ModifyGeometryForPrint() override
    {
        Calls().push_back("modify " + ItemName());
        // Parented to the building, so it moves along with it. A cube of side 1 centred at y 6
        // spans 5.5 to 6.5, clear of the roof, which ends at 4.75.
        GameObject* solid = PrimitiveFactory::CreateCube("PrintSolid", transform());
        solid->transform()->localPosition = Vector3(0, 6, 0);
        printSolid = solid;
    }
    void ResetGeometryToNormal() override
    {
        // The suffix appears if the container still exists at this moment. A plain "reset A" in
        // the log thus proves that the container was gone before the reset.
        Calls().push_back(std::string("reset ") + ItemName()
                          + (FindGameObject("PrintContainer") ? " inside the container" : ""));
        // Destroyed at once and not at the end of the frame, so the solid is gone as soon as the
        // reset returns.
        if (printSolid)
            DestroyImmediate(printSolid.get());
        printSolid = nullptr;
    }
};

GameObject* Cube(const std::string& name, Transform* parent, Vector3 position, Vector3 scale)
{
    GameObject* cube = PrimitiveFactory::CreateCube(name, parent);
    // The part's own collider goes, which leaves the box on the item's root as the collider that
    // clicks and overlap checks meet.
    DestroyImmediate(cube->GetComponent<BoxCollider>());
    cube->transform()->localPosition = position;
    cube->transform()->localScale = scale;
    return cube;
}

// Every object of the scene under `root` with its world matrix.
void WorldMatrices(GameObject* root, std::vector<std::pair<GameObject*, Matrix4>>& out)
{
    // Walks parents before children and starts with the root itself. The list holds plain
    // pointers, so the objects must outlive it.
    out.emplace_back(root, root->transform()->localToWorldMatrix());
    for (int i = 0; i < root->transform()->childCount(); ++i)
        WorldMatrices(root->transform()->GetChild(i)->gameObject(), out);
}

} // namespace

// Print-mode fixture with two replaced models, a small plant to export and helpers for the dialog
// and the notice.
class PrintExportTest : public PrintModeTest {
protected:
    void SetUp() override
    {
        PrintModeTest::SetUp();
        Calls().clear();
        // Registered before OpenPlant runs; a later registration would not reach buildings already
        // made.
        ItemModelRegistry::Register(static_cast<int>(ItemType::EDIFICIO), [](Transform* parent) {
            GameObject* root = GameObject::Create("Building", parent);
            root->layer = Layers::NameToLayer("Item");
            // The box spans y 0 to 5 and so encloses the walls (0 to 4) and the roof (4.25 to
            // 4.75).
            root->AddComponent<BoxCollider>(Vector3(0, 2.5f, 0), Vector3(6, 5, 4));
            auto* info = root->AddComponent<RecordingPrintBuilding>();
            info->itemType = ItemType::EDIFICIO;
            info->ItemParameters(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{6, 4, 4}));
            info->ItemParameterNames(std::make_shared<std::vector<ItemText>>());
            Cube("Walls", root->transform(), Vector3(0, 2, 0), Vector3(6, 4, 4));
            // The 0.25 m gap above the walls keeps the roof a separate solid that can be left out
            // by itself.
            info->roof = Cube("Roof", root->transform(), Vector3(0, 4.5f, 0), Vector3(5, 0.5f, 3));
            return root;
        });
        // A part mirrored in its item: its faces must still point outward.
        ItemModelRegistry::Register(static_cast<int>(ItemType::MESA_ELEVADORA), [](Transform* parent) {
            GameObject* root = GameObject::Create("LiftTable", parent);
            root->layer = Layers::NameToLayer("Item");
            root->AddComponent<BoxCollider>(Vector3(0, 0.5f, 0), Vector3(2, 1, 1.5f));
            auto* info = root->AddComponent<Item_Info>();
            info->itemType = ItemType::MESA_ELEVADORA;
            info->ItemParameters(std::make_shared<std::vector<std::int32_t>>(
                ItemCatalogue::Get(static_cast<int>(ItemType::MESA_ELEVADORA)).parameterDefaults));
            info->ItemParameterNames(std::make_shared<std::vector<ItemText>>());
            // The negative x scale mirrors the cube, which reverses the winding of its triangles.
            // Its volume is 2 x 1 x 1.5 = 3 cubic metres.
            Cube("Table", root->transform(), Vector3(0, 0.5f, 0), Vector3(-2, 1, 1.5f));
            return root;
        });
    }

    // 40 x 20 m: buildings "A" at x -10 and "B" at x 10, a mirrored lift
    // table and a stand-in conveyor box, none touching another.
    void OpenPlant()
    {
        SaveData d = Layout(40, 20);
        // MakeItem takes no name, so SetValues writes the values again with one. The names matter:
        // they appear in the call log and SignToggleOver searches by them.
        auto add = [&d](int n, ItemType type, const std::string& name, std::array<float, 3> pos, std::vector<std::int32_t> p) {
            Item item = MakeItem(Guid(n), "", type, std::move(p), pos);
            item.SetValues(type, name, "", pos, std::array<float, 3>{0, 0, 0}, item.ItemParameters(), item.ItemParameterName());
            d.itemSaveDictionary.Add(Guid(n), item);
        };
        add(1, ItemType::EDIFICIO, "A", {-10, 0, 0}, {6, 4, 4});
        add(2, ItemType::EDIFICIO, "B", {10, 0, 0}, {6, 4, 4});
        add(3, ItemType::MESA_ELEVADORA, "Lift", {0, 0, 6},
            ItemCatalogue::Get(static_cast<int>(ItemType::MESA_ELEVADORA)).parameterDefaults);
        add(4, ItemType::TRANSPORTADOR, "Conveyor", {0, 0, -6},
            ItemCatalogue::Get(static_cast<int>(ItemType::TRANSPORTADOR)).parameterDefaults);
        OpenLayout(d);
        // A failed assertion leaves this function alone, not the test that called it.
        ASSERT_EQ(Items().itemDictionary.Count(), 4u);
    }
    Toggle* SignToggleOver(const std::string& name)
    {
        // Goes from the sign to its building by the item's name; the toggle sits on the sign's
        // first child. Null when no building has that name.
        for (auto& [sign, item] : Print().signBuildingDict)
            if (item->GetComponent<Item_Info>()->ItemName() == name)
                return sign->transform()->GetChild(0)->gameObject()->GetComponent<Toggle>();
        return nullptr;
    }
    void ExportInto(const std::string& answer)
    {
        // The answer is queued before the click, because the click is what opens the dialog. An
        // empty answer stands for cancelling.
        dialog->QueueAnswer(answer);
        Hands().Click(ExportButton());
        Frame(0.02f);
    }
    WindowPopupInfo* Notice() { return hub->messages->windowPopupInfoReference.get(); }
    std::string NoticeText() { return Notice()->confirmationMessageReference->text(); }
    std::string Message(int code, const std::string& argument)
    {
        std::string text = hub->messages->GetMessage(code);
        // The message must contain "{0}": without it find returns npos and replace throws.
        text.replace(text.find("{0}"), 3, argument);
        return text;
    }
};

TEST_F(PrintExportTest, ExportSwapsInPrintGeometryWritesOnlyTheModelAndPutsEverythingBack)
{
    OpenPlant();
    SwitchPrint();
    // Switched before the export starts, since the buildings read the setting when their covers
    // are checked.
    SignToggleOver("A")->SetIsOn(false); // A's roof stays out
    GameObject* a = Print().signBuildingDict[0].second.get();

    // Measuring pins stand in the scene; they are no part of the model.
    Items().MeasureModeButton(true);
    // Recorded after the print switch and the sign, so the export is the one thing between the two
    // measurements.
    std::vector<std::pair<GameObject*, Matrix4>> before;
    for (const auto& entry : Items().Print3DItemDictionary())
        WorldMatrices(entry.item.get(), before);
    WorldMatrices(Print().PrintFloor(), before);

    ExportInto(folder.string());

    // The order counts: all checks precede the first change, and the resets come last. A is
    // checked even though its sign is off.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"check A", "check B", "modify A", "modify B", "reset A", "reset B"}));
    EXPECT_EQ(FindGameObject("PrintContainer"), nullptr);
    for (auto& [object, matrix] : before) {
        const Matrix4 now = object->transform()->localToWorldMatrix();
        // The export moves objects into a container and back, so the matrices are compared with a
        // small tolerance instead of exactly.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(now[c][r], matrix[c][r], 1e-4f) << object->name;
        // Items and the print floor must be top-level objects again, while their parts must still
        // have a parent.
        EXPECT_EQ(object->transform()->parent() == nullptr, object->GetComponent<Item_Info>() != nullptr
                                                                || object == Print().PrintFloor());
    }
    // Buildings must have dropped their print solid; for other kinds the comparison is null with
    // null and passes.
    for (const auto& entry : Items().Print3DItemDictionary())
        EXPECT_EQ(entry.item->GetComponent<Item_Info>()->itemType == ItemType::EDIFICIO
                      ? static_cast<RecordingPrintBuilding*>(entry.item->GetComponent<Item_Info>())->printSolid.get()
                      : nullptr,
                  nullptr);

    // Ignored: the editor floor, its edges and A's roof.
    GameObject* roofA = a->transform()->Find("Roof")->gameObject();
    std::vector<GameObject*> ignored;
    for (const Ref<GameObject>& o : Print().objectsToIgnoreList)
        ignored.push_back(o.get());
    EXPECT_EQ(ignored, (std::vector<GameObject*>{GeneralManager::Instance()->floor.get(),
                                                 GeneralManager::Instance()->subFloor.get(), roofA}));
    for (const Ref<GameObject>& o : Print().objectsToExportList) {
        // A reference to a destroyed object tests as false, so the name check below never touches
        // one.
        if (!o)
            continue; // a print solid, gone again
        EXPECT_NE(o.get(), roofA);
        EXPECT_NE(o->name, "PinGreen(Clone)");
    }
    // Slab, A's walls and print solid, B's walls, roof and print solid, the
    // table and the conveyor: 8 boxes of 12 triangles.
    StlReadBack file = StlReadBack::Read(ExportedFile());
    // A's roof would make a ninth box and 108 triangles; without it there are 96.
    EXPECT_EQ(file.count, 8u * 12u);
    EXPECT_EQ(file.facets.size(), file.count);
    EXPECT_TRUE(Notice()->gameObject()->activeInHierarchy());
    EXPECT_EQ(NoticeText(), Message(Print3DManager::kMessageExported, ExportedFile().string()));
    EXPECT_FALSE(GeneralManager::Instance()->UIFocused());
}

TEST_F(PrintExportTest, AFolderThatCannotBeWrittenIsReportedAndTheLayoutIsRestored)
{
    OpenPlant();
    SwitchPrint();
    const std::filesystem::path missing = folder / "gone";
    // The folder does not exist, so opening the file fails after the geometry has been swapped,
    // and the reset has to run all the same.
    ExportInto(missing.string());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"check A", "check B", "modify A", "modify B", "reset A", "reset B"}));
    // The export must not create the missing folder on its own.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(FindGameObject("PrintContainer"), nullptr);
    EXPECT_EQ(NoticeText(), Message(Print3DManager::kMessageNotExported,
                                    (missing / Print3DManager::kFileName).string()));
}

TEST_F(PrintExportTest, ACancelledFolderDialogExportsNothing)
{
    OpenPlant();
    SwitchPrint();
    ExportInto("");
    // One recorded request shows that the dialog did open, so the empty results below come from
    // the cancelling and not from a click that missed.
    ASSERT_EQ(dialog->Requests().size(), 1u);
    EXPECT_EQ(dialog->Requests()[0].kind, FileDialogKind::CHOOSE_FOLDER);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_FALSE(Notice()->gameObject()->activeInHierarchy());
    EXPECT_FALSE(GeneralManager::Instance()->UIFocused());
}

TEST_F(PrintExportTest, TheFileReadsBackAsClosedOutwardSolidsStandingOnItsFloor)
{
    // The buildings as the catalogue's stand-in boxes.
    ItemModelRegistry::Register(static_cast<int>(ItemType::EDIFICIO), [](Transform* parent) {
        return ItemModelRegistry::BuildStandIn(static_cast<int>(ItemType::EDIFICIO), parent);
    });
    // Opened after the registration above, which replaces the one from SetUp, so the buildings are
    // plain boxes and add nothing to the call log.
    OpenPlant();
    SwitchPrint();
    // A logo placed on the slab prints with the model.
    Hands().Click(Print().logoVeskToggle->gameObject());
    ClickWorld(Vector3(-15, 0, 7));
    ASSERT_NE(Print().LogoVesk(), nullptr);
    ExportInto(folder.string());
    // The first export's notice is accepted before the button is used again.
    Hands().Click(Notice()->buttonAccept->transform()->parent()->gameObject());
    Frame(0.02f);
    ExportInto(folder.string()); // a second export replaces the first

    // What the scene holds, in file axes (x, z, y).
    double expectedVolume = 0.0;
    // The limits start inside out, so the first corner replaces both.
    Vector3 low(1e30f), high(-1e30f);
    for (const Ref<GameObject>& o : Print().objectsToExportList) {
        const Vector3 s = o->transform()->lossyScale();
        // The exported parts are treated as unit cubes, whose volume is the product of their
        // scales. The absolute value is needed for the mirrored table, whose x scale is -2.
        expectedVolume += std::abs(double(s.x) * s.y * s.z);
        for (int corner = 0; corner < 8; ++corner) {
            // Bits 0, 1 and 2 of `corner` pick the side in x, y and z: corner 5 is binary 101 and
            // gives (0.5, -0.5, 0.5).
            const Vector3 p = o->transform()->TransformPoint(
                Vector3(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f));
            low = glm::min(low, Vector3(p.x, p.z, p.y));
            high = glm::max(high, Vector3(p.x, p.z, p.y));
        }
    }
    StlReadBack file = StlReadBack::Read(ExportedFile());
    ASSERT_EQ(file.count, Print().objectsToExportList.size() * 12u);
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes per triangle; 12 triangles
    // would make 684 bytes.
    EXPECT_EQ(file.size, 84u + 50u * file.count);
    // In a closed solid the triangles meet in pairs along their edges, so an unpaired edge means a
    // hole.
    EXPECT_EQ(file.UnpairedEdges(), 0);
    // Every solid outward: one inside out (the 3 m³ table) would take twice its volume off.
    EXPECT_NEAR(file.SignedVolume(), expectedVolume, 0.5);
    // File x, y, z are the scene's x, z, y; the slab's bottom is the
    // lowest point and its top lies at z 0, so the model stands on it.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(file.Min()[axis], low[axis], 1e-3f) << "axis " << axis;
        EXPECT_NEAR(file.Max()[axis], high[axis], 1e-3f) << "axis " << axis;
    }
    // The slab's thickness follows from the floor area: 40 x 20 = 800, whose root of about 28.28
    // divided by 300 gives roughly 0.094 m.
    const float t = std::sqrt(800.0f) / 300.0f;
    EXPECT_NEAR(file.Min().z, -t, 1e-4f);
    int slabTop = 0;
    // Looks for a triangle lying wholly at z 0, facing up, with its first corner at x 20 or -20.
    // That corner can belong to the slab alone, as the other solids end well inside it.
    for (const StlReadBack::Facet& f : file.facets)
        if (std::abs(f.v[0].z) < 1e-5f && std::abs(f.v[1].z) < 1e-5f && std::abs(f.v[2].z) < 1e-5f
            && std::abs(f.v[0].x) > 19.99f && f.normal.z > 0.99f)
            ++slabTop; // an upward face at z 0 reaching the slab's edge
    EXPECT_GE(slabTop, 1);
    std::vector<std::filesystem::path> entries;
    for (auto& e : std::filesystem::directory_iterator(folder))
        entries.push_back(e.path().filename());
    // Exactly one entry: the second export overwrote the first file and left no temporary file
    // beside it.
    EXPECT_EQ(entries, std::vector<std::filesystem::path>{Print3DManager::kFileName});
}
