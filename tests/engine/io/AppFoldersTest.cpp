/*
 * Checks where the program looks for its data, configuration and package folders, and how it
 * creates the first two. Resolve takes the environment as a function, so EnvironmentOf can stand
 * in for the real one and the tests leave the process environment alone. The creation tests work
 * on real folders inside a TempFolder and read their permissions back through Mode.
 */
#include "engine/io/AppFolders.h"

#include "tests/engine/io/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

AppFolders::Environment EnvironmentOf(std::map<std::string, std::string> values)
{
    // The map is captured by value because the returned function outlives this call. A name not in
    // the map gives nullopt, which differs from a variable set to an empty text.
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
}

unsigned Mode(const fs::path& path)
{
    // The struct keyword is needed because stat is also a function's name. Zeroed first, so a
    // failed call reports the mode as 0 along with the failure.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Drops the file type and keeps the permission bits with set-user, set-group and sticky, so an
    // unexpected special bit shows as well.
    return info.st_mode & 07777;
}

} // namespace

TEST(AppFolders, UserFoldersFollowTheXdgRules)
{
    TempFolder temp;
    // A package folder beside the program lets Resolve succeed, and makes sure the refusals at the
    // end come from the user folders. The program file itself is not created; only its path is
    // used.
    fs::create_directories(temp.path() / "bin" / "package");
    fs::path exe = temp.path() / "bin" / "configurator";
    struct Case {
        std::map<std::string, std::string> environment;
        fs::path data;
        fs::path config;
    };
    const Case cases[] = {
        {{{"HOME", "/home/ana"}}, "/home/ana/.local/share/veskConfigurator", "/home/ana/.config/veskConfigurator"},
        {{{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "/conf"}},
         "/data/veskConfigurator",
         "/conf/veskConfigurator"},
        // Empty or relative XDG values are ignored.
        {{{"HOME", "/home/ana"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "relative/conf"}},
         "/home/ana/.local/share/veskConfigurator",
         "/home/ana/.config/veskConfigurator"},
        // No HOME is needed when both XDG folders are given.
        {{{"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "/conf"}}, "/data/veskConfigurator", "/conf/veskConfigurator"},
    };
    for (const auto& c : cases) {
        AppFolders folders = AppFolders::Resolve(EnvironmentOf(c.environment), exe);
        EXPECT_EQ(folders.DataFolder(), c.data);
        EXPECT_EQ(folders.ConfigFolder(), c.config);
    }

    // No base at all, an empty HOME that leaves the data folder without one, and a relative HOME.
    // In the second, the configuration folder alone could be found, but one missing folder is
    // enough to refuse.
    for (auto environment : {std::map<std::string, std::string>{},
                             std::map<std::string, std::string>{{"HOME", ""}, {"XDG_CONFIG_HOME", "/conf"}},
                             std::map<std::string, std::string>{{"HOME", "home/ana"}}})
        EXPECT_THROW(AppFolders::Resolve(EnvironmentOf(environment), exe), AppFoldersError);
}

TEST(AppFolders, PackageFolderIsTheOverrideThenBesideTheProgramThenTheInstallPrefix)
{
    TempFolder temp;
    fs::path prefix = temp.path() / "usr";
    fs::path exe = prefix / "bin" / "configurator";
    fs::path installed = prefix / "share" / "veskConfigurator";
    fs::path besides = prefix / "bin" / "package";
    fs::path custom = temp.path() / "custom";
    fs::create_directories(prefix / "bin");
    fs::create_directories(custom);
    const std::map<std::string, std::string> home = {{"HOME", "/home/ana"}};
    // Every call looks at the disk again, so the folders created between the checks change the
    // answer. They are added from the last choice to the first, and each must win over those
    // already there.
    auto resolve = [&](std::map<std::string, std::string> environment) {
        return AppFolders::Resolve(EnvironmentOf(environment), exe).PackageFolder();
    };

    // Only the bin folder exists here, so neither place next to the program nor under the prefix
    // can match.
    EXPECT_THROW(resolve(home), AppFoldersError) << "no package folder anywhere";

    fs::create_directories(installed);
    EXPECT_EQ(resolve(home), installed);

    fs::create_directories(besides);
    EXPECT_EQ(resolve(home), besides);

    EXPECT_EQ(resolve({{"HOME", "/home/ana"}, {"VESK_PACKAGE_DIR", custom.string()}}), custom);
    // An override that names a missing folder is an error, even though both other folders exist by
    // now: a mistyped path must not quietly pick another package.
    EXPECT_THROW(resolve({{"HOME", "/home/ana"}, {"VESK_PACKAGE_DIR", (temp.path() / "missing").string()}}),
                 AppFoldersError);
    // Set but empty counts as not set, so the folder beside the program is used again.
    EXPECT_EQ(resolve({{"HOME", "/home/ana"}, {"VESK_PACKAGE_DIR", ""}}), besides);
}

TEST(AppFolders, FromSystemFindsTheTestPackageFolder)
{
    // CTest runs the tests with VESK_PACKAGE_DIR set to the build's package folder.
    if (!std::getenv("VESK_PACKAGE_DIR"))
        GTEST_SKIP() << "VESK_PACKAGE_DIR is not set";
    AppFolders folders = AppFolders::FromSystem();
    EXPECT_EQ(folders.PackageFolder(), fs::path(std::getenv("VESK_PACKAGE_DIR")));
    EXPECT_EQ(folders.DataFolder().filename(), "veskConfigurator");
}

TEST(AppFolders, CreatesMissingFoldersOwnerOnly)
{
    TempFolder temp;
    fs::path data = temp.path() / "xdg-data" / "deeper" / "veskConfigurator";
    fs::path config = temp.path() / "xdg-config" / "veskConfigurator";
    // Built straight from paths, without Resolve; the package folder plays no part here, so the
    // temporary one will do.
    AppFolders folders(data, config, temp.path());

    folders.CreateDataFolder();
    folders.CreateConfigFolder();
    EXPECT_EQ(Mode(data), 0700u);
    // The parents created on the way must be closed to others as well, not just the last folder.
    EXPECT_EQ(Mode(data.parent_path()), 0700u);
    EXPECT_EQ(Mode(temp.path() / "xdg-data"), 0700u);
    EXPECT_EQ(Mode(config), 0700u);

    // An existing folder and what it holds are left alone.
    std::ofstream(data / "kept.db") << "rows";
    // Widened to 0750 so that a second creation resetting the mode to 0700 would be noticed.
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    folders.CreateDataFolder();
    EXPECT_EQ(Mode(data), 0750u);
    EXPECT_TRUE(fs::exists(data / "kept.db"));
}

TEST(AppFolders, CreateRefusesAFileInTheWay)
{
    TempFolder temp;
    std::ofstream(temp.path() / "file") << "x";
    // The data folder would lie beneath a regular file, while the configuration folder is that
    // file itself. Both must be refused, and the file must still be there afterwards.
    AppFolders blocked(temp.path() / "file" / "veskConfigurator", temp.path() / "file", temp.path());
    EXPECT_THROW(blocked.CreateDataFolder(), AppFoldersError);
    EXPECT_THROW(blocked.CreateConfigFolder(), AppFoldersError);
    EXPECT_TRUE(fs::is_regular_file(temp.path() / "file"));
}
