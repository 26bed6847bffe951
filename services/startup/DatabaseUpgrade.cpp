/*
 * Replaces the stored database with the packaged one at startup and carries the user's rows across
 * when the versions call for it. Run moves the stored file aside and opens it, UpgradeAppVersion
 * reads its version and rows into memory, the packaged copy is installed on the freed path, and
 * PopulateNewDatabase writes the rows there or puts the old file back. The stages share
 * databaseVersion, databaseVersionUpgrade and hasDatabaseDifferentStructure, so they work only in
 * that order. Outcomes and caught errors come back as an UpgradeResult.
 */
#include "services/startup/DatabaseUpgrade.h"

#include "engine/log/Log.h"
#include "services/database/DataService.h"
#include "services/database/DatabaseError.h"
#include "services/database/SQLiteConnection.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* kCorruptLog = "La base de datos está corrupta, se renombra para que vuelva a copiarse.";

// A file that is not there is no error for fs::remove; only a real failure to delete throws.
void RemoveIfThere(const fs::path& p)
{
    std::error_code ec;
    fs::remove(p, ec);
    if (ec)
        throw std::runtime_error("cannot delete " + p.string() + ": " + ec.message());
}

void Move(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec)
        throw std::runtime_error("cannot move " + from.string() + " to " + to.string() + ": " + ec.message());
}

} // namespace

DatabaseUpgrade::DatabaseUpgrade(DataService& data) : _data(data) {}

// Reports a named point between two actions. An exception thrown by onStep takes the same route as
// a failure of the work around it, for example the rollback in Carry.
void DatabaseUpgrade::Step(const char* name)
{
    if (onStep)
        onStep(name);
}

