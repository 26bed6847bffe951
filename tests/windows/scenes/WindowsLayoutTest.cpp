#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutSizes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "tests/windows/WindowsFixture.h"
#include "windows/configuration/BreadcrumbActions.h"
#include "services/look/WindowStyle.h"
#include "windows/scenes/WindowsScene.h"

namespace {

struct ScreenSize {
    int width;
    int height;
};

// The editor's windows at desktop, tablet and phone sizes in both
// orientations: every control on screen, at least a touch target tall and
// wide, no label below the smallest size, and the header's pieces apart.
class WindowsLayoutTest : public WindowsTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        Screen::SetSize(GetParam().width, GetParam().height);
        Mirror({MakeZona(1, "Una zona con un nombre bastante largo"), MakeZona(2, "Sur")},
               {MakeProyecto(10, 1, "Cliente con un nombre muy largo de verdad")});
        OpenSession();
        sessions().currentZone = MakeZona(1, "Una zona con un nombre bastante largo");
        sessions().currentProject = MakeProyecto(10, 1, "Cliente con un nombre muy largo de verdad");
        BuildWindowsScene();
        Frame();
        Frames(2);
        Canvas::ForceUpdateCanvases();
        canvas = FindGameObject("WindowCanvas")->GetComponent<Canvas>();
    }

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
        EXPECT_GT(controls, 0);
        for (Text* label : FindObjectsOfType<Text>()) {
            if (label->text().empty())
                continue;
            SCOPED_TRACE(label->gameObject()->name);
            EXPECT_GE(label->layout().fontSize(), WindowStyle::kBody);
        }
    }

    Canvas* canvas = nullptr;
};

TEST_P(WindowsLayoutTest, TheTabBarAndTheFoldersFitTheScreen)
{
    // The canvas keeps the reference proportions by its scale.
    const float scale = canvas->scaleFactor();
    EXPECT_NEAR(canvas->rootRect().width * scale, GetParam().width, 1.0f);
    EXPECT_NEAR(canvas->rootRect().height * scale, GetParam().height, 1.0f);

    ASSERT_TRUE(Shown("WindowConfiguration/Body/Tabs"));
    CheckShownControls();
    const Rect crumb = RectTransform::Of(Part("WindowConfiguration/Header/Breadcrumb"))->laidOutRect();
    const Rect exit = RectTransform::Of(Part("WindowConfiguration/Header/ExitButton"))->laidOutRect();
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
    Frame();
    ASSERT_TRUE(Shown("WindowConfiguration/Body/ZoneFolders"));
    CheckShownControls();
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowsLayoutTest,
                         ::testing::Values(ScreenSize{1920, 1080}, ScreenSize{2048, 1536}, ScreenSize{1536, 2048},
                                           ScreenSize{1080, 2340}, ScreenSize{2340, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
