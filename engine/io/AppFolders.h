#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// A folder that cannot be found or created.
class AppFoldersError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The three folders of the program:
//   data folder     writable, per user: the databases and extracted data sets;
//   config folder   writable, per user: settings.json;
//   package folder  read-only: the packaged database, fonts, pictures, AR images.
// Tests give their own folders to the constructor.
class AppFolders {
public:
    static constexpr const char* APPLICATION_FOLDER = "veskConfigurator";
    static constexpr const char* PACKAGE_DIR_VARIABLE = "VESK_PACKAGE_DIR";

    // Looks up one environment variable; nullopt when it is not set.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // The folders as given; nothing is checked or created.
    AppFolders(std::filesystem::path dataFolder, std::filesystem::path configFolder,
               std::filesystem::path packageFolder);

    // Resolve() with this process's environment and executable (/proc/self/exe).
    static AppFolders FromSystem();

    // Data folder:    $XDG_DATA_HOME/veskConfigurator, else $HOME/.local/share/veskConfigurator.
    // Config folder:  $XDG_CONFIG_HOME/veskConfigurator, else $HOME/.config/veskConfigurator.
    //   (An XDG variable that is empty or not an absolute path is ignored, as
    //   the XDG base directory rules say.)
    // Package folder: $VESK_PACKAGE_DIR when set (it must be a folder), else
    //   "package" next to the executable, else "../share/veskConfigurator" from
    //   the executable's folder (an installed <prefix>/bin/ program), whichever
    //   exists first.
    // Nothing is created. Throws AppFoldersError when HOME is needed but unset or
    // not absolute, or when no package folder exists.
    static AppFolders Resolve(const Environment& environment, const std::filesystem::path& executable);

    const std::filesystem::path& DataFolder() const { return _dataFolder; }
    const std::filesystem::path& ConfigFolder() const { return _configFolder; }
    const std::filesystem::path& PackageFolder() const { return _packageFolder; }

    // Creates the folder when missing, each missing parent too, with owner-only
    // access (0700): the settings hold the password encryption's secrets and the
    // databases the stored sessions. An existing folder is left as it is.
    // Throws AppFoldersError when it cannot be created or is not a folder.
    void CreateDataFolder() const;
    void CreateConfigFolder() const;

private:
    std::filesystem::path _dataFolder;
    std::filesystem::path _configFolder;
    std::filesystem::path _packageFolder;
};
