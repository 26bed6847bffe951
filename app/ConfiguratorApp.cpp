/*
 * Takes the program from its arguments to its exit code. The command line is parsed first, then
 * the backend is opened, the settings are loaded, the scenes are registered and the main loop runs
 * until it returns a code. Exit code 2 means a bad command line; 1 means that the backend, the
 * settings or the screenshot failed. Otherwise the main loop's own code is passed on.
 */
#include "app/ConfiguratorApp.h"

#include "app/CommandLine.h"
#include "app/SceneRegistry.h"
#include "app/Settings.h"
#include "engine/ar/XRLoader.h"
#include "engine/io/AppFolders.h"
#include "engine/io/FileDialog.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/sdl/SdlGlBackend.h"
#include "engine/scene/SceneManager.h"
#include "services/look/FileBrowserDialog.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

XRSettings ARSettings(const CommandLine& commandLine, const ServiceSettings& settings,
                      const std::filesystem::path& packageFolder)
{
    XRSettings ar;
    // CommandLine::Parse refuses an empty --ar-camera, so the option cannot blank out the camera
    // of the settings.
    ar.cameraSource = commandLine.arCamera.value_or(settings.arCamera);
    ar.defaultHorizontalFieldOfView = settings.arCameraFieldOfView;
    ar.libraryFile = packageFolder / "ar" / "images.json";
    return ar;
}

int RunConfigurator(const std::vector<std::string>& args)
{
    CommandLine commandLine;
    try {
        commandLine = CommandLine::Parse(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "configurator: %s\n%s", e.what(), CommandLine::Usage());
        return 2;
    }
    // Answered before a backend exists, so the help needs no display.
    if (commandLine.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }

    std::unique_ptr<PlatformBackend> backend;
    // A second, non-owning pointer to the object `backend` owns, kept for WriteScreenshot. It
    // stays null in a headless run.
    SdlGlBackend* window = nullptr;
    if (commandLine.headless) {
        backend = std::make_unique<HeadlessBackend>();
    } else {
        SdlGlOptions windowOptions;
        windowOptions.title = commandLine.viewer ? "veskConfigurator Viewer" : "veskConfigurator";
        windowOptions.touchFromMouse = commandLine.touchFromMouse;
        auto sdl = std::make_unique<SdlGlBackend>(windowOptions);
        // Must be read before the move, which leaves `sdl` null.
        window = sdl.get();
        backend = std::move(sdl);
    }
    std::string error;
    if (!backend->Open(error)) {
        std::fprintf(stderr, "configurator: %s\n%s", error.c_str(),
                     commandLine.headless ? "" : "configurator: run with --headless to go without a window\n");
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
        XRLoader::Configure(ARSettings(commandLine, hubConfig.settings, folders.PackageFolder()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "configurator: %s\n", e.what());
        return 1;
    }

    // Pictures and export folders are picked with our own dialog.
    FileDialog::SetCurrent(std::make_shared<FileBrowserDialog>());
    // hubConfig has to be complete by now, because the "Upgrade" scene's builder keeps a copy of
    // it.
    RegisterScenes(commandLine, hubConfig);
    SceneManager::LoadScene(kStartSceneName);
    MainLoopOptions options;
    options.runSeconds = commandLine.runSeconds;
    int code = RunMainLoop(*backend, options);
    // Comes before Close, while the window is still there to be read.
    if (window && commandLine.screenshotPath) {
        if (!window->WriteScreenshot(*commandLine.screenshotPath, error)) {
            std::fprintf(stderr, "configurator: screenshot: %s\n", error.c_str());
            // A failed screenshot turns success into 1 but does not replace an error code of the
            // main loop.
            if (code == 0)
                code = 1;
        }
    }
    backend->Close();
    FileDialog::Reset();
    return code;
}
