/*
 * Drives the login window with clicks, key presses and typed text, and checks the focus, the shown
 * message, the stored session and the answers given to the caller. OpenWindow builds and shows the
 * window, and from then on a test feeds input and runs frames until something happens. A success
 * arrives through the callback in `results`, while a refused login shows up as text in the window
 * and leaves `results` empty. The listener count of the session manager's event tells whether a
 * login was started: 0 for none, 1 for one that is running. The viewer tests reuse the same
 * helpers and change the edition alone.
 */
#include "tests/services/session/SessionFixture.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Program.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/messages/WindowPopup.h"
#include "tests/windows/UserHands.h"
#include "windows/login/LoginTab.h"
#include "windows/login/LoginTabViewer.h"
#include "windows/login/LoginWindowBuilder.h"
#include "windows/login/WindowLogin.h"

// The login window built as the window scenes build it, prepared, on the
// hub of the chosen edition with the reference server behind it.
class LoginWindowTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Ending the program is only counted here, so a test can accept the exit question and go
        // on with its checks.
        Program::SetQuitAction([this](int) { ++quits; });
        // The pop-ups are ready 1 s after the hub started.
        const float start = Time::time();
        // The three extra frame steps are a margin, so that the delay has surely passed when the
        // first test step runs.
        while (Time::time() - start < MessageManager::kPreparationDelaySeconds + 3 * kDt)
            Frame();
    }
    void TearDown() override
    {
        // The quit action captures this fixture, so it has to go before the fixture does.
        Program::Reset();
        SessionTest::TearDown();
    }

    // Builds, prepares and shows the window; `results` collects its answers.
    void OpenWindow()
    {
        GameObject* canvasObject = GameObject::Create("WindowCanvas");
        RectTransform::Get(canvasObject);
        canvasObject->AddComponent<Canvas>();
        window = BuildLoginWindow(canvasObject->transform());
        Frame(); // the window's parts start
        window->InitializeWindow();
        // Preparing leaves the window hidden; it becomes visible through ShowLoginWindow, which
        // also takes the callback.
        EXPECT_FALSE(window->gameObject()->activeSelf());
        // Answers are appended and not overwritten, so a second answer to one login would make the
        // vector longer and fail the comparisons with a one-element vector.
        window->ShowLoginWindow([this](bool ok) { results.push_back(ok); });
        Frame();
    }

    // These accessors go through `window`, which is null until OpenWindow has run. After a second
    // OpenWindow they refer to the newer window.
    InputField& user() { return *window->userInputField; }
    InputField& password() { return *window->passwordInputField; }
    Button& button() { return *window->loginButton; }
    std::string message() { return window->loginMessage->text(); }
    GameObject* focused() { return EventSystem::current()->currentSelectedGameObject(); }

    // Holds the key for one frame and releases it for another, so that pressing the same key twice
    // in a row gives two separate presses. Shift is set before the key, so both are down in the
    // same frame.
    void Press(KeyCode key, bool shift = false)
    {
        Input::feed().SetKey(KeyCode::LEFT_SHIFT, shift);
        Input::feed().SetKey(key, true);
        Frame();
        Input::feed().SetKey(key, false);
        Input::feed().SetKey(KeyCode::LEFT_SHIFT, false);
        Frame();
    }

    // Sets the texts directly, without focus or key events; tests of real typing use UserHands
    // instead.
    void Fill(const std::string& name, const std::string& pass)
    {
        user().SetText(name);
        password().SetText(pass);
    }

    // Ends on a success (an entry in `results`) or on a refusal (a message). It needs both to be
    // empty beforehand, otherwise it returns at once on the old answer.
    bool WaitForAnswer()
    {
        return FramesUntil([&] { return !results.empty() || !message().empty(); });
    }

    WindowLogin* window = nullptr;
    // Not emptied by OpenWindow, so it gathers the answers of the whole test.
    std::vector<bool> results;
    int quits = 0;
};

class LoginWindowViewerTest : public LoginWindowTest {
protected:
    bool ViewerEdition() const override { return true; }
};

TEST_F(LoginWindowTest, TheWindowHasAMaskedPasswordFieldAndTheEditorsRing)
{
    OpenWindow();
    EXPECT_EQ(password().contentType(), InputContentType::PASSWORD);
    EXPECT_NE(user().contentType(), InputContentType::PASSWORD);
    password().SetText("shown-nowhere");
    // The displayed text is checked after a frame, since the text component and not the field's
    // value is what the user sees.
    Frame();
    EXPECT_EQ(password().textComponent->text().find("shown-nowhere"), std::string::npos);
    EXPECT_TRUE(window->GetComponent<LoginTab>());
    EXPECT_FALSE(window->GetComponent<LoginTabViewer>());
    EXPECT_GE(RectTransform::Get(button().gameObject())->sizeDelta.y, 48.0f);
}

