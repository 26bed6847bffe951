#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Runs the built configurator-server executable for a test: its own temporary
// folder with the database, the seed and the server's log; an ephemeral
// loopback port. Start waits until the server listens; the destructor stops it
// and removes the folder.
//
//   ReferenceServer server;                       // the standard test seed
//   std::string url = server.ApiUrl("authenticate");
//   ...
//   server.Stop();                                 // e.g. to test a lost network
class ReferenceServer {
public:
    // Users of StandardSeed(): e-mail / password / profile, and their clients.
    static constexpr const char* EDITOR_EMAIL = "editor@test.vesk";
    static constexpr const char* EDITOR_PASSWORD = "editor-pass";
    static constexpr int EDITOR_ID = 1;
    static constexpr const char* SECOND_EDITOR_EMAIL = "second@test.vesk";
    static constexpr const char* SECOND_EDITOR_PASSWORD = "second-pass";
    static constexpr int SECOND_EDITOR_ID = 2;
    static constexpr const char* CLIENT_EMAIL = "cliente@test.vesk";
    static constexpr const char* CLIENT_PASSWORD = "cliente-pass";
    static constexpr int CLIENT_ID = 3;
    // Zone 1 "Norte" holds projects 11 and 12, zone 2 "Sur" holds 21 and 22.
    // The editor is linked to 11, 12 and 21; the second editor to 12 and 22;
    // the cliente to 11.
    static std::string StandardSeed();

    struct Options {
        std::string seedJson = StandardSeed(); // empty: start without a seed
        std::vector<std::string> extraArguments; // e.g. {"--token-ttl", "1"}
        // Low for speed; the server's default is far higher.
        int hashIterations = 1000;
    };

    ReferenceServer();
    explicit ReferenceServer(Options options);
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    // Starts (again) on the same database; a new port each time. Throws
    // std::runtime_error with the server's log when it does not come up.
    void Start();
    // Terminates the server and waits for it; the port is closed afterwards.
    void Stop();
    // False once stopped, or when the process has ended by itself (a crash).
    bool IsRunning();

    int Port() const { return _port; }
    std::string BaseUrl() const;                     // "http://127.0.0.1:PORT"
    std::string ApiUrl(std::string_view path) const; // BaseUrl() + "/api/" + path
    const std::filesystem::path& Folder() const { return _folder; }
    std::filesystem::path DatabasePath() const { return _folder / "server.db"; }
    // Everything the server wrote to its standard error so far.
    std::string LogText() const;

    // Runs the executable with these arguments to its end (for refused starts);
    // returns the exit status and fills `output` with what it printed.
    static int RunToEnd(const std::vector<std::string>& arguments, std::string& output);
    static std::filesystem::path ExecutablePath();

private:
    Options _options;
    std::filesystem::path _folder;
    pid_t _pid = -1;
    int _port = 0;
};
