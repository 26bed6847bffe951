#include "app/ConfiguratorApp.h"

#include "app/CommandLine.h"
#include "app/SceneRegistry.h"
#include "app/Settings.h"
#include "engine/io/AppFolders.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/platform/MainLoop.h"
#include "engine/scene/SceneManager.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

int RunConfigurator(const std::vector<std::string>& args)
{
    CommandLine commandLine;
    try {
        commandLine = CommandLine::Parse(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "configurator: %s\n%s", e.what(), CommandLine::Usage());
        return 2;
    }
    if (commandLine.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }

    std::unique_ptr<PlatformBackend> backend = std::make_unique<HeadlessBackend>();
    if (!commandLine.headless)
        Log::Warning("This build has no window front end yet; running without a window");
    std::string error;
    if (!backend->Open(error)) {
        std::fprintf(stderr, "configurator: %s\n", error.c_str());
        return 1;
    }

    HubConfig hubConfig;
    try {
        AppFolders folders = AppFolders::FromSystem();
        folders.CreateDataFolder();
        folders.CreateConfigFolder();
        hubConfig.settings = Settings::Load(folders.ConfigFolder(), Settings::SystemEnvironment());
        hubConfig.dataFolder = folders.DataFolder();
        hubConfig.packageFolder = folders.PackageFolder();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "configurator: %s\n", e.what());
        return 1;
    }

    RegisterScenes(commandLine, hubConfig);
    SceneManager::LoadScene(kStartSceneName);
    MainLoopOptions options;
    options.runSeconds = commandLine.runSeconds;
    int code = RunMainLoop(*backend, options);
    backend->Close();
    return code;
}
