// Every data operation's main path against the reference server.

#include "engine/io/Json.h"
#include "services/online/RecordJson.h"
#include "tests/services/online/OnlineFixture.h"

#include <sqlite3.h>

#include <set>

namespace {

constexpr const char* UUID_A = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* UUID_B = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Logs in before each test, so the helpers can use token. They wait on the slot themselves, which
// lets a test read like a sequence of plain calls.
class OnlineOperationsTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        token = Login();
    }

    // Returns the record the server answered with, not the one passed in. A failure is recorded
    // and a default record returned, because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    Configuracion Upload(const Configuracion& c, std::int32_t project)
    {
        ResultSlot<Configuracion> slot;
        online->UploadConfiguration(c, project, token, slot.Action());
        Wait(slot);
        EXPECT_FALSE(slot.failed()) << slot.error().ToString();
        return slot.failed() ? Configuracion() : slot.ok();
    }

    // A failed download also returns no bytes, but it has been recorded as a test failure by then,
    // so an expected empty result cannot hide an error.
    std::vector<std::uint8_t> Download(bool picture, std::int32_t id)
    {
        ResultSlot<std::vector<std::uint8_t>> slot;
        if (picture)
            online->DownloadConfigurationImage(id, token, slot.Action());
        else
            online->DownloadConfiguration(id, token, slot.Action());
        Wait(slot);
        EXPECT_FALSE(slot.failed()) << slot.error().ToString();
        return slot.failed() ? std::vector<std::uint8_t>() : slot.ok();
    }

    // Gives the ids in the order the server lists them; -1 as groupId asks for the user's
    // configurations across projects.
    std::vector<std::int32_t> ListIds(std::int32_t groupId)
    {
        ResultSlot<std::optional<Configuraciones>> slot;
        online->GetFilteredConfigurations(groupId, token, slot.Action());
        Wait(slot);
        std::vector<std::int32_t> ids;
        // An error, an empty answer and an answer without a data array are all failures here. An
        // empty list is not, so a caller may expect no ids and still know that a list came.
        if (slot.failed() || !slot.ok() || !slot.ok()->data) {
            ADD_FAILURE() << "no list";
            return ids;
        }
        for (const auto& c : *slot.ok()->data)
            ids.push_back(c.id);
        return ids;
    }

    std::string token;
};

TEST_F(OnlineOperationsTest, SnapshotHoldsTheUsersZonesProjectsAndLinks)
{
    // Uploading into project 12 creates the single link that is looked for in the snapshot below.
    Configuracion stored = Upload(MakeConfiguration(UUID_A, "Planta", false), 12);
    ResultSlot<std::optional<DataSyncronize>> slot;
    online->GetSyncronize(token, slot.Action());
    Wait(slot);
    ASSERT_FALSE(slot.failed()) << slot.error().ToString();
    ASSERT_TRUE(slot.ok());
    const DataSyncronize& d = *slot.ok();
    ASSERT_TRUE(d.zonas);
    std::set<std::int32_t> projects;
    for (const Zona& z : *d.zonas) {
        ASSERT_TRUE(z.proyectos);
        for (const Proyecto& p : *z.proyectos) {
            // The nesting and the project's own zona_id have to name the same zone.
            EXPECT_EQ(p.zona_id, z.id);
            projects.insert(p.id);
        }
    }
    // Collected in a set, so the order of zones and projects in the answer does not matter.
    EXPECT_EQ(projects, (std::set<std::int32_t> {11, 12, 21}));
    ASSERT_TRUE(d.configuraciones_proyectos);
    ASSERT_EQ(d.configuraciones_proyectos->size(), 1u);
    EXPECT_EQ(d.configuraciones_proyectos->front().configuracion_id, stored.id);
    EXPECT_EQ(d.configuraciones_proyectos->front().proyecto_id, 12);
    EXPECT_EQ(d.configuraciones_proyectos->front().local_id, 0);
    ASSERT_TRUE(d.proyectos_users);
    EXPECT_FALSE(d.proyectos_users->empty());
}

