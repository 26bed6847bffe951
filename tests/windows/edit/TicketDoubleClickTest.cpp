/*
 * Checks the time window in which a second press on a row opens the information dialog. Each test
 * starts detection by a direct call, which stands for the first click, and then feeds the second
 * press through the input.
 */
#include "tests/windows/edit/EditTabFixture.h"

#include "engine/input/Input.h"
#include "windows/edit/TicketDoubleClick.h"

namespace {

class TicketDoubleClickTest : public EditTabTest {
protected:
    // Holds the button for one frame and releases it in the next, so press and release are seen
    // separately.
    void Press()
    {
        Input::feed().SetMouseButton(0, true);
        Frame(0.02f);
        Input::feed().SetMouseButton(0, false);
        Frame(0.02f);
    }
};

TEST_F(TicketDoubleClickTest, ASecondPressInsideTheWindowOpensTheDialogOnce)
{
    StoreLocal("Plant");
    LogCapture log;
    OpenTab();
    TicketDoubleClick* row = Rows()[0]->gameObject()->GetComponent<TicketDoubleClick>();
    ASSERT_NE(row, nullptr);
    row->TicketDoubleClickDetection();
    EXPECT_TRUE(row->isDetectingDoubleClick);
    Frame(0.02f);
    EXPECT_FALSE(info()->gameObject()->activeSelf()); // the first click alone opens nothing
    Press();
    EXPECT_TRUE(info()->gameObject()->activeSelf());
    EXPECT_FALSE(row->isDetectingDoubleClick);
    EXPECT_EQ(info()->nameInputFieldReference->text(), "Plant");
}

TEST_F(TicketDoubleClickTest, ALatePressOpensNothingAndAThirdClickStartsAgain)
{
    StoreLocal("Plant");
    LogCapture log;
    OpenTab();
    TicketDoubleClick* row = Rows()[0]->gameObject()->GetComponent<TicketDoubleClick>();
    row->mouseDoubleClickDetectionTime = 0.2f;
    row->TicketDoubleClickDetection();
    // Four frames of 0.1 make 0.4, well past the 0.2 window, so the following press comes too
    // late.
    Frames(4, 0.1f);
    EXPECT_FALSE(row->isDetectingDoubleClick);
    Press();
    EXPECT_FALSE(info()->gameObject()->activeSelf());

    // The expired attempt must leave nothing behind that blocks a new one.
    row->TicketDoubleClickDetection();
    Frame(0.02f);
    Press();
    EXPECT_TRUE(info()->gameObject()->activeSelf());
}

} // namespace
