// The server client against the reference server over loopback, in this
// process: sequential small requests on a reused connection, and the round
// trip of a large layout record.

#include "bench/support/BenchLayout.h"
#include "engine/loop/FrameLoop.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/GameObject.h"
#include "server/ConfigServer.h"
#include "server/SeedFile.h"
#include "server/ServerStore.h"
#include "services/LayoutRecord.h"
#include "services/online/OnlineManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

// The rest of the file depends on these values: the constructor logs in with this email and
// password, and the uploads go to project 11, which the last entry ties to user 1.
constexpr const char* SEED = R"({
  "users": [{"id": 1, "name": "Bench", "email": "bench@test.vesk", "password": "bench-pass", "profile": "editor", "admin": 0}],
  "zonas": [{"id": 1, "nombre": "Norte", "proyectos": [{"id": 11, "nombre": "Once"}]}],
  "proyectos_users": [{"proyecto_id": 11, "user_id": 1}]
})";

// The server on an ephemeral loopback port, serving from its own thread, and
// a logged-in client on a fresh runtime.
class Loopback {
public:
    // Brings the parts up in the order they need each other: folder, store, seed, server, port,
    // server thread, then the client, which logs in through frames run here. When it returns,
    // online and token are ready for use.
    Loopback()
    {
        // VESK_BENCH_SERVER_DIR puts the server's database elsewhere (e.g. on
        // /dev/shm, to take the server's disk out of the figures).
        const char* dir = std::getenv("VESK_BENCH_SERVER_DIR");
        // An empty variable counts as unset, so both cases fall back to the system's temporary
        // folder.
        std::filesystem::path base = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vesk-restbench-XXXXXX").string();
        // mkdtemp writes the unique name over the six X characters in place, so the pattern must
        // be a writable string and the folder is taken from it only afterwards.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        _folder = pattern;
        _store = std::make_unique<ServerStore>(_folder / "server.db");
        _store->ApplySeed(SeedFile::Parse(SEED), 1000);
        ServerSettings settings;
        settings.hashIterations = 1000;
        _server = std::make_unique<ConfigServer>(*_store, settings);
        // Binding comes before the thread starts, so the port is known here and the client's URL
        // can be built without waiting for Run.
        int port = _server->Bind();
        _thread = std::thread([this] { _server->Run(); });

        FrameLoop::Reset();
        online = GameObject::Create("Managers")->AddComponent<OnlineManager>();
        online->url = OnlineManager::UrlPattern("http://127.0.0.1:" + std::to_string(port));
        Session session;
        bool done = false;
        // The callback sets done for a failure as well as for a success, so the wait ends either
        // way and the token tells the two apart.
        online->GetSession("bench@test.vesk", "bench-pass", session, [&](const OnlineResult<std::optional<Session>>&) { done = true; });
        RunUntil([&] { return done; });
        if (session.token.empty())
            throw std::runtime_error("bench login failed");
        token = session.token;
    }
    // Takes things down in reverse: the client's runtime first, then the server is told to stop
    // and its thread joined. Only after the join may the server go, since Run uses it until then,
    // and the store goes after the server that was built on it. The folder with the database is
    // removed last.
    ~Loopback()
    {
        FrameLoop::Reset();
        _server->Stop();
        _thread.join();
        _server.reset();
        _store.reset();
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }

    // Frames as fast as they run, for at most 30 s.
    template <class Pred>
    static void RunUntil(Pred done)
    {
        // The condition is tested before the deadline, so one that already holds returns without
        // running a frame. Frames must keep running here because they drive the client's
        // transfers, while the server answers from its own thread.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                throw std::runtime_error("no answer within 30 s");
            FrameLoop::RunFrame(0.001f);
        }
    }

    // Belongs to the "Managers" object in the runtime, not to this class, so it must not be used
    // after the destructor's reset.
    OnlineManager* online = nullptr;
    std::string token;

private:
    std::filesystem::path _folder;
    std::unique_ptr<ServerStore> _store;
    std::unique_ptr<ConfigServer> _server;
    std::thread _thread;
};

// 1,000 "authenticated_user" requests one after the other, each sent when
// the previous one was done, frames driving the transfers.
void BM_AuthenticatedUserSequential(benchmark::State& state)
{
    // Set up outside the timed loop, so server start and login stay out of the figures.
    Loopback loopback;
    std::string url = loopback.online->EndpointUrl("authenticated_user");
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            auto request = WebRequest::Get(url);
            request->SetRequestHeader("Authorization", "Bearer " + loopback.token);
            request->Send();
            Loopback::RunUntil([&] { return request->isDone(); });
            if (request->responseCode() != 200)
                state.SkipWithError("authenticated_user failed");
        }
    }
    // Each iteration is 1,000 requests, so 3 iterations count as 3,000 items and the reported rate
    // is requests per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
