// The record mapping rules, on a real file made from the packaged copy.

#include "tests/services/database/DatabaseFixture.h"

#include <fstream>

namespace {

using MappingTest = DatabaseTest;

// SQLite ignores case in table and column names, while the mapping compares result columns
// exactly. Each spelling has to find the row and still fill the record.
TEST_F(MappingTest, StatementsNameTablesAndColumnsInAnyCase)
{
    Session s;
    s.id = 4;
    s.name = "ana@example.com";
    s.lastSession = 1;
    db().InsertOrReplace(s);
    for (const char* sql : {"SELECT * FROM Session WHERE Id = 4", "SELECT * FROM SESSION WHERE ID = 4",
                            "select * from session where id = 4", "SELECT Id, User_Name FROM sEsSiOn WHERE iD = 4",
                            "SELECT id, user_name, lastsession FROM session"}) {
        auto rows = db().Query<Session>(sql);
        ASSERT_EQ(rows.size(), 1u) << sql;
        // Plain column references are named as declared, so the properties fill.
        EXPECT_EQ(rows[0].id, 4) << sql;
        EXPECT_EQ(rows[0].name, "ana@example.com") << sql;
    }
}

TEST_F(MappingTest, ResultColumnsFillPropertiesOnlyByTheirExactName)
{
    Session s;
    s.id = 9;
    s.name = "x@example.com";
    s.profile = "editor";
    db().InsertOrReplace(s);
    // An alias in another case is another name; an unknown column is skipped.
    auto rows = db().Query<Session>("SELECT Id, User_Name AS user_name, Profile AS Unknown, 7 AS LastSession "
                                    "FROM session");
    // Only Id and LastSession match a property. The name and profile stay empty although the row
    // holds both, and 7 comes from the statement itself, not from the table.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 9);
    EXPECT_EQ(rows[0].name, "");
    EXPECT_EQ(rows[0].profile, "");
    EXPECT_EQ(rows[0].lastSession, 7);
}

TEST_F(MappingTest, PropertiesWithoutAColumnKeepTheConstructorsValues)
{
    Configuracion c = LocalConfiguration("Plant");
    c.id = 30;
    c.version = 2;
    c.created_at = "01/01/2020";
    service->CreateConfiguracion(c);
    // This query reads only some of the columns: the stored name "Plant" comes back empty, and the
    // stored date 01/01/2020 gives way to the fixture's fixed day, written day first.
    auto rows = service->GetConfiguracionesVersion();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].local_id, c.local_id);
    EXPECT_EQ(rows[0].id, 30);
    EXPECT_EQ(rows[0].version, 2);
    EXPECT_EQ(rows[0].nombre, "");
    EXPECT_EQ(rows[0].created_at, "07/03/2024"); // today, from the constructor
    EXPECT_FALSE(rows[0].binario_escena);
}

TEST_F(MappingTest, InsertWritesTheNewKeyBackAndNeverReusesOne)
{
    Configuracion a = LocalConfiguration("A");
    a.local_id = 55; // an autoincrement key is never written
    EXPECT_EQ(db().Insert(a), 1);
    EXPECT_EQ(a.local_id, 1);
    Configuracion b = LocalConfiguration("B");
    db().Insert(b);
    EXPECT_EQ(b.local_id, 2);
    // Key 2 was the highest in use. A plain integer key would be handed out again, so C would get
    // 2 instead of 3.
    db().Delete<Configuracion>(2);
    Configuracion c = LocalConfiguration("C");
    db().Insert(c);
    EXPECT_EQ(c.local_id, 3);
    // Inserting the same record again adds a second row with another key.
    db().Insert(c);
    EXPECT_EQ(c.local_id, 4);
    // The rows left are A with key 1 and C twice, with keys 3 and 4.
    EXPECT_EQ(Count("Configuracion"), 3);
}

TEST_F(MappingTest, InsertOrReplaceReplacesTheRowWithTheSameKey)
{
    Session s;
    s.id = 12;
    s.name = "first";
    db().InsertOrReplace(s);
    // The id stays 12, so the second write takes the place of the first row instead of adding one.
    s.name = "second";
    s.profile = "cliente";
    db().InsertOrReplace(s);
    auto rows = db().Table<Session>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "second");
    EXPECT_EQ(rows[0].profile, "cliente");
}

TEST_F(MappingTest, UpdateAndDeleteFindTheRowByKey)
{
    Configuracion a = LocalConfiguration("A");
    Configuracion b = LocalConfiguration("B");
    db().Insert(a);
    db().Insert(b);
    a.nombre = "A2";
    a.binario_escena = std::vector<std::uint8_t>{1, 2, 3};
    // Works because Insert wrote the new key into the record; the result is the number of rows
    // changed.
    EXPECT_EQ(db().Update(a), 1);
    auto rows = db().Table<Configuracion>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].nombre, "A2");
    EXPECT_EQ(rows[0].binario_escena, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(rows[1].nombre, "B");
    EXPECT_FALSE(rows[1].binario_escena);

    EXPECT_EQ(db().Delete<Configuracion>(b.local_id), 1);
    // Deleting a key that is already gone reports 0 rows and is not an error.
    EXPECT_EQ(db().Delete<Configuracion>(b.local_id), 0);
    EXPECT_EQ(Count("Configuracion"), 1);
}

