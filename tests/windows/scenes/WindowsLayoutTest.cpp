/*
 * Builds the editor's windows and the viewer at each supported screen size and measures the
 * laid-out rectangles of controls and texts. SetUp prepares a session with long names and opens
 * the scene; the tests then walk through tabs, dialogs, folders, pop-ups and the viewer, checking
 * each state while it is shown. Sizes and positions are in canvas units, so `canvas` must belong
 * to the scene being measured. After each change a frame or a forced canvas update has to run
 * before the rectangles are read.
 */
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSizes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "tests/windows/WindowsFixture.h"
#include "tests/windows/scenes/CaptionChecks.h"
#include "windows/configuration/BreadcrumbActions.h"
#include "services/look/WindowStyle.h"
#include "windows/customlines/WindowCustomLinesManagement.h"
#include "windows/dialogs/WindowConfigurationInfo.h"
#include "windows/dialogs/WindowCreateConfiguration.h"
#include "windows/edit/TicketContent.h"
#include "windows/edit/WindowEditConfiguration.h"
#include "engine/ui/Dropdown.h"
#include "windows/edit/Ticket.h"
#include "windows/management/FiltersOnlineDropdown.h"
#include "windows/management/TicketContentOnline.h"
#include "windows/management/WindowManagement.h"
#include "windows/scenes/WindowsScene.h"
#include "viewer/ViewerScene.h"
#include "services/hub/SceneNames.h"
#include "windows/scenes/WindowsViewerScene.h"
#include "windows/viewer/TicketContentViewer.h"
#include "engine/scene/Instantiate.h"

#include <chrono>
#include <thread>

namespace {

// The editor's windows at desktop, tablet and phone sizes in both
// orientations: every control on screen, at least a touch target tall and
// wide, no label below the smallest size, and the header's pieces apart.
class WindowsLayoutTest : public WindowsTest, public ::testing::WithParamInterface<CaptionChecks::ScreenSize> {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        // Set before the scene is built, so that the first layout is already made for the size
        // under test.
        Screen::SetSize(GetParam().width, GetParam().height);
        Mirror({MakeZona(1, "Una zona con un nombre bastante largo"), MakeZona(2, "Sur")},
               {MakeProyecto(10, 1, "Cliente con un nombre muy largo de verdad")});
        OpenSession();
        // Zone and client are chosen before the build, so the window opens on its tabs and the
        // breadcrumb has a long path to fit.
        sessions().currentZone = MakeZona(1, "Una zona con un nombre bastante largo");
        sessions().currentProject = MakeProyecto(10, 1, "Cliente con un nombre muy largo de verdad");
        // The pop-ups are ready before the windows publish their texts, as after the start-up.
        PreparePopups();
        BuildWindowsScene();
        Frame();
        Frames(2);
        Canvas::ForceUpdateCanvases();
        // Not owned; the viewer test points it at its own canvas after changing scenes.
        canvas = FindGameObject("WindowCanvas")->GetComponent<Canvas>();
    }

    // Checks the buttons and toggles found now, so it is called again after each change of what is
    // shown. Touch sizes are compared exactly, while positions may be off by half a unit of
    // rounding.
    void CheckShownControls()
    {
        Canvas::ForceUpdateCanvases();
        const Rect screen = canvas->rootRect();
        int controls = 0;
        for (Selectable* control : FindObjectsOfType<Selectable>()) {
            if (!dynamic_cast<Button*>(control) && !dynamic_cast<Toggle*>(control))
                continue; // scrollbars are indicators; lists scroll by dragging
            const Rect r = RectTransform::Of(control->gameObject())->laidOutRect();
            SCOPED_TRACE(control->gameObject()->name);
            EXPECT_GE(r.height, WindowStyle::kTouch);
            EXPECT_GE(r.width, WindowStyle::kTouch);
            EXPECT_GE(r.x, screen.x - 0.5f);
            EXPECT_GE(r.y, screen.y - 0.5f);
            EXPECT_LE(r.x + r.width, screen.x + screen.width + 0.5f);
            EXPECT_LE(r.y + r.height, screen.y + screen.height + 0.5f);
            ++controls;
        }
        // Without this, a scene that failed to build would pass, since the loop would have nothing
        // to check.
        EXPECT_GT(controls, 0);
        for (Text* label : FindObjectsOfType<Text>()) {
            if (label->text().empty())
                continue;
            SCOPED_TRACE(label->gameObject()->name);
            EXPECT_GE(label->layout().fontSize(), WindowStyle::kBody);
        }
    }

