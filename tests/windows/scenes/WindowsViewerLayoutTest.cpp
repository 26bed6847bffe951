/*
 * Checks that captions in the viewer's windows stay whole and on screen, once for each size in
 * CaptionChecks::kScreens. SetUp stores three configurations, opens a session, builds the scene
 * and waits for the list, so each test body starts with a filled window. The first test measures
 * the list and then the login, and the second covers the pop-ups and the loading screen.
 */
#include "tests/windows/scenes/CaptionChecks.h"
#include "tests/windows/viewer/ViewerListFixture.h"

namespace {

// The viewer edition's windows at every supported screen: the login and the
// configuration list with rows of long names, an open session as a second
// visit leaves it, the pop-ups prepared.
class WindowsViewerLayoutTest : public ViewerListTest,
                                public ::testing::WithParamInterface<CaptionChecks::ScreenSize> {
protected:
    void SetUp() override
    {
        ViewerListTest::SetUp();
        // The size is set before the scene is built, so the first layout already runs at the
        // tested resolution.
        Screen::SetSize(GetParam().width, GetParam().height);
        Store("Configuracion de la nave principal con dos lineas de espumado", 5, 3);
        Store("Planta norte", 6, 12);
        Store("Linea de corte y almacenamiento de bloques con un nombre largo", 7, 1);
        OpenSession();
        SessionManager::session.profile = "editor";
        BuildWindowsViewerScene();
        Frame();
        ASSERT_TRUE(WaitForList());
    }
};

TEST_P(WindowsViewerLayoutTest, EveryCaptionFitsOnOneLineAndNoWordIsSplit)
{
    ASSERT_TRUE(window()->gameObject()->activeInHierarchy());
    ASSERT_EQ(Rows().size(), 3u);
    CaptionChecks::CheckCaptions("configuration list");
    const Rect screen = FindGameObject("WindowCanvas")->GetComponent<Canvas>()->rootRect();
    for (Ticket* row : Rows()) {
        SCOPED_TRACE(row->ticketNameReference->text());
        EXPECT_FALSE(row->ticketNameReference->layout().truncated());
        EXPECT_GE(row->ticketNameReference->layout().fontSize(), WindowStyle::kBody);
        CaptionChecks::CheckInside(RectTransform::Of(row->gameObject())->laidOutRect(), screen);
    }

    // The login is checked alone: the list window is hidden first, and one frame lets the new
    // layout settle before measuring.
    window()->gameObject()->SetActive(false);
    Part("WindowLogin")->SetActive(true);
    Frames(1);
    CaptionChecks::CheckCaptions("login");
}

TEST_P(WindowsViewerLayoutTest, ThePopupsAndTheLoadingScreenKeepTheirTextsWhole)
{
    CaptionChecks::CheckPopups(*hub->messages);
    CaptionChecks::CheckLoadingScreen(*hub->loader);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowsViewerLayoutTest, ::testing::ValuesIn(CaptionChecks::kScreens),
                         CaptionChecks::ScreenName);

} // namespace
