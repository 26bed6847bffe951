/*
 * Tests a list row by itself, without the window scene or a database. The fixture builds a bare
 * row and wires its labels and buttons by hand, then the tests hand it records and versions and
 * read back label texts and button states.
 */
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/RichText.h"
#include "tests/support/EngineTest.h"
#include "windows/edit/Ticket.h"

#include <gtest/gtest.h>

namespace {

TEST(TicketVersionText, ThreeDigitsAtLeastAndADashForNone)
{
    // Padding fills up to three digits but never cuts: 7 gives "v007" and 1234 gives "v1234". Zero
    // is a real version, and -1 stands for none.
    const struct {
        int version;
        const char* text;
    } cases[] = {{-1, "-"}, {0, "v000"}, {7, "v007"}, {42, "v042"}, {999, "v999"}, {1234, "v1234"}};
    for (const auto& c : cases)
        EXPECT_EQ(Ticket::VersionText(c.version), c.text) << c.version;
}

class TicketTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        GameObject* row = GameObject::Create("Row");
        ticket = row->AddComponent<Ticket>();
        // Each label sits on its own child object under the row, as the scene would otherwise
        // provide it.
        auto label = [&](const char* name) {
            return GameObject::Create(name, row->transform())->AddComponent<Text>();
        };
        ticket->ticketNameReference = label("Name");
        ticket->ticketLocalVersionReference = label("Local");
        ticket->ticketOnlineVersionReference = label("Online");
        ticket->onlineUploadButton = GameObject::Create("Up", row->transform())->AddComponent<Button>();
        ticket->onlineDownloadButton = GameObject::Create("Down", row->transform())->AddComponent<Button>();
    }
    Ticket* ticket = nullptr;
};

TEST_F(TicketTest, ButtonsFollowTheLocalKeyAndTheSynchronisedFlag)
{
    // Upload follows a local key other than 0, so -1 counts as a key too. Download follows the
    // synchronised flag alone. Hence {5, 1} enables both and {0, 1} only the download.
    const struct {
        int localId;
        int sincronizado;
        bool upload;
        bool download;
    } cases[] = {{0, 1, false, true}, {-1, 0, true, false}, {5, 0, true, false}, {5, 1, true, true}};
    // One ticket serves all cases, so each must also undo the state of the one before: upload is
    // off after the first case and has to come back on in the second.
    for (const auto& c : cases) {
        Configuracion record;
        record.local_id = c.localId;
        record.sincronizado = c.sincronizado;
        ticket->TicketConfiguration(record);
        ticket->FormatVersionText(3, -1);
        EXPECT_EQ(ticket->onlineUploadButton->interactable(), c.upload) << c.localId << "/" << c.sincronizado;
        EXPECT_EQ(ticket->onlineDownloadButton->interactable(), c.download) << c.localId << "/" << c.sincronizado;
        EXPECT_EQ(ticket->ticketLocalVersionReference->text(), "v003");
        EXPECT_EQ(ticket->ticketOnlineVersionReference->text(), "-");
    }
}

TEST_F(TicketTest, WithoutARecordOnlyTheLabelsChange)
{
    // Switched off beforehand, so that the check below would notice if formatting the labels
    // touched the button.
    ticket->onlineUploadButton->SetInteractable(false);
    ticket->FormatVersionText(1, 2);
    EXPECT_EQ(ticket->ticketLocalVersionReference->text(), "v001");
    EXPECT_EQ(ticket->ticketOnlineVersionReference->text(), "v002");
    EXPECT_FALSE(ticket->onlineUploadButton->interactable());

    // One version goes to both labels, and both buttons are enabled even though the ticket has no
    // record.
    ticket->UpdateVersionOnlineAction(12);
    EXPECT_EQ(ticket->ticketLocalVersionReference->text(), "v012");
    EXPECT_EQ(ticket->ticketOnlineVersionReference->text(), "v012");
    EXPECT_TRUE(ticket->onlineUploadButton->interactable());
    EXPECT_TRUE(ticket->onlineDownloadButton->interactable());
}

TEST_F(TicketTest, TheNameIsShownAsPlainText)
{
    Configuracion record;
    record.nombre = "<b>Line</b> {0}";
    ticket->TicketConfiguration(record);
    // Only the label gets the escaped name. The record keeps the name as typed, so escapes do not
    // reach what is stored later.
    EXPECT_EQ(ticket->ticketNameReference->text(), RichText::Escape("<b>Line</b> {0}"));
    EXPECT_NE(ticket->ticketNameReference->text(), record.nombre);
    EXPECT_EQ(ticket->TicketConfiguration()->nombre, record.nombre);
}

} // namespace
