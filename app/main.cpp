/*
 * Hands the arguments after the program name to RunConfigurator and returns its exit code.
 */
#include "app/ConfiguratorApp.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return RunConfigurator(std::vector<std::string>(argv + 1, argv + argc));
}
