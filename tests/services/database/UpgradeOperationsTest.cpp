// The operations the install and upgrade steps use.

#include "tests/services/database/DatabaseFixture.h"

#include <map>

namespace {

using UpgradeOperationsTest = DatabaseTest;

TEST_F(UpgradeOperationsTest, ExistsTableInDatabaseAcceptsOnlyTheKnownTables)
{
    EXPECT_TRUE(service->ExistsTableInDatabase("custom_lines"));
    EXPECT_TRUE(service->ExistsTableInDatabase("Configuracion"));
    log.Clear();
    for (const char* name : {"sqlite_master", "Configuracion; DELETE FROM Session", "configuracion", ""})
        EXPECT_FALSE(service->ExistsTableInDatabase(name)) << name;
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Exception: "));

    // An older file without the table.
    db().Execute("DROP TABLE custom_lines");
    EXPECT_FALSE(service->ExistsTableInDatabase("custom_lines"));
}

TEST_F(UpgradeOperationsTest, GetAppVersionReadsTheFirstRow)
{
    db().Execute("INSERT INTO Application (app_applicationversion, app_databaseversion) VALUES ('99.0', '1')");
    auto version = DataService::GetAppVersion(db());
    ASSERT_TRUE(version);
    EXPECT_NE(version->app_applicationversion, "99.0");
    db().Execute("DELETE FROM Application");
    EXPECT_FALSE(DataService::GetAppVersion(db()));
}

TEST_F(UpgradeOperationsTest, CarriedConfigurationsKeepTheirLocalLinksWhenKeysOverlap)
{
    // Rows of a previous file with the keys 2, 7 and 1, local links to each
    // and one link whose configuration no longer exists. New keys start at
    // 1, so old and new keys overlap: moving the links one configuration at
    // a time would pile the links of "two" and "one" onto one key.
    std::vector<Configuracion_Proyecto> links = {{0, 30, 2}, {0, 70, 7}, {0, 10, 1}, {0, 50, 5}, {44, 4, 0}};
    service->CreateConfiguracion_Proyecto(links);
    std::vector<Configuracion> old;
    for (auto [key, name] : {std::pair{2, "two"}, std::pair{7, "seven"}, std::pair{1, "one"}}) {
        Configuracion c = LocalConfiguration(name);
        c.local_id = key;
        old.push_back(c);
    }
    service->CreateConfiguracionUpgrade(old);

    std::map<std::string, std::int32_t> keyOf;
    for (const auto& c : service->GetConfiguracion())
        keyOf[c.nombre] = c.local_id;
    EXPECT_EQ(service->GetConfiguracion_ProyectoById(keyOf["one"], -1), 10);
    EXPECT_EQ(service->GetConfiguracion_ProyectoById(keyOf["two"], -1), 30);
    EXPECT_EQ(service->GetConfiguracion_ProyectoById(keyOf["seven"], -1), 70);
    for (const auto& c : old)
        EXPECT_EQ(c.local_id, keyOf[c.nombre]);
    // The server link stays, the orphan local link is dropped.
    EXPECT_EQ(Count("Configuracion_Proyecto"), 4);
    EXPECT_EQ(service->GetConfiguracion_ProyectoById(-1, 44), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Dropped 1"));
}

TEST_F(UpgradeOperationsTest, CarryingStopsAtTheFirstFailureAndAddsNothing)
{
    std::vector<Configuracion_Proyecto> links = {{0, 30, 2}};
    service->CreateConfiguracion_Proyecto(links);
    db().Execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Configuracion WHEN NEW.Nombre = 'bad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    std::vector<Configuracion> old = {LocalConfiguration("good"), LocalConfiguration("bad")};
    old[0].local_id = 2;
    old[1].local_id = 3;
    EXPECT_THROW(service->CreateConfiguracionUpgrade(old), DatabaseError);
    EXPECT_EQ(Count("Configuracion"), 0);
    EXPECT_EQ(service->GetConfiguracion_Proyecto().at(0).local_id, 2);
}

} // namespace
