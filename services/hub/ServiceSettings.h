#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The application's settings that the services need. Loaded by the program
// from its settings file and the environment; the encryption values are
// secrets: never logged, never shown.
struct ServiceSettings {
    // The configuration server's base address; endpoints are under "{base}/api/{0}".
    std::string serverBaseAddress = "http://127.0.0.1:8080";
    // Time-out of each server request.
    std::chrono::milliseconds requestTimeout {30'000};
    // Largest server answer kept; a larger one is an error.
    std::int64_t maxAnswerBytes = 256LL * 1024 * 1024;
    // The stored-password encryption: pass phrase (20 characters), salt and
    // initialisation vector (16 characters each).
    std::string passPhrase;
    std::string salt;
    std::string initialisationVector;
    // The viewer's AR camera (see CameraSource): a video device, a video file
    // or a folder of numbered PNG frames; empty: the first video device that
    // opens. The command line's --ar-camera wins over it.
    std::string arCamera;
    // Horizontal field of view in degrees of an AR camera without a
    // camera.json of its own (its principal point at the frame's centre).
    float arCameraFieldOfView = 60.0f;
};
