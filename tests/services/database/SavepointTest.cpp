// Savepoints around groups of writes.

#include "tests/services/database/DatabaseFixture.h"

namespace {

// Runs the savepoint calls of the service against the fixture's database. The helpers build array
// inserts in which one chosen row fails, the case where a group of writes must be undone as a
// whole.
class SavepointTest : public DatabaseTest {
protected:
    // Makes the insert of a zone with this id fail, as a broken row would.
    void RefuseZone(int id)
    {
        // A temporary trigger belongs to the connection that created it, so only writes through
        // db() are refused. ABORT undoes just the failing statement and leaves the transaction
        // open; removing the earlier rows is left to the service. The id is joined into the text
        // because SQLite accepts no bound parameters in a trigger.
        db().Execute("CREATE TEMP TRIGGER refuse_zone BEFORE INSERT ON Zona WHEN NEW.Id = " + std::to_string(id)
                     + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }

    static std::vector<Zona> Zones(std::initializer_list<int> ids)
    {
        std::vector<Zona> zones;
        for (int id : ids) {
            Zona z;
            // Explicit ids let RefuseZone pick out one row of the array.
            z.id = id;
            z.nombre = "Zone " + std::to_string(id);
            zones.push_back(z);
        }
        return zones;
    }
};

TEST_F(SavepointTest, RollbackLeavesNoTraceOfTheWrites)
{
    service->SaveTransactionPoint();
    EXPECT_FALSE(service->transactionPoint().empty());
    Configuracion c = LocalConfiguration("Plant");
    service->CreateConfiguracion(c);
    Configuracion_Proyecto link;
    link.proyecto_id = 3;
    link.local_id = c.local_id;
    service->CreateConfiguracion_Proyecto(link);
    service->RollbackTransactionPoint();
    // The current savepoint name is empty again once nothing is open.
    EXPECT_EQ(service->transactionPoint(), "");
    EXPECT_EQ(Count("Configuracion"), 0);
    EXPECT_EQ(Count("Configuracion_Proyecto"), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SavepointTest, ReleaseCommits)
{
    service->SaveTransactionPoint();
    Configuracion c = LocalConfiguration("Plant");
    service->CreateConfiguracion(c);
    service->ReleaseTransactionPoint();
    EXPECT_FALSE(db().IsInTransaction());
    // Seen from a second connection: the write is on disk.
    SQLiteConnection other(service->DatabasePath());
    EXPECT_EQ(other.ExecuteScalar("SELECT COUNT(*) FROM configuracion"), 1);
}

TEST_F(SavepointTest, NestedSavepointsAreReleasedInnermostFirst)
{
    service->SaveTransactionPoint();
    std::string outer = service->transactionPoint();
    service->SaveTransactionPoint();
    // The names must differ: SQLite resolves a repeated name to the most recent savepoint, so a
    // shared one would not tell the levels apart.
    EXPECT_NE(service->transactionPoint(), outer);
    EXPECT_EQ(service->transactionDepth(), 2u);
    Configuracion c = LocalConfiguration("Plant");
    service->CreateConfiguracion(c);
    service->ReleaseTransactionPoint();
    EXPECT_EQ(service->transactionPoint(), outer);
    // Releasing the inner level commits nothing yet. The transaction ends with the outermost
    // release, after which the configuration is counted.
    EXPECT_TRUE(db().IsInTransaction());
    service->ReleaseTransactionPoint();
    EXPECT_FALSE(db().IsInTransaction());
    EXPECT_EQ(Count("Configuracion"), 1);
}

TEST_F(SavepointTest, RollbackUndoesEveryOpenLevel)
{
    service->SaveTransactionPoint();
    Configuracion a = LocalConfiguration("A");
    service->CreateConfiguracion(a);
    service->SaveTransactionPoint();
    Configuracion b = LocalConfiguration("B");
    service->CreateConfiguracion(b);
    // One call takes the depth from 2 to 0. "A" was written before the inner savepoint and still
    // disappears, so a rollback is not limited to the innermost level.
    service->RollbackTransactionPoint();
    EXPECT_EQ(service->transactionDepth(), 0u);
    EXPECT_EQ(Count("Configuracion"), 0);
}

TEST_F(SavepointTest, ReleasingWithNoneOpenIsAnErrorAndCommitsNothing)
{
    // The failure is both logged and thrown, so a caller cannot mistake it for a commit.
    EXPECT_THROW(service->ReleaseTransactionPoint(), DatabaseError);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ReleaseTransactionPoint"));

    // After a rollback ended the transaction, a release reports it too.
    service->SaveTransactionPoint();
    service->RollbackTransactionPoint();
    EXPECT_THROW(service->ReleaseTransactionPoint(), DatabaseError);
}

TEST_F(SavepointTest, RollingBackWithNoneOpenIsLoggedAndChangesNothing)
{
    Configuracion c = LocalConfiguration("Kept");
    service->CreateConfiguracion(c);
    // Unlike a release, a rollback with nothing open does not throw, so cleanup code may call it
    // after the service has already rolled back. The configuration was written outside a savepoint
    // and stays.
    service->RollbackTransactionPoint();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RollbackTransactionPoint"));
    EXPECT_EQ(Count("Configuracion"), 1);
}

TEST_F(SavepointTest, ArrayInsertsAreOneWrite)
{
    auto zones = Zones({1, 2, 3});
    service->CreateZonas(zones);
    EXPECT_EQ(Count("Zona"), 3);
    EXPECT_FALSE(db().IsInTransaction());
}

TEST_F(SavepointTest, AFailingArrayInsertLeavesNothingOfTheCallersWritesEither)
{
    RefuseZone(2);
    service->SaveTransactionPoint();
    Configuracion c = LocalConfiguration("Plant");
    service->CreateConfiguracion(c);
    auto zones = Zones({1, 2, 3});
    // Zone 1 goes in before zone 2 is refused. CreateZonas then rolls back the whole transaction,
    // not just its own rows, so the configuration written earlier under the caller's savepoint
    // goes too.
    EXPECT_THROW(service->CreateZonas(zones), DatabaseError);
    EXPECT_FALSE(db().IsInTransaction());
    EXPECT_EQ(service->transactionDepth(), 0u);
    EXPECT_EQ(Count("Configuracion"), 0);
    EXPECT_EQ(Count("Zona"), 0);
    // The caller's own rollback then finds nothing open.
    service->RollbackTransactionPoint();
    EXPECT_EQ(Count("Configuracion"), 0);
}

TEST_F(SavepointTest, AFailingArrayInsertWithoutSavepointAddsNoRow)
{
    // Refusing the third of four rows means that two inserts have already succeeded and have to be
    // undone, although the caller opened no savepoint.
    RefuseZone(3);
    auto zones = Zones({1, 2, 3, 4});
    EXPECT_THROW(service->CreateZonas(zones), DatabaseError);
    EXPECT_EQ(Count("Zona"), 0);
}

} // namespace
