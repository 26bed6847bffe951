#pragma once

#include "engine/core/OneShotEvent.h"
#include "services/records/Configuracion.h"

#include <memory>

// The one-shot answer of the configuration dialogs: the record, or null when
// the user left without a result. The information dialog answers the
// caller's own record object (edited in place), so the record travels as a
// shared object rather than a copy.
class ConfigurationAnswerEvent : public OneShotEvent<const std::shared_ptr<Configuracion>&> {};

using ConfigurationAnswer = ConfigurationAnswerEvent::Listener;