std::optional<double> DatabaseUpgrade::ParseVersion(const std::string& raw)
{
    // Fixed form whatever the device's culture: digits with '.' or ',' as
    // the decimal separator, blanks around allowed.
    std::size_t b = raw.find_first_not_of(" \t");
    std::size_t e = raw.find_last_not_of(" \t");
    if (b == std::string::npos)
        return std::nullopt;
    // After the trim the whole rest must be a number: " 10,5 " gives 10.5, while "1.2.3" stops at
    // the second dot and gives nothing. The value is one decimal, not a list of parts, so "11.10"
    // equals "11.1".
    std::string text = raw.substr(b, e - b + 1);
    for (char& c : text)
        if (c == ',')
            c = '.';
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    // from_chars also accepts "inf" and "nan", which make no sense in the version comparisons, so
    // a finite value is required.
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A rename can replace an existing file, so a file set aside needs a name not yet in use. With
// app.db.corrupted and app.db.corrupted.1 present, the loop ends at app.db.corrupted.2.
fs::path DatabaseUpgrade::FreeName(const fs::path& file, const std::string& suffix)
{
    fs::path candidate = file;
    candidate += suffix;
    for (int n = 1; fs::exists(candidate); ++n) {
        candidate = file;
        candidate += suffix + "." + std::to_string(n);
    }
    return candidate;
}

fs::path DatabaseUpgrade::CorruptedName(const fs::path& file) { return FreeName(file, ".corrupted"); }

fs::path DatabaseUpgrade::DroppedName(const fs::path& file) { return FreeName(file, ".dropped"); }

// Run calls this twice. With a database in place, the first call moves it aside, opens it there
// and returns true. That leaves the path free, so the second call skips the branch, installs the
// packaged copy and opens that. False from the first call means a fresh install with nothing to
// upgrade.
bool DatabaseUpgrade::DatabaseUpgradeConnection()
{
    const fs::path path = _data.DatabasePath();
    if (fs::exists(path)) {
        canUpgrade = true;
        const fs::path previous = _data.PreviousDatabasePath();
        Step("move aside");
        Move(path, previous);
        Step("moved aside");
        _data.Connect(previous);
        return true;
    }
    Log::Info("Database not in Persistent path");
    Step("install");
    DataService::InstallPackagedCopy(_data.packageFolder() / _data.databaseName(), path);
    Log::Info("Database written");
    _data.Connect(path);
    return false;
}

std::optional<UpgradeResult> DatabaseUpgrade::UpgradeAppVersion()
{
    try {
        // A file without the version table (an empty file, or one that lost
        // its tables) is no database of this program: it is damaged. Reading
        // the schema of a file that is no SQLite file throws as damage too.
        const std::optional<std::int64_t> versionTables = _data.Connection()->ExecuteScalar(
            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'Application' COLLATE NOCASE");
        if (versionTables.value_or(0) == 0) {
            Log::Error(kCorruptLog);
            return SetAsideDamaged("it has no version table");
        }
        databaseVersion = DataService::GetAppVersion(*_data.Connection());
        std::optional<double> structure =
            databaseVersion ? ParseVersion(databaseVersion->app_databaseversion) : std::nullopt;
        if (databaseVersion && !databaseVersion->app_databaseversion.empty() && !structure) {
            // Not a number: keep the user's file rather than guess and drop their rows.
            return PutPreviousBack(UpgradeResult::Kind::KEPT_AFTER_FAILURE,
                                   "The version of the stored database ('" + databaseVersion->app_databaseversion +
                                       "') is not a number; the database is kept as it is");
        }
        // Three cases count as a different structure: no version row, an empty version, and a
        // version up to and including 10. So "10" leads to DROPPED later on, while the rows of
        // "10,1" are read here.
        if (!databaseVersion || !structure || *structure <= 10.0) {
            hasDatabaseDifferentStructure = true;
        } else {
            hasDatabaseDifferentStructure = false;
            DatabaseVersionAdaptation& rows = databaseVersionUpgrade;
            // The rows go into memory because this connection closes before the new database is
            // opened.
            rows.listaSesiones = _data.GetSession();
            rows.listaConfiguraciones = _data.GetConfiguracion();
            rows.listaZonas = _data.GetZonas();
            rows.listaProyectosUsuario = _data.GetProyecto_User();
            rows.listaProyectos = _data.GetProyecto();
            rows.listaConfiguracionesProyecto = _data.GetConfiguracion_Proyecto();
            // A stored database without this table gives an empty list instead of a failed query.
            rows.listaCustomLines = _data.ExistsTableInDatabase("custom_lines") ? _data.GetStoredCustomLines()
                                                                                 : std::vector<StoredCustomLine>{};
        }
        Step("read previous");
        _data.CloseConnection();
        return std::nullopt;
    } catch (const DatabaseError& e) {
        // Damage sets the file aside under another name; any other database error is no proof
        // against the file, so it is restored.
        if (e.IsDamagedFile()) {
            Log::Error(kCorruptLog);
            Log::Error(e.what());
            return SetAsideDamaged(e.what());
        }
        Log::Error("Fallo al actualizar la aplicación en Upgrade.");
        _data.RestoreDatabase();
        return UpgradeResult{UpgradeResult::Kind::FAILED,
                             std::string("The stored database could not be read: ") + e.what()};
    } catch (const std::exception& e) {
        Log::Error("Fallo al actualizar la aplicación en Upgrade.");
        _data.RestoreDatabase();
        return UpgradeResult{UpgradeResult::Kind::FAILED,
                             std::string("The stored database could not be read: ") + e.what()};
    }
}

UpgradeResult DatabaseUpgrade::SetAsideDamaged(const std::string& detail)
{
    // The path is taken before the connection closes, and the connection closes before the rename,
    // as Windows can refuse to rename an open file.
    fs::path file = _data.dbPath();
    _data.CloseConnection();
    fs::path target = CorruptedName(file);
    std::error_code ec;
    fs::rename(file, target, ec);
    std::string message = "The database file " + file.filename().string() + " is damaged (" + detail +
                          ") and was set aside as " + target.filename().string() +
                          "; start the program again to continue";
    // A failed rename is added to the text and not thrown: this also runs from catch handlers, and
    // the caller still has to learn of the damage.
    if (ec)
        message += " (setting it aside failed: " + ec.message() + ")";
    return UpgradeResult{UpgradeResult::Kind::DAMAGED, message};
}

UpgradeResult DatabaseUpgrade::PutPreviousBack(UpgradeResult::Kind kind, const std::string& message)
{
    // The packaged file (if installed) goes, the user's file comes back.
    _data.RestoreDatabase();
    // Plain KEPT is the ordinary case of nothing to upgrade and logs no warning.
    if (kind == UpgradeResult::Kind::KEPT_AFTER_FAILURE)
        Log::Warning(message);
    return UpgradeResult{kind, message};
}

void DatabaseUpgrade::Carry()
{
    DatabaseVersionAdaptation& rows = databaseVersionUpgrade;
    // One savepoint spans the whole copy, so a failure at the custom lines also takes back the
    // sessions inserted first. The rethrow leaves the choice of result to PopulateNewDatabase.
    _data.SaveTransactionPoint();
    try {
        _data.Connection()->InsertAll(rows.listaSesiones);
        _data.CreateZonas(rows.listaZonas);
        _data.CreateProyectos(rows.listaProyectos);
        _data.CreateProyectos_Users(rows.listaProyectosUsuario);
        _data.CreateConfiguracion_Proyecto(rows.listaConfiguracionesProyecto);
        Step("carried links");
        _data.CreateConfiguracionUpgrade(rows.listaConfiguraciones);
        Step("carried configurations");
        _data.CreateStoredCustomLines(rows.listaCustomLines);
        _data.ReleaseTransactionPoint();
    } catch (...) {
        _data.RollbackTransactionPoint();
        throw;
    }
}

UpgradeResult DatabaseUpgrade::PopulateNewDatabase()
{
    const fs::path previous = _data.PreviousDatabasePath();
    UpgradeResult result;
    try {
        if (hasDatabaseDifferentStructure) {
            // The rows cannot be carried, but the file is the user's: it is
            // kept under a name of its own rather than deleted.
            Step("drop previous");
            const fs::path kept = DroppedName(previous);
            Move(previous, kept);
            result.kind = UpgradeResult::Kind::DROPPED;
            const std::string why = !databaseVersion ? "has no version row"
                                    : databaseVersion->app_databaseversion.empty()
                                        ? "has no structure version"
                                        : "is of structure version " + databaseVersion->app_databaseversion;
            result.message = "The stored database " + why +
                             ", so its rows cannot be carried: the new database holds only the packaged rows and "
                             "the previous file was kept as " +
                             kept.string();
            Log::Warning(result.message);
        } else {
            std::optional<Application> current = DataService::GetAppVersion(*_data.Connection());
            if (!current)
                throw std::runtime_error("the packaged database has no version row");
            std::optional<double> newVersion = ParseVersion(current->app_applicationversion);
            if (!newVersion)
                throw std::runtime_error("the packaged application version '" + current->app_applicationversion +
                                         "' is not a number");
            // databaseVersion has a value here: a missing version row sets
            // hasDatabaseDifferentStructure and takes the branch above.
            std::optional<double> oldVersion = ParseVersion(databaseVersion->app_applicationversion);
            if (!oldVersion) {
                result = PutPreviousBack(UpgradeResult::Kind::KEPT_AFTER_FAILURE,
                                         "The application version of the stored database ('" +
                                             databaseVersion->app_applicationversion +
                                             "') is not a number; the database is kept as it is");
            } else if (*newVersion > *oldVersion) {
                // Reached only when the packaged application version is higher: stored 2.4 against
                // packaged 2.5 is carried, while 2.5 against 2.5 goes to the last branch and the
                // old file returns.
                try {
                    Carry();
                } catch (const DatabaseError& e) {
                    // Damage passes to the outer handler; other database errors end here with the
                    // user's old file put back.
                    if (e.IsDamagedFile())
                        throw;
                    result = PutPreviousBack(UpgradeResult::Kind::KEPT_AFTER_FAILURE,
                                             std::string("The stored rows could not be carried into the new "
                                                         "database (") +
                                                 e.what() + "); the previous database is kept");
                }
                if (result.kind != UpgradeResult::Kind::KEPT_AFTER_FAILURE) {
                    // The old file is deleted only now, with the carried rows released and the new
                    // database closed. Up to this point it can still be put back.
                    _data.CloseConnection();
                    Step("drop previous");
                    RemoveIfThere(previous);
                    result.kind = UpgradeResult::Kind::CARRIED;
                }
            } else {
                Step("put previous back");
                result = PutPreviousBack(UpgradeResult::Kind::KEPT, "");
            }
        }
    } catch (const DatabaseError& e) {
        if (e.IsDamagedFile()) {
            Log::Error(kCorruptLog);
            return SetAsideDamaged(e.what());
        }
        Log::Error("Fallo al actualizar la aplicación en Populate.");
        _data.RestoreDatabase();
        return UpgradeResult{UpgradeResult::Kind::FAILED,
                             std::string("The database could not be upgraded: ") + e.what()};
    } catch (const std::exception& e) {
        Log::Error("Fallo al actualizar la aplicación en Populate.");
        _data.RestoreDatabase();
        return UpgradeResult{UpgradeResult::Kind::FAILED,
                             std::string("The database could not be upgraded: ") + e.what()};
    }
    // Lets go of the rows held since UpgradeAppVersion. After a carry the connection is already
    // closed and is closed a second time here.
    databaseVersion.reset();
    databaseVersionUpgrade = {};
    _data.CloseConnection();
    return result;
}

UpgradeResult DatabaseUpgrade::Run()
{
    try {
        if (!DatabaseUpgradeConnection())
            return UpgradeResult{UpgradeResult::Kind::INSTALLED, ""};
    } catch (const std::exception& e) {
        // Covers a move that succeeded before the open failed: the user's file must not stay under
        // its set-aside name.
        _data.RestoreDatabase();
        return UpgradeResult{UpgradeResult::Kind::FAILED, std::string("The database could not be opened: ") + e.what()};
    }
    if (std::optional<UpgradeResult> stop = UpgradeAppVersion())
        return *stop;
    // The old rows are in memory by now, but their file is only set aside, so a failed install can
    // still bring it back.
    try {
        DatabaseUpgradeConnection();
    } catch (const std::exception& e) {
        _data.RestoreDatabase();
        return UpgradeResult{UpgradeResult::Kind::FAILED,
                             std::string("The packaged database could not be installed: ") + e.what()};
    }
    return PopulateNewDatabase();
}