TEST_F(OnlineOperationsTest, UploadWithoutPictureStoresTheLayoutByteForByte)
{
    Configuracion local = MakeConfiguration(UUID_A, "Sin imagen", false);
    Configuracion stored = Upload(local, 11);
    EXPECT_GT(stored.id, 0);
    EXPECT_GE(stored.version, 1);
    EXPECT_EQ(stored.uuid, UUID_A);
    EXPECT_EQ(stored.nombre, "Sin imagen");
    EXPECT_EQ(stored.descripcion, local.descripcion);
    EXPECT_EQ(stored.nombre_escena, std::string(UUID_A) + ".dat");
    EXPECT_EQ(stored.nombre_imagen, "");
    // An answer read from JSON holds none of the device's own members.
    EXPECT_EQ(stored.local_id, 0);
    EXPECT_FALSE(stored.binario_escena);

    // Compared with the local bytes and not with anything from the answer, as an answer carries no
    // scene.
    EXPECT_EQ(Download(false, stored.id), *local.binario_escena);
    // A configuration without a picture downloads as a success with zero bytes; Download would
    // have recorded an error.
    EXPECT_TRUE(Download(true, stored.id).empty());
}

TEST_F(OnlineOperationsTest, UploadWithPictureStoresBothByteForByteAndBumpsTheVersion)
{
    // 40 items instead of the default 3 give a larger layout to send and read back.
    Configuracion local = MakeConfiguration(UUID_B, "Con imagen", true, 40);
    Configuracion first = Upload(local, 11);
    EXPECT_EQ(first.nombre_imagen, std::string(UUID_B) + ".png");
    EXPECT_EQ(Download(false, first.id), *local.binario_escena);
    EXPECT_EQ(Download(true, first.id), *local.binario_imagen);

    // The same configuration uploaded again is a new version of the same id.
    local.nombre = "Con imagen 2";
    // The uuid is unchanged and only the name differs, so the server has to find the stored record
    // again instead of adding one.
    Configuracion second = Upload(local, 11);
    EXPECT_EQ(second.id, first.id);
    EXPECT_GT(second.version, first.version);

    // Reads the record back separately, to show that the new name and version were stored and not
    // merely echoed in the upload's answer.
    ResultSlot<std::optional<Configuracion>> info;
    online->GetConfigurationInfo(first.id, token, info.Action());
    Wait(info);
    ASSERT_FALSE(info.failed()) << info.error().ToString();
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.ok()->nombre, "Con imagen 2");
    EXPECT_EQ(info.ok()->version, second.version);
}

TEST_F(OnlineOperationsTest, UploadWithoutLayoutBytesIsAnErrorBeforeSending)
{
    Configuracion c = MakeConfiguration(UUID_A, "Vacía", false);
    c.binario_escena.reset();
    ResultSlot<Configuracion> slot;
    online->UploadConfiguration(c, 11, token, slot.Action());
    // Even an error found before sending must not be delivered inside the call itself; it arrives
    // in a later frame, like other results.
    EXPECT_FALSE(slot.arrived());
    Wait(slot);
    // Extra frames after the first delivery give a second, wrong one the chance to show up in
    // calls.
    Frames(3);
    EXPECT_EQ(slot.calls, 1);
    ASSERT_TRUE(slot.failed());
    // No server answered, so there is no HTTP status and the code is -1; a refusal by the server
    // carries its status, such as 422 or 404.
    EXPECT_EQ(slot.error().serverCode, -1);
    // The list confirms that nothing was stored in the project.
    EXPECT_TRUE(ListIds(11).empty());
}

TEST_F(OnlineOperationsTest, ListsPerUserAndPerProject)
{
    std::int32_t a = Upload(MakeConfiguration(UUID_A, "A", false), 11).id;
    std::int32_t b = Upload(MakeConfiguration(UUID_B, "B", false), 21).id;
    // The vectors are compared in order, so the list has to keep the order of the uploads.
    EXPECT_EQ(ListIds(-1), (std::vector<std::int32_t> {a, b}));
    EXPECT_EQ(ListIds(11), (std::vector<std::int32_t> {a}));
    EXPECT_EQ(ListIds(21), (std::vector<std::int32_t> {b}));
    // A project without configurations gives an empty list, not a missing one, which ListIds would
    // report.
    EXPECT_TRUE(ListIds(12).empty());

    ResultSlot<std::optional<Configuraciones>> viewer;
    online->GetConfiguracionesViewer(token, viewer.Action());
    Wait(viewer);
    ASSERT_FALSE(viewer.failed());
    ASSERT_TRUE(viewer.ok() && viewer.ok()->data);
    EXPECT_EQ(viewer.ok()->data->size(), 2u);
}

