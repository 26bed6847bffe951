// settings.json as the user (or anyone with access to the folder) left it.
// Any input either fails with SettingsError, leaving the file as it was, or
// loads; a file that loaded loads again to the same settings.

#include "app/Settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A folder of this process's own, removed at exit (kept alive to the end, so
// that the exit handler can still name it).
const std::filesystem::path& Folder()
{
    static const std::filesystem::path* folder = [] {
        auto* f = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("vesk-fuzz-settings-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*f);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return f;
    }();
    return *folder;
}

std::string FileText()
{
    std::ifstream in(Folder() / Settings::kFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Same(const ServiceSettings& a, const ServiceSettings& b)
{
    return a.serverBaseAddress == b.serverBaseAddress && a.requestTimeout == b.requestTimeout &&
           a.maxAnswerBytes == b.maxAnswerBytes &&
           a.passPhrase == b.passPhrase && a.salt == b.salt && a.initialisationVector == b.initialisationVector &&
           a.arCamera == b.arCamera && a.arCameraFieldOfView == b.arCameraFieldOfView;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(Folder() / Settings::kFileName, std::ios::binary | std::ios::trunc);
        out << text;
    }
    const Settings::Environment noOverrides = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    ServiceSettings first;
    try {
        first = Settings::Load(Folder(), noOverrides);
    } catch (const SettingsError&) {
        if (FileText() != text) {
            std::fprintf(stderr, "a settings file that was refused was changed\n");
            std::abort();
        }
        return 0;
    }
    try {
        if (!Same(Settings::Load(Folder(), noOverrides), first)) {
            std::fprintf(stderr, "settings that loaded load differently the second time\n");
            std::abort();
        }
    } catch (const SettingsError& e) {
        std::fprintf(stderr, "settings that loaded cannot be loaded again: %s\n", e.what());
        std::abort();
    }
    return 0;
}
