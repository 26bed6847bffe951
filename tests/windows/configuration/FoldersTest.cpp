/*
 * Walks the editor's configuration window as a user would: zone folders, client folders, tabs,
 * back through the breadcrumb, and out through logout. The set-up fills the mirror, builds the
 * scene and logs in offline, so the tests start on the zone folders. Clicking a row stores the
 * chosen zone or client in the session manager and moves one panel deeper; a breadcrumb link
 * clears part of that context and moves back. Lists are filled when their panel is shown and
 * emptied when it is hidden, so the tests run a frame after each move and fetch the rows again.
 */
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSizes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/text/Utf8.h"
#include "services/loader/LoaderManager.h"
#include "services/messages/WindowPopup.h"
#include "services/messages/WindowPopupInfo.h"
#include "tests/windows/WindowsFixture.h"
#include "windows/configuration/BreadcrumbLinkSelector.h"
#include "windows/configuration/ProyectoFilter.h"
#include "windows/configuration/WindowConfiguration.h"
#include "windows/configuration/ZonaFilter.h"
#include "windows/scenes/WindowsScene.h"

#include <algorithm>

namespace {

// Scene paths of the panels. The tab paths are built from kTabs, which therefore has to be defined
// before them.
const std::string kZones = "WindowConfiguration/Body/ZoneFolders";
const std::string kClients = "WindowConfiguration/Body/ClientFolders";
const std::string kTabs = "WindowConfiguration/Body/Tabs";
const std::string kEdit = kTabs + "/WindowEditConfiguration";
const std::string kManagement = kTabs + "/WindowManagement";
const std::string kCustomLines = kTabs + "/WindowCustomLinesManagement";

// The editor's window scene after an offline login, on a mirror of two
// zones and three clients.
class FoldersTest : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        // Zone 1 gets its clients in reverse alphabetical order, so a list sorted by name can be
        // told from one in table order. Zone 2 has a client of its own that must not show up under
        // zone 1.
        Mirror({MakeZona(1, "Norte"), MakeZona(2, "Sur")},
               {MakeProyecto(10, 1, "Zeta Foams"), MakeProyecto(11, 1, "Alfa Espumas"), MakeProyecto(20, 2, "Otro")});
        BuildWindowsScene();
        Frame();
        SessionManager::session.isLogged = true;
        SessionManager::session.isOnlineConnection = false;
        // The session flags are set before this call, because the callback opens the window
        // according to them.
        gate().LoginInitializeCallback(true);
        Frame();
    }

    // Destruction is deferred, so a row already asked to go can still be found under its panel.
    // Leaving such rows out makes the count right straight after a list is emptied or refilled.
    template <class Row>
    std::vector<Row*> Rows(const std::string& panel)
    {
        std::vector<Row*> rows;
        for (Row* r : Part(panel)->GetComponentsInChildren<Row>(false))
            if (!r->gameObject()->destroyRequested())
                rows.push_back(r);
        return rows;
    }
    // This overload hides the base fixture's function of the same name, which takes a path, so the
    // tests write WindowsTest::Shown for panel visibility.
    static std::string Shown(Text* label) { return Utf8::Encode(label->layout().document().text); }
    Text* Breadcrumb() { return Part("WindowConfiguration/Header/Breadcrumb")->GetComponent<Text>(); }
    std::string Path() { return Shown(Breadcrumb()); }
    BreadcrumbLinkSelector* Links() { return Part("WindowConfiguration/Header/Breadcrumb")->GetComponent<BreadcrumbLinkSelector>(); }
    // A failed assertion here leaves only this helper; the calling test is marked as failed but
    // goes on.
    static void ClickRow(Component* row) { ASSERT_TRUE(row->gameObject()->GetComponent<Button>()->Click()); }
    std::string Home() { return hub->localization->GetLocalizedValue("vesk_home"); }
};