TEST_F(OnlineOperationsTest, ReassignmentMovesTheConfigurations)
{
    std::int32_t a = Upload(MakeConfiguration(UUID_A, "A", false), 11).id;
    std::int32_t b = Upload(MakeConfiguration(UUID_B, "B", false), 11).id;
    ResultSlot<std::optional<Configuracion>> slot;
    // The first number is the project the ids leave and the second the one they join; the body
    // holds both ids, in the form {"ids":[a,b]}.
    online->UploadReassignConfiguration(11, 12, Json::Write(ProyectoAsignado({a, b})), token, slot.Action());
    Wait(slot);
    ASSERT_FALSE(slot.failed()) << slot.error().ToString();
    EXPECT_TRUE(ListIds(11).empty());
    EXPECT_EQ(ListIds(12), (std::vector<std::int32_t> {a, b}));

    // A refused reassignment (the ids are no longer in 11) is an Error.
    ResultSlot<std::optional<Configuracion>> again;
    online->UploadReassignConfiguration(11, 12, Json::Write(ProyectoAsignado({a})), token, again.Action());
    Wait(again);
    ASSERT_TRUE(again.failed());
    EXPECT_EQ(again.error().serverCode, 422);
}

TEST_F(OnlineOperationsTest, NotificationIsStoredAndDeliversNothing)
{
    // This operation takes no callback, so the only way to see its effect is to look into the
    // server's database.
    online->NotifyClientConnection("Test Editor", "Planta Norte", token);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(server->DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto count = [&] {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM notificaciones WHERE nombre_usuario = 'Test Editor' AND nombre_escena = 'Planta Norte'", -1, &s, nullptr);
        // A query that fails counts as -1, which is not the awaited 1, so the wait below just asks
        // again until it runs out.
        int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    };
    // The count is polled between frames, since the request is still under way when the call
    // returns.
    EXPECT_TRUE(FramesUntil([&] { return count() == 1; }));
    sqlite3_close(db);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(OnlineOperationsTest, BackToBackRequestsEachGetTheirOwnResult)
{
    // Two and seven items make the scenes differ, so results delivered to the wrong slot would be
    // noticed.
    Configuracion localA = MakeConfiguration(UUID_A, "A", true, 2);
    Configuracion localB = MakeConfiguration(UUID_B, "B", false, 7);
    std::int32_t a = Upload(localA, 11).id;
    std::int32_t b = Upload(localB, 12).id;

    ResultSlot<std::vector<std::uint8_t>> sceneA, sceneB, pictureA, missing;
    ResultSlot<std::optional<Configuracion>> infoB;
    ResultSlot<std::optional<DataSyncronize>> snapshot;
    ResultSlot<std::optional<DataSyncronize>> refused;
    // Seven requests are started without waiting in between. An unknown id and a bad token are
    // among them, to show that a failure stays with its own request and leaves its neighbours
    // alone.
    online->DownloadConfiguration(a, token, sceneA.Action());
    online->DownloadConfiguration(b, token, sceneB.Action());
    online->DownloadConfigurationImage(a, token, pictureA.Action());
    online->DownloadConfiguration(9999, token, missing.Action());
    online->GetConfigurationInfo(b, token, infoB.Action());
    online->GetSyncronize(token, snapshot.Action());
    online->GetSyncronize("not-a-token", refused.Action());
    ASSERT_TRUE(FramesUntil([&] {
        return sceneA.arrived() && sceneB.arrived() && pictureA.arrived() && missing.arrived() && infoB.arrived()
            && snapshot.arrived() && refused.arrived();
    }));
    // As the slots have all been filled by now, further frames could only bring duplicates, which
    // the count of calls below would reveal.
    Frames(5);

    for (int calls : {sceneA.calls, sceneB.calls, pictureA.calls, missing.calls, infoB.calls, snapshot.calls, refused.calls})
        EXPECT_EQ(calls, 1);
    EXPECT_EQ(sceneA.ok(), *localA.binario_escena);
    EXPECT_EQ(sceneB.ok(), *localB.binario_escena);
    EXPECT_EQ(pictureA.ok(), *localA.binario_imagen);
    ASSERT_TRUE(missing.failed());
    EXPECT_EQ(missing.error().serverCode, 404);
    ASSERT_FALSE(infoB.failed());
    EXPECT_EQ(infoB.ok()->nombre, "B");
    ASSERT_FALSE(snapshot.failed());
    EXPECT_TRUE(snapshot.ok()->zonas);
    ASSERT_TRUE(refused.failed());
    EXPECT_EQ(refused.error().serverCode, 401);
}

} // namespace