    static void CheckCaptions(const std::string& where) { CaptionChecks::CheckCaptions(where); }

    // Frames until the shown tabs' silent re-login was refused (nothing listens).
    template <class Window>
    void WaitFor(Window* window)
    {
        // The limit keeps a hanging login from blocking the run, but reaching it is not a failure
        // here; a caller that depends on the outcome must check it. The short sleep gives the
        // connection real time to fail between frames.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (window->onlineTransactionActive && std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The refusal changes what is shown, and the layout needs frames to follow.
        Frames(2);
    }

    // The management tab after its refused re-login (try-again shown), with
    // a row of each kind, a checked row, both dropdowns filled and the zone
    // list open.
    void CheckManagementStates()
    {
        auto* window = Part("WindowConfiguration/Body/Tabs/WindowManagement")->GetComponent<WindowManagement>();
        WaitFor(window);
        // Shows that the wait ended in the refused state; the captions below are meant for the
        // window with this button visible.
        ASSERT_TRUE(window->buttonTryAgain->activeInHierarchy());
        CheckCaptions("management, try again");
        TicketContentOnline* list = window->ticketContentOnlineReference.get();
        // The rows are made by hand because no server answers. This one has a server id only,
        // `copy` has both ids, and `own` has a local id with -1 for the server's.
        Configuracion serverOnly;
        serverOnly.nombre = "Configuracion del servidor con un nombre largo de verdad";
        serverOnly.id = 40;
        serverOnly.version = 12;
        Configuracion copy = serverOnly;
        copy.id = 41;
        copy.local_id = 7;
        copy.sincronizado = 1;
        Configuracion own = serverOnly;
        own.id = -1;
        own.local_id = 8;
        // Gives the copy a second version that differs from its own, 3 against 12, so the row has
        // two different version numbers to show.
        list->configuracionVersionDictionary[41] = 3;
        list->listaConfiguraciones = {serverOnly, copy, own};
        // Builds the rows from the list just assigned; the count of three below makes sure that
        // none was left out before the captions are trusted.
        list->PopulateContent();
        Frames(2);
        CheckCaptions("management rows");
        std::vector<Ticket*> rows = list->gameObject()->GetComponentsInChildren<Ticket>(false);
        ASSERT_EQ(rows.size(), 3u);
        rows[0]->toggleReference->SetIsOn(true);
        FiltersOnlineDropdown* filters = list->filtersOnlineDropdown.get();
        filters->dropdownZona->SetValue(1);
        filters->dropdownCliente->SetValue(0);
        Frames(1);
        CheckCaptions("management filters");
        filters->dropdownZona->Show();
        Frames(1);
        CheckCaptions("zone list");
        // Closed again so that the open list does not take part in later caption checks.
        filters->dropdownZona->Hide();
        Frames(1);
    }

    Canvas* canvas = nullptr;
};