TEST_F(MappingTest, BytesKeepNoneEmptyAndContentApart)
{
    Configuracion none = LocalConfiguration("none");
    Configuracion empty = LocalConfiguration("empty");
    // An empty vector is content of length zero and must come back as such, unlike an unset value,
    // which comes back unset.
    empty.binario_imagen = std::vector<std::uint8_t>{};
    Configuracion full = LocalConfiguration("full");
    // The zero bytes would expose any step that treats the content as text ending at the first
    // zero.
    full.binario_imagen = std::vector<std::uint8_t>{0, 255, 0};
    for (auto* c : {&none, &empty, &full})
        db().Insert(*c);
    auto rows = db().Table<Configuracion>();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].binario_imagen);
    ASSERT_TRUE(rows[1].binario_imagen);
    EXPECT_TRUE(rows[1].binario_imagen->empty());
    EXPECT_EQ(rows[2].binario_imagen, (std::vector<std::uint8_t>{0, 255, 0}));
}

TEST_F(MappingTest, ValuesAreBoundNeverPastedIntoTheStatement)
{
    // Pasted between quotes, this text would close the string after x and run the DELETE. Bound as
    // a value it is only a name, so looking up "x" finds nothing and the full text finds the row.
    const std::string hostile = "x'); DELETE FROM Session; --";
    Session s;
    s.id = 3;
    s.name = hostile;
    db().InsertOrReplace(s);
    EXPECT_FALSE(service->ExistUser("x", ""));
    auto found = service->ExistUser(hostile, "");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, hostile);
    EXPECT_EQ(Count("Session"), 1);
}

TEST_F(MappingTest, NameColumnsAlwaysFollowTheGuid)
{
    Configuracion c = LocalConfiguration("Plant", "0b9c2f4e-5d6a-4c1b-9e8f-7a6b5c4d3e2f");
    c.nombre_escena = "something-else.dat"; // a stored name is taken over as the GUID's
    db().Insert(c);
    auto row = db().Table<Configuracion>().at(0);
    EXPECT_EQ(row.nombre_escena, "0b9c2f4e-5d6a-4c1b-9e8f-7a6b5c4d3e2f.dat");
    EXPECT_EQ(row.Nombre_Imagen(), "0b9c2f4e-5d6a-4c1b-9e8f-7a6b5c4d3e2f.png");
}

TEST_F(MappingTest, TablesKeyedByTwoColumnsAreNotUpdatedByKey)
{
    Message m;
    m.msg_languageid = 2;
    m.msg_code = 1;
    m.msg_text = "changed";
    // The key of a message is the language id together with the code, so no single column picks
    // out its row. Update must refuse with a misuse error before it changes anything, which the
    // last check confirms.
    try {
        db().Update(m);
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), DatabaseError::CODE_MISUSE);
    }
    EXPECT_NE(service->GetMessageByLanguageId(2, 1)->msg_text, "changed");
}

TEST_F(MappingTest, ErrorsCarryTheResultCode)
{
    try {
        db().Execute("SELECT * FROM no_such_table");
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), DatabaseError::CODE_ERROR);
        EXPECT_FALSE(e.IsDamagedFile());
        // The text of the error has to name the missing table, so that a log entry shows what
        // failed.
        EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos);
    }
    Session s;
    s.id = 1;
    db().Insert(s);
    try {
        // Insert, unlike InsertOrReplace, does not overwrite: a second row with id 1 breaks the
        // primary key. Neither this nor a missing table may count as a damaged file.
        db().Insert(s);
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), DatabaseError::CODE_CONSTRAINT);
        EXPECT_FALSE(e.IsDamagedFile());
    }
}

TEST_F(MappingTest, ADamagedFileIsToldApart)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // An SQLite file begins with these 15 characters and a zero byte, 16 bytes in all. Building
    // the string from the literal drops the zero, so it is appended separately.
    std::string header = "SQLite format 3";
    header.push_back('\0');
    const Case cases[] = {
        {"text", std::string(4096, 'x')},
        {"header then garbage", header + std::string(8192, '\x7f')},
    };
    for (const auto& c : cases) {
        auto path = data.path() / (std::string(c.name) + ".db");
        {
            // The inner block closes the stream, so all bytes are written out before SQLite opens
            // the file.
            std::ofstream out(path, std::ios::binary);
            out << c.bytes;
        }
        try {
            SQLiteConnection damaged(path);
            // SQLite may open a file without reading it, so damage can first show at this query.
            // The constructor and the query share one try block, and an error from either is
            // accepted.
            damaged.Table<Session>();
            FAIL() << c.name << ": no error";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.IsDamagedFile()) << c.name << ": " << e.what() << " code " << e.code();
        }
    }
}

} // namespace