// Wall time is the measure because the server works on another thread, which the main thread's CPU
// time leaves out.
BENCHMARK(BM_AuthenticatedUserSequential)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through the client's own operation path: routine, judgement and
// record parse of "configuracion/<id>".
void BM_ConfigurationInfoSequential(benchmark::State& state)
{
    Loopback loopback;
    Configuracion c;
    c.uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    c.nombre = "Bench";
    c.binario_escena = std::vector<std::uint8_t>(64, 7);
    // 0 means no answer yet, -1 a failed upload, and any other value the id the server gave; the
    // wait below ends on the last two.
    std::int32_t id = 0;
    loopback.online->UploadConfiguration(c, 11, loopback.token, [&](const OnlineResult<Configuracion>& r) {
        id = std::holds_alternative<Configuracion>(r) ? std::get<Configuracion>(r).id : -1;
    });
    Loopback::RunUntil([&] { return id != 0; });
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // Fresh for each request: a flag left true by the previous one would end the wait at
            // once.
            bool done = false;
            loopback.online->GetConfigurationInfo(id, loopback.token, [&](const OnlineResult<std::optional<Configuracion>>& r) {
                done = true;
                if (std::holds_alternative<Error>(r))
                    state.SkipWithError("configuracion failed");
            });
            Loopback::RunUntil([&] { return done; });
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ConfigurationInfoSequential)->Unit(benchmark::kMillisecond)->UseRealTime();

// Upload of a configuration with a 2.4 MB layout record, then its download.
void BM_LargeLayoutRoundTrip(benchmark::State& state)
{
    Loopback loopback;
    Configuracion c;
    c.uuid = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    c.nombre = "Large";
    c.user_id = 1;
    // Built once before the loop, so making the record is not timed; each iteration sends the same
    // bytes.
    c.binario_escena = LargeRackRecord();
    for (auto _ : state) {
        std::int32_t id = 0;
        loopback.online->UploadConfiguration(c, 11, loopback.token, [&](const OnlineResult<Configuracion>& r) {
            id = std::holds_alternative<Configuracion>(r) ? std::get<Configuracion>(r).id : -1;
        });
        Loopback::RunUntil([&] { return id != 0; });
        if (id < 0) {
            state.SkipWithError("upload failed");
            // Without an id there is nothing to download, so the loop is left here.
            break;
        }
        // The optional tells "no answer yet" from an answer, which may itself be an error. The
        // callback copies the result out, so it can be examined after the callback has returned.
        std::optional<OnlineResult<std::vector<std::uint8_t>>> bytes;
        loopback.online->DownloadConfiguration(id, loopback.token, [&](const OnlineResult<std::vector<std::uint8_t>>& r) { bytes = r; });
        Loopback::RunUntil([&] { return bytes.has_value(); });
        // The type is checked first, since std::get would throw on an error result. The comparison
        // with the sent record is inside the timed loop and counts towards the round trip.
        if (!std::holds_alternative<std::vector<std::uint8_t>>(*bytes) || std::get<1>(*bytes) != *c.binario_escena) {
            state.SkipWithError("download differs");
            break;
        }
    }
    state.counters["layout_bytes"] = static_cast<double>(c.binario_escena->size());
    // Doubled because the record travels up and then down: a 2.4 MB record counts as 4.8 MB per
    // iteration.
    state.SetBytesProcessed(state.iterations() * 2 * static_cast<std::int64_t>(c.binario_escena->size()));
}
BENCHMARK(BM_LargeLayoutRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves of the round trip on their own.
void BM_LargeLayoutUpload(benchmark::State& state)
{
    Loopback loopback;
    Configuracion c;
    c.uuid = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    c.nombre = "Large";
    c.binario_escena = LargeRackRecord();
    for (auto _ : state) {
        // Starts at 0 again in each iteration, so the wait is for this upload's answer and not for
        // the one before.
        std::int32_t id = 0;
        loopback.online->UploadConfiguration(c, 11, loopback.token, [&](const OnlineResult<Configuracion>& r) {
            id = std::holds_alternative<Configuracion>(r) ? std::get<Configuracion>(r).id : -1;
        });
        Loopback::RunUntil([&] { return id != 0; });
        if (id < 0) {
            state.SkipWithError("upload failed");
            break;
        }
    }
}
BENCHMARK(BM_LargeLayoutUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

// Uploads the record once before the timed loop, then fetches that same id in every iteration.
// Only the arrival of a result without an error is checked here; the round trip above compares the
// bytes.
void BM_LargeLayoutDownload(benchmark::State& state)
{
    Loopback loopback;
    Configuracion c;
    c.uuid = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    c.nombre = "Large";
    c.binario_escena = LargeRackRecord();
    std::int32_t id = 0;
    loopback.online->UploadConfiguration(c, 11, loopback.token, [&](const OnlineResult<Configuracion>& r) {
        id = std::holds_alternative<Configuracion>(r) ? std::get<Configuracion>(r).id : -1;
    });
    Loopback::RunUntil([&] { return id != 0; });
    for (auto _ : state) {
        bool done = false;
        // The bytes are not copied out of the callback, so the figure holds the transfer without
        // the copy and comparison that the round trip adds.
        loopback.online->DownloadConfiguration(id, loopback.token, [&](const OnlineResult<std::vector<std::uint8_t>>& r) {
            done = true;
            if (std::holds_alternative<Error>(r))
                state.SkipWithError("download failed");
        });
        Loopback::RunUntil([&] { return done; });
    }
}
BENCHMARK(BM_LargeLayoutDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
