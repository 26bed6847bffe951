/*
 * Exports the scene and image blobs of a SQLite database into a folder tree. RecuperarDB follows
 * each configuration through its project links to the project and then the zone, names a folder
 * after all three, and writes at most two files into it. Because these lookups are nested, a
 * configuration lacking a link, project or zone row yields no files. Names are cleaned by
 * SafePathComponent first, and IsInside then checks the finished paths.
 */
#include "services/devtools/_RecuperarDB.h"

#include "services/database/RecordMappings.h"
#include "services/database/SQLiteConnection.h"
#include "services/records/Configuracion.h"
#include "services/records/Configuracion_Proyecto.h"
#include "services/records/Proyecto.h"
#include "services/records/Zona.h"

#include <sqlite3.h>

#include <iterator>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) { return c == ' '; }

// Returns a view into the caller's characters, so the result must not outlive them.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// "file:" URI of a path for SQLite, every byte outside the unreserved set
// and '/' percent-encoded (so '?', '#' and '%' in folder names stay names).
std::string ReadOnlyUri(const fs::path& file)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    // Reading bytes as unsigned keeps the index c >> 4 within 0 to 15 for non-ASCII names. A space
    // (0x20) gives digits 2 and 0, so "%20".
    for (unsigned char c : file.string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri + "?mode=ro";
}

// Whether `inner` lies inside `base` (both made absolute, symbolic links of
// existing parts resolved, "." and ".." removed).
bool IsInside(const fs::path& base, const fs::path& inner)
{
    // weakly_canonical accepts a path whose last parts do not exist yet, which lets the export
    // check a folder before creating it.
    const fs::path b = fs::weakly_canonical(base);
    const fs::path i = fs::weakly_canonical(inner);
    auto bi = b.begin();
    auto ii = i.begin();
    for (; bi != b.end(); ++bi, ++ii) {
        // A base of "/out/" iterates as "/", "out" and an empty part; comparing that empty part
        // with "Viewer" would reject every valid path.
        if (bi->empty() && std::next(bi) == b.end())
            break; // a final separator of the base
        // Whole components are compared, so "/out2" does not count as inside "/out".
        if (ii == i.end() || *bi != *ii)
            return false;
    }
    // The base folder itself is not inside: at least one further component is required.
    return ii != i.end();
}

void WriteFile(const fs::path& base, const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    // The folder check does not cover the file name, which may already exist as a symbolic link
    // leading elsewhere.
    if (!IsInside(base, file))
        throw std::runtime_error("_RecuperarDB: " + file.string() + " lies outside the export folder");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the test after it also catches a write that fails
    // only then, such as on a full disk.
    out.close();
    if (!out)
        throw std::runtime_error("_RecuperarDB: cannot write " + file.string());
}

} // namespace

// Defined here because destroying the unique_ptr member needs the complete SQLiteConnection type,
// which the header only declares.
_RecuperarDB::_RecuperarDB() = default;
_RecuperarDB::~_RecuperarDB() = default;

void _RecuperarDB::Start() { RecuperarDB(); }

std::string _RecuperarDB::SafePathComponent(std::string_view name)
{
    std::string safe;
    safe.reserve(name.size());
    for (char c : name) {
        // Where char is signed, bytes of accented letters are negative and would pass the "< 0x20"
        // test, turning each into '_'.
        const auto byte = static_cast<unsigned char>(c);
        safe += (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) ? '_' : c;
    }
    safe = std::string(Trimmed(safe));
    // Tested after replacing and trimming, since a name of blanks only becomes empty at that
    // point.
    if (safe.empty() || safe == "." || safe == "..")
        throw std::invalid_argument("_RecuperarDB: \"" + std::string(name) + "\" is not usable as a file name");
    return safe;
}

fs::path _RecuperarDB::ConfigurationFolder(int zoneId, std::string_view zoneName, int projectId,
                                           std::string_view projectName, int configurationId,
                                           std::string_view configurationName)
{
    // Id 7 with name " Hall " gives "7-Hall". The name is trimmed before joining because the blank
    // after the hyphen would no longer be at an end.
    auto part = [](int id, std::string_view name) { return SafePathComponent(std::to_string(id) + "-" + std::string(Trimmed(name)));
    };
    return fs::path("Viewer") / part(zoneId, zoneName) / part(projectId, projectName) /
           part(configurationId, configurationName);
}

void _RecuperarDB::RecuperarDB()
{
    if (settings.exportFolder.empty())
        throw std::runtime_error("_RecuperarDB: no export folder is set");
    path = settings.exportFolder.string();
    if (!path.ends_with('/'))
        path += '/';
    databaseName = kDatabaseName;
    const fs::path base = fs::absolute(fs::path(path));
    const fs::path file = base / databaseName;

    // Read-only, and never created: the file name goes to SQLite as a URI
    // with mode=ro, which the library only reads as one with URI support.
    if (!fs::is_regular_file(file))
        throw std::runtime_error("_RecuperarDB: the database " + file.string() + " does not exist; nothing exported");
    if (!sqlite3_compileoption_used("USE_URI"))
        throw std::runtime_error("_RecuperarDB: this SQLite cannot open a file read-only by URI; nothing exported");
    _connection = std::make_unique<SQLiteConnection>(ReadOnlyUri(file));
    SQLiteConnection& db = *_connection;

    const std::vector<std::int64_t> keys = db.QueryIntegers("SELECT \"Local_Id\" FROM \"Configuracion\"");
    for (std::int64_t key : keys) {
        // One configuration's bytes in memory at a time.
        auto configuration =
            db.FindWithQuery<Configuracion>("SELECT * FROM \"Configuracion\" WHERE \"Local_Id\" = ?", key);
        // A row that is gone since the keys were listed is skipped rather than ending the export.
        if (!configuration)
            continue;
        const Configuracion& c = *configuration;
        for (const auto& link : db.Query<Configuracion_Proyecto>(
                 "SELECT * FROM \"Configuracion_Proyecto\" WHERE \"Configuracion_Id\" = ?", c.id)) {
            for (const auto& project :
                 db.Query<Proyecto>("SELECT * FROM \"Proyecto\" WHERE \"Id\" = ?", link.proyecto_id)) {
                for (const auto& zone : db.Query<Zona>("SELECT * FROM \"Zona\" WHERE \"Id\" = ?", project.zona_id)) {
                    const fs::path folder =
                        base / ConfigurationFolder(zone.id, zone.nombre, project.id, project.nombre, c.id, c.nombre);
                    if (!IsInside(base, folder))
                        throw std::runtime_error("_RecuperarDB: " + folder.string() + " lies outside the export folder");
                    fs::create_directories(folder);
                    // An absent blob writes nothing and leaves a file from an earlier run in
                    // place; a present but empty blob writes a zero-length file.
                    if (c.binario_escena)
                        WriteFile(base, folder / SafePathComponent(c.uuid + ".dat"), *c.binario_escena);
                    if (c.binario_imagen)
                        WriteFile(base, folder / SafePathComponent(c.uuid + ".png"), *c.binario_imagen);
                }
            }
        }
    }
}
