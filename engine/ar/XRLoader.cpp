/*
 * Owns the program's single picture library and tracking worker and controls their lifetime.
 * Configure stores the settings, InitializeLoader builds both objects from them, and
 * StartSubsystems and StopSubsystems then switch the worker on and off. Everything lives in one
 * LoaderState, which Deinitialize empties except for the settings.
 */
#include "engine/ar/XRLoader.h"

#include "engine/ar/ARError.h"
#include "engine/ar/CameraSource.h"
#include "engine/ar/ReferenceImageLibrary.h"
#include "engine/ar/TrackingWorker.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"

#include <memory>
#include <optional>

namespace {

struct LoaderState {
    XRSettings settings;
    // Empty means not tried yet; false records a failed attempt, which is not repeated until
    // Deinitialize clears it.
    std::optional<bool> initialised;
    std::unique_ptr<ReferenceImageLibrary> library;
    // Built with a reference to the library, so it is declared after it and destroyed first;
    // Deinitialize keeps the same order.
    std::unique_ptr<TrackingWorker> worker;
    bool running = false;
};

LoaderState& State()
{
    static LoaderState state;
    return state;
}

// A fresh runtime releases the camera; the settings stay, as the program set them.
const int kResetStep = FrameLoop::AddResetStep([] { XRLoader::Deinitialize(); });

} // namespace

void XRLoader::Configure(XRSettings settings)
{
    // Clears the remembered answer too, so the next InitializeLoader really uses the new settings.
    Deinitialize();
    State().settings = std::move(settings);
}

const XRSettings& XRLoader::settings() { return State().settings; }

bool XRLoader::InitializeLoader()
{
    LoaderState& state = State();
    if (state.initialised)
        return *state.initialised;
    try {
        auto library = std::make_unique<ReferenceImageLibrary>(ReferenceImageLibrary::Load(state.settings.libraryFile));
        std::unique_ptr<CameraSource> source =
            state.settings.cameraSource.empty()
                ? CameraSource::OpenFirstDevice(state.settings.defaultHorizontalFieldOfView)
                : CameraSource::Open(state.settings.cameraSource, state.settings.defaultHorizontalFieldOfView);
        if (!source)
            throw ARError("no camera: no video device opens");
        const std::string name = source->name();
        // The worker gets the library by reference before the pointer moves; moving a unique_ptr
        // leaves the object at its address, so the reference stays good.
        state.worker = std::make_unique<TrackingWorker>(std::move(source), *library);
        state.library = std::move(library);
        Log::Info("AR: camera " + name + ", " + std::to_string(state.library->images().size()) + " reference pictures");
        state.initialised = true;
    } catch (const std::exception& e) {
        Log::Warning(std::string("AR is not available: ") + e.what());
        state.worker.reset();
        state.library.reset();
        state.initialised = false;
    }
    return *state.initialised;
}

bool XRLoader::isInitializationComplete() { return State().initialised.value_or(false); }

void XRLoader::StartSubsystems()
{
    LoaderState& state = State();
    // Without a worker running stays false, so a call made before InitializeLoader has to be
    // repeated afterwards.
    if (!state.worker || state.running)
        return;
    if (!state.settings.stepMode)
        state.worker->Start();
    state.running = true;
}

void XRLoader::StopSubsystems()
{
    LoaderState& state = State();
    // Harmless in step mode, where there is no thread to join.
    if (state.worker)
        state.worker->Stop();
    state.running = false;
}

bool XRLoader::subsystemsRunning() { return State().running; }

void XRLoader::Deinitialize()
{
    LoaderState& state = State();
    StopSubsystems();
    state.worker.reset();
    state.library.reset();
    state.initialised.reset();
}

TrackingWorker* XRLoader::worker() { return State().worker.get(); }

const ReferenceImageLibrary* XRLoader::library() { return State().library.get(); }
