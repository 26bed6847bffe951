/*
 * Pins the JSON form of the online records: which members are keys, what a missing key, a null or
 * an empty array leaves behind, which types are refused and the exact text written. Each test
 * parses or writes literals and compares members directly. No server and no fixture is involved,
 * so the tests do not depend on one another or on their order.
 */
#include "engine/core/Culture.h"
#include "engine/io/Json.h"
#include "services/online/RecordJson.h"

#include <gtest/gtest.h>

namespace {

// The key "profile" stands at two levels. The one inside user is read as "cliente", while "editor"
// and lastSession 1 at the top level are ignored and leave "" and 0 in the session.
TEST(RecordJson, LoginAnswerGivesTokenAndUserButNotTheSessionsOwnProfile)
{
    Session s = Json::Parse<Session>(
        R"({"token":"abc","user":{"id":7,"name":"Ana","email":"a@b.c","profile":"cliente","admin":1},"profile":"editor","lastSession":1})");
    EXPECT_EQ(s.token, "abc");
    EXPECT_EQ(s.error, "");
    ASSERT_TRUE(s.user);
    EXPECT_EQ(s.user->id, 7);
    EXPECT_EQ(s.user->profile, "cliente");
    EXPECT_EQ(s.user->email, "a@b.c");
    EXPECT_EQ(s.user->admin, 1);
    // Private members are no keys.
    EXPECT_EQ(s.profile, "");
    EXPECT_EQ(s.lastSession, 0);
    // The id 7 belongs to the nested user; the session's own id has no key here and keeps 0.
    EXPECT_EQ(s.id, 0);

    // A refusal is an ordinary record with only an error text: parsing succeeds, and the caller
    // tells it apart by the unset user and the empty token.
    Session refused = Json::Parse<Session>(R"({"error":"invalid email or password"})");
    EXPECT_EQ(refused.error, "invalid email or password");
    EXPECT_FALSE(refused.user);
    EXPECT_EQ(refused.token, "");
}

TEST(RecordJson, ConfigurationFromJsonKeepsDeviceMembersAndTodaysDates)
{
    // The device members local_id, sincronizado and binario_escena are sent with values on
    // purpose. They must be skipped without an error, so 5 and 1 read back as 0 and "AAAA" leaves
    // no bytes.
    Configuracion c = Json::Parse<Configuracion>(R"({"id":12,"version":3,"local_id":5,"sincronizado":1,"binario_escena":"AAAA"})");
    EXPECT_EQ(c.id, 12);
    EXPECT_EQ(c.version, 3);
    EXPECT_EQ(c.uuid, "");
    EXPECT_EQ(c.local_id, 0);
    EXPECT_EQ(c.sincronizado, 0);
    EXPECT_EQ(c.asignado, 0);
    EXPECT_FALSE(c.binario_escena);
    EXPECT_FALSE(c.binario_imagen);
    // With no dates in the JSON both fall back to today's date in the current culture's short
    // form. The second record below shows that dates which are sent replace that default, as plain
    // text.
    std::string today = Culture::Current().ShortDateToday();
    EXPECT_EQ(c.created_at, today);
    EXPECT_EQ(c.updated_at, today);

    Configuracion full = Json::Parse<Configuracion>(
        R"({"id":4,"user_id":1,"uuid":"0f8fad5b-d9cb-469f-a165-70867728950e","nombre":"Línea 1","descripcion":"d",)"
        R"("version":2,"nombre_escena":"x.dat","nombre_imagen":"x.png","created_at":"1/2/2024","updated_at":"3/4/2024"})");
    EXPECT_EQ(full.user_id, 1);
    EXPECT_EQ(full.nombre, "Línea 1");
    EXPECT_EQ(full.nombre_escena, "x.dat");
    EXPECT_EQ(full.nombre_imagen, "x.png");
    EXPECT_EQ(full.created_at, "1/2/2024");
    EXPECT_EQ(full.updated_at, "3/4/2024");
}

// Callers can tell "not sent" from "sent but empty": a missing key and a null both leave the array
// unset, while [] gives a set array of size 0.
TEST(RecordJson, NestedArraysAreNoneWithoutKeyAndEmptyWhenEmpty)
{
    Zona withEmpty = Json::Parse<Zona>(R"({"id":1,"nombre":"Norte","proyectos":[]})");
    ASSERT_TRUE(withEmpty.proyectos);
    EXPECT_TRUE(withEmpty.proyectos->empty());
    EXPECT_FALSE(Json::Parse<Zona>(R"({"id":1})").proyectos);
    EXPECT_FALSE(Json::Parse<Zona>(R"({"id":1,"proyectos":null})").proyectos);

    Configuraciones empty = Json::Parse<Configuraciones>(R"({"data":[]})");
    ASSERT_TRUE(empty.data);
    EXPECT_TRUE(empty.data->empty());
    EXPECT_FALSE(Json::Parse<Configuraciones>("{}").data);

    DataSyncronize none = Json::Parse<DataSyncronize>("{}");
    EXPECT_FALSE(none.zonas);
    EXPECT_FALSE(none.configuraciones_proyectos);
    EXPECT_FALSE(none.proyectos_users);
}

TEST(RecordJson, SnapshotFillsZonesProjectsAndLinks)
{
    DataSyncronize d = Json::Parse<DataSyncronize>(
        R"({"zonas":[{"id":1,"nombre":"Norte","created_at":"a","updated_at":"b","proyectos":[{"id":11,"nombre":"Once","zona_id":1,"created_at":"c","updated_at":"d"}]}],)"
        R"("configuraciones_proyectos":[{"configuracion_id":5,"proyecto_id":11,"local_id":9}],"proyectos_users":[{"proyecto_id":11,"user_id":1}]})");
    ASSERT_TRUE(d.zonas);
    // An assertion and not an expectation, since front() on an empty list is undefined.
    ASSERT_EQ(d.zonas->size(), 1u);
    const Zona& z = d.zonas->front();
    EXPECT_EQ(z.nombre, "Norte");
    EXPECT_EQ(z.updated_at, "b");
    ASSERT_TRUE(z.proyectos);
    ASSERT_EQ(z.proyectos->size(), 1u);
    EXPECT_EQ(z.proyectos->front().id, 11);
    EXPECT_EQ(z.proyectos->front().zona_id, 1);
    EXPECT_EQ(z.proyectos->front().created_at, "c");
    ASSERT_EQ(d.configuraciones_proyectos->size(), 1u);
    EXPECT_EQ(d.configuraciones_proyectos->front().configuracion_id, 5);
    EXPECT_EQ(d.configuraciones_proyectos->front().proyecto_id, 11);
    EXPECT_EQ(d.configuraciones_proyectos->front().local_id, 0); // a server link
    ASSERT_EQ(d.proyectos_users->size(), 1u);
    EXPECT_EQ(d.proyectos_users->front().user_id, 1);
}

TEST(RecordJson, CustomLinesAndRenames)
{
    // Covers three degrees of completeness: l-1 has all keys, l-2 lacks remote and l-3 has only an
    // id. A missing remote reads as false, and missing Items read as an empty list, not as an
    // unset one.
    CustomLineDatas lines = Json::Parse<CustomLineDatas>(
        R"({"data":[{"id":"l-1","name":"Línea","remote":true,"Items":[]},{"id":"l-2","name":"B","Items":[{},{}]},{"id":"l-3"}]})");
    ASSERT_TRUE(lines.data);
    ASSERT_EQ(lines.data->size(), 3u);
    EXPECT_EQ((*lines.data)[0].id, "l-1");
    EXPECT_EQ((*lines.data)[0].name, "Línea");
    EXPECT_TRUE((*lines.data)[0].remote);
    EXPECT_FALSE((*lines.data)[1].remote);
    // An empty object still counts as an item, so [{},{}] gives two.
    EXPECT_EQ((*lines.data)[1].Items.Count(), 2u);
    EXPECT_TRUE((*lines.data)[2].Items.Empty());

    CustomLineData line;
    line.id = "l-9";
    line.name = "N";
    line.Items.Add(Item());
    // A default Item is written as {}, the same form that was read above.
    EXPECT_EQ(Json::Write(line), R"({"id":"l-9","name":"N","remote":false,"Items":[{}]})");

    RenameResponseList renames = Json::Parse<RenameResponseList>(R"({"renames":[{"id":"l-1","old_name":"A","new_name":"B"}]})");
    ASSERT_TRUE(renames.renames);
    ASSERT_EQ(renames.renames->size(), 1u);
    EXPECT_EQ(renames.renames->front().old_name, "A");
    EXPECT_EQ(renames.renames->front().new_name, "B");
    EXPECT_FALSE(Json::Parse<RenameResponseList>("{}").renames);
}

TEST(RecordJson, ReassignmentBodyIsOneCompactObject)
{
    EXPECT_EQ(Json::Write(ProyectoAsignado({4, 9})), R"({"ids":[4,9]})");
    // An empty list still writes its key with [], neither null nor a bare {}.
    EXPECT_EQ(Json::Write(ProyectoAsignado(std::vector<std::int32_t> {})), R"({"ids":[]})");
}

// The whole text is compared, so a member added, dropped or moved shows up here. local_id 3 and
// the two scene bytes are set but must not appear, whereas members left alone are written with
// their defaults, such as "user_id":0.
TEST(RecordJson, WrittenRecordsHoldEveryPublicMemberAndNoDeviceMember)
{
    Configuracion c;
    c.local_id = 3;
    c.id = 8;
    c.nombre = "n";
    c.binario_escena = std::vector<std::uint8_t> {1, 2};
    c.created_at = "d1";
    c.updated_at = "d2";
    EXPECT_EQ(Json::Write(c), R"({"id":8,"user_id":0,"uuid":"","nombre":"n","descripcion":"","version":0,)"
                              R"("nombre_escena":"","nombre_imagen":"","created_at":"d1","updated_at":"d2"})");
    Session s;
    s.profile = "editor";
    s.token = "t";
    // The profile set above leaves no trace, and an unset user is written as null instead of being
    // left out.
    EXPECT_EQ(Json::Write(s), R"({"id":0,"name":"","password":"","user":null,"token":"t","error":""})");
}

// Values are not converted between types: the text "12" is no id and "yes" is no boolean. The same
// error covers a string in place of an object and an array in place of the root object.
TEST(RecordJson, WrongTypesInAnswersAreRefused)
{
    EXPECT_THROW(Json::Parse<Session>(R"({"user":"7"})"), JsonError);
    EXPECT_THROW(Json::Parse<Configuraciones>(R"({"data":[{"id":"12"}]})"), JsonError);
    EXPECT_THROW(Json::Parse<DataSyncronize>("[]"), JsonError);
    EXPECT_THROW(Json::Parse<CustomLineDatas>(R"({"data":[{"remote":"yes"}]})"), JsonError);
}

} // namespace