TEST_P(WindowsLayoutTest, TheTabBarAndTheFoldersFitTheScreen)
{
    // The canvas keeps the reference proportions by its scale.
    const float scale = canvas->scaleFactor();
    // Root size times scale must give back the pixels, within one: a root 1280 wide at scale 1.5
    // covers 1920.
    EXPECT_NEAR(canvas->rootRect().width * scale, GetParam().width, 1.0f);
    EXPECT_NEAR(canvas->rootRect().height * scale, GetParam().height, 1.0f);

    ASSERT_TRUE(Shown("WindowConfiguration/Body/Tabs"));
    CheckShownControls();
    const Rect crumb = RectTransform::Of(Part("WindowConfiguration/Header/Breadcrumb"))->laidOutRect();
    const Rect exit = RectTransform::Of(Part("WindowConfiguration/Header/ExitButton"))->laidOutRect();
    // No tolerance here: the path has to end before the exit button begins, even with the long
    // zone and client names.
    EXPECT_LE(crumb.x + crumb.width, exit.x);
    // The full path is shown, not cut away (it may shrink to the smallest size).
    EXPECT_FALSE(Part("WindowConfiguration/Header/Breadcrumb")->GetComponent<Text>()->layout().truncated());

    // The tabs sit side by side without overlapping.
    const Rect edit = RectTransform::Of(Part("WindowConfiguration/Body/Tabs/TabBar/TabEdit"))->laidOutRect();
    const Rect management =
        RectTransform::Of(Part("WindowConfiguration/Body/Tabs/TabBar/TabManagement"))->laidOutRect();
    EXPECT_LE(edit.x + edit.width, management.x);

    // Back to the zone folders: the rows fill the list's width.
    Part("WindowConfiguration/Header/Breadcrumb")->GetComponent<BreadcrumbActions>()->BreadcrumbZone();
    // The folders replace the tabs only after the click; one frame lets them be laid out before
    // they are measured.
    Frame();
    ASSERT_TRUE(Shown("WindowConfiguration/Body/ZoneFolders"));
    CheckShownControls();
}

TEST_P(WindowsLayoutTest, EveryCaptionFitsOnOneLineAndNoWordIsSplit)
{
    // A configuration row and a custom line, so that the lists' row buttons show.
    Configuracion c;
    c.nombre = "Configuracion de la nave principal con dos lineas de espumado";
    c.uuid = hub->database->GenerateNewUUID();
    data().CreateConfiguracion(c);
    Configuracion_Proyecto link;
    // Read back from the database, which assigns the local_id. Entry 0 is the right one because
    // the test stores no other configuration.
    link.local_id = data().GetConfiguracion()[0].local_id;
    // Client 10 is the one SetUp selected, so the configuration belongs to the client whose tabs
    // are open.
    link.proyecto_id = 10;
    data().CreateConfiguracion_Proyecto(link);
    CustomLineData line;
    line.id = "5f1a5b2e-0000-4000-8000-0000000000d4";
    line.name = "Linea de corte con un nombre largo";
    data().CreateCustomLine(line);

    const std::string tabs = "WindowConfiguration/Body/Tabs/";
    auto* edit = Part(tabs + "WindowEditConfiguration")->GetComponent<WindowEditConfiguration>();
    // The tab was built in SetUp, before this configuration existed, so its rows are cleared and
    // made again from the database.
    edit->ticketContentReference->ClearTicketContent();
    edit->ticketContentReference->PopulateTicketContent();
    Frames(2);
    CheckCaptions("edit tab");

    for (const char* tab : {"TabManagement", "TabCustomLines"}) {
        Part(tabs + "TabBar/" + tab)->GetComponent<Toggle>()->SetIsOn(true);
        Frames(2);
        // Custom lines are checked only once their login was refused. The management tab is
        // checked first without waiting, and its refused state follows in CheckManagementStates.
        if (std::string(tab) == "TabCustomLines")
            WaitFor(Part(tabs + "WindowCustomLinesManagement")->GetComponent<WindowCustomLinesManagement>());
        CheckCaptions(tab);
        if (std::string(tab) == "TabManagement")
            CheckManagementStates();
    }
    auto* lines = Part(tabs + "WindowCustomLinesManagement")->GetComponent<WindowCustomLinesManagement>();
    // Shown one at a time and hidden again, so each check covers a single menu over the tab.
    for (GameObject* menu : {lines->renameMenu.get(), lines->deleteMenu.get(), lines->renameWarningWindow.get()}) {
        menu->SetActive(true);
        Frames(1);
        CheckCaptions(menu->name);
        menu->SetActive(false);
    }

    Part(tabs + "TabBar/TabEdit")->GetComponent<Toggle>()->SetIsOn(true);
    Frames(2);
    auto* create = Part("WindowCreateConfiguration")->GetComponent<WindowCreateConfiguration>();
    // The callback does nothing, since only the dialog's look matters and it is never confirmed.
    create->SetCreateConfigurationConfirmationAction([](const std::shared_ptr<Configuracion>&) {});
    Frames(1);
    CheckCaptions("create dialog");
    create->gameObject()->SetActive(false);
    auto* info = Part("WindowConfigurationInfo")->GetComponent<WindowConfigurationInfo>();
    // Filled with the long-named configuration, so the dialog is measured with a demanding name
    // instead of empty fields.
    info->SetConfigureInfoConfirmationAction([](const std::shared_ptr<Configuracion>&) {},
                                             std::make_shared<Configuracion>(c));
    Frames(1);
    CheckCaptions("information dialog");
    info->gameObject()->SetActive(false);

    Part("WindowConfiguration/Header/Breadcrumb")->GetComponent<BreadcrumbActions>()->BreadcrumbZone();
    Frames(1);
    CheckCaptions("zone folders");

    // The login normally stands alone, so the configuration window goes first; otherwise its
    // captions would be counted along with the login's.
    Part("WindowConfiguration")->SetActive(false);
    Part("WindowLogin")->SetActive(true);
    Frames(1);
    CheckCaptions("login");
}

