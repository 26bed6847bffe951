/*
 * Checks that a private X server ends with its owner in two ways: through the kernel's
 * parent-death signal when the process is killed, and through the destructor when the object
 * leaves its scope. Both tests construct their own XvfbDisplay instead of calling Get, and skip
 * where Xvfb is not installed.
 */
#include "tests/engine/platform/sdl/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Whether process `pid` is still running (a zombie waiting for its reaper
// has ended).
bool Running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The name in parentheses may itself hold spaces or parentheses, so the last ')' is the one to
    // trust. In "812 (Xvfb) S 1" the state letter stands two characters after it.
    std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Polls because the server is a grandchild, which this process cannot simply wait for as it can
// for its own child.
bool EndsWithin(pid_t pid, std::chrono::seconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (!Running(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A test process that starts its X server and then dies without running a
// destructor: the server must not outlive it.
TEST(XvfbDisplayTest, TheServerEndsWithATestProcessThatDiesAbruptly)
{
    for (int signal : {SIGABRT, SIGKILL}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto* display = new XvfbDisplay; // never deleted: the process dies first
            // -1 tells the parent that no server came up.
            pid_t server = display->ok() ? display->pid() : -1;
            if (write(fds[1], &server, sizeof server) != sizeof server)
                _exit(3);
            raise(signal);
            // Reached only if the signal did not kill the process; the parent's WIFSIGNALED check
            // then fails.
            _exit(4);
        }
        // Dropping the parent's copy of the write end keeps it from holding up its own read if the
        // child writes nothing.
        close(fds[1]);
        pid_t server = -1;
        ssize_t n = read(fds[0], &server, sizeof server);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(n, static_cast<ssize_t>(sizeof server));
        if (server < 0) {
            // The child's error text died with it, so a second start in this process finds out
            // whether to skip or fail.
            XvfbDisplay probe;
            if (probe.error().find("not installed") != std::string::npos)
                GTEST_SKIP() << probe.error();
            FAIL() << "the X server did not start: " << probe.error();
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << signal;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(EndsWithin(server, std::chrono::seconds(10))) << "Xvfb " << server << " outlived signal " << signal;
    }
}

TEST(XvfbDisplayTest, AServerOfItsOwnStopsWithItsOwner)
{
    pid_t server = -1;
    {
        XvfbDisplay display;
        if (display.error().find("not installed") != std::string::npos)
            GTEST_SKIP() << display.error();
        ASSERT_TRUE(display.ok()) << display.error();
        EXPECT_FALSE(display.display().empty());
        server = display.pid();
        EXPECT_TRUE(Running(server));
    }
    // No polling is needed: the destructor has already waited for the server, so its /proc entry
    // is gone.
    EXPECT_FALSE(Running(server));
}

} // namespace
