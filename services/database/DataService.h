#pragma once

#include "engine/scene/Routine.h"
#include "services/database/DatabaseError.h"
#include "services/database/StoredCustomLine.h"
#include "services/records/Application.h"
#include "services/records/Configuracion.h"
#include "services/records/Configuracion_Proyecto.h"
#include "services/records/CustomLineData.h"
#include "services/records/Localization.h"
#include "services/records/Message.h"
#include "services/records/Proyecto.h"
#include "services/records/Proyecto_User.h"
#include "services/records/Session.h"
#include "services/records/Zona.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SQLiteConnection;

// The only code that opens the edition's database file and runs statements
// on it: one named operation per read or write the system needs, and the
// savepoints callers put around groups of writes.
//
// Every operation runs at once on the caller's thread and throws on failure
// (DatabaseError for SQLite errors). Server ids of 0 or less mean "not on
// the server": no configuration is stored with Id 0 (-1 instead), and the
// statements that match by server id or by local key only match ids above 0.
class DataService {
public:
    // Keeps the name and the two folders, then runs RestoreDatabase.
    // `dataFolder` holds the database file ("{dataFolder}/{databaseName}");
    // `packageFolder` holds the pre-filled copy of the same name.
    DataService(std::string databaseName, std::filesystem::path dataFolder, std::filesystem::path packageFolder);
    ~DataService();
    DataService(const DataService&) = delete;
    DataService& operator=(const DataService&) = delete;

    // ---- life of the service ----

    // Opens the database: installs the packaged copy when the data folder
    // has no file of that name ("Database not in Persistent path" ...
    // "Database written"), then connects. Throws PackagedDatabaseError when
    // the packaged copy is missing or damaged; nothing is left behind then.
    void OpenDatabase();
    // The loading scene's step-wise form of OpenDatabase: opens the database
    // in its first step, then waits one frame and ends. A failure is logged
    // as an error and leaves no connection (Connection() stays null).
    Routine DatabaseConnection();
    // Closes the current connection, if any, and opens `path` read-write with
    // create. The path is kept in dbPath.
    void Connect(const std::filesystem::path& path);
    void CloseConnection();
    // The open connection, or nullptr.
    SQLiteConnection* Connection() const { return _connection.get(); }

    const std::string& databaseName() const { return _databaseName; }
    const std::filesystem::path& dataFolder() const { return _dataFolder; }
    const std::filesystem::path& packageFolder() const { return _packageFolder; }
    // "{dataFolder}/{databaseName}".
    std::filesystem::path DatabasePath() const;
    // Where a previous file waits during an upgrade: the name with ".db"
    // replaced by "Old.db".
    std::filesystem::path PreviousDatabasePath() const;
    // The file Connect opened last.
    const std::filesystem::path& dbPath() const { return _dbPath; }

    // Copies the packaged file to `target`: the copy must be read whole and
    // begin with the SQLite header; it is written to a temporary file in the
    // target's folder and renamed into place. Throws PackagedDatabaseError.
    static void InstallPackagedCopy(const std::filesystem::path& packaged, const std::filesystem::path& target);

    // Closes the connection; when a previous file is waiting (an interrupted
    // upgrade), it is put back in place of the database file.
    void RestoreDatabase();

    // ---- savepoints ----

    // Opens a savepoint; nested calls nest. transactionPoint() names the
    // innermost one.
    void SaveTransactionPoint();
    // Releases the innermost savepoint (the outermost release commits).
    // With none open, logs an error and throws DatabaseError.
    void ReleaseTransactionPoint();
    // Rolls back the whole open transaction, every savepoint with it. With
    // none open, logs an error and changes nothing.
    void RollbackTransactionPoint();
    std::string transactionPoint() const;
    std::size_t transactionDepth() const;

    // ---- configurations ----