TEST_P(WindowsLayoutTest, ThePopupsAndTheLoadingScreenKeepTheirTextsWhole)
{
    // The pop-ups already exist, because SetUp prepared them before the windows scene was built.
    CaptionChecks::CheckPopups(*hub->messages);
    CaptionChecks::CheckLoadingScreen(*hub->loader);
}

TEST_P(WindowsLayoutTest, TheViewerControlsAndCaptionsFitTheScreen)
{
    // The scene has to be registered under its name before it can be loaded by that name.
    SceneManager::RegisterScene(SceneNames().userSceneName, BuildViewerScene);
    SceneManager::LoadScene(SceneNames().userSceneName);
    Frames(2);
    // Loading replaced the windows scene, so the old canvas must not be used any more; the checks
    // below read the screen's bounds from this one.
    canvas = FindGameObject("ViewerCanvas")->GetComponent<Canvas>();
    CheckShownControls();
    CheckCaptions("viewer");
    // Held for one frame and released for another, so the viewer sees a single press and the panel
    // has a frame to appear.
    Input::feed().SetKey(KeyCode::F, true); // measuring shows its panel
    Frame();
    Input::feed().SetKey(KeyCode::F, false);
    Frame();
    ASSERT_TRUE(FindGameObject("MeasurePanel"));
    // Repeated because the measuring panel may bring controls that were not there at the first
    // check.
    CheckShownControls();
    const Rect panel = RectTransform::Of(FindGameObject("MeasurePanel"))->laidOutRect();
    const Rect screen = canvas->rootRect();
    EXPECT_GE(panel.x, screen.x);
    EXPECT_LE(panel.x + panel.width, screen.x + screen.width + 0.5f);
    const Rect controls = RectTransform::Of(FindGameObject("Controls"))->laidOutRect();
    EXPECT_GE(panel.x, controls.x + controls.width); // beside the left column, never under it
}

// Each of the four tests runs once for each of the six sizes, 24 runs in all, named by size, such
// as 1280x720.
INSTANTIATE_TEST_SUITE_P(Screens, WindowsLayoutTest, ::testing::ValuesIn(CaptionChecks::kScreens),
                         CaptionChecks::ScreenName);

} // namespace
