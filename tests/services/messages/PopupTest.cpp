/*
 * Exercises the question and notice pop-ups of the message service, from their preparation to the
 * answer. The fixture waits until both are prepared; a test then opens one through messages,
 * presses a button and compares the answers recorded in order. ClickOn sends real pointer input
 * and so also tests what lies on top, while Button::Click presses a button directly. Many tests
 * concern nesting: an action may open the next pop-up, which must neither be hidden nor answered
 * by the click that ran the action.
 */
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/localization/LocalizedText.h"
#include "tests/services/messages/ServicesHubFixture.h"

#include <string>
#include <vector>

namespace {

class PopupTest : public ServicesHubTest {
protected:
    void SetUp() override
    {
        ServicesHubTest::SetUp();
        // Waiting out the preparation here keeps its brief showing of the pop-ups from falling
        // inside a test.
        PreparePopups();
    }

    Button* QuestionButton(const char* name) { return ButtonOf(question->gameObject(), name); }
    Button* NoticeButton() { return ButtonOf(notice->gameObject(), "ButtonAccept"); }
    static Button* ButtonOf(GameObject* popup, const char* name)
    {
        // Both pop-ups keep their buttons under Panel/Buttons, so renaming either of those objects
        // means changing this path too.
        return popup->transform()->Find(std::string("Panel/Buttons/") + name)->gameObject()->GetComponent<Button>();
    }
    std::string QuestionText() const { return question->confirmationMessageReference->text(); }
    std::string NoticeText() const { return notice->confirmationMessageReference->text(); }

    // A real click of the pointer at the centre of `go`'s rectangle.
    void ClickOn(GameObject* go)
    {
        // A pop-up opened just before may not be laid out yet; without this the rectangle's centre
        // could be out of date.
        Canvas::ForceUpdateCanvases();
        Vector2 p = RectTransform::Get(go)->canvasRect().center();
        Input::feed().pointer = p;
        Input::feed().SetMouseButton(0, true);
        // Press and release each get a frame of their own. Within one frame the button would go
        // down and up before input was looked at, and no click would arise.
        Frame();
        Input::feed().SetMouseButton(0, false);
        Frame();
    }