TEST_F(FoldersTest, AfterLoginTheZoneFoldersShowEveryZoneInTableOrder)
{
    EXPECT_TRUE(WindowsTest::Shown(kZones));
    EXPECT_FALSE(WindowsTest::Shown(kClients));
    EXPECT_FALSE(WindowsTest::Shown(kTabs));
    // The session manager remembers the open panel as well, and it has to agree with what is
    // visible.
    EXPECT_EQ(sessions().currentConfigurationWindow.get(), Part(kZones));
    auto rows = Rows<ZonaFilter>(kZones);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Shown(rows[0]->folderName.get()), "Norte");
    EXPECT_EQ(Shown(rows[1]->folderName.get()), "Sur");
    EXPECT_EQ(Path(), Home());
}

TEST_F(FoldersTest, AfterAnOnlineLoginTheFoldersFollowTheMirrorRefreshWhateverItsOutcome)
{
    // Logged out and in again online; without a token the refresh fails at once.
    SessionManager::session.isLogged = false;
    // Closes the window that the set-up opened, so that the zone folders seen below come from the
    // second login.
    Part("WindowConfiguration")->SetActive(false);
    SessionManager::session.isLogged = true;
    SessionManager::session.isOnlineConnection = true;
    gate().LoginInitializeCallback(true);
    Frames(3);
    EXPECT_TRUE(WindowsTest::Shown(kZones));
    EXPECT_EQ(Rows<ZonaFilter>(kZones).size(), 2u); // the mirror as it was
    // A failed refresh must also give back its hold on the waiting panel, or the window would stay
    // covered.
    EXPECT_EQ(hub->loader->waitPanelCounter, 0);
}

TEST_F(FoldersTest, WalkingZoneToClientToTabsAndBackWithTheBreadcrumb)
{
    ClickRow(Rows<ZonaFilter>(kZones)[0]);
    Frame();
    // Stops the test before the zone is dereferenced on the next line.
    ASSERT_TRUE(sessions().currentZone);
    EXPECT_EQ(sessions().currentZone->id, 1);
    EXPECT_TRUE(WindowsTest::Shown(kClients));
    EXPECT_FALSE(WindowsTest::Shown(kZones));
    EXPECT_TRUE(Rows<ZonaFilter>(kZones).empty()); // hiding empties the list
    auto clients = Rows<ProyectoFilter>(kClients);
    ASSERT_EQ(clients.size(), 2u); // the zone's clients only, by name
    // "Zeta Foams" comes first in the mirror with id 10, yet "Alfa Espumas" with id 11 is listed
    // first. Index 1, clicked below, is therefore client 10.
    EXPECT_EQ(Shown(clients[0]->folderName.get()), "Alfa Espumas");
    EXPECT_EQ(Shown(clients[1]->folderName.get()), "Zeta Foams");
    EXPECT_EQ(Path(), Home() + " > Norte");

    ClickRow(clients[1]);
    Frame();
    ASSERT_TRUE(sessions().currentProject);
    EXPECT_EQ(sessions().currentProject->id, 10);
    EXPECT_TRUE(WindowsTest::Shown(kTabs));
    EXPECT_TRUE(WindowsTest::Shown(kEdit));
    EXPECT_FALSE(WindowsTest::Shown(kClients));
    EXPECT_EQ(Path(), Home() + " > Norte > Zeta Foams");

    // The zone link from the tab bar: the client goes, the zone stays.
    Links()->RunLink("id_zoneSelected");
    Frame();
    EXPECT_TRUE(WindowsTest::Shown(kClients));
    EXPECT_FALSE(WindowsTest::Shown(kTabs));
    EXPECT_FALSE(WindowsTest::Shown(kEdit));
    EXPECT_FALSE(sessions().currentProject);
    ASSERT_TRUE(sessions().currentZone);
    EXPECT_EQ(Rows<ProyectoFilter>(kClients).size(), 2u);
    EXPECT_EQ(Path(), Home() + " > Norte");

    // In spite of its name this id belongs to the home link: it clears the zone and returns to the
    // zone folders.
    Links()->RunLink("id_zone");
    Frame();
    EXPECT_TRUE(WindowsTest::Shown(kZones));
    EXPECT_FALSE(WindowsTest::Shown(kClients));
    EXPECT_FALSE(sessions().currentZone);
    EXPECT_EQ(Rows<ZonaFilter>(kZones).size(), 2u);
    EXPECT_EQ(Path(), Home());

    // Home again while home: the text is rebuilt and nothing else changes.
    Links()->RunLink("id_zone");
    Frame();
    // Still two rows: a second filling on top of the first would show four.
    EXPECT_EQ(Rows<ZonaFilter>(kZones).size(), 2u);
    EXPECT_TRUE(WindowsTest::Shown(kZones));
}

