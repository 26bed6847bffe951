#pragma once

#include "engine/net/WebRequest.h"

#include <chrono>
#include <thread>

// Stands in for the frame loop: pumps the transfers until the request is done
// or the limit passes (then false).
inline bool PumpUntilDone(const WebRequest& request, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!request.isDone()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        WebRequest::PumpAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