TEST_F(LoginWindowTest, EmptyFieldsGetTheFocusAndMessage7AndNeverReachTheSessionManager)
{
    OpenWindow();
    struct Case {
        const char* name;
        const char* pass;
        bool userFocused;
    };
    for (const Case& c : {Case {"", "", true}, Case {"", "p", true}, Case {"a@b.c", "", false}}) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.pass);
        Fill(c.name, c.pass);
        window->LoginButton();
        EXPECT_EQ(message(), Message(7));
        EXPECT_EQ(focused(), c.userFocused ? user().gameObject() : password().gameObject());
        EXPECT_TRUE(button().IsInteractable());
        EXPECT_EQ(hub->sessions().sessionManagerEvent.listenerCount(), 0u);
    }
    // With an empty message 7 the comparisons above would pass even if the window showed nothing.
    EXPECT_FALSE(Message(7).empty());
}

TEST_F(LoginWindowTest, ALoginDisablesTheButtonAndASuccessHidesTheWindowWithTrue)
{
    OpenWindow();
    Fill(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    ASSERT_TRUE(button().Click());
    // Checked before any frame runs: the button is disabled within the click itself, which leaves
    // no gap for a second click.
    EXPECT_FALSE(button().IsInteractable());
    ASSERT_TRUE(WaitForAnswer());
    // Extra frames give a second answer the time to turn up before `results` is compared.
    Frames(3);
    EXPECT_EQ(results, std::vector<bool> {true});
    EXPECT_FALSE(window->gameObject()->activeSelf());
    // Enabled again although the window is hidden, so that it can be used the next time it is
    // shown.
    EXPECT_TRUE(button().IsInteractable());
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(session().isLogged);
}

TEST_F(LoginWindowTest, ARefusedLoginShowsItsMessageAndLetsTheUserTryAgain)
{
    OpenWindow();
    Fill(ReferenceServer::EDITOR_EMAIL, "wrong");
    button().Click();
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(message(), Message(401));
    // A refusal doesn't call the callback; the window stays open and the caller goes on waiting
    // for an answer.
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(window->gameObject()->activeSelf());
    EXPECT_TRUE(button().IsInteractable());

    password().SetText(ReferenceServer::EDITOR_PASSWORD);
    button().Click();
    EXPECT_EQ(message(), ""); // emptied at the start of each attempt
    // Waits for the callback alone, so a new refusal message can't end the wait as it would in
    // WaitForAnswer.
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool> {true});
}

TEST_F(LoginWindowTest, ReturnLogsInFromAnyFieldButNeverStartsASecondLogin)
{
    OpenWindow();
    Fill(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    user().Select();
    // The key is fed by hand because Press would run a second frame, and the state is wanted right
    // after the frame that saw the key.
    Input::feed().SetKey(KeyCode::RETURN, true);
    Frame();
    Input::feed().SetKey(KeyCode::RETURN, false);
    EXPECT_FALSE(button().IsInteractable()); // the login runs
    EXPECT_EQ(hub->sessions().sessionManagerEvent.listenerCount(), 1u);
    Input::feed().SetKey(KeyCode::KEYPAD_ENTER, true);
    Frame();
    Input::feed().SetKey(KeyCode::KEYPAD_ENTER, false);
    // Still one listener: the second confirming key, pressed while the login runs, added no login
    // of its own.
    EXPECT_EQ(hub->sessions().sessionManagerEvent.listenerCount(), 1u);
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    Frames(5);
    EXPECT_EQ(results, std::vector<bool> {true});
}

TEST_F(LoginWindowTest, AUserLogsInWithTheKeyboardAlone)
{
    OpenWindow();
    UserHands hands([this] { Frame(); });
    hands.Press(KeyCode::TAB); // to the user field
    // Typed characters go to the focused field, so without this focus the rest of the test would
    // say nothing.
    ASSERT_TRUE(user().isFocused());
    hands.Type(ReferenceServer::EDITOR_EMAIL);
    hands.Press(KeyCode::TAB);
    ASSERT_TRUE(password().isFocused());
    hands.Type(ReferenceServer::EDITOR_PASSWORD);
    // Comparing the texts before Return makes a lost character fail here and not as a puzzling
    // refused login.
    EXPECT_EQ(user().text(), ReferenceServer::EDITOR_EMAIL);
    EXPECT_EQ(password().text(), ReferenceServer::EDITOR_PASSWORD);
    hands.Press(KeyCode::RETURN);
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool> {true});
    EXPECT_TRUE(session().isLogged);
}

