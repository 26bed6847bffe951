/*
 * Checks that message texts are read from the database by code, that a missing row or a closed
 * database gives an empty text, and that a configuration name is put into a message without being
 * interpreted.
 */
#include "tests/services/messages/ServicesHubFixture.h"

#include <string>
#include <vector>

namespace {

using MessageManagerTest = ServicesHubTest;

TEST_F(MessageManagerTest, MessagesComeFromThePackagedDatabase)
{
    for (int code : {1, 3, 7, 15, 401, 503, 517}) {
        SCOPED_TRACE(code);
        // The expected text is read straight from the row of language 2, so the test holds when
        // the packaged wording changes.
        std::optional<Message> row = database->dataservice->GetMessageByLanguageId(2, code);
        ASSERT_TRUE(row);
        EXPECT_FALSE(row->msg_text.empty());
        EXPECT_EQ(messages->GetMessage(code), row->msg_text);
    }
}

TEST_F(MessageManagerTest, CodeWithoutRowGivesTheEmptyText)
{
    // Zero, a negative code, gaps between used codes and numbers past them all take the same path.
    for (int code : {0, -1, 10, 12, 16, 400, 518, 99999}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(messages->GetMessage(code), "");
    }
}

TEST_F(MessageManagerTest, EveryCallReadsTheDatabase)
{
    // The row changes after the services were built, so a text cached during start-up would fail
    // here.
    database->dataservice->Connection()->Execute("UPDATE Message SET msg_text = 'Changed' WHERE msg_code = 1");
    EXPECT_EQ(messages->GetMessage(1), "Changed");
}

TEST_F(MessageManagerTest, WithoutAnOpenDatabaseTheTextIsEmpty)
{
    // Only the data service goes; the database manager stays, and the message service must notice
    // the difference and log it.
    database->dataservice.reset();
    EXPECT_EQ(messages->GetMessage(1), "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no open database"));
}

struct NameCase {
    std::string message, name, expected;
};

TEST(FormatConfigurationNameTest, PutsTheNameInLiterally)
{
    // The name is inserted once per {0} and not scanned again: "a{0}" in "{0} and {0}" gives "a{0}
    // and a{0}". Percent signs, other placeholders and an unclosed "{0" stay as they are.
    const std::vector<NameCase> cases = {
        {"Delete \"{0}\"?", "Line 1", "Delete \"Line 1\"?"},
        {"Delete \"{0}\"?", "100% {1} {0} {{}} %s%n", "Delete \"100% {1} {0} {{}} %s%n\"?"},
        {"Delete \"{0}\"?", "", "Delete \"\"?"},
        {"{0} and {0}", "a{0}", "a{0} and a{0}"},
        {"No placeholder, 50% {1}", "x", "No placeholder, 50% {1}"},
        {"{0", "x", "{0"},
        {"", "x", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.message + " / " + c.name);
        EXPECT_EQ(MessageManager::FormatConfigurationName(c.message, c.name), c.expected);
    }
}

TEST_F(MessageManagerTest, PackagedMessageTakesAConfigurationName)
{
    const std::string text = MessageManager::FormatConfigurationName(messages->GetMessage(3), "Hall {2} 100%");
    // The quotes around the name belong to the packaged message, so finding them proves the name
    // landed in its place.
    EXPECT_NE(text.find("\"Hall {2} 100%\""), std::string::npos) << text;
    EXPECT_EQ(text.find("{0}"), std::string::npos);
}

} // namespace
