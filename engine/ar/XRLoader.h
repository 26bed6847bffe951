#pragma once

#include <filesystem>
#include <string>

class ReferenceImageLibrary;
class TrackingWorker;

// Where the AR subsystems find their camera and their pictures.
struct XRSettings {
    // A video device, a video file or a folder of numbered PNG frames (see
    // CameraSource); empty: the first video device that opens.
    std::string cameraSource;
    // The reference-picture list (see ReferenceImageLibrary).
    std::filesystem::path libraryFile;
    // Horizontal field of view of a camera without its own intrinsics.
    float defaultHorizontalFieldOfView = 60.0f;
    // One source frame per engine frame on the main thread (tests), instead
    // of a worker thread.
    bool stepMode = false;
};

// Brings up the AR subsystems: the camera source, the picture library and
// the tracker reading from one into the other. One set per program.
class XRLoader {
public:
    static void Configure(XRSettings settings);
    static const XRSettings& settings();

    // Opens the source and reads the library, synchronously. False, with the
    // reason in the log and nothing else changed, when either fails. Done
    // once; later calls answer as the first did until Deinitialize.
    static bool InitializeLoader();
    static bool isInitializationComplete();
    // Runs the tracker (a thread, or nothing to start in step mode).
    static void StartSubsystems();
    static void StopSubsystems();
    static bool subsystemsRunning();
    // Stops everything and releases the camera; the next InitializeLoader
    // starts afresh.
    static void Deinitialize();

    // Null until initialised.
    static TrackingWorker* worker();
    static const ReferenceImageLibrary* library();
};
