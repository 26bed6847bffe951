/*
 * Works out where the program's data, config and package folders lie, and creates the first two on
 * request. FromSystem supplies the real environment and executable path to Resolve, which combines
 * BaseFolder for the user folders with PackageFolderFor for the package. Resolving only looks at
 * the disk; writing waits for the Create methods, which share CreateOwnerOnly. Failures are thrown
 * as AppFoldersError.
 */
#include "engine/io/AppFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// An XDG base folder: the variable when it holds an absolute path, else
// $HOME/<fallback>.
fs::path BaseFolder(const AppFolders::Environment& environment, const char* variable, const char* fallback)
{
    if (auto value = environment(variable); value && !value->empty() && fs::path(*value).is_absolute())
        return fs::path(*value);
    // HOME is looked up only when the variable is of no use, so it may be missing if both XDG
    // variables hold absolute paths.
    auto home = environment("HOME");
    if (!home || home->empty() || !fs::path(*home).is_absolute())
        throw AppFoldersError(std::string("cannot place the user folders: HOME is not set to an absolute path and ")
                              + variable + " is not set");
    return fs::path(*home) / fallback;
}

// The error_code form turns a failed lookup, such as a missing path, into false instead of an
// exception.
bool IsFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

fs::path PackageFolderFor(const AppFolders::Environment& environment, const fs::path& executable)
{
    if (auto value = environment(AppFolders::PACKAGE_DIR_VARIABLE); value && !value->empty()) {
        // A wrong value throws rather than falling through to the other places, so a mistyped path
        // does not quietly pick another package.
        if (!IsFolder(*value))
            throw AppFoldersError(std::string(AppFolders::PACKAGE_DIR_VARIABLE) + " names no folder: " + *value);
        return fs::path(*value);
    }
    fs::path bin = executable.parent_path();
    fs::path besides = bin / "package";
    if (IsFolder(besides))
        return besides;
    // For /opt/app/bin/program this gives /opt/app/share/veskConfigurator. The ".." is resolved on
    // the text alone, without following links.
    fs::path installed = (bin / ".." / "share" / AppFolders::APPLICATION_FOLDER).lexically_normal();
    if (IsFolder(installed))
        return installed;
    throw AppFoldersError("no package folder: neither " + besides.string() + " nor " + installed.string()
                          + " exists, and " + AppFolders::PACKAGE_DIR_VARIABLE + " is not set");
}

void CreateOwnerOnly(const fs::path& folder)
{
    if (folder.empty())
        throw AppFoldersError("cannot create a folder without a name");
    fs::path partial;
    // Builds the path one part at a time: /home/u/x tries /home, /home/u, then /home/u/x, so each
    // parent exists before its child.
    for (const auto& part : folder.lexically_normal()) {
        partial /= part;
        // The root cannot be created, and a trailing slash yields an empty last part.
        if (part == partial.root_path() || part.empty())
            continue;
        // Tries to create without looking first, so a folder made meanwhile by another process
        // just ends in EEXIST.
        if (::mkdir(partial.c_str(), 0700) == 0)
            continue;
        // Saved at once, because the calls inside IsFolder may change errno.
        int error = errno;
        if (error == EEXIST && IsFolder(partial))
            continue;
        if (error == EEXIST)
            throw AppFoldersError("cannot create the folder " + folder.string() + ": " + partial.string()
                                  + " is not a folder");
        throw AppFoldersError("cannot create the folder " + partial.string() + ": " + std::generic_category().message(error));
    }
}

} // namespace

AppFolders::AppFolders(fs::path dataFolder, fs::path configFolder, fs::path packageFolder)
    : _dataFolder(std::move(dataFolder)), _configFolder(std::move(configFolder)),
      _packageFolder(std::move(packageFolder))
{
}

AppFolders AppFolders::FromSystem()
{
    Environment environment = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value)
            return std::nullopt;
        return std::string(value);
    };
    std::error_code error;
    // The link leads to the real file, so a program started through a symbolic link still finds
    // the package beside its own executable.
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        throw AppFoldersError("cannot find the program's own file: " + error.message());
    return Resolve(environment, executable);
}

AppFolders AppFolders::Resolve(const Environment& environment, const fs::path& executable)
{
    fs::path data = BaseFolder(environment, "XDG_DATA_HOME", ".local/share") / APPLICATION_FOLDER;
    fs::path config = BaseFolder(environment, "XDG_CONFIG_HOME", ".config") / APPLICATION_FOLDER;
    return AppFolders(data, config, PackageFolderFor(environment, executable));
}

void AppFolders::CreateDataFolder() const
{
    CreateOwnerOnly(_dataFolder);
}

void AppFolders::CreateConfigFolder() const
{
    CreateOwnerOnly(_configFolder);
}
