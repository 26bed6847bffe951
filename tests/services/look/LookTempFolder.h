/*
 * Gives a test its own folder on disk, filled by relative path through File and Folder.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

// A fresh folder under the system's temporary folder, removed with the object.
class LookTempFolder {
public:
    LookTempFolder()
    {
        std::random_device random;
        // The process id and a random number keep test processes running side by side out of each
        // other's folders.
        _path = std::filesystem::temp_directory_path()
            / ("vesk-look-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(_path);
    }
    ~LookTempFolder()
    {
        std::error_code ec;
        // The error_code form reports failure without throwing a filesystem error, which would end
        // the program if it left a destructor.
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& path() const { return _path; }

    std::filesystem::path File(const std::string& relative, const std::string& content = "x") const
    {
        std::filesystem::path p = _path / relative;
        // A stream does not create missing folders, so "site/a.png" needs site made first.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::filesystem::path Folder(const std::string& relative) const
    {
        std::filesystem::create_directories(_path / relative);
        return _path / relative;
    }

private:
    std::filesystem::path _path;
};
