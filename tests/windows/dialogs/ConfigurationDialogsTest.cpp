/*
 * Checks what the edit tab's create and information dialogs hand back to the code that opened
 * them. A test opens a dialog by giving it a callback, fills in the fields, calls the button
 * methods and then looks at how often the callback ran and with what. A record means confirmed,
 * null means closed with nothing to store, and an unchanged count means that no answer has been
 * given yet. The callback serves one opening and has to be set again for the next. Storing the
 * result is left to the caller, so the database is compared separately.
 */
#include "tests/windows/edit/EditTabFixture.h"

#include "engine/ui/Button.h"

#include <memory>
#include <optional>

namespace {

// The two dialogs of the window scene, opened from code with an answer
// recorder.
class ConfigurationDialogsTest : public EditTabTest {
protected:
    void SetUp() override
    {
        EditTabTest::SetUp();
        OpenTab();
    }
    // Counts the calls as well as keeping the last record, because null is a valid answer: a count
    // of 0 means no answer yet, a count of 1 with null means cancelled or unchanged. The callback
    // captures the fixture, so it must not outlive the test.
    ConfigurationAnswer Recorder()
    {
        return [this](const std::shared_ptr<Configuracion>& record) {
            ++answers;
            answer = record;
        };
    }
    bool CreateEnabled() { return create()->createButtonReference->interactable(); }
    bool SaveEnabled() { return info()->saveButtonReference->interactable(); }

    int answers = 0;
    std::shared_ptr<Configuracion> answer;
    LogCapture log;
};

TEST_F(ConfigurationDialogsTest, CreateIsEnabledExactlyWhenTheNameHoldsMoreThanBlanksAndTabs)
{
    create()->SetCreateConfigurationConfirmationAction(Recorder());
    EXPECT_FALSE(CreateEnabled());
    // Blanks and tabs alone do not make a name, but they may surround one: " \t \t" keeps the
    // button off, while "\tLine" and "x " turn it on.
    const struct {
        const char* name;
        bool enabled;
    } cases[] = {{"", false}, {" ", false}, {" \t \t", false}, {"  a", true}, {"\tLine", true}, {"x ", true}};
    for (const auto& c : cases) {
        // No frame runs between setting the text and reading the button, so the button has to
        // follow the change at once.
        create()->nameInputFieldReference->SetText(c.name);
        EXPECT_EQ(CreateEnabled(), c.enabled) << '"' << c.name << '"';
    }
}

TEST_F(ConfigurationDialogsTest, CreateAnswersANewRecordOnceAndReopensEmpty)
{
    create()->SetCreateConfigurationConfirmationAction(Recorder());
    create()->nameInputFieldReference->SetText(" Line 1");
    create()->descriptionInputFieldReference->SetText("first");
    create()->CreateButton();
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(answer);
    // The leading blank is kept. Blanks matter for enabling the button, but the name is not
    // trimmed.
    EXPECT_EQ(answer->nombre, " Line 1");
    EXPECT_EQ(answer->descripcion, "first");
    EXPECT_EQ(answer->version, -1);
    EXPECT_EQ(answer->id, -1);
    EXPECT_EQ(answer->sincronizado, 0);
    EXPECT_EQ(answer->asignado, 1);
    EXPECT_EQ(answer->user_id, 7);
    EXPECT_FALSE(create()->gameObject()->activeSelf());
    EXPECT_TRUE(StoredNames().empty()); // the dialog writes nothing

    // The next opening starts empty with Create off; the old action is gone.
    int second = 0;
    // A counter separate from the recorder's, so that a call to the first action would show as a
    // second answer there.
    create()->SetCreateConfigurationConfirmationAction([&](const std::shared_ptr<Configuracion>&) { ++second; });
    EXPECT_EQ(create()->nameInputFieldReference->text(), "");
    EXPECT_EQ(create()->descriptionInputFieldReference->text(), "");
    EXPECT_FALSE(CreateEnabled());
    create()->nameInputFieldReference->SetText("Line 2");
    create()->CreateButton();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(second, 1);
}

// The name holds a placeholder and a tag on purpose: it must come through the message's formatting
// as plain text, and the field must still hold it as typed so that the user can correct it.
TEST_F(ConfigurationDialogsTest, ATakenNameShowsMessage4WithTheNameAndKeepsTheDialogOpen)
{
    StoreLocal("Taken {0} <b>");
    create()->SetCreateConfigurationConfirmationAction(Recorder());
    create()->nameInputFieldReference->SetText("Taken {0} <b>");
    create()->CreateButton();
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(create()->gameObject()->activeSelf());
    EXPECT_EQ(create()->nameInputFieldReference->text(), "Taken {0} <b>");
    ASSERT_TRUE(notice()->gameObject()->activeSelf());
    EXPECT_EQ(notice()->confirmationMessageReference->text(),
              MessageManager::FormatConfigurationName(hub->messages->GetMessage(4), RichText::Escape("Taken {0} <b>")));
}

TEST_F(ConfigurationDialogsTest, CreateExitAlwaysAsksAndNoKeepsTheDialog)
{
    create()->SetCreateConfigurationConfirmationAction(Recorder());
    create()->ExitButton(); // empty fields too
    ASSERT_TRUE(QuestionShown());
    EXPECT_EQ(question()->confirmationMessageReference->text(), hub->messages->GetMessage(5));
    // Declining the question gives no answer to the caller, so the count stays at 0. Accepting it
    // later answers exactly once, with null.
    question()->CancelButton();
    EXPECT_TRUE(create()->gameObject()->activeSelf());
    EXPECT_EQ(answers, 0);
    create()->ExitButton();
    question()->AcceptButton();
    EXPECT_FALSE(create()->gameObject()->activeSelf());
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);
}

