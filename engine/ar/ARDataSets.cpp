/*
 * Logs that there is nothing to unpack and returns 0.
 */
#include "engine/ar/ARDataSets.h"

#include "engine/log/Log.h"

int ARDataSets::Extract(const std::filesystem::path&)
{
    Log::Info("AR data sets: this build carries no expansion file, nothing to extract");
    return 0;
}
