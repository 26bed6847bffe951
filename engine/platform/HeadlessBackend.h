#pragma once

#include "engine/platform/PlatformBackend.h"

// No window, nothing drawn, no device events: for tests and batch runs.
class HeadlessBackend final : public PlatformBackend {
public:
    bool Open(std::string&) override { return true; }
    bool PumpEvents() override { return true; }
    void Present() override {}
    void Close() override {}
};