    std::vector<std::string> answers;
    std::function<void(bool)> Record(std::string who)
    {
        // who is captured by value, since the action runs long after Record has returned. All
        // recorders write to one list, which shows the order between questions.
        return [this, who](bool yes) { answers.push_back(who + (yes ? ":yes" : ":no")); };
    }
};

TEST_F(PopupTest, PreparedHiddenOneSecondAfterTheHubStarts)
{
    // A fresh hub: the pop-ups are built hidden and show for the one frame of their preparation.
    FrameLoop::Reset();
    Managers::ResetStatics();
    // This is the base SetUp, not the one above, so the preparation is still ahead and falls
    // inside the two seconds watched below.
    ServicesHubTest::SetUp();
    std::vector<float> shownAt;
    const float start = Time::time();
    while (Time::time() - start < 2.0f) {
        Frame();
        // Looked at between frames only, so showing and hiding within one frame goes unseen. The
        // link counts and the log line below prove that the preparation did run.
        if (question->gameObject()->activeSelf() || notice->gameObject()->activeSelf())
            shownAt.push_back(Time::time() - start);
    }
    EXPECT_TRUE(shownAt.empty()) << "shown only inside the frame of the preparation";
    EXPECT_EQ(question->buttonAccept->linkCount(), 1u);
    EXPECT_EQ(question->title->linkCount(), 1u);
    EXPECT_EQ(notice->buttonAccept->linkCount(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "WindowPopupInfo")) << "the notice logs its name";
    EXPECT_EQ(NoticeText(), "");
}

TEST_F(PopupTest, PopupsLieBetweenTheWaitingPanelAndTheLoadingCanvas)
{
    const int questionOrder = question->gameObject()->GetComponent<Canvas>()->sortingOrder;
    const int noticeOrder = notice->gameObject()->GetComponent<Canvas>()->sortingOrder;
    for (int order : {questionOrder, noticeOrder}) {
        // Both limits are exclusive: an equal sorting order would leave it open which canvas is
        // drawn on top.
        EXPECT_GT(order, 900);
        EXPECT_LT(order, 1000);
    }
    EXPECT_EQ(question->transform()->parent(), hub->transform());
    EXPECT_EQ(notice->transform()->parent(), hub->transform());
}

TEST_F(PopupTest, AcceptAnswersOnceWithTrue)
{
    messages->Popup(Record("q"), "Delete?");
    EXPECT_TRUE(question->gameObject()->activeSelf());
    EXPECT_EQ(QuestionText(), "Delete?");

    ClickOn(QuestionButton("ButtonAccept")->gameObject());
    EXPECT_EQ(answers, (std::vector<std::string>{"q:yes"}));
    EXPECT_FALSE(question->gameObject()->activeSelf());

    // A later answer of the same pop-up does not reach the old action.
    messages->Popup(Record("next"), "Again?");
    QuestionButton("ButtonAccept")->Click();
    EXPECT_EQ(answers, (std::vector<std::string>{"q:yes", "next:yes"}));
    // Click returns false for a button it could not press, and the unchanged number of answers
    // confirms that no action ran.
    EXPECT_FALSE(QuestionButton("ButtonAccept")->Click()) << "a hidden pop-up takes no click";
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(PopupTest, CancelAnswersOnceWithFalse)
{
    messages->Popup(Record("q"), "Leave?");
    // Goes through the pointer, so the cancel button must also be reachable on screen and not
    // merely wired up.
    ClickOn(QuestionButton("ButtonCancel")->gameObject());
    EXPECT_EQ(answers, (std::vector<std::string>{"q:no"}));
    EXPECT_FALSE(question->gameObject()->activeSelf());
}

TEST_F(PopupTest, ALongerTranslationWidensItsAnswerAndTheTextWrapsAtWords)
{
    // The packaged texts with a long caption for the accept answer.
    std::string document = PackagedDocument();
    const std::string ok = R"("key":"vesk_accept","value":"OK")";
    // Stops the test if the packaged entry is written differently; replace would throw on a
    // position that was not found.
    ASSERT_NE(document.find(ok), std::string::npos);
    document.replace(document.find(ok), ok.size(), R"("key":"vesk_accept","value":"Yes, delete it for good")");
    localization->LoadLocalizedTextFromDatabase(document);
    const std::string text = "Do you want to delete the configuration \"Configuracion de la nave principal con dos "
                             "lineas de espumado\"? This cannot be undone.";
    messages->Popup(Record("q"), text);
    // Sizes are read right below without a frame in between, so the layout has to be forced.
    Canvas::ForceUpdateCanvases();

    Text* acceptCaption = question->buttonAccept->text.get();
    ASSERT_NE(acceptCaption, nullptr);
    EXPECT_EQ(acceptCaption->text(), "Yes, delete it for good");
    const Rect accept = RectTransform::Of(QuestionButton("ButtonAccept")->gameObject())->laidOutRect();
    const Rect cancel = RectTransform::Of(QuestionButton("ButtonCancel")->gameObject())->laidOutRect();
    const Rect panel = RectTransform::Of(question->transform()->Find("Panel")->gameObject())->laidOutRect();
    // The caption on one line inside its button, which grew for it; cancel to its left.
    EXPECT_EQ(acceptCaption->layout().lines().size(), 1u);
    EXPECT_LE(acceptCaption->layout().textWidth(),
              RectTransform::Of(acceptCaption->gameObject())->laidOutRect().width);
    EXPECT_GT(accept.width, cancel.width);
    // A short caption keeps the button's usual width; the answers stand at the panel's right.
    EXPECT_NEAR(cancel.width, 160.0f, 0.5f);
    // The accept button's right edge stays 24 units inside the panel's right edge whatever its
    // width, so a longer caption makes it grow to the left and moves cancel along.
    EXPECT_NEAR(accept.x + accept.width, panel.x + panel.width - 24.0f, 0.5f);
    EXPECT_LE(cancel.x + cancel.width, accept.x);
    EXPECT_LE(accept.x + accept.width, panel.x + panel.width);
    EXPECT_GE(cancel.x, panel.x);

    // The text wraps inside the panel, at word boundaries only.
    const TextLayout& layout = question->confirmationMessageReference->layout();
    ASSERT_GT(layout.lines().size(), 1u);
    EXPECT_FALSE(layout.truncated());
    const Rect message = RectTransform::Of(question->confirmationMessageReference->gameObject())->laidOutRect();
    EXPECT_LE(layout.textWidth(), message.width);
    // Starts at 1 because the first line has nothing before it. Each further line must begin right
    // after a space of the full text; a break inside a word would find a letter there.
    for (std::size_t k = 1; k < layout.lines().size(); ++k)
        EXPECT_EQ(layout.document().text[layout.lines()[k].start - 1], U' ');

    ClickOn(QuestionButton("ButtonAccept")->gameObject());
    EXPECT_EQ(answers, (std::vector<std::string>{"q:yes"}));
}

TEST_F(PopupTest, TheBackdropKeepsClicksFromTheSceneBelow)
{
    GameObject* canvas = SceneCanvas();
    GameObject* sceneButton = GameObject::Create("SceneButton", canvas->transform());
    // Anchors from 0 to 1 with a zero sizeDelta make the button fill the canvas, so both click
    // positions below lie over it.
    RectTransform::Get(sceneButton)->anchorMin = Vector2(0.0f);
    RectTransform::Get(sceneButton)->anchorMax = Vector2(1.0f);
    RectTransform::Get(sceneButton)->sizeDelta = Vector2(0.0f);
    sceneButton->AddComponent<Image>();
    int sceneClicks = 0;
    sceneButton->AddComponent<Button>()->onClick.AddListener([&] { ++sceneClicks; });

    messages->Popup(Record("q"), "Delete?");
    ClickOn(sceneButton); // the screen's centre, on the panel's body
    Input::feed().pointer = Vector2(20.0f, 20.0f); // a corner, on the backdrop only
    // ClickOn can only aim at the centre of an object, so the click in the corner is fed by hand
    // with the same two frames.
    Input::feed().SetMouseButton(0, true);
    Frame();
    Input::feed().SetMouseButton(0, false);
    Frame();
    EXPECT_EQ(sceneClicks, 0);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(question->gameObject()->activeSelf());
}

TEST_F(PopupTest, SecondQuestionWhileOneIsOpenCancelsTheFirst)
{
    messages->Popup(Record("first"), "Delete A?");
    // Opening the second question answers the first with false, so its caller is not left waiting
    // and a later accept cannot confirm both.
    messages->Popup(Record("second"), "Delete B?");
    EXPECT_EQ(answers, (std::vector<std::string>{"first:no"})) << "answered before the new one shows";
    EXPECT_EQ(QuestionText(), "Delete B?");
    EXPECT_TRUE(question->gameObject()->activeSelf());

    QuestionButton("ButtonAccept")->Click();
    EXPECT_EQ(answers, (std::vector<std::string>{"first:no", "second:yes"})) << "one accept confirms one question";
}

TEST_F(PopupTest, ActionThatAsksAgainKeepsTheNewQuestionOpen)
{
    messages->Popup(
        [&](bool yes) {
            answers.push_back(yes ? "first:yes" : "first:no");
            // Runs inside the accept click. The pop-up has to be hidden before the action is
            // called, because hiding it afterwards would take the new question away.
            messages->Popup(Record("follow-up"), "Really?");
        },
        "Delete?");
    QuestionButton("ButtonAccept")->Click();
    EXPECT_TRUE(question->gameObject()->activeSelf());
    EXPECT_EQ(QuestionText(), "Really?");
    // The follow-up has no answer yet: the click that ran the first action must not count for the
    // question it opened.
    EXPECT_EQ(answers, (std::vector<std::string>{"first:yes"}));

    QuestionButton("ButtonCancel")->Click();
    EXPECT_EQ(answers, (std::vector<std::string>{"first:yes", "follow-up:no"}));
    EXPECT_FALSE(question->gameObject()->activeSelf());
}

TEST_F(PopupTest, SupersededActionThatAsksAgainIsSupersededToo)
{
    messages->Popup(
        [&](bool yes) {
            answers.push_back(yes ? "first:yes" : "first:no");
            messages->Popup(Record("follow-up"), "Really?");
        },
        "Delete A?");
    // Cancelling the first question runs its action, which opens the follow-up; that one is
    // cancelled in turn before "Delete B?" shows. The answers come out as first:no, follow-up:no,
    // then second:yes, three in all.
    messages->Popup(Record("second"), "Delete B?");
    EXPECT_EQ(answers, (std::vector<std::string>{"first:no", "follow-up:no"}));
    EXPECT_EQ(QuestionText(), "Delete B?");
    QuestionButton("ButtonAccept")->Click();
    EXPECT_EQ(answers.back(), "second:yes");
    EXPECT_EQ(answers.size(), 3u);
}

TEST_F(PopupTest, NoticeWithoutActionShowsAndHides)
{
    messages->PopupInfo("Saved.");
    EXPECT_TRUE(notice->gameObject()->activeSelf());
    EXPECT_EQ(NoticeText(), "Saved.");
    ClickOn(NoticeButton()->gameObject());
    EXPECT_FALSE(notice->gameObject()->activeSelf());
}

TEST_F(PopupTest, NoticeActionRunsOnceWhenAcknowledged)
{
    int runs = 0;
    messages->PopupInfo([&] { ++runs; }, "Removed from the list.");
    EXPECT_EQ(runs, 0);
    NoticeButton()->Click();
    EXPECT_EQ(runs, 1);
    // A notice without an action follows on the same pop-up, so runs would reach 2 if the earlier
    // action were still held.
    messages->PopupInfo("Other.");
    NoticeButton()->Click();
    EXPECT_EQ(runs, 1);
}

TEST_F(PopupTest, NoticesShownBeforeAnAcknowledgementShareIt)
{
    std::vector<int> runs;
    messages->PopupInfo([&] { runs.push_back(1); }, "One");
    // Unlike a second question, a second notice does not settle the first. The text is replaced,
    // but both actions wait and one click runs them in the order they were given.
    messages->PopupInfo([&] { runs.push_back(2); }, "Two");
    EXPECT_EQ(NoticeText(), "Two");
    NoticeButton()->Click();
    EXPECT_EQ(runs, (std::vector<int>{1, 2}));
}

TEST_F(PopupTest, NoticeActionThatShowsANoticeKeepsItOpen)
{
    int followUps = 0;
    // The first click runs only the outer action, which shows "Second" and leaves its own action
    // for the next click. An action added while others run must therefore not join that run, and
    // the pop-up must not be hidden after it.
    messages->PopupInfo([&] { messages->PopupInfo([&] { ++followUps; }, "Second"); }, "First");
    NoticeButton()->Click();
    EXPECT_TRUE(notice->gameObject()->activeSelf());
    EXPECT_EQ(NoticeText(), "Second");
    EXPECT_EQ(followUps, 0);
    NoticeButton()->Click();
    EXPECT_EQ(followUps, 1);
    EXPECT_FALSE(notice->gameObject()->activeSelf());
}

TEST_F(PopupTest, CaptionsFollowThePackagedLocalization)
{
    LoadPackagedLocalization();
    // LabelText reads the Text on the binder's own object, so this checks the caption on screen
    // and not just the stored translation.
    EXPECT_EQ(LabelText(question->buttonAccept.get()), "OK");
    EXPECT_EQ(LabelText(question->buttonCancel.get()), "Cancel");
    EXPECT_EQ(LabelText(question->title.get()), "Please confirm");
    EXPECT_EQ(LabelText(notice->buttonAccept.get()), "OK");
    EXPECT_EQ(LabelText(notice->title.get()), "Notice");
}

} // namespace
