#pragma once

#include "engine/core/OneShotEvent.h"

// A one-shot event carrying a yes/no answer: each listener gets one firing.
class SendBoolEvent : public OneShotEvent<bool> {};
