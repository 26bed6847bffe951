// configurator-server: the reference configuration server.
//
//   configurator-server [--host 127.0.0.1] [--port 0] [--db configurator-server.db]
//                       [--seed seed.json] [--token-ttl 43200] [--max-body 33554432]
//                       [--hash-iterations 600000] [--threads 64] [--request-timeout 30]
//                       [--keep-alive-timeout 5] [--keep-alive-requests 1000]
//
// Exits with 1 when the port is already in use (it is never shared).
// Prints "listening on HOST:PORT" on standard output once it accepts requests,
// and stops cleanly on SIGINT or SIGTERM.

#include "server/ConfigServer.h"
#include "server/PasswordHash.h"
#include "server/SeedFile.h"
#include "server/ServerLog.h"
#include "server/ServerStore.h"

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <pthread.h>
#include <string>
#include <string_view>
#include <thread>

namespace {

// Holds what the command line decides. An empty `seed` means that no seed file is applied.
struct Options {
    ServerSettings settings;
    std::string database = "configurator-server.db";
    std::string seed;
};

// The help request sends this to standard output, a bad command line to standard error. The two
// iteration numbers come from PasswordHash and follow it; the other defaults are plain text here
// and must be edited by hand when a default changes.
void Usage(std::FILE* out)
{
    std::fprintf(out,
        "usage: configurator-server [options]\n"
        "  --host ADDRESS          address to listen on (default 127.0.0.1)\n"
        "  --port N                port, 0 for an ephemeral one (default 0)\n"
        "  --db FILE               SQLite database file (default configurator-server.db)\n"
        "  --seed FILE             JSON seed of users, zones, projects and links\n"
        "  --token-ttl SECONDS     lifetime of access tokens (default 43200)\n"
        "  --max-body BYTES        largest request body accepted (default 33554432)\n"
        "  --hash-iterations N     PBKDF2 iterations of new password hashes (default %d, minimum %d)\n"
        "  --threads N             requests answered at once (default 64)\n"
        "  --request-timeout S     seconds a client has to send one whole request and take its answer (default 30)\n"
        "  --keep-alive-timeout S  seconds an open connection waits for its next request (default 5)\n"
        "  --keep-alive-requests N requests one connection may send before it is closed (default 1000)\n",
        PasswordHash::DEFAULT_ITERATIONS, PasswordHash::MINIMUM_ITERATIONS);
}

// Accepts a number only when it fills the whole text and lies within the two bounds, both
// included. `out` keeps its old value on refusal, so a default survives a failed call.
template <class T>
bool Number(std::string_view text, T& out, T minimum, T maximum)
{
    T value {};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For "80x" from_chars stops at the x, so `end` falls short of the text's end and the value is
    // refused; "70000" parses but exceeds a port's maximum of 65535. An empty text sets `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        return false;
    out = value;
    return true;
}

// Gives nullopt after printing the reason, so the caller adds just the usage text. A repeated
// option overwrites the earlier value.
std::optional<Options> Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            std::exit(0);
        }
        // Help is tested before this because it takes no value. The name is not checked yet, so an
        // unknown option in last place is reported as needing a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "configurator-server: %s needs a value\n", argv[i]);
            return std::nullopt;
        }
        // Steps onto the value: from here on argv[i - 1] is the option and argv[i] its value. A
        // value may itself start with dashes.
        std::string_view value = argv[++i];
        bool ok = true;
        if (arg == "--host")
            o.settings.host = value;
        else if (arg == "--port")
            ok = Number(value, o.settings.port, 0, 65535);
        else if (arg == "--db")
            o.database = value;
        else if (arg == "--seed")
            o.seed = value;
        else if (arg == "--token-ttl")
            ok = Number<std::int64_t>(value, o.settings.tokenTtlSeconds, 1, 365LL * 24 * 3600);
        else if (arg == "--max-body")
            ok = Number<std::size_t>(value, o.settings.maxBodyBytes, 1024, std::size_t(1) << 32);
        else if (arg == "--hash-iterations")
            ok = Number(value, o.settings.hashIterations, PasswordHash::MINIMUM_ITERATIONS, 100000000);
        else if (arg == "--threads")
            ok = Number(value, o.settings.threads, 1, 1024);
        else if (arg == "--request-timeout")
            ok = Number(value, o.settings.requestTimeoutSeconds, 1, 3600);
        else if (arg == "--keep-alive-timeout")
            ok = Number(value, o.settings.keepAliveTimeoutSeconds, 1, 3600);
        else if (arg == "--keep-alive-requests")
            ok = Number(value, o.settings.keepAliveRequests, 1, 1000000);
        else {
            std::fprintf(stderr, "configurator-server: unknown option %s\n", argv[i - 1]);
            return std::nullopt;
        }
        if (!ok) {
            std::fprintf(stderr, "configurator-server: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return std::nullopt;
        }
        // An empty seed name passes, and main treats it like no seed at all.
        if ((arg == "--host" || arg == "--db") && value.empty()) {
            std::fprintf(stderr, "configurator-server: %s is empty\n", argv[i - 1]);
            return std::nullopt;
        }
    }
    return o;
}

} // namespace

// Exit status 2 means a bad command line, 1 a failure while starting or serving, 0 a requested
// stop.
int main(int argc, char** argv)
{
    auto options = Parse(argc, argv);
    if (!options) {
        Usage(stderr);
        return 2;
    }

    // A peer that hangs up must not end the process; signals that stop it are
    // taken by one thread so that the stop runs outside a signal handler.
    std::signal(SIGPIPE, SIG_IGN);
    // Threads inherit the signal mask of their creator, so the two signals are blocked before this
    // function starts one. Otherwise a signal could reach a thread where its default action ends
    // the process, and sigwait needs them blocked as well.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // Declared before the server that is built on it, and therefore destroyed after it.
        ServerStore store(options->database);
        // The port first: a server refused its port changes nothing in the database.
        ConfigServer server(store, options->settings);
        // With port 0 the system picks the number, so the message below prints the bound port and
        // not the option.
        int port = server.Bind();
        if (!options->seed.empty()) {
            // An exception from loading or applying the seed goes to the handler at the end: the
            // process exits with 1 and never prints the listening line.
            SeedData seed = SeedFile::Load(options->seed);
            store.ApplySeed(seed, options->settings.hashIterations);
            ServerLog::Info("seed applied: " + std::to_string(seed.users.size()) + " users, " +
                std::to_string(seed.zonas.size()) + " zones");
        } else if (!store.HasUsers()) {
            ServerLog::Info("the database holds no users; start with --seed to add some");
        }

        const std::string& host = options->settings.host;
        bool bracket = host.find(':') != std::string::npos;
        std::printf("listening on %s%s%s:%d\n", bracket ? "[" : "", host.c_str(), bracket ? "]" : "", port);
        // Standard output is buffered when it goes to a pipe; without the flush a parent process
        // waiting for this line would not see it.
        std::fflush(stdout);

        // Whichever side sets this first decides the ending. If the waiter does, main sends no
        // signal; if main does, the waiter wakes without logging a stop request.
        std::atomic<bool> stopping {false};
        std::thread waiter([&server, &stopping, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            if (!stopping.exchange(true))
                ServerLog::Info(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
            server.Stop();
        });

        // Blocks while the server is serving, until Stop is called or serving fails.
        bool served = server.Run();
        // Wake the waiter when serving ended by itself, then wait for it so the
        // server outlives its Stop().
        if (!stopping.exchange(true))
            pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
        if (!served) {
            ServerLog::Error("serving failed");
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        ServerLog::Error(e.what());
        return 1;
    }
}
