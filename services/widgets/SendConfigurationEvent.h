#pragma once

#include "engine/core/OneShotEvent.h"
#include "services/records/Configuracion.h"

// A one-shot event carrying a configuration: each listener gets one firing.
class SendConfigurationEvent : public OneShotEvent<const Configuracion&> {};