    // Inserts; writes the new Local_Id back into the record. Returns rows added.
    int CreateConfiguracion(Configuracion& newConfiguration);
    // Writes every column of the row with the record's Local_Id. Returns rows changed.
    int UpdateConfiguracion(Configuracion& updateConfiguracion);
    // Updates the row with the record's server id; inserts the record when
    // no row changed (always for an id of 0 or less).
    void UpdateConfiguracionViewer(Configuracion& updateConfiguracion);
    // Deletes by Local_Id. Returns rows removed.
    int DeleteConfiguracion(std::int32_t idConfiguration);
    // The first row with this server id; none for ids of 0 or less.
    std::optional<Configuracion> GetConfiguracionById(std::int32_t id);
    // The first row whose Nombre equals `name` exactly.
    std::optional<Configuracion> CheckNombreConfiguracion(const std::string& name);
    bool ExistsNewName(const std::string& name);
    std::optional<Configuracion> CheckUUIDConfiguracion(const std::string& uuid);
    // "Copy (N) - name", N = one more than the number of stored names that
    // are exactly "Copy (" digits ") - " + name.
    std::string CheckDuplicateName(const std::string& name);
    // Local_Id, Id and Version of every uploaded configuration (the other
    // members keep the constructor's values).
    std::vector<Configuracion> GetConfiguracionesVersion();
    // Local_Id, Id, Sincronizado, Asignado and Version of every uploaded
    // configuration, in table order (the other members keep the
    // constructor's values): the local copies of server configurations.
    std::vector<Configuracion> GetConfiguracionesLocalCopies();
    // Configurations linked to the project by local key that have a layout record.
    std::vector<Configuracion> GetConfiguracionesLocalesByProyecto(std::int32_t idProyecto);
    // Every configuration linked to the project, by server id or by local key, by name.
    std::vector<Configuracion> GetConfiguracionesByProyecto(std::int32_t idProyecto);
    std::vector<Configuracion> GetConfiguracionesByNotAssigned();
    // Profile "editor": every configuration; otherwise those of the projects
    // linked to the user, once per matching pair of links.
    std::vector<Configuracion> GetConfiguracionesViewer(std::int32_t idUser, const std::string& profileUser);
    // Server ids of stored configurations linked to the project by server id.
    std::vector<std::int32_t> TotalConfiguracionesEnProyectoLocales(std::int32_t idProyecto);
    // Configuracion_Id of every link of the project (0 for each local link).
    std::vector<std::int32_t> TotalConfiguracionesEnProyecto(std::int32_t idProyecto);

    // ---- project links ----

    void CreateConfiguracion_Proyecto(Configuracion_Proyecto& configuracion_Proyecto);
    // One write of several rows (see SQLiteConnection::InsertAll).
    void CreateConfiguracion_Proyecto(std::vector<Configuracion_Proyecto>& arrayConfiguraciones_Proyectos);
    // Removes every link that came from the server (Local_Id 0).
    int DeleteConfiguracion_Proyecto();
    // Removes the links with this server id or this local key (ids of 0 or
    // less match nothing).
    int DeleteConfiguracion_Proyecto(std::int32_t configId, std::int32_t localId);
    // Moves the configuration's local link to the project, or adds one and
    // marks the configuration assigned. Done as one change; throws for a
    // local key of 0 or less.
    void UpdateConfiguracion_ProyectoByLocalId(std::int32_t localId, std::int32_t proyectoId);
    // Proyecto_Id of the first link with this local key or this server id;
    // throws DatabaseError when there is none.
    std::int32_t GetConfiguracion_ProyectoById(std::int32_t idLocal, std::int32_t idOnline);

    // ---- zones and projects ----

    std::vector<Zona> GetZonas();
    std::vector<Proyecto> GetProyectByZona(std::int32_t idZona);
    std::vector<Proyecto> GetProyectByZonaAndDiferentProyect(std::int32_t idZona, std::int32_t idProyecto);
    int DeleteZonas();
    int DeleteProyectos();
    int DeleteProyectos_Users();
    void CreateZonas(std::vector<Zona>& arrayZonas);
    void CreateProyectos(std::vector<Proyecto>& arrayProyectos);
    void CreateProyectos_Users(std::vector<Proyecto_User>& arrayProyectos_Users);

    // ---- consistency after a synchronisation ----

