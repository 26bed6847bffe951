/*
 * Checks how the Server tab fills its list: device and server records merged and sorted, a client
 * with nothing, a failed list request and the unassigned selector. The scene tests log in first,
 * since seeding needs the session's token, and store their records before the tab is opened,
 * because the rows are made then. The last test sorts plain records without the scene and needs
 * only the culture set by the fixture.
 */
#include "tests/windows/management/ManagementFixture.h"

namespace {

using ManagementListTest = ManagementTest;

TEST_F(ManagementListTest, TheServerTabMergesDeviceAndServerConfigurationsInTheCulturesOrder)
{
    LogIn();
    const Configuracion abaco = Seed("Ábaco");
    // Five uploads give server version 5, while the copy stored below stays at 3, so this row must
    // show two different versions.
    const Configuracion beta = Seed("beta", kClient, LayoutBytes(), std::nullopt, 5);
    const Configuracion gammaServer = Seed("Gamma");
    Seed("Elsewhere", kOtherClient);
    StoreCopy(beta, 3);
    StoreLocal("zeta local");
    StoreLocal("Gamma");
    StoreLocal("alpha");
    // Has no layout bytes and must not appear in the table, just like the two records of the other
    // client.
    StoreLocal("no bytes", kClient, std::nullopt);
    StoreLocal("other client's", kOtherClient);
    OpenServerTab();

    using S = Shape;
    // "Ábaco" comes first because its accent does not outweigh the letters; by bytes it would come
    // last. The two "Gamma" records have different uuids and so stay separate rows.
    const std::vector<Shape> expected {
        S {"Ábaco", "-", "v001", false, true},
        S {"alpha", "-", "-", true, false},
        S {"beta", "v003", "v005", true, true},
        S {"Gamma", "-", "-", true, false},   // the device's own first
        S {"Gamma", "-", "v001", false, true},
        S {"zeta local", "-", "-", true, false},
    };
    EXPECT_EQ(Table(), expected);
    // The server's rows carry its records, annotated from the local copy.
    const auto& betaRecord = *Row("beta")->TicketConfiguration();
    EXPECT_EQ(betaRecord.id, beta.id);
    EXPECT_EQ(betaRecord.sincronizado, 1);
    EXPECT_GT(betaRecord.local_id, 0);
    // 0 means that the device holds no copy of this server record.
    EXPECT_EQ(Row("Ábaco")->TicketConfiguration()->local_id, 0);
    EXPECT_EQ(Row("Ábaco")->TicketConfiguration()->id, abaco.id);
    EXPECT_EQ(Rows()[4]->TicketConfiguration()->id, gammaServer.id);
    EXPECT_EQ(checks()->totalTicketChecks, 6);
    EXPECT_TRUE(SelectAllToggle()->IsInteractable());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(PanelCount(), 0);
}

TEST_F(ManagementListTest, AClientWithNothingGivesAnEmptyListAndAnUnusableSelectAll)
{
    LogIn();
    OpenServerTab(kOtherClient);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(SelectAllToggle()->IsInteractable());
    EXPECT_TRUE(notices.empty());
}

TEST_F(ManagementListTest, AFailedServerListShowsNoticeOnceAndNoRowsNotEvenTheDevicesOwn)
{
    LogIn();
    StoreLocal("kept on the device");
    OpenServerTab();
    ASSERT_EQ(Names(), std::vector<std::string>{"kept on the device"});
    // The list is filled again, as after a row action, with the server gone.
    server->Stop();
    // Called directly, since a selector click would first log in again and fail there, leaving the
    // old rows in place.
    list()->PopulateCurrentProjectConfiguration();
    Settle();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Count(notices, Message(503)), 1);
    EXPECT_EQ(PanelCount(), 0);
}

TEST_F(ManagementListTest, TheNotAssignedListShowsTheDevicesUnassignedConfigurationsWithoutTheServer)
{
    LogIn();
    StoreLocal("Sin cliente B", 0);
    StoreLocal("Sin cliente A", 0);
    StoreLocal("assigned");
    // This opening makes the one list request that is counted at the end.
    OpenServerTab();
    proxy->Refuse("authenticate");
    ShowNotAssigned();
    // The selector switch checks the tab again: the re-login is refused.
    EXPECT_EQ(Count(notices, Message(503)), 1);
    EXPECT_TRUE(Shown(kPanel + "/Selectors/TryAgainButton"));
    EXPECT_EQ(Names(), std::vector<std::string> {"assigned"}); // the rows shown stay
    proxy->Clear();
    AcceptNotice();
    hands.Click(TryAgain());
    Settle();
    EXPECT_FALSE(Shown(kPanel + "/Selectors/TryAgainButton"));
    using S = Shape;
    EXPECT_EQ(Table(), (std::vector<Shape> {S {"Sin cliente A", "-", "-"}, S {"Sin cliente B", "-", "-"}}));
    // Nothing of this list comes from the server.
    EXPECT_EQ(proxy->Hits("proyecto/.*/configuraciones"), 1);
}

TEST_F(ManagementListTest, SortingByNameFollowsTheCollationNotTheBytesAndKeepsEqualNamesInOrder)
{
    auto make = [](std::string name, int id) {
        Configuracion c;
        c.nombre = std::move(name);
        c.id = id;
        return c;
    };
    // The two "árbol" entries, 2 and 7, must keep their order, and "Arbol" comes before them
    // although it is given later than 2. "Ñandú" follows "nube" because ñ is a letter of its own
    // after n in Spanish.
    std::vector<Configuracion> list {make("Zorro", 1), make("árbol", 2), make("Arbol", 3), make("abeja", 4),
                                     make("Ñandú", 5), make("nube", 6), make("árbol", 7)};
    TicketContentOnline::SortByName(list);
    std::vector<std::pair<std::string, int>> order;
    for (const auto& c : list)
        order.emplace_back(c.nombre, c.id);
    const std::vector<std::pair<std::string, int>> expected {
        {"abeja", 4}, {"Arbol", 3}, {"árbol", 2}, {"árbol", 7}, {"nube", 6}, {"Ñandú", 5}, {"Zorro", 1}};
    EXPECT_EQ(order, expected);
}

} // namespace
