#include "engine/render/Texture.h"
#include "engine/scene/Find.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/loader/LoaderManager.h"
#include "services/localization/LocalizedText.h"
#include "services/look/WindowStyle.h"
#include "services/messages/MessageManager.h"
#include "services/messages/WindowPopupInfo.h"
#include "services/session/SessionManager.h"
#include "tests/app/RealWindowTest.h"
#include "tests/support/ReferenceServer.h"
#include "windows/configuration/ProyectoFilter.h"
#include "windows/configuration/ZonaFilter.h"
#include "windows/dialogs/WindowCreateConfiguration.h"

#include <algorithm>

namespace {

// The window scenes of both editions in a real window: start-up, the login
// window filled in and confirmed through the pointer and typed text, then the
// road through the folders and the edit tab, and a look at the drawn pixels.
class WindowsScreenshotTest : public RealWindowTest {
protected:
    // Pixels inside the label's rectangle darker (or, for light text,
    // lighter) than the threshold: whether its text was drawn.
    static int PixelsIn(const Texture& frame, GameObject* label, bool dark)
    {
        Vector3 c[4];
        RectTransform::Of(label)->GetWorldCorners(c);
        int count = 0;
        for (int y = std::max(0, static_cast<int>(c[0].y)); y < std::min(frame.Height(), static_cast<int>(c[2].y)); ++y)
            for (int x = std::max(0, static_cast<int>(c[0].x)); x < std::min(frame.Width(), static_cast<int>(c[2].x)); ++x) {
                auto p = Pixel(frame, Vector2(x, y));
                count += dark ? (p[0] < 110 && p[1] < 110 && p[2] < 110) : (p[0] > 235 && p[1] > 235 && p[2] > 235);
            }
        return count;
    }
};

TEST_F(WindowsScreenshotTest, TheEditorShowsItsZoneFoldersAfterLogin)
{
    Start(false);
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "UI-Windows");
    LogIn(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    ASSERT_TRUE(SessionManager::session.isLogged);

    Texture frame = backend->ReadFrame();
    int folderLabels = 0;
    for (Text* t : FindObjectsOfType<Text>()) {
        if (t->text() != "Norte" && t->text() != "Sur")
            continue;
        ++folderLabels;
        EXPECT_GT(PixelsIn(frame, t->gameObject(), true), 20) << t->text() << " is not drawn";
        // The row behind the name is a light panel, not the dark login backdrop.
        auto p = Pixel(frame, CentreOf(t->gameObject()->transform()->parent()->gameObject()) + Vector2(200, 0));
        EXPECT_GT(p[0], 200) << t->text();
    }
    EXPECT_EQ(folderLabels, 2);
    std::string error;
    EXPECT_TRUE(backend->WriteScreenshot((data / "editor.png").string(), error)) << error;
}

// After the login: a zone, a client, and a new configuration typed into the
// create dialog and confirmed, all through the pointer and the keyboard; the
// Add button's caption is drawn whole on one line inside the button.
TEST_F(WindowsScreenshotTest, TheEditorCreatesAConfigurationThroughThePointerAndKeys)
{
    Start(false);
    LogIn(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    ASSERT_TRUE(SessionManager::session.isLogged);
    ZonaFilter* zone = nullptr;
    for (ZonaFilter* z : FindObjectsOfType<ZonaFilter>())
        if (z->folderName && z->folderName->text() == "Norte")
            zone = z;
    ASSERT_NE(zone, nullptr);
    ClickAt(CentreOf(zone->gameObject()));
    Run(0.5f);
    std::vector<ProyectoFilter*> clients = FindObjectsOfType<ProyectoFilter>();
    ASSERT_FALSE(clients.empty());
    const std::string client = clients.front()->folderName->text();
    ClickAt(CentreOf(clients.front()->gameObject()));
    Run(3.0f); // the edit tab re-logs in and synchronises before it lists

    GameObject* add = FindGameObject("AddButton");
    ASSERT_TRUE(add && add->activeInHierarchy());
    Text* caption = WindowStyle::CaptionOf(add);
    ASSERT_EQ(caption->text(), "New configuration");
    EXPECT_EQ(caption->layout().lines().size(), 1u);
    {
        // The caption's light ink: one band of rows no taller than a line,
        // as wide as the one-line caption, all inside the button.
        Texture frame = backend->ReadFrame();
        const auto r = ScreenRect(add);
        int top = -1, bottom = -1, left = frame.Width(), right = -1;
        for (int y = std::max(0, r[1]); y < std::min(frame.Height(), r[3]); ++y)
            for (int x = std::max(0, r[0]); x < std::min(frame.Width(), r[2]); ++x) {
                auto p = Pixel(frame, Vector2(x, y));
                if (p[0] > 235 && p[1] > 235 && p[2] > 235) {
                    top = std::max(top, y);
                    bottom = bottom < 0 ? y : std::min(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        ASSERT_GE(right, 0) << "the caption is not drawn";
        Vector3 c[4];
        RectTransform::Of(caption->gameObject())->GetWorldCorners(c);
        const float scale = (c[2].x - c[0].x) / RectTransform::Of(caption->gameObject())->laidOutRect().width;
        const float lineHeight = caption->layout().lines()[0].height * scale;
        EXPECT_LE(top - bottom + 1, lineHeight + 2) << "more than one line";
        EXPECT_GE(right - left + 1, 0.85f * caption->layout().textWidth() * scale) << "cut short";
        EXPECT_GT(left, r[0]);
        EXPECT_LT(right, r[2] - 1);
        std::string error;
        EXPECT_TRUE(backend->WriteScreenshot((data / "edit-tab.png").string(), error)) << error;
    }

    ClickAt(CentreOf(add));
    Run(0.3f);
    WindowCreateConfiguration* dialog = FindObjectOfType<WindowCreateConfiguration>();
    ASSERT_TRUE(dialog && dialog->gameObject()->activeInHierarchy());
    ClickAt(CentreOf(dialog->nameInputFieldReference->gameObject()));
    Type("Hall north, line 1");
    Press(KeyCode::TAB);
    Type("Made in the real window");
    EXPECT_EQ(dialog->nameInputFieldReference->text(), "Hall north, line 1");
    EXPECT_EQ(dialog->descriptionInputFieldReference->text(), "Made in the real window");
    {
        std::string error;
        EXPECT_TRUE(backend->WriteScreenshot((data / "create-dialog.png").string(), error)) << error;
    }
    ClickAt(CentreOf(dialog->createButtonReference->gameObject()));
    Run(0.5f);
    EXPECT_FALSE(dialog->gameObject()->activeInHierarchy());
    bool stored = false;
    for (const Configuracion& c : Managers::instance->database->dataservice->GetConfiguracion())
        stored = stored || (c.nombre == "Hall north, line 1" && c.descripcion == "Made in the real window");
    EXPECT_TRUE(stored) << "for client " << client;


    // Create opens the editor on the new layout, which asks for its settings
    // first; Exit after saving them returns to the edit tab.
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "SceneEditor-Responsive"; }, 10.0f));
    ASSERT_TRUE(RunUntilClickable("MapWidthInputField", 5.0f));
    for (auto [field, value] : {std::pair{"BlockLengthInputField", "12"}, {"BlocksPerRackInputField", "4"},
                                {"RackLevelsInputField", "3"}, {"RackRowsInputField", "10"},
                                {"MapWidthInputField", "40"}, {"MapHeightInputField", "20"}}) {
        ClickAt(CentreOf(Shown(field)));
        PressWithCtrl(KeyCode::A);
        Type(value);
    }
    ClickAt(CentreOf(Shown("SaveButton")));
    ASSERT_TRUE(RunUntilClickable("ExitButton", 3.0f));
    ClickAt(CentreOf(Shown("ExitButton")));
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "UI-Windows"; }, 10.0f));
    ASSERT_TRUE(RunUntil([] { return ShownText("Hall north, line 1") != nullptr; }, 8.0f));
    GameObject* row = ShownText("Hall north, line 1")->transform()->parent()->gameObject();
    auto rowButton = [&row](const std::string& name) {
        Transform* t = row->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    };
    ASSERT_TRUE(rowButton("ViewButton") && rowButton("EditButton"));

    // View opens the stored layout in the viewer; its Exit returns to the list.
    ASSERT_TRUE(RunUntil([&] { return Clickable(rowButton("ViewButton")); }, 5.0f));
    ClickAt(CentreOf(rowButton("ViewButton")));
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "SceneUser-Responsive"; }, 10.0f));
    ASSERT_TRUE(RunUntilClickable("ExitButton", 5.0f));
    {
        std::string error;
        EXPECT_TRUE(backend->WriteScreenshot((data / "view.png").string(), error)) << error;
    }
    ClickAt(CentreOf(Shown("ExitButton")));
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "UI-Windows"; }, 10.0f));
    EXPECT_TRUE(SessionManager::session.isLogged);
    ASSERT_TRUE(RunUntil([] { return ShownText("Hall north, line 1") != nullptr; }, 8.0f));
    row = ShownText("Hall north, line 1")->transform()->parent()->gameObject();
    ASSERT_TRUE(RunUntil([&] { return Clickable(rowButton("EditButton")); }, 5.0f));

    // Edit: the stored layout opens again, without the settings panel.
    ClickAt(CentreOf(rowButton("EditButton")));
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == "SceneEditor-Responsive"; }, 10.0f));
    Run(0.5f);
    EXPECT_EQ(Shown("SaveButton"), nullptr) << "the settings panel is shown again";
}

