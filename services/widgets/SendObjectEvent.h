#pragma once

#include "engine/core/OneShotEvent.h"

#include <any>

// A one-shot event carrying any record, or none: the record travels in a
// std::any (empty for none), which the listener reads back with
// std::any_cast<const T>(&value) for the type it expects (null when the
// value is none or another type). Each listener gets one firing.
class SendObjectEvent : public OneShotEvent<const std::any&> {};
