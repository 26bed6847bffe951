/*
 * Checks how CommandLine::Parse turns an argument list into options, and that it throws
 * std::invalid_argument for a list it can't accept.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(CommandLineTest, ReadsEditionBackendAndRunTime)
{
    CommandLine c = CommandLine::Parse({"--viewer", "--headless", "--run-seconds", "2.5"});
    EXPECT_TRUE(c.viewer);
    EXPECT_TRUE(c.headless);
    ASSERT_TRUE(c.runSeconds.has_value());
    EXPECT_DOUBLE_EQ(*c.runSeconds, 2.5);

    // No arguments is valid input; the run time then stays unset, which is distinct from the
    // explicit 0 accepted below.
    CommandLine d = CommandLine::Parse({});
    EXPECT_FALSE(d.viewer);
    EXPECT_FALSE(d.headless);
    EXPECT_FALSE(d.runSeconds.has_value());
    EXPECT_DOUBLE_EQ(*CommandLine::Parse({"--run-seconds=0"}).runSeconds, 0.0);
}

TEST(CommandLineTest, ReadsTheWindowOptions)
{
    CommandLine c = CommandLine::Parse({"--screenshot", "/tmp/last.png", "--touch-from-mouse"});
    ASSERT_TRUE(c.screenshotPath.has_value());
    EXPECT_EQ(*c.screenshotPath, "/tmp/last.png");
    EXPECT_TRUE(c.touchFromMouse);
    EXPECT_EQ(*CommandLine::Parse({"--screenshot=a.png"}).screenshotPath, "a.png");
}

TEST(CommandLineTest, RefusesWhatItDoesNotKnow)
{
    // "2s" must fail although its leading 2 is a number, and "viewer" because it lacks the dashes.
    // The last list joins two options that are each accepted alone.
    for (auto args : std::vector<std::vector<std::string>>{
             {"--run-seconds"}, {"--run-seconds", "-1"}, {"--run-seconds", "2s"}, {"--run-seconds", "nan"},
             {"--window"}, {"viewer"}, {"--screenshot"}, {"--screenshot", "a.png", "--headless"}})
        EXPECT_THROW(CommandLine::Parse(args), std::invalid_argument) << args[0];
}

} // namespace
