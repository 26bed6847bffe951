/*
 * Checks how InitializeLocalizedTextSimple fills the labels of its messagesList with database
 * messages, and how it links and publishes the localized labels below its own object. BuildScreen
 * returns the labels and the component before anything has started, so a test can still prepare
 * them; the work happens in the frame it runs next. Expected texts are read from the same
 * database, so rewording a message does not break the tests.
 */
#include "services/localization/InitializeLocalizedTextSimple.h"
#include "services/localization/LocalizedText.h"
#include "services/localization/LocalizedTextSimple.h"
#include "tests/services/messages/ServicesHubFixture.h"

#include <vector>

namespace {

class InitializeLocalizedTextSimpleTest : public ServicesHubTest {
protected:
    // A screen with `labels` plain labels in its messagesList.
    std::vector<Text*> BuildScreen(std::size_t labels, InitializeLocalizedTextSimple*& starter)
    {
        GameObject* screen = GameObject::Create("Screen", SceneCanvas()->transform());
        RectTransform::Get(screen);
        starter = screen->AddComponent<InitializeLocalizedTextSimple>();
        std::vector<Text*> out;
        for (std::size_t i = 0; i < labels; ++i) {
            GameObject* go = GameObject::Create("Line" + std::to_string(i), screen->transform());
            RectTransform::Get(go);
            out.push_back(go->AddComponent<Text>());
            starter->messagesList.push_back(out.back());
        }
        return out;
    }
    // The language is fixed at 2, so the comparison holds only while the component under test
    // reads that language too.
    std::string Message(int code) { return database->dataservice->GetMessageByLanguageId(2, code)->msg_text; }
};

TEST_F(InitializeLocalizedTextSimpleTest, OneLabelTakesMessage15)
{
    InitializeLocalizedTextSimple* starter = nullptr;
    std::vector<Text*> labels = BuildScreen(1, starter);
    Frame();
    // An untouched label is also empty, so an empty message would let the next check pass without
    // proving anything.
    ASSERT_FALSE(Message(15).empty());
    EXPECT_EQ(labels[0]->text(), Message(15));
}

TEST_F(InitializeLocalizedTextSimpleTest, ThreeOrMoreLabelsTakeMessages13To15InListOrder)
{
    InitializeLocalizedTextSimple* starter = nullptr;
    // One label more than there are messages: codes 13, 14 and 15 go to indexes 0, 1 and 2, and
    // index 3 must keep its text.
    std::vector<Text*> labels = BuildScreen(4, starter);
    labels[3]->SetText("untouched");
    Frame();
    EXPECT_EQ(labels[0]->text(), Message(13));
    EXPECT_EQ(labels[1]->text(), Message(14));
    EXPECT_EQ(labels[2]->text(), Message(15));
    EXPECT_EQ(labels[3]->text(), "untouched");
}

TEST_F(InitializeLocalizedTextSimpleTest, TwoLabelsAreRefusedWithAWarning)
{
    InitializeLocalizedTextSimple* starter = nullptr;
    std::vector<Text*> labels = BuildScreen(2, starter);
    Frame();
    EXPECT_EQ(labels[0]->text(), "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "messagesList holds 2 labels"));
}

TEST_F(InitializeLocalizedTextSimpleTest, LinksEveryBinderBelowItInactiveOnesIncludedAndPublishes)
{
    // Loaded before the labels exist, because this load also drops the scene's listeners and would
    // undo links made earlier.
    LoadPackagedLocalization();
    InitializeLocalizedTextSimple* starter = nullptr;
    BuildScreen(1, starter);
    Transform* screen = starter->transform();
    LocalizedTextSimple* plain = Label<LocalizedTextSimple>("vesk_exit", screen);
    GameObject* hidden = GameObject::Create("Hidden", screen);
    RectTransform::Get(hidden);
    LocalizedText* inside = Label<LocalizedText>("vesk_logout", hidden->transform());
    // Turned off before the first frame, so the label inside cannot start and link itself. Its
    // single link must therefore come from the starter.
    hidden->SetActive(false);

    Frame(); // start, then the end-of-frame link and publication
    EXPECT_EQ(LabelText(plain), "Exit");
    EXPECT_EQ(LabelText(inside), "Sign out") << "an inactive label is linked and published too";
    EXPECT_EQ(inside->linkCount(), 1u);
}

} // namespace
