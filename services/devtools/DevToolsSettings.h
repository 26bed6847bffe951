#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Settings of the development builds' tools.
struct DevToolsSettings {
    // Base-address prefixes of the local and of the development server: the
    // build badge tells which one the REST client talks to.
    std::vector<std::string> localServerPrefixes{"http://127.0.0.1", "http://localhost"};
    std::vector<std::string> developmentServerPrefixes{"https://dev."};
    // The database export's base folder: it holds the viewer database that
    // is read and receives the "Viewer/..." tree. Empty: not set.
    std::filesystem::path exportFolder;
};
