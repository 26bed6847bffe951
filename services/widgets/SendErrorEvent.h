#pragma once

#include "engine/core/OneShotEvent.h"
#include "services/online/Error.h"

#include <optional>

// A one-shot event carrying a failure, or none (std::nullopt) for success:
// each listener gets one firing.
class SendErrorEvent : public OneShotEvent<const std::optional<Error>&> {};