TEST_F(LoginWindowTest, ALongAddressStaysOnOneLineAndFollowsTheCaret)
{
    OpenWindow();
    UserHands hands([this] { Frame(); });
    hands.Click(user().gameObject());
    const std::string address = "somebody.with.a.rather.long.name@sales.department.of.a.foam.plant.example.com";
    hands.Type(address);
    Text* shown = user().textComponent.get();
    const float width = RectTransform::Of(shown->gameObject())->canvasRect().width;
    ASSERT_EQ(shown->layout().lines().size(), 1u);
    // A precondition of the caret checks: if the address fitted into the field, the caret would be
    // inside it without any scrolling.
    ASSERT_GT(shown->layout().lines()[0].width, width);
    // The caret's x is measured in the visible area, so a value from 0 to the width means the text
    // has scrolled far enough to keep it in view.
    const float caret = shown->layout().CaretPosition(user().model().caretPosition()).x;
    EXPECT_GE(caret, 0.0f);
    EXPECT_LE(caret, width);
    // Ctrl+A and typing replace the whole address.
    hands.Retype("short@example.com");
    EXPECT_EQ(user().text(), "short@example.com");
    // The short text fits, so the scrolling left by the long address has to be gone and the first
    // character back at the left edge.
    EXPECT_NEAR(shown->layout().CaretPosition(0).x, 0.0f, 0.01f);
    // Leaving the field shows the text from its start.
    hands.Retype(address);
    hands.Click(password().gameObject());
    EXPECT_NEAR(shown->layout().CaretPosition(0).x, 0.0f, 0.01f);
}

TEST_F(LoginWindowTest, TabAndShiftTabWalkTheRing)
{
    OpenWindow();
    Press(KeyCode::TAB); // from the login button to the user field
    EXPECT_EQ(focused(), user().gameObject());
    Press(KeyCode::TAB);
    EXPECT_EQ(focused(), password().gameObject());
    Press(KeyCode::TAB);
    EXPECT_EQ(focused(), button().gameObject());
    Press(KeyCode::TAB);
    EXPECT_EQ(focused(), user().gameObject());
    Press(KeyCode::TAB, true); // Shift+Tab from the user field to the button
    EXPECT_EQ(focused(), button().gameObject());

    // Tab goes on from where the pointer put the focus.
    password().Select();
    // The focus was on the button before the password field was selected. Going on from that old
    // place would lead to the user field, so reaching the button shows that the current focus
    // counts.
    Press(KeyCode::TAB);
    EXPECT_EQ(focused(), button().gameObject());

    // A disabled login button is stepped over.
    Press(KeyCode::TAB);
    Press(KeyCode::TAB);
    // The two Tabs went from the button to the user field and on to the password field. The button
    // would be next; as it is disabled, the ring wraps round to the user field.
    button().SetInteractable(false);
    Press(KeyCode::TAB);
    EXPECT_EQ(focused(), user().gameObject());
    // Tab moves the focus and must not also be entered as a character.
    EXPECT_TRUE(user().text().find('\t') == std::string::npos);
}

