// The records' own operations; none of them touches the database.

#include "engine/core/Culture.h"
#include "services/records/Configuracion.h"
#include "services/records/Session.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pins the current culture to 4 November 2025, since the records take their date strings from that
// shared culture. Resetting it in TearDown matters because the culture is global: a later test
// would otherwise inherit the fixed date.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override { Culture::SetCurrent(std::make_shared<FixedDateCulture>(CalendarDate{2025, 11, 4})); }
    void TearDown() override { Culture::Reset(); }

    using Bytes = std::optional<std::vector<std::uint8_t>>;
};

TEST_F(RecordsTest, ShortDateFollowsTheCulturesPattern)
{
    // A single letter prints the number unpadded and a doubled one pads it, so 9 March gives "3/9"
    // under M/d. With yy only the last two digits of the year remain: 2009 becomes "09".
    const struct {
        const char* pattern;
        CalendarDate date;
        const char* text;
    } cases[] = {
        {"dd/MM/yyyy", {2025, 11, 4}, "04/11/2025"},
        {"M/d/yyyy", {2025, 3, 9}, "3/9/2025"},
        {"yyyy-MM-dd", {2024, 12, 31}, "2024-12-31"},
        {"d.M.yy", {2009, 1, 2}, "2.1.09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Culture(c.pattern).ShortDate(c.date), c.text) << c.pattern;
}

TEST_F(RecordsTest, ANewConfigurationCarriesTodayTwiceAndEveryNumberZero)
{
    Configuracion c;
    EXPECT_EQ(c.created_at, "04/11/2025");
    EXPECT_EQ(c.updated_at, "04/11/2025");
    for (auto n : {c.local_id, c.sincronizado, c.asignado, c.id, c.user_id, c.version})
        EXPECT_EQ(n, 0);
    EXPECT_EQ(c.uuid, "");
    EXPECT_FALSE(c.binario_escena);
    EXPECT_FALSE(c.binario_imagen);
}

TEST_F(RecordsTest, TheDuplicateConstructorStartsANewLocalConfiguration)
{
    // The original is built under a different day, 2 January 2020, and the culture moves on before
    // the copy is made. A constructor that copied the dates instead of reading today would
    // therefore fail the two date checks below.
    Culture::SetCurrent(std::make_shared<FixedDateCulture>(CalendarDate{2020, 1, 2}));
    Configuracion original;
    original.local_id = 5;
    original.sincronizado = 1;
    original.asignado = 0;
    original.id = 77;
    original.user_id = 3;
    original.uuid = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";
    original.nombre = "Plant";
    original.descripcion = "Two halls";
    original.version = 9;
    // Only the scene gets bytes and the image stays empty, so one copy covers both states of the
    // optional.
    original.binario_escena = std::vector<std::uint8_t>{1, 2, 3};
    original.nombre_escena = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.dat";
    original.nombre_imagen = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.png";
    Culture::SetCurrent(std::make_shared<FixedDateCulture>(CalendarDate{2025, 11, 4}));

    // The second argument becomes the user_id of the copy and replaces the original's 3. The three
    // fields local_id, id and version become -1 and uuid is emptied, so nothing ties the copy to a
    // stored row.
    Configuracion copy(original, 42);
    EXPECT_EQ(copy.local_id, -1);
    EXPECT_EQ(copy.sincronizado, 0);
    EXPECT_EQ(copy.asignado, 1);
    EXPECT_EQ(copy.id, -1);
    EXPECT_EQ(copy.version, -1);
    EXPECT_EQ(copy.user_id, 42);
    EXPECT_EQ(copy.uuid, "");
    EXPECT_EQ(copy.nombre, "");
    EXPECT_EQ(copy.descripcion, "Two halls");
    // The file names are carried over although the uuid is emptied, so they still hold the
    // original's guid.
    EXPECT_EQ(copy.nombre_escena, original.nombre_escena);
    EXPECT_EQ(copy.nombre_imagen, original.nombre_imagen);
    EXPECT_EQ(copy.binario_escena, original.binario_escena);
    EXPECT_FALSE(copy.binario_imagen); // none stays none
    EXPECT_EQ(copy.created_at, "04/11/2025");
    EXPECT_EQ(copy.updated_at, "04/11/2025");

    // The copy's bytes are its own.
    (*copy.binario_escena)[0] = 99;
    EXPECT_EQ((*original.binario_escena)[0], 1);
}

TEST_F(RecordsTest, ByteCopiesNeverShareAndNoneChangesNothing)
{
    Configuracion c;
    // Starts with one byte so that an output left alone can be told from one that was cleared.
    Bytes out = std::vector<std::uint8_t>{5};
    c.CopiaBinarioEscena(out);
    EXPECT_EQ(out, (Bytes{std::vector<std::uint8_t>{5}})); // no bytes: left untouched
    c.ActualizaBinarioImagen(std::nullopt);
    EXPECT_FALSE(c.binario_imagen);

    Bytes given = std::vector<std::uint8_t>{1, 2};
    // The argument is changed right after the call. If the record shared the buffer, its first
    // byte would turn from 1 into 7.
    c.ActualizaBinarioEscena(given);
    (*given)[0] = 7;
    EXPECT_EQ(c.binario_escena, (Bytes{std::vector<std::uint8_t>{1, 2}}));
    c.ActualizaBinarioEscena(std::nullopt); // keeps the bytes
    EXPECT_EQ(c.binario_escena, (Bytes{std::vector<std::uint8_t>{1, 2}}));
    // Now the record has bytes, so the call replaces the single 5 in out with {1, 2}. That is why
    // index 1 exists in the write that follows.
    c.CopiaBinarioEscena(out);
    (*out)[1] = 8;
    EXPECT_EQ(c.binario_escena, (Bytes{std::vector<std::uint8_t>{1, 2}}));

    Configuracion other;
    other.CopyConfiguracion(c);
    (*other.binario_escena)[0] = 0;
    EXPECT_EQ((*c.binario_escena)[0], 1);
}

TEST_F(RecordsTest, FileNamesFollowTheGuid)
{
    Configuracion c;
    c.uuid = "12345678-1234-1234-1234-123456789abc";
    // With no stored name the getter builds one from the uuid plus the extension, .dat for the
    // scene and .png for the image.
    EXPECT_EQ(c.Nombre_Escena(), "12345678-1234-1234-1234-123456789abc.dat");
    EXPECT_EQ(c.Nombre_Imagen(), "12345678-1234-1234-1234-123456789abc.png");
    // A stored name wins over the one derived from the uuid.
    c.nombre_imagen = "stored.png";
    EXPECT_EQ(c.Nombre_Imagen(), "stored.png");
    // Changing the uuid does not rename anything by itself. The setters must run afterwards; they
    // overwrite even the stored "stored.png" with a name built from the new guid.
    c.uuid = "ffffffff-1234-1234-1234-123456789abc";
    c.SetNombre_Imagen();
    c.SetNombre_Escena();
    EXPECT_EQ(c.nombre_imagen, "ffffffff-1234-1234-1234-123456789abc.png");
    EXPECT_EQ(c.nombre_escena, "ffffffff-1234-1234-1234-123456789abc.dat");
}

TEST_F(RecordsTest, SessionCachedTakesTheLoginAnswer)
{
    Session s;
    s.id = 5;
    s.name = "ana@example.com";
    s.password = "typed";
    s.profile = "editor";

    Session reply;
    reply.token = "t0k3n";
    // The first value is the user id and the fourth the profile. Both are left blank here, 0 and
    // "", to show that blank values do not overwrite what the session already holds.
    reply.user = User{0, "Ana", "ana@example.com", "", 0};
    Session a = s;
    a.SessionCached(&reply);
    EXPECT_EQ(a.token, "t0k3n");
    EXPECT_EQ(a.id, 5);            // user id 0 keeps the id
    EXPECT_EQ(a.profile, "editor"); // no profile keeps the profile
    ASSERT_TRUE(a.user);

    // The same session takes a second answer, this time with both values filled, and they replace
    // 5 and "editor".
    reply.user = User{8, "Ana", "ana@example.com", "cliente", 0};
    reply.error = "";
    a.SessionCached(&reply);
    EXPECT_EQ(a.id, 8);
    EXPECT_EQ(a.profile, "cliente");

    Session b = s;
    b.token = "old";
    // A null answer clears the identity: the id becomes -1 and name, password and token are
    // emptied. The profile is the one field checked here that survives.
    b.SessionCached(nullptr);
    EXPECT_EQ(b.id, -1);
    EXPECT_EQ(b.name, "");
    EXPECT_EQ(b.password, "");
    EXPECT_EQ(b.token, "");
    EXPECT_EQ(b.profile, "editor");
}

TEST_F(RecordsTest, SessionUserWithoutAUserOnlySetsTheError)
{
    Session s;
    s.id = 5;
    s.profile = "editor";
    s.user = User{5, "Ana", "", "editor", 0};
    // The argument is a default session with no user in it. The method reports that through the
    // error text and leaves id, profile and the present user as they were.
    s.SessionUser(Session{});
    EXPECT_EQ(s.error, "Not User");
    EXPECT_EQ(s.id, 5);
    EXPECT_EQ(s.profile, "editor");
    ASSERT_TRUE(s.user);
    EXPECT_EQ(s.user->name, "Ana");

    Session reply;
    reply.user = User{9, "Ben", "", "cliente", 0};
    s.SessionUser(reply);
    EXPECT_EQ(s.id, 9);
    EXPECT_EQ(s.profile, "cliente");
}

TEST_F(RecordsTest, SessionUserLocalTakesTheStoredRow)
{
    Session s;
    s.id = 3;
    s.profile = "editor";
    Session row;
    // A row id of 0 counts as no id, so 3 stays, while the profile is still taken from the row.
    row.id = 0;
    row.profile = "cliente";
    s.SessionUserLocal(&row);
    EXPECT_EQ(s.id, 3);
    EXPECT_EQ(s.profile, "cliente");
    // Null is not ignored: it marks the session as having no user by setting the id to -1.
    s.SessionUserLocal(nullptr);
    EXPECT_EQ(s.id, -1);
}

TEST_F(RecordsTest, SessionTextShowsNoSecrets)
{
    Session s;
    // Both values contain the word "secret", so the one search below catches a leak of either.
    s.password = "encrypted-secret";
    s.token = "bearer-secret";
    std::string text = s.ToString();
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
}

} // namespace