    // True when the mirror of the server already holds exactly these rows:
    // deleting every zone, project and user link and every server link of a
    // configuration (Local_Id 0), then inserting these in order, would change
    // no row. A refresh bringing nothing new then writes nothing.
    bool MirrorHolds(const std::vector<Zona>& zonas, const std::vector<Proyecto>& proyectos,
                     const std::vector<Configuracion_Proyecto>& serverLinks,
                     const std::vector<Proyecto_User>& proyectosUsers);

    // Every synchronised configuration that no server link names any more
    // becomes local, unassigned and never uploaded. Returns rows changed.
    int CheckMistakesEditor();
    // Keeps user links only for users with a stored session, then deletes
    // every configuration that no server link names.
    void CheckMistakesViewer();

    // ---- sessions ----

    std::optional<Session> ExistUser(const std::string& user, const std::string& password);
    // Clears LastSession on every row, then inserts or replaces `session`
    // (key Id); done as one change.
    void CachedSession(const Session& session);
    std::optional<Session> GetLastSession();
    std::vector<Session> GetSession();

    // ---- custom lines ----

    // Encodes Items as the stored item list and adds the row. Throws
    // LayoutRecordError when the items cannot be encoded (nothing is added).
    void CreateCustomLine(const CustomLineData& customLineData);
    // Every stored line with its items decoded, in table order. A row whose
    // item bytes do not decode is left out and logged as a warning.
    std::vector<CustomLineData> GetCustomLines();
    // Removes the rows with the line's id. Returns rows removed.
    int DeleteCustomLine(const CustomLineData& customLineData);
    // Stores the line again under `newCustomLineName` (callers also use it
    // with the line's own name to store a changed `remote` flag); the record
    // takes the new name. Done as one change: on failure the stored line and
    // the record stay as they were. The line is read back after every line
    // not renamed since.
    void RenameCustomLine(CustomLineData& customLineData, const std::string& newCustomLineName);
    // CreateCustomLine for each line in turn; an error stops the walk.
    void CreateCustomLines(const std::vector<CustomLineData>& customLines);
    // Every custom line as stored, its items left undecoded.
    std::vector<StoredCustomLine> GetStoredCustomLines();
    // Inserts each stored line with its bytes unchanged; an error stops the walk.
    void CreateStoredCustomLines(std::vector<StoredCustomLine>& customLines);

    // ---- localization and messages ----

    std::optional<Localization> GetLocalizationByLanguageId(std::int32_t idLanguage);
    std::optional<Message> GetMessageByLanguageId(std::int32_t idLanguage, std::int32_t codeMessage);

    // ---- install and upgrade ----

    // The first row of Application on the given connection.
    static std::optional<Application> GetAppVersion(SQLiteConnection& connection);
    // Whether `tableName`, one of the eleven tables of the file, can be
    // counted. Any other name, and any error, is false (logged).
    bool ExistsTableInDatabase(const std::string& tableName);
    std::vector<Configuracion> GetConfiguracion();
    std::vector<Configuracion_Proyecto> GetConfiguracion_Proyecto();
    std::vector<Proyecto_User> GetProyecto_User();
    std::vector<Proyecto> GetProyecto();
    // Carries the previous file's configurations into this one, after its
    // links: inserts each configuration (a new Local_Id is written back) and
    // then moves the local links of every old key to its new key in one
    // pass, so that no link lands on another configuration when old and new
    // keys overlap. Call it once with every configuration: a local link
    // whose key names none of them is dropped (logged). Done as one change.
    void CreateConfiguracionUpgrade(std::vector<Configuracion>& configuraciones);

private:
    SQLiteConnection& Db();
    // Runs `fn` inside a savepoint of its own; on failure undoes only its
    // own writes and rethrows, leaving the caller's savepoints open.
    template <class Fn>
    void Atomically(Fn&& fn);

    std::string _databaseName;
    std::filesystem::path _dataFolder;
    std::filesystem::path _packageFolder;
    std::filesystem::path _dbPath;
    std::unique_ptr<SQLiteConnection> _connection;
};
