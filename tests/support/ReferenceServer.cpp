/*
 * Runs the server executable as a child process and talks to it through a pipe, signals and a log
 * file. The constructor makes a temporary folder, writes the seed there and calls Start, which
 * spawns the process and reads the chosen port from its output. `_pid` and `_port` hold the state:
 * both are cleared on Stop or once IsRunning finds the process ended, and Start does nothing while
 * `_pid` is set. RunToEnd is separate from this state and uses a folder and process of its own.
 */
#include "tests/support/ReferenceServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr auto START_TIMEOUT = std::chrono::seconds(20);
constexpr auto STOP_TIMEOUT = std::chrono::seconds(10);

std::filesystem::path MakeFolder()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-refserver-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("ReferenceServer: cannot make a temporary folder");
    return pattern;
}

// Starts `arguments` with stdout on a new pipe (read end returned) and stderr
// appended to `logFile`. The server is told to end with the test process,
// however that ends (an abort or a crash never reaches the stop).
pid_t Spawn(const std::vector<std::string>& arguments, const std::filesystem::path& logFile, int& readEnd)
{
    int fds[2];
    // Both ends close at exec, so the server does not inherit stray descriptors. The copies made
    // by dup2 do not carry the flag and stay open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("ReferenceServer: pipe failed");
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Built before the fork because allocating memory in the child is not async-signal-safe. The
    // pointers refer to the strings in `arguments`.
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Taken before the fork: if the test process dies before prctl takes effect, no signal comes,
    // and the changed parent id is the sign of it.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The child: only async-signal-safe calls until exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127); // the test process is already gone
        dup2(fds[1], STDOUT_FILENO);
        if (log >= 0)
            dup2(log, STDERR_FILENO);
        if (devnull >= 0)
            dup2(devnull, STDIN_FILENO);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and the stream buffers copied
        // from the test process.
        _exit(127);
    }
    // Saved now, as the close calls below may overwrite errno.
    const int spawnError = pid < 0 ? errno : 0;
    // While the parent kept this write end open, reading the pipe would never reach its end, even
    // after the server exits.
    close(fds[1]);
    if (log >= 0)
        close(log);
    if (devnull >= 0)
        close(devnull);
    if (pid < 0) {
        close(fds[0]);
        throw std::runtime_error(std::string("ReferenceServer: cannot start ") + argv[0] + ": " + std::strerror(spawnError));
    }
    readEnd = fds[0];
    return pid;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Asks every 5 ms until the process ends or time runs out, and at least once. ECHILD also counts
// as ended, since there is no child left to wait for; `status` then keeps the caller's value.
bool WaitExit(pid_t pid, std::chrono::milliseconds timeout, int& status)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

std::string ReferenceServer::StandardSeed()
{
    // The users' ids, e-mails and passwords repeat the constants in the header, so a change has to
    // be made in both places.
    return R"({
  "users": [
    {"id": 1, "name": "Test Editor", "email": "editor@test.vesk", "password": "editor-pass", "profile": "editor", "admin": 1},
    {"id": 2, "name": "Second Editor", "email": "second@test.vesk", "password": "second-pass", "profile": "editor", "admin": 0},
    {"id": 3, "name": "Test Cliente", "email": "cliente@test.vesk", "password": "cliente-pass", "profile": "cliente", "admin": 0}
  ],
  "zonas": [
    {"id": 1, "nombre": "Norte", "proyectos": [{"id": 11, "nombre": "Cliente Once"}, {"id": 12, "nombre": "Cliente Doce"}]},
    {"id": 2, "nombre": "Sur", "proyectos": [{"id": 21, "nombre": "Cliente Veintiuno"}, {"id": 22, "nombre": "Cliente Veintidos"}]}
  ],
  "proyectos_users": [
    {"proyecto_id": 11, "user_id": 1}, {"proyecto_id": 12, "user_id": 1}, {"proyecto_id": 21, "user_id": 1},
    {"proyecto_id": 12, "user_id": 2}, {"proyecto_id": 22, "user_id": 2},
    {"proyecto_id": 11, "user_id": 3}
  ]
})";
}

std::filesystem::path ReferenceServer::ExecutablePath()
{
    return std::filesystem::path(VESK_BINARY_DIR) / "configurator-server";
}

ReferenceServer::ReferenceServer() : ReferenceServer(Options {}) {}

