/*
 * Opens the edit tab at five screen sizes and checks the laid-out rectangles of its buttons and
 * row parts. The size is set before OpenTab builds the scene, and the same button check then runs
 * on the tab, the create dialog and the information dialog in turn.
 */
#include "tests/windows/edit/EditTabFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/look/WindowStyle.h"

namespace {

struct ScreenSize {
    int width;
    int height;
};

// The edit tab's rows and the two dialogs at desktop, tablet and phone
// sizes in both orientations: every button on screen, a touch target at
// least, and the parts of a row side by side without overlapping.
class EditTabLayoutTest : public EditTabTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override
    {
        EditTabTest::SetUp();
        Screen::SetSize(GetParam().width, GetParam().height);
        // The long name and a version label press on the row's width, while the second row is
        // short and synchronised, so both kinds of row are measured.
        StoreLocal("A configuration with a rather long name for a row", 12);
        StoreSynchronised("Short", 50, 3);
    }
    static Rect RectOf(GameObject* go) { return RectTransform::Of(go)->laidOutRect(); }
    void CheckButtons(Transform* under)
    {
        // Brings the layout up to date first, since a dialog opened in this same frame has not
        // been through a frame's layout yet.
        Canvas::ForceUpdateCanvases();
        const Rect screen = FindGameObject("WindowCanvas")->GetComponent<Canvas>()->rootRect();
        int buttons = 0;
        for (Button* button : under->gameObject()->GetComponentsInChildren<Button>(false)) {
            const Rect r = RectOf(button->gameObject());
            SCOPED_TRACE(button->gameObject()->name);
            EXPECT_GE(r.height, WindowStyle::kTouch);
            EXPECT_GE(r.width, WindowStyle::kTouch);
            // Half a unit of tolerance absorbs rounding in the layout, here and in the row check.
            EXPECT_GE(r.x, screen.x - 0.5f);
            EXPECT_GE(r.y, screen.y - 0.5f);
            EXPECT_LE(r.x + r.width, screen.x + screen.width + 0.5f);
            EXPECT_LE(r.y + r.height, screen.y + screen.height + 0.5f);
            ++buttons;
        }
        // Without this, a search that finds no buttons would pass unnoticed.
        EXPECT_GT(buttons, 0);
    }
};

TEST_P(EditTabLayoutTest, RowsAndDialogsFitTheScreen)
{
    LogCapture log;
    OpenTab();
    ASSERT_EQ(Rows().size(), 2u);
    CheckButtons(Part(kEdit)->transform());
    Canvas::ForceUpdateCanvases();
    for (Ticket* row : Rows()) {
        const Rect rowRect = RectOf(row->gameObject());
        // Carries the right edge of the previous part. If a part spans 10 to 60, the next may
        // start at 59.5 or later, so children must be ordered from left to right.
        float right = rowRect.x;
        Transform* t = row->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            const Rect part = RectOf(t->GetChild(i)->gameObject());
            SCOPED_TRACE(t->GetChild(i)->gameObject()->name);
            EXPECT_GE(part.x, right - 0.5f);
            EXPECT_LE(part.x + part.width, rowRect.x + rowRect.width + 0.5f);
            right = part.x + part.width;
        }
    }

    add()->AddTicket();
    CheckButtons(create()->transform());
    // Leaving the create dialog asks a question first. Accepting it closes the dialog before the
    // other one is measured.
    create()->ExitButton();
    question()->AcceptButton();
    Actions(Rows()[0])->EditTicketInformation();
    CheckButtons(info()->transform());
}

INSTANTIATE_TEST_SUITE_P(Screens, EditTabLayoutTest,
                         ::testing::Values(ScreenSize{1920, 1080}, ScreenSize{2048, 1536}, ScreenSize{1536, 2048},
                                           ScreenSize{1080, 2340}, ScreenSize{2340, 1080}),
                         [](const auto& info) {
                             // Yields names such as "1920x1080", because test name suffixes may
                             // hold only letters, digits and underscores.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