TEST_F(LoginWindowTest, ARingWithoutTheButtonIgnoresReturn)
{
    OpenWindow();
    LoginTab* ring = window->GetComponent<LoginTab>();
    ring->BuildRing(nullptr);
    // Both fields are filled with a valid login, so it is the missing button and not an empty
    // field that keeps Return from starting one.
    Fill(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    Press(KeyCode::RETURN);
    Press(KeyCode::TAB);
    EXPECT_TRUE(button().IsInteractable());
    EXPECT_EQ(hub->sessions().sessionManagerEvent.listenerCount(), 0u);
}

TEST_F(LoginWindowTest, TheLastSessionIsOfferedAndAnUnreadableStoredPasswordLeavesTheFieldEmpty)
{
    // Logging in and out before the window is built leaves a last session in the database for the
    // window to offer.
    ASSERT_TRUE(LoginEditor().ok());
    hub->sessions().LogoutSession();
    OpenWindow();
    EXPECT_EQ(user().text(), ReferenceServer::EDITOR_EMAIL);
    EXPECT_EQ(password().text(), ReferenceServer::EDITOR_PASSWORD);
    EXPECT_EQ(message(), "");
    EXPECT_FALSE(log.Contains(ReferenceServer::EDITOR_PASSWORD));

    // Replaces the password of the last session with one that can't be read back. The user name is
    // still offered, and the window opens as usual.
    db().Execute("UPDATE Session SET User_Password = 'kL0rMyYhj6+k7mwS' WHERE LastSession = 1");
    OpenWindow();
    EXPECT_EQ(user().text(), ReferenceServer::EDITOR_EMAIL);
    EXPECT_EQ(password().text(), "");
    EXPECT_TRUE(window->gameObject()->activeSelf());
}

TEST_F(LoginWindowTest, LeavingAsksMessage1CancelReturnsAcceptEndsTheProgram)
{
    OpenWindow();
    hub->gate().InitializeSession(window, nullptr);
    WindowPopup* question = hub->managers->messages->windowPopupReference.get();
    // Typed before leaving, to show that hiding the window for the question and cancelling it
    // keeps both texts.
    Fill("someone@test.vesk", "typed");

    window->ExitButton();
    Frame();
    EXPECT_FALSE(window->gameObject()->activeSelf());
    EXPECT_TRUE(question->gameObject()->activeSelf());
    EXPECT_EQ(question->confirmationMessageReference->text(), Message(1));
    question->CancelButton();
    Frame();
    EXPECT_TRUE(window->gameObject()->activeSelf());
    EXPECT_EQ(user().text(), "someone@test.vesk");
    EXPECT_EQ(password().text(), "typed");
    EXPECT_EQ(quits, 0);

    window->ExitButton();
    Frame();
    question->AcceptButton();
    Frame();
    // Exactly one answer after two exit presses: the cancelled one gave none, and the accepted one
    // answered false.
    EXPECT_EQ(results, std::vector<bool> {false});
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window->gameObject()->activeSelf());
}

TEST_F(LoginWindowViewerTest, TheViewerRingFocusesTheFirstFieldAndReturnDoesNothing)
{
    OpenWindow();
    EXPECT_TRUE(window->GetComponent<LoginTabViewer>());
    // No key is pressed here; the viewer's ring sets the first focus by itself.
    Frames(2);
    EXPECT_EQ(focused(), user().gameObject());
    Press(KeyCode::TAB);
    EXPECT_EQ(focused(), password().gameObject());

    window->HideLoginWindow();
    Frame();
    // The focus was on the password field when the window was hidden, so finding it on the user
    // field shows that each showing starts at the first field.
    window->ShowLoginWindow([](bool) {});
    Frames(2);
    EXPECT_EQ(focused(), user().gameObject());

    // A complete login, so an empty field can't be the reason why Return does nothing.
    Fill(ReferenceServer::CLIENT_EMAIL, ReferenceServer::CLIENT_PASSWORD);
    Press(KeyCode::RETURN);
    EXPECT_TRUE(button().IsInteractable());
    EXPECT_EQ(hub->sessions().sessionManagerEvent.listenerCount(), 0u);
}

TEST_F(LoginWindowTest, ASessionThatCannotBeStoredShowsItsMessageAndEnablesTheButton)
{
    OpenWindow();
    // Dropped after the window has opened and before the login, so it is the storing of the new
    // session that fails.
    db().Execute("DROP TABLE Session");
    Fill(ReferenceServer::EDITOR_EMAIL, ReferenceServer::EDITOR_PASSWORD);
    button().Click();
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(message(), Message(402));
    EXPECT_TRUE(button().IsInteractable());
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(window->gameObject()->activeSelf());
}

namespace {

// Tab goes on from the field the pointer focused: a click in the user field
// and a Tab reach the password field, whatever Tab did before.
TEST_F(LoginWindowTest, TabMovesOnFromTheFieldThePointerFocused)
{
    OpenWindow();
    UserHands hands([this] { Frame(); });
    hands.Press(KeyCode::TAB);
    hands.Type("a@b.c");
    hands.Press(KeyCode::TAB); // the ring is at the password field now
    hands.Click(user().gameObject());
    ASSERT_TRUE(user().isFocused());
    // From the ring's own last place, the password field, this Tab would reach the button, and
    // "secret" would not be typed into the password field.
    hands.Press(KeyCode::TAB);
    ASSERT_TRUE(password().isFocused());
    hands.Type("secret");
    EXPECT_EQ(user().text(), "a@b.c");
    EXPECT_EQ(password().text(), "secret");
}

} // namespace
