// Links of configurations to projects, with server ids and local keys.

#include "tests/services/database/DatabaseFixture.h"

#include <tuple>

namespace {

// Checks how links between configurations and projects are deleted, moved and looked up. One table
// holds two kinds of row: a server link carries a configuration id and local key 0, a local link
// carries id 0 and a local key. Each test starts from the same four rows, two of each kind, and
// Links() reads them back as id, project and local key in a fixed order.
class LinksTest : public DatabaseTest {
protected:
    // Server links of configurations 10 and 11 to project 3, local links of
    // local keys 1 and 2 to projects 3 and 4.
    void SetUp() override
    {
        // The base class opens the service that ResetLinks writes through, so it has to run first.
        DatabaseTest::SetUp();
        ResetLinks();
    }

    void ResetLinks()
    {
        db().Execute("DELETE FROM configuracion_proyecto");
        std::vector<Configuracion_Proyecto> links = {{10, 3, 0}, {11, 3, 0}, {0, 3, 1}, {0, 4, 2}};
        service->CreateConfiguracion_Proyecto(links);
    }

    std::vector<std::tuple<int, int, int>> Links()
    {
        std::vector<std::tuple<int, int, int>> out;
        // Local links have configuration id 0 and so sort before server links; the expected lists
        // rely on this order.
        for (const auto& l : db().Query<Configuracion_Proyecto>("SELECT * FROM configuracion_proyecto "
                                                                "ORDER BY Configuracion_Id, Local_Id"))
            out.emplace_back(l.configuracion_id, l.proyecto_id, l.local_id);
        return out;
    }
};

TEST_F(LinksTest, DeleteByServerIdOrLocalKeyMatchesOnlyIdsAboveZero)
{
    const struct {
        std::int32_t configId, localId;
        int removed;
    } cases[] = {
        {0, 0, 0},   // would otherwise remove every link of both kinds
        {-1, -1, 0}, // the id of a configuration never uploaded
        {0, 1, 1},   {10, 0, 1}, {10, 2, 2}, {-1, 2, 1}, {12, 5, 0},
    };
    for (const auto& c : cases) {
        ResetLinks();
        EXPECT_EQ(service->DeleteConfiguracion_Proyecto(c.configId, c.localId), c.removed)
            << c.configId << ", " << c.localId;
        EXPECT_EQ(Count("Configuracion_Proyecto"), 4 - c.removed);
    }
}

TEST_F(LinksTest, DeleteAllServerLinksKeepsTheDevicesOwn)
{
    EXPECT_EQ(service->DeleteConfiguracion_Proyecto(), 2);
    EXPECT_EQ(Links(), (std::vector<std::tuple<int, int, int>>{{0, 3, 1}, {0, 4, 2}}));
}

TEST_F(LinksTest, ReassigningMovesTheLocalLinkOrAddsOne)
{
    Configuracion moved = LocalConfiguration("Has a link");
    Configuracion added = LocalConfiguration("Has none");
    added.asignado = 0;
    // The table starts empty, so the keys are 1 and 2 and meet the local links already stored.
    service->CreateConfiguracion(moved); // local key 1
    service->CreateConfiguracion(added); // local key 2
    db().Execute("DELETE FROM configuracion_proyecto WHERE Local_Id = 2");

    service->UpdateConfiguracion_ProyectoByLocalId(1, 8);
    service->UpdateConfiguracion_ProyectoByLocalId(2, 9);
    EXPECT_EQ(Links(),
              (std::vector<std::tuple<int, int, int>>{{0, 8, 1}, {0, 9, 2}, {10, 3, 0}, {11, 3, 0}}));
    // Adding the link also marks the configuration as assigned; it was stored with 0.
    EXPECT_EQ(service->CheckNombreConfiguracion("Has none")->asignado, 1);
}

TEST_F(LinksTest, ReassigningWithoutALocalKeyChangesNothing)
{
    // Server links store 0 as their local key, so an update by key 0 would move the links of 10
    // and 11.
    for (std::int32_t key : {0, -1}) {
        EXPECT_THROW(service->UpdateConfiguracion_ProyectoByLocalId(key, 8), DatabaseError);
        EXPECT_EQ(Links(),
                  (std::vector<std::tuple<int, int, int>>{{0, 3, 1}, {0, 4, 2}, {10, 3, 0}, {11, 3, 0}}));
    }
}

TEST_F(LinksTest, ProjectOfAConfigurationByLocalKeyOrServerId)
{
    const struct {
        // In the last case key 2 leads to project 4 and server id 10 to project 3; the expected 3
        // shows that the server id decides.
        std::int32_t idLocal, idOnline, project;
    } found[] = {{1, -1, 3}, {2, 0, 4}, {-1, 11, 3}, {0, 10, 3}, {2, 10, 3}};
    for (const auto& c : found)
        EXPECT_EQ(service->GetConfiguracion_ProyectoById(c.idLocal, c.idOnline), c.project)
            << c.idLocal << ", " << c.idOnline;
    for (auto [idLocal, idOnline] : {std::pair{0, 0}, std::pair{-1, -1}, std::pair{5, 12}})
        EXPECT_THROW(service->GetConfiguracion_ProyectoById(idLocal, idOnline), DatabaseError)
            << idLocal << ", " << idOnline;
}

} // namespace
