#pragma once

#include <string>

// The application's settings that the services need. Loaded by the program
// from its settings file and the environment; the encryption values are
// secrets: never logged, never shown.
struct ServiceSettings {
    // The configuration server's base address; endpoints are under "{base}/api/{0}".
    std::string serverBaseAddress = "http://127.0.0.1:8080";
    double requestTimeoutSeconds = 30.0;
    // The stored-password encryption: pass phrase (20 characters), salt and
    // initialisation vector (16 characters each).
    std::string passPhrase;
    std::string salt;
    std::string initialisationVector;
};
