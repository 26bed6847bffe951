#pragma once

#include "services/records/Application.h"
#include "services/startup/DatabaseVersionAdaptation.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class DataService;

// What the upgrade did, and whether the program may go on.
struct UpgradeResult {
    enum class Kind {
        INSTALLED,          // first start: the packaged file was installed
        CARRIED,            // newer application: the user's rows moved into the packaged file
        DROPPED,            // the previous file's structure was too old: packaged rows only, the
                            // previous file kept beside the new one as "....dropped"
        KEPT,               // same or older application: the user's file was put back unchanged
        KEPT_AFTER_FAILURE, // carrying failed: the user's file was put back, the start goes on
        DAMAGED,            // a damaged file was set aside; the program must end
        FAILED,             // any other error: the previous file is back; the program must end
    };
    Kind kind = Kind::INSTALLED;
    std::string message; // for the log and the user when the program ends
    bool mustEnd() const { return kind == Kind::DAMAGED || kind == Kind::FAILED; }
};

// Installs or upgrades the edition's database file at the start of every
// run. The user's file is moved aside as "...Old.db" (a rename), the packaged
// copy is installed under the file's name (a temporary file renamed into
// place), and only once the user's rows are safely committed in the new file
// is the previous one deleted. A run killed at any point therefore leaves
// either the previous file (which the next start puts back) or a finished
// file.
class DatabaseUpgrade {
public:
    explicit DatabaseUpgrade(DataService& data);

    // Every step of UpgradeApplication at once (the routine of the upgrade
    // scene runs the same steps one frame apart).
    UpgradeResult Run();

    // Getting the file ready: true when a file was already there and was
    // moved aside (an upgrade is needed), false when the packaged copy was
    // installed. Opens the connection on the file to work on.
    bool DatabaseUpgradeConnection();
    // Reads the previous file's version row and rows. Returns a result only
    // when the run cannot go on.
    std::optional<UpgradeResult> UpgradeAppVersion();
    // Fills the freshly installed file from what UpgradeAppVersion read.
    UpgradeResult PopulateNewDatabase();

    // Called with the name of each step as it is reached (for the crash tests).
    std::function<void(const char* step)> onStep;

    // A version text ("11", "10.5", "10,5") as a number; none when it is not one.
    static std::optional<double> ParseVersion(const std::string& text);
    // "{name}{suffix}", or "{name}{suffix}.N" with the first N not taken.
    static std::filesystem::path FreeName(const std::filesystem::path& file, const std::string& suffix);
    // Where a damaged file is set aside: FreeName(file, ".corrupted").
    static std::filesystem::path CorruptedName(const std::filesystem::path& file);
    // Where a file whose rows cannot be carried is kept: FreeName(file, ".dropped").
    static std::filesystem::path DroppedName(const std::filesystem::path& file);

    bool canUpgrade = false;
    bool hasDatabaseDifferentStructure = false;
    std::optional<Application> databaseVersion;
    DatabaseVersionAdaptation databaseVersionUpgrade;

private:
    void Step(const char* name);
    UpgradeResult SetAsideDamaged(const std::string& detail);
    UpgradeResult PutPreviousBack(UpgradeResult::Kind kind, const std::string& message);
    void Carry();

    DataService& _data;
};
