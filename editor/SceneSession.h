#pragma once

#include <string>

struct Configuracion;

// What a layout scene asks of the running session.

// The configuration the session has open; null when there is none (or no
// session at all).
Configuracion* CurrentConfiguration();

// Back to the "Loading" scene, which reopens the edition's window scene;
// without a loader, a log line says that `sceneName` cannot be left.
void BackToLoading(const std::string& sceneName);
