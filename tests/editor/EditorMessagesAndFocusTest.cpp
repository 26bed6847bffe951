/*
 * Opens the editor on stored layouts and checks what the user is told, and when typing holds the
 * shortcut keys back. The notice tests prepare the popups, open the scene and read the notice that
 * loading raised. The others act through the shared input feed or directly on the manager, then
 * read the resulting sizes, texts and floor material. Input and scene changes are only seen as
 * frames run, so the helpers and tests step frames between an action and its check.
 */
#include "tests/editor/EditorFixture.h"
#include "tests/support/SampleLayout.h"

#include "engine/core/Culture.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/messages/WindowPopupInfo.h"

namespace {

SaveData Layout()
{
    return SampleLayout(40, 20);
}

} // namespace

class EditorMessagesTest : public EditorTest {
protected:
    WindowPopupInfo* Notice() { return hub->messages->windowPopupInfoReference.get(); }
    Vector2 CentreOf(GameObject* go)
    {
        Vector3 c[4];
        RectTransform::Of(go)->GetWorldCorners(c);
        return Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    }
    // The move, the press and the release each get a frame of their own, so that the interface
    // sees the pointer arrive before the button goes down, and sees both button edges.
    void Click(Vector2 p)
    {
        Input::feed().pointer = p;
        Frame(0.02f);
        Input::feed().SetMouseButton(0, true);
        Frame(0.02f);
        Input::feed().SetMouseButton(0, false);
        Frame(0.02f);
    }
    // Press and release fall in separate frames; setting both before one frame would leave no
    // frame in which the key is down.
    void Key(KeyCode key)
    {
        Input::feed().SetKey(key, true);
        Frame(0.02f);
        Input::feed().SetKey(key, false);
        Frame(0.02f);
    }
};

TEST_F(EditorMessagesTest, SkippedRecordsAreToldOnceWithTheirCount)
{
    SaveData d = Layout();
    d.itemSaveDictionary.Add(Guid(1), MakeItem(Guid(1), "", ItemType::CART, {1, 0, 0}));
    d.itemSaveDictionary.Add(Guid(2), MakeItem(Guid(2), "", ItemType::LOGO_VESK, {4}));
    d.itemSaveDictionary.Add(Guid(3), MakeItem(Guid(3), "", ItemType::TEXTO_3D, {0, 1}));
    // Must come before Open, because the notice is raised while the layout loads and is checked as
    // soon as Open returns.
    PreparePopups();
    Open(Store(SerializeSaveData(d)));
    ASSERT_TRUE(Notice()->gameObject()->activeSelf());
    std::string expected = hub->messages->GetMessage(GeneralManager::kMessageItemsNotShown);
    // A message without the placeholder fails the test here: find gives npos and replace then
    // throws.
    expected.replace(expected.find("{0}"), 3, "2");
    EXPECT_EQ(Notice()->confirmationMessageReference->text(), expected);
}

TEST_F(EditorMessagesTest, AnUnreadableRecordIsToldAndAcceptingLeavesThroughLoading)
{
    bool loadingOpened = false;
    // This builder makes no objects and only records that the scene was opened.
    SceneManager::RegisterScene("Loading", [&loadingOpened] { loadingOpened = true; });
    PreparePopups();
    Open(Store(std::vector<std::uint8_t>{0x00, 0x01, 0x02}));
    ASSERT_TRUE(Notice()->gameObject()->activeSelf());
    EXPECT_EQ(Notice()->confirmationMessageReference->text(),
              hub->messages->GetMessage(GeneralManager::kMessageUnreadableLayout));
    EXPECT_FALSE(loadingOpened);
    Notice()->AcceptButton();
    FrameLoop::RunFor(3.0f, kDt);
    EXPECT_TRUE(loadingOpened);
}

TEST_F(EditorMessagesTest, TypingInASettingsFieldHoldsTheKeysBack)
{
    // With no stored layout the settings fields are on screen from the start, so the width field
    // can be clicked without opening the panel first.
    Configuracion stored = Store(std::nullopt);
    GeneralManager& m = Open(stored);
    FrameLoop::RunFor(2.0f, kDt); // the loading screen fades
    GameObject* width = m.mapWidthInputField->gameObject();
    Click(CentreOf(width));
    ASSERT_TRUE(m.mapWidthInputField->isFocused());
    Frame(0.02f);
    EXPECT_TRUE(m.UIFocused());
    Key(KeyCode::K); // typed into the field, not a camera switch
    EXPECT_EQ(m.cameraEditor->currentActiveCamera.get(), m.cameraEditor->perspectiveCamera.get());
    // The text goes in as typed characters, and Return ends the entry, which gives up the focus
    // and applies 35 as the map width.
    Input::feed().text = "35";
    Frame(0.02f);
    Key(KeyCode::RETURN);
    Frame(0.02f);
    EXPECT_FALSE(m.UIFocused());
    EXPECT_FLOAT_EQ(m.MapWidth(), 35.0f);
}

TEST_F(EditorMessagesTest, ThePanelShowsTheCultureDecimalText)
{
    // A comma is the decimal sign from here on, so 12.5 must read "12,5" while the whole number 40
    // shows no decimals.
    Culture::SetCurrent(std::make_shared<Culture>("dd/MM/yyyy", ','));
    GeneralManager& m = Open(Store(SerializeSaveData(Layout())));
    m.BlockLength(12.5f);
    m.settingsPanel->SetActive(true);
    Frame();
    InputField* block = m.settingsPanel->transform()->Find("MapSizeSetDirect/BlockLengthInputField")->gameObject()->GetComponent<InputField>();
    EXPECT_EQ(block->text(), "12,5");
    EXPECT_EQ(m.mapWidthInputField->text(), "40");
    // The culture is shared by the whole process and would otherwise carry over into later tests.
    Culture::Reset();
}

TEST_F(EditorMessagesTest, GridColourPairsWithTheFloorUnlessThePictureShows)
{
    Texture picture(4, 4);
    GeneralManager& m = Open(Store(SerializeSaveData(Layout()), picture.EncodePNG()));
    ASSERT_TRUE(m.floorSetToggle->isOn());
    // While the picture shows, the floor stays white so the picture is not tinted; the colour
    // paired with grid colour 2 appears once the picture is taken off.
    m.ChangeGridColor(2);
    EXPECT_EQ(m.floorMaterial->color, Color::white());
    m.SetFloorTexture(false);
    EXPECT_NEAR(m.floorMaterial->color.r, 0.545f, 1e-6f);
    EXPECT_NEAR(m.floorMaterial->color.g, 0.317f, 1e-6f);
    EXPECT_EQ(m.floorMaterial->mainTexture, nullptr);
    // M brings the picture back, but not while a text field has the focus.
    m.UIFocused(true);
    Key(KeyCode::M);
    EXPECT_FALSE(m.floorSetToggle->isOn());
    m.UIFocused(false);
    Key(KeyCode::M);
    EXPECT_TRUE(m.floorSetToggle->isOn());
    EXPECT_EQ(m.floorMaterial->mainTexture, m.GetFloorTexture());
}