TEST_F(FoldersTest, AClickOnALinkOfTheBreadcrumbLabelNavigates)
{
    ClickRow(Rows<ZonaFilter>(kZones)[1]);
    Frame();
    Canvas::ForceUpdateCanvases();
    Text* label = Breadcrumb();
    const TextLayout& layout = label->layout();
    // The centre of the first character of the home link, in screen pixels (scale 1).
    auto glyph = std::find_if(layout.glyphs().begin(), layout.glyphs().end(),
                              [](const TextGlyph& g) { return g.link == 0 && g.visible; });
    // Guards the dereferences below in case the home link has no visible character.
    ASSERT_NE(glyph, layout.glyphs().end());
    const Rect area = RectTransform::Of(label->gameObject())->laidOutRect();
    const Vector2 point(area.x + glyph->origin.x + glyph->advance * 0.5f, area.y + glyph->origin.y + 4.0f);
    // Moving, pressing and releasing each get a frame of their own, so that the input system sees
    // the pointer arrive and the button change before it forms a click.
    Input::feed().pointer = point;
    Frame();
    Input::feed().SetMouseButton(0, true);
    Frame();
    Input::feed().SetMouseButton(0, false);
    Frame();
    EXPECT_TRUE(WindowsTest::Shown(kZones));
    EXPECT_FALSE(sessions().currentZone);
}

TEST_F(FoldersTest, TabsSwitchPanelsAndTheBarReopensOnTheEditTab)
{
    ClickRow(Rows<ZonaFilter>(kZones)[0]);
    Frame();
    ClickRow(Rows<ProyectoFilter>(kClients)[0]);
    Frame();
    Toggle* edit = Part(kTabs + "/TabBar/TabEdit")->GetComponent<Toggle>();
    Toggle* management = Part(kTabs + "/TabBar/TabManagement")->GetComponent<Toggle>();
    Toggle* custom = Part(kTabs + "/TabBar/TabCustomLines")->GetComponent<Toggle>();
    EXPECT_TRUE(edit->isOn());

    management->SetIsOn(true);
    // The tabs exclude one another: switching one on turns the previous one off and swaps their
    // panels, without an explicit call for the old tab.
    EXPECT_FALSE(edit->isOn());
    EXPECT_TRUE(WindowsTest::Shown(kManagement));
    EXPECT_FALSE(WindowsTest::Shown(kEdit));
    Text* caption = Part(kTabs + "/TabBar/TabManagement/Text")->GetComponent<Text>();
    // The caption's style follows its tab, bold while selected and normal again once another tab
    // takes over.
    EXPECT_EQ(caption->fontStyle, FontStyle::BOLD);

    custom->SetIsOn(true);
    EXPECT_TRUE(WindowsTest::Shown(kCustomLines));
    EXPECT_FALSE(WindowsTest::Shown(kManagement));
    EXPECT_EQ(caption->fontStyle, FontStyle::NORMAL);

    // Leaves while the custom lines tab is selected, so that the reopened bar can show that it
    // goes back to the edit tab and does not keep the last choice.
    Links()->RunLink("id_zoneSelected");
    Frame();
    ClickRow(Rows<ProyectoFilter>(kClients)[0]);
    Frame();
    EXPECT_TRUE(edit->isOn());
    EXPECT_FALSE(custom->isOn());
    EXPECT_TRUE(WindowsTest::Shown(kEdit));
    EXPECT_FALSE(WindowsTest::Shown(kCustomLines));
}

