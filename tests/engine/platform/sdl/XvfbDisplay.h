#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A private X server (Xvfb) for this process, started on the first call and
// stopped at exit. Xvfb picks a free display number itself (-displayfd), so
// parallel test processes never share one. DISPLAY is pointed at it and Mesa
// is told to draw in software. Empty `error` and a display name on success.
class XvfbDisplay {
public:
    static const XvfbDisplay& Get()
    {
        static XvfbDisplay display;
        return display;
    }
    bool ok() const { return _pid > 0 && !_display.empty(); }
    const std::string& error() const { return _error; }
    const std::string& display() const { return _display; }

    ~XvfbDisplay()
    {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }

private:
    XvfbDisplay()
    {
        std::string xvfb = Find("Xvfb");
        if (xvfb.empty()) {
            _error = "Xvfb is not installed (scripts/setup installs the xvfb package)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            _error = "pipe failed";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Close the read end first: it may itself be descriptor 3.
        if (fds[0] != 3)
            posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            posix_spawn_file_actions_adddup2(&actions, devnull, 1);
            posix_spawn_file_actions_adddup2(&actions, devnull, 2);
        }
        std::vector<std::string> args = {xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&_pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (devnull >= 0)
            close(devnull);
        if (rc != 0) {
            _pid = -1;
            _error = "cannot start Xvfb";
            close(fds[0]);
            return;
        }
        // Xvfb writes the display number and a line feed once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            ssize_t n = read(fds[0], &c, 1);
            if (n <= 0 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            _error = "Xvfb did not report a display";
            return;
        }
        _display = ":" + number;
        setenv("DISPLAY", _display.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    static std::string Find(const std::string& program)
    {
        const char* path = std::getenv("PATH");
        std::string all = path ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        while (start <= all.size()) {
            std::size_t end = all.find(':', start);
            if (end == std::string::npos)
                end = all.size();
            std::string candidate = all.substr(start, end - start) + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
        return {};
    }

    pid_t _pid = -1;
    std::string _display;
    std::string _error;
};
