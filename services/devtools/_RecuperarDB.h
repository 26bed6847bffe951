#pragma once

#include "engine/scene/Behaviour.h"
#include "services/devtools/DevToolsSettings.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class SQLiteConnection;

// The database export of development builds. When it starts it reads the
// viewer database "veskConfiguratorViewer.db" of the export folder and
// writes, for every configuration assigned to a project by its server id,
// its layout bytes (uuid + ".dat") and floor picture (uuid + ".png") into
//   <export folder>/Viewer/{zone id}-{zone}/{project id}-{project}/{configuration id}-{configuration}/
// once per project it is assigned to. Existing files are overwritten.
//
// The names come from the server and from users, so each folder and file
// name is made one safe path component (see SafePathComponent) and every
// path written is checked to stay inside the export folder. The database is
// opened read-only: a missing file is an error and nothing is created.
//
// Errors are not caught: the first one ends the export there and reaches
// the engine log as the failure of Start.
class _RecuperarDB : public Behaviour {
public:
    static constexpr const char* kDatabaseName = "veskConfiguratorViewer.db";

    DevToolsSettings settings;
    // The export folder, ending in a folder separator; set when it starts.
    std::string path;
    // The file name of the database read; set when it starts.
    std::string databaseName;

    _RecuperarDB();
    ~_RecuperarDB() override;

    // Runs the export now (what Start does). Throws on the first failure.
    void RecuperarDB();

    // `name` as one file or folder name: '/', '\\', NUL and every other
    // control character become '_', blanks at both ends are dropped.
    // Throws std::invalid_argument when what is left is empty, "." or "..".
    static std::string SafePathComponent(std::string_view name);
    // The relative folder "Viewer/{0}-{1}/{2}-{3}/{4}-{5}" (ids and names of
    // zone, project and configuration), each name without blanks at its ends
    // and each folder name made safe.
    static std::filesystem::path ConfigurationFolder(int zoneId, std::string_view zoneName, int projectId,
                                                     std::string_view projectName, int configurationId,
                                                     std::string_view configurationName);

    // The connection the export opened (kept open afterwards), or null.
    SQLiteConnection* connection() const { return _connection.get(); }

protected:
    void Start() override;

private:
    std::unique_ptr<SQLiteConnection> _connection;
};
