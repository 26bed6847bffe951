#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// A private X server (Xvfb) for this process, started on the first call of
// Get and stopped at exit. Should the process end without running its
// destructors (an abort, a signal), the kernel stops the server with it: the
// parent-death signal, which follows the thread that started the server, so
// call Get from the main thread. Xvfb picks a free display number itself
// (-displayfd), so parallel test processes never share one. DISPLAY is
// pointed at it and Mesa is told to draw in software. Empty `error` and a
// display name on success.
class XvfbDisplay {
public:
    static const XvfbDisplay& Get()
    {
        static XvfbDisplay display(true);
        return display;
    }
    // A server of its own, which leaves the environment alone (Get shares
    // one per process and points DISPLAY at it).
    XvfbDisplay() { Start(false); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return _pid > 0 && !_display.empty(); }
    pid_t pid() const { return _pid; }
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
    explicit XvfbDisplay(bool exportDisplay) { Start(exportDisplay); }

    void Start(bool exportDisplay)
    {
        std::string xvfb = Find("Xvfb");
        if (xvfb.empty()) {
            _error = "Xvfb is not installed (scripts/setup installs the xvfb package)";
            return;
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            _error = "pipe failed";
            return;
        }
        int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        std::vector<std::string> args = {xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        _pid = fork();
        if (_pid == 0) {
            // The child: only async-signal-safe calls until exec. The X server
            // is told to end when this process ends, however it ends (an abort,
            // a signal, a crash that never reaches the destructor below).
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(127); // the test process is already gone
            if (fds[1] != 3) {
                dup2(fds[1], 3);
                close(fds[1]);
            } else {
                fcntl(3, F_SETFD, 0);
            }
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        if (devnull >= 0)
            close(devnull);
        if (_pid < 0) {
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
        if (!exportDisplay)
            return;
        KeepSoftwareGlDriverLoaded();
        setenv("DISPLAY", _display.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    // Mesa unloads its software driver when the last display closes; the
    // leak check at exit then cannot name the library its allocations came
    // from. Holding the driver loaded lets the sanitizer build suppress them by
    // library name (scripts/sanitize-leaks.supp). No effect on what is drawn.
    static void KeepSoftwareGlDriverLoaded()
    {
#if defined(__SANITIZE_ADDRESS__)
        for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
            if (dlopen(driver, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE))
                return;
#endif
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
