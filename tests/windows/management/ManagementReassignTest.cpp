/*
 * Tests moving configurations to another client from the Server tab. Checked rows open the zone
 * dropdown, a zone fills the client dropdown and a client enables the move button, so the helpers
 * must be called in that order. Outcomes are read from the device's link table, the requests noted
 * by the proxy and the server's own list. Together they show that device-only records move without
 * a request, and that a refused request leaves both sides unchanged.
 */
#include "tests/windows/management/ManagementFixture.h"

#include "engine/ui/Image.h"
#include "windows/management/ToggleAssign.h"

namespace {

class ManagementReassignTest : public ManagementTest {
protected:
    // Built from kPanel during static initialisation, which works because the fixture's definition
    // comes earlier in the same translation unit.
    static inline const std::string kZona = kPanel + "/Filters/DropdownZona";
    static inline const std::string kCliente = kPanel + "/Filters/DropdownCliente";

    Dropdown* zona() { return Part(kZona)->GetComponent<Dropdown>(); }
    Dropdown* cliente() { return Part(kCliente)->GetComponent<Dropdown>(); }
    // The select-all object carries two components: Toggle holds its on state, ToggleAssign the
    // picture for some or all rows.
    ToggleAssign* look() { return SelectAll()->GetComponent<ToggleAssign>(); }
    bool MoveUsable() { return MoveButton()->GetComponent<Button>()->IsInteractable(); }
    // Follows the order of Rows(), so the values line up with Names().
    std::vector<bool> Checks()
    {
        std::vector<bool> on;
        for (Ticket* row : Rows())
            on.push_back(row->toggleReference->isOn());
        return on;
    }
    // Matches any pair of source and target client, as in "proyectos/11/21/asignar", and includes
    // moves made by MoveOnServer.
    int Asignar() { return proxy->Hits(R"(proyectos/\d+/\d+/asignar)"); }
    // The client of a configuration's device link (-1 for none).
    std::int64_t LinkedTo(int localId)
    {
        // MAX over no rows is NULL, which COALESCE turns into -1. With several links the highest
        // client id would be returned.
        return Scalar("SELECT COALESCE(MAX(Proyecto_Id), -1) FROM configuracion_proyecto WHERE Local_Id = "
                      + std::to_string(localId));
    }
    // The zone has to be picked first, because the client options are filled from it.
    void ChooseClient(const std::string& zone, const std::string& client)
    {
        Pick(kZona, zone);
        Pick(kCliente, client);
    }
    void Move()
    {
        hands.Click(MoveButton());
        Settle();
    }
};

TEST_F(ManagementReassignTest, RowChecksSelectAllAndTheDropdownsFollowEachOther)
{
    LogIn();
    StoreLocal("One");
    StoreLocal("Two");
    StoreLocal("Three");
    OpenServerTab();
    ASSERT_EQ(Rows().size(), 3u);
    const std::vector<std::string> zones {"Zone", "Norte", "Sur"};
    // Within this test the name hides the fixture's Step function, so frames are advanced with
    // Run.
    struct Step {
        const char* what;
        std::function<void()> act;
        int count;
        std::vector<bool> checks;
        bool selectAllOn;
        const char* picture; // "check", "line" or nullptr for either
        bool zonesFilled;
    };
    // Each entry starts from the state the one before it left, so the order matters. Rows are
    // sorted One, Three, Two, which is why checking "Two" sets the last value. The picture is
    // "line" for some rows and "check" for all.
    const std::vector<Step> steps {
        {"check one of three", [&] { CheckRow("One"); }, 1, {true, false, false}, true, "line", true},
        {"check the second", [&] { CheckRow("Two"); }, 2, {true, false, true}, true, "line", true},
        {"check the third", [&] { CheckRow("Three"); }, 3, {true, true, true}, true, "check", true},
        {"uncheck one", [&] { CheckRow("Two"); }, 2, {true, true, false}, true, "line", true},
        {"uncheck the rest", [&] { CheckRow("One"); CheckRow("Three"); }, 0, {false, false, false}, false, nullptr, false},
        {"select all", [&] { hands.Click(SelectAll()); }, 3, {true, true, true}, true, "check", true},
        {"select none", [&] { hands.Click(SelectAll()); }, 0, {false, false, false}, false, nullptr, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        Run(0.2f);
        EXPECT_EQ(checks()->counterTicketCheckActives, step.count);
        EXPECT_EQ(Checks(), step.checks); // rows by name: One, Three, Two
        EXPECT_EQ(SelectAllToggle()->isOn(), step.selectAllOn);
        // With nothing checked either picture will do, so the comparison is skipped.
        if (step.picture)
            EXPECT_EQ(look()->toggleImage->sprite,
                      std::string(step.picture) == "check" ? look()->checkSprite : look()->lineSprite);
        EXPECT_EQ(zona()->interactable(), step.zonesFilled);
        EXPECT_EQ(Options(kZona), step.zonesFilled ? zones : std::vector<std::string> {});
        // Checks alone open only the zone dropdown; without a zone the client dropdown and the
        // button stay unusable.
        EXPECT_FALSE(cliente()->interactable());
        EXPECT_FALSE(MoveUsable());
        EXPECT_EQ(checks()->canChangeToggle, 0);
    }

    // The client dropdown follows the zone; the current client is never offered.
    CheckRow("One");
    Pick(kZona, "Norte");
    EXPECT_EQ(Options(kCliente), (std::vector<std::string> {"Client", "Cliente Doce"}));
    EXPECT_TRUE(cliente()->interactable());
    EXPECT_FALSE(MoveUsable());
    Pick(kCliente, "Cliente Doce");
    EXPECT_TRUE(MoveUsable());
    EXPECT_EQ(filters()->GetIdClientSelected(), kOtherClient);
    // Going back to the caption entry undoes the choice: the client options are emptied and the
    // button is disabled again.
    Pick(kZona, "Zone");
    EXPECT_FALSE(cliente()->interactable());
    EXPECT_TRUE(Options(kCliente).empty());
    EXPECT_FALSE(MoveUsable());
    Pick(kZona, "Sur");
    EXPECT_EQ(Options(kCliente), (std::vector<std::string> {"Client", "Cliente Veintiuno"}));
    // Leaving the list resets everything.
    ShowNotAssigned();
    EXPECT_EQ(checks()->counterTicketCheckActives, 0);
    EXPECT_FALSE(SelectAllToggle()->isOn());
    EXPECT_FALSE(zona()->interactable());
    EXPECT_FALSE(MoveUsable());
}

TEST_F(ManagementReassignTest, DeviceOnlyConfigurationsMoveWithoutTheServer)
{
    LogIn();
    const Configuracion a = StoreLocal("Local A");
    const Configuracion b = StoreLocal("Local B");
    StoreLocal("Local C");
    OpenServerTab();
    CheckRow("Local A");
    CheckRow("Local B");
    ChooseClient("Norte", "Cliente Doce");
    Move();
    // Neither record is known to the server, so only the device's link rows change.
    EXPECT_EQ(Asignar(), 0);
    EXPECT_EQ(LinkedTo(a.local_id), kOtherClient);
    EXPECT_EQ(LinkedTo(b.local_id), kOtherClient);
    EXPECT_EQ(Names(), std::vector<std::string> {"Local C"});
    EXPECT_TRUE(notices.empty());
}

TEST_F(ManagementReassignTest, AnIdTheSynchronisationMovedAwayIsDroppedFromTheRequest)
{
    LogIn();
    // The selection mixes three kinds: a server record with a device copy that is moved away, one
    // that stays, and one known only to the device.
    const Configuracion gone = Seed("Gone meanwhile");
    const Configuracion kept = Seed("Moved by the user");
    StoreCopy(gone, 1);
    const Configuracion own = StoreLocal("Device own");
    Seed("Untouched");
    OpenServerTab();
    CheckRow("Gone meanwhile");
    CheckRow("Moved by the user");
    CheckRow("Device own");
    ChooseClient("Sur", "Cliente Veintiuno");
    // Done after the rows were checked, so the tab still lists and selects a record that the
    // server has already moved.
    MoveOnServer({gone.id}, kClient, kOtherClient); // another device, meanwhile
    // Clicked without the Move helper, because the notice interrupts the move and the state before
    // it is accepted is tested first.
    hands.Click(MoveButton());
    ASSERT_TRUE(Until([&] { return NoticeShown(); }));
    Run(0.2f);
    EXPECT_EQ(Count(notices, Message(511)), 1);
    EXPECT_EQ(Asignar(), 1); // only the other device's so far
    // Nothing has moved on the device while the notice is waiting.
    EXPECT_EQ(LinkedTo(own.local_id), kClient);
    AcceptNotice();
    Settle();
    EXPECT_EQ(proxy->Hits("proyectos/11/21/asignar"), 1);
    // Of three checked rows only one id is sent: the first now belongs to another client and the
    // third has no server id.
    EXPECT_EQ(proxy->LastBody("proyectos/11/21/asignar"), "{\"ids\":[" + std::to_string(kept.id) + "]}");
    EXPECT_EQ(LinkedTo(own.local_id), 21);
    EXPECT_EQ(ServerIds(21), std::vector<int> {kept.id});
    EXPECT_EQ(Names(), std::vector<std::string> {"Untouched"});
}

TEST_F(ManagementReassignTest, ARefusedMoveMovesNothingOnTheDeviceEither)
{
    LogIn();
    const Configuracion onServer = Seed("Refused move");
    const Configuracion own = StoreLocal("Refused own");
    OpenServerTab();
    CheckRow("Refused move");
    CheckRow("Refused own");
    ChooseClient("Norte", "Cliente Doce");
    // Answers an assignment between any two clients with status 403, while other requests still
    // pass.
    proxy->Refuse(R"(proyectos/\d+/\d+/asignar)", FaultProxy::Fault {403});
    Move();
    proxy->Clear();
    EXPECT_EQ(Count(notices, Message(502)), 1);
    // The device-only row needed no request of its own, yet it stays with client 11 because the
    // server's part of the move failed.
    EXPECT_EQ(LinkedTo(own.local_id), kClient);
    EXPECT_EQ(ServerIds(kClient), std::vector<int> {onServer.id});
    // The list is not filled again: the user's checks stay for a retry.
    EXPECT_EQ(Names(), (std::vector<std::string> {"Refused move", "Refused own"}));
    EXPECT_EQ(Checks(), (std::vector<bool> {true, true}));
}

TEST_F(ManagementReassignTest, UnassignedConfigurationsGoToAnyClientOfTheZone)
{
    LogIn();
    // A project of 0 stores no link, so these records show only in the unassigned list.
    const Configuracion a = StoreLocal("Loose A", 0);
    const Configuracion b = StoreLocal("Loose B", 0);
    OpenServerTab();
    ShowNotAssigned();
    ASSERT_EQ(Names(), (std::vector<std::string> {"Loose A", "Loose B"}));
    hands.Click(SelectAll());
    Pick(kZona, "Norte");
    // Not the current client's list: every client of the zone is offered.
    EXPECT_EQ(Options(kCliente), (std::vector<std::string> {"Client", "Cliente Doce", "Cliente Once"}));
    Pick(kCliente, "Cliente Once");
    Move();
    EXPECT_EQ(Asignar(), 0);
    EXPECT_EQ(LinkedTo(a.local_id), kClient);
    EXPECT_EQ(LinkedTo(b.local_id), kClient);
    // The move must set the flag as well as write the link, since StoreLocal left it at 0.
    EXPECT_EQ(Stored(a.local_id)->asignado, 1);
    EXPECT_TRUE(Rows().empty());
    // The moved rows have left the unassigned list and must now appear under client 11, the client
    // the tab was opened for.
    ShowCurrentClient();
    EXPECT_EQ(Names(), (std::vector<std::string> {"Loose A", "Loose B"}));
}

} // namespace