TEST_F(FoldersTest, LogoutAfterConfirmationShowsTheLoginAndClearsTheContext)
{
    PreparePopups();
    ClickRow(Rows<ZonaFilter>(kZones)[0]);
    Frame();
    auto* window = Part("WindowConfiguration")->GetComponent<WindowConfiguration>();
    WindowPopup* popup = hub->messages->windowPopupReference.get();

    // The button only asks; logging out waits for the answer in the popup.
    window->ExitButton(); // No: nothing changes
    ASSERT_TRUE(popup->isAsking());
    popup->CancelButton();
    Frame();
    EXPECT_TRUE(WindowsTest::Shown(kClients));
    EXPECT_TRUE(sessions().currentZone);

    window->ExitButton();
    popup->AcceptButton();
    // Accepting swaps the windows and drops the zone, the remembered panel and the logged flag
    // together. A zone left behind would make the next login start inside old context.
    Frame();
    EXPECT_FALSE(WindowsTest::Shown("WindowConfiguration"));
    EXPECT_TRUE(WindowsTest::Shown("WindowLogin"));
    EXPECT_FALSE(sessions().currentZone);
    EXPECT_FALSE(sessions().currentConfigurationWindow);
    EXPECT_FALSE(SessionManager::session.isLogged);

    // The next login opens on the zone folders again.
    SessionManager::session.isLogged = true;
    gate().LoginInitializeCallback(true);
    Frame();
    EXPECT_TRUE(WindowsTest::Shown(kZones));
    EXPECT_EQ(Rows<ZonaFilter>(kZones).size(), 2u);
}

TEST_F(FoldersTest, AZoneWithoutClientsGivesAnEmptyListAndAFailedReadEndsTheFillingQuietly)
{
    // "Sur" has one client, a zone unknown to the mirror none.
    sessions().currentZone = MakeZona(99, "Nadie");
    // The zone is set directly on the session, as no row exists for id 99, and the link then fills
    // the client list for it: a read that succeeds with no rows, unlike the failed reads below.
    Links()->RunLink("id_zoneSelected");
    Frame();
    EXPECT_TRUE(WindowsTest::Shown(kClients));
    EXPECT_TRUE(Rows<ProyectoFilter>(kClients).empty());

    Links()->RunLink("id_zone");
    Frame();
    data().CloseConnection();
    // Starts after the connection is closed, so that only what the navigation logs is counted.
    LogCapture log;
    Links()->RunLink("id_zoneSelected"); // back to the client folders with no database
    Frame();
    Links()->RunLink("id_zone");
    Frame();
    EXPECT_TRUE(WindowsTest::Shown(kZones));
    EXPECT_TRUE(Rows<ZonaFilter>(kZones).empty());
    // A lower bound, because both moves try to read and the number of messages is not what
    // matters. The user still reaches the zone folders, empty and without an information popup.
    EXPECT_GE(log.Count(LogLevel::Warning), 1);
    EXPECT_FALSE(hub->messages->windowPopupInfoReference->gameObject()->activeInHierarchy());
}

TEST_F(FoldersTest, LogoutWithoutTheLoginWindowIsLoggedAndStops)
{
    PreparePopups();
    auto* window = Part("WindowConfiguration")->GetComponent<WindowConfiguration>();
    window->windowLogin = nullptr;
    // The question is still asked with the reference gone; the missing window is noticed only
    // after the answer, inside the capture that starts below.
    window->ExitButton();
    LogCapture log;
    hub->messages->windowPopupReference->AcceptButton();
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "WindowConfiguration no asignado windowLogin"));
    EXPECT_TRUE(WindowsTest::Shown(kZones));
    // The check comes before anything is cleared, so the user stays logged in on the zone folders
    // and is not left with no window at all.
    EXPECT_TRUE(SessionManager::session.isLogged);
}

} // namespace