TEST_F(ConfigurationDialogsTest, InfoSavesIntoTheCallersRecord)
{
    // A copy of the stored record, detached from the database. That is why the edited name can be
    // seen here while the database still lists the old one.
    auto record = std::make_shared<Configuracion>(StoreLocal("Hall"));
    info()->SetConfigureInfoConfirmationAction(Recorder(), record);
    EXPECT_TRUE(SaveEnabled());
    EXPECT_FALSE(info()->nameInputFieldReference->readOnly());
    info()->nameInputFieldReference->SetText("Hall 2");
    info()->descriptionInputFieldReference->SetText("bigger");
    info()->SaveButton();
    ASSERT_EQ(answers, 1);
    EXPECT_EQ(answer.get(), record.get()); // the same object, edited in place
    EXPECT_EQ(record->nombre, "Hall 2");
    EXPECT_EQ(record->descripcion, "bigger");
    EXPECT_FALSE(info()->gameObject()->activeSelf());
    // The dialog lets go of its backup and clears its fields on closing, so nothing of this record
    // carries over into the next opening.
    EXPECT_FALSE(info()->editConfigBackup);
    EXPECT_EQ(info()->nameInputFieldReference->text(), "");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Hall"})); // the caller stores it
}

// The record's own name is in the database too, so the check for taken names has to leave out the
// record being edited. Otherwise a change to the description alone would be refused. A refused
// save leaves the record untouched.
TEST_F(ConfigurationDialogsTest, InfoKeepsItsOwnNameForANewDescriptionButRefusesAnotherConfigurationsName)
{
    StoreLocal("Other");
    auto record = std::make_shared<Configuracion>(StoreLocal("Hall"));
    info()->SetConfigureInfoConfirmationAction(Recorder(), record);
    info()->nameInputFieldReference->SetText("Other");
    info()->SaveButton();
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(info()->gameObject()->activeSelf());
    EXPECT_EQ(record->nombre, "Hall");
    ASSERT_TRUE(notice()->gameObject()->activeSelf());
    EXPECT_EQ(notice()->confirmationMessageReference->text(),
              MessageManager::FormatConfigurationName(hub->messages->GetMessage(4), "Other"));
    notice()->AcceptButton();

    info()->nameInputFieldReference->SetText("Hall");
    info()->descriptionInputFieldReference->SetText("only the description");
    info()->SaveButton();
    ASSERT_EQ(answers, 1);
    EXPECT_EQ(answer.get(), record.get());
    EXPECT_EQ(record->descripcion, "only the description");
}

// Without a change, Save and Exit come to the same: the dialog closes and answers null, which
// tells the caller that there is nothing to store.
TEST_F(ConfigurationDialogsTest, InfoUnchangedAnswersNothingAndExitsWithoutAsking)
{
    auto record = std::make_shared<Configuracion>(StoreLocal("Hall"));
    info()->SetConfigureInfoConfirmationAction(Recorder(), record);
    info()->SaveButton();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);

    // Saving ended the first opening, so the dialog is opened again for the exit.
    info()->SetConfigureInfoConfirmationAction(Recorder(), record);
    info()->ExitButton();
    EXPECT_FALSE(QuestionShown());
    EXPECT_FALSE(info()->gameObject()->activeSelf());
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(answer);
}

TEST_F(ConfigurationDialogsTest, InfoExitWithChangesAsksAndLeavesTheRecordAlone)
{
    auto record = std::make_shared<Configuracion>(StoreLocal("Hall"));
    info()->SetConfigureInfoConfirmationAction(Recorder(), record);
    info()->descriptionInputFieldReference->SetText("changed");
    info()->ExitButton();
    ASSERT_TRUE(QuestionShown());
    question()->CancelButton();
    EXPECT_TRUE(info()->gameObject()->activeSelf());
    info()->ExitButton();
    question()->AcceptButton();
    // One answer for two exits: the declined question did not count.
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);
    // The edited text stays in the dialog's fields until it is saved, so the record still has the
    // description it was stored with.
    EXPECT_EQ(record->descripcion, "about Hall");
}

TEST_F(ConfigurationDialogsTest, InfoSaveIsOffForABlankNameAndASynchronisedNameIsReadOnly)
{
    auto record = std::make_shared<Configuracion>(StoreSynchronised("Synced", 50, 1));
    info()->SetConfigureInfoConfirmationAction(Recorder(), record);
    // Only the name is locked for a synchronised record; its description can still be changed and
    // saved.
    EXPECT_TRUE(info()->nameInputFieldReference->readOnly());
    info()->descriptionInputFieldReference->SetText("new words");
    info()->SaveButton();
    ASSERT_EQ(answers, 1);
    EXPECT_EQ(record->nombre, "Synced");
    EXPECT_EQ(record->descripcion, "new words");
    EXPECT_FALSE(info()->nameInputFieldReference->readOnly()); // the next record decides again

    auto local = std::make_shared<Configuracion>(StoreLocal("Local"));
    info()->SetConfigureInfoConfirmationAction(Recorder(), local);
    info()->nameInputFieldReference->SetText(" \t ");
    EXPECT_FALSE(SaveEnabled());
    info()->nameInputFieldReference->SetText(" L");
    EXPECT_TRUE(SaveEnabled());
}

} // namespace