TEST_F(WindowsScreenshotTest, TheViewerShowsItsConfigurationListAfterLogin)
{
    Start(true);
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "UI-Windows-Viewer");
    LogIn(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD);
    ASSERT_TRUE(SessionManager::session.isLogged);
    GameObject* list = FindGameObject("WindowViewConfiguration");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(FindGameObject("WindowLogin"), nullptr); // the login window is gone
    // The cliente has no configurations on the server: the list says so; close it.
    MessageManager* messages = Managers::instance->messages.get();
    WindowPopupInfo* notice = messages->windowPopupInfoReference.get();
    ASSERT_TRUE(notice->gameObject()->activeSelf());
    EXPECT_EQ(notice->confirmationMessageReference->text(), messages->GetMessage(507));
    notice->AcceptButton();
    Run(0.5f);
    Texture frame = backend->ReadFrame();
    // The list's title is drawn, light on its chrome bar.
    Text* title = nullptr;
    for (Text* t : list->GetComponentsInChildren<Text>())
        if (!title && !t->text().empty())
            title = t;
    ASSERT_NE(title, nullptr);
    EXPECT_GT(PixelsIn(frame, title->gameObject(), false), 20) << title->text();
    auto centre = Pixel(frame, CentreOf(list));
    EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 200); // a light panel where the login backdrop was
}

} // namespace
