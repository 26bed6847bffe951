#pragma once

#include <string>
#include <vector>

// Runs the configurator with its command line; returns the exit code.
int RunConfigurator(const std::vector<std::string>& args);
