#pragma once

#include <filesystem>

// The step that unpacks the AR image-target data sets that ship in the
// application's expansion file into the data folder, where the AR
// framework reads them. Desktop and test builds ship no expansion file, so
// there is nothing to unpack; the step says so in the log.
class ARDataSets {
public:
    // Returns the number of data sets written.
    static int Extract(const std::filesystem::path& dataFolder);
};