ReferenceServer::ReferenceServer(Options options) : _options(std::move(options)), _folder(MakeFolder())
{
    // The stream closes at the end of this block, so the seed is completely written before the
    // server starts.
    if (!_options.seedJson.empty()) {
        std::ofstream seed(_folder / "seed.json", std::ios::binary);
        seed << _options.seedJson;
    }
    // A constructor that throws does not get its destructor run, so the folder is removed here.
    // The error_code overload keeps a failed removal from replacing the original exception.
    try {
        Start();
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
        throw;
    }
}

ReferenceServer::~ReferenceServer()
{
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(_folder, ec);
}

void ReferenceServer::Start()
{
    if (_pid > 0)
        return;
    // Port 0 lets the system pick a free one, so several servers can run side by side.
    std::vector<std::string> args {ExecutablePath().string(), "--host", "127.0.0.1", "--port", "0",
        "--db", DatabasePath().string(), "--hash-iterations", std::to_string(_options.hashIterations)};
    if (!_options.seedJson.empty()) {
        args.push_back("--seed");
        args.push_back((_folder / "seed.json").string());
    }
    args.insert(args.end(), _options.extraArguments.begin(), _options.extraArguments.end());

    int readEnd = -1;
    _pid = Spawn(args, _folder / "server.log", readEnd);

    // Read the "listening on HOST:PORT" line.
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + START_TIMEOUT;
    bool ended = false;
    // The line may arrive in pieces, so they are joined until a newline comes. Each poll gets only
    // the time left, which keeps the whole wait within START_TIMEOUT.
    while (line.find('\n') == std::string::npos && !ended) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd p {readEnd, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        char buffer[256];
        ssize_t n = read(readEnd, buffer, sizeof buffer);
        if (n <= 0)
            ended = true;
        else
            line.append(buffer, static_cast<std::size_t>(n));
    }
    close(readEnd);

    const std::string prefix = "listening on ";
    // For \"listening on HOST:40123\" the prefix is at 0 and the last colon at 17; atoi reads
    // 40123 and stops at the newline. Without a match the port stays 0, which counts as a failed
    // start.
    std::size_t at = line.find(prefix);
    std::size_t colon = line.rfind(':');
    if (at != std::string::npos && colon != std::string::npos && colon > at)
        _port = std::atoi(line.c_str() + colon + 1);
    if (_port <= 0) {
        // Stopping first clears `_pid`, so Start can be tried again, and the log read next holds
        // what the server wrote while ending.
        Stop();
        throw std::runtime_error("ReferenceServer: the server did not start; its log:\n" + LogText());
    }
}

void ReferenceServer::Stop()
{
    if (_pid <= 0)
        return;
    int status = 0;
    // SIGTERM lets the server end by itself; SIGKILL follows if it is still there after
    // STOP_TIMEOUT.
    kill(_pid, SIGTERM);
    if (!WaitExit(_pid, STOP_TIMEOUT, status)) {
        kill(_pid, SIGKILL);
        WaitExit(_pid, STOP_TIMEOUT, status);
    }
    // Clearing the id makes a second Stop harmless: the system may give the number to another
    // process once this one is reaped.
    _pid = -1;
    _port = 0;
}

std::string ReferenceServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

std::string ReferenceServer::ApiUrl(std::string_view path) const { return BaseUrl() + "/api/" + std::string(path); }

bool ReferenceServer::IsRunning()
{
    if (_pid <= 0)
        return false;
    int status = 0;
    // A successful waitpid also reaps the process, so the id must be dropped here and not be
    // signalled later.
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
        _pid = -1;
        _port = 0;
        return false;
    }
    return true;
}

// The log is opened for appending, so after a restart it still holds the earlier runs.
std::string ReferenceServer::LogText() const { return ReadFile(_folder / "server.log"); }

int ReferenceServer::RunToEnd(const std::vector<std::string>& arguments, std::string& output)
{
    std::filesystem::path folder = MakeFolder();
    std::vector<std::string> args {ExecutablePath().string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    int readEnd = -1;
    pid_t pid = Spawn(args, folder / "stderr.log", readEnd);
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + STOP_TIMEOUT;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd p {readEnd, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        char buffer[512];
        ssize_t n = read(readEnd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(readEnd);
    int status = 0;
    // The output has ended or its time is up, so a short wait is enough before the process is
    // killed.
    if (!WaitExit(pid, std::chrono::milliseconds(100), status)) {
        kill(pid, SIGKILL);
        WaitExit(pid, STOP_TIMEOUT, status);
    }
    // Standard output comes first and standard error after it, not in the order they were written.
    output = out + ReadFile(folder / "stderr.log");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    // A process ended by a signal, such as the SIGKILL above, has no exit status and gives -1; a
    // failed exec gives 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
