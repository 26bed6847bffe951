#pragma once

#include "engine/core/OneShotEvent.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/online/OnlineManager.h"

#include <functional>
#include <optional>

class Managers;

// The hub's local mirror of the server's zones, projects, user links and
// server-made configuration links.
//
// Syncronize asks the server for the user's snapshot with the waiting panel
// raised. Its answer replaces every zone, project and user link and every
// link with Local_Id 0 (links made on the device and the configurations
// stay), then runs the edition's consistency step, all in one savepoint.
// A failed request, an empty answer, a snapshot missing any of its arrays
// (a zone's project array included) or a database error rolls the whole
// open transaction back: the database is then exactly as before. In every
// case the panel is lowered and the actions queued so far run once, in
// order.
class UpdateLocalDatabase : public Behaviour {
public:
    Ref<Managers> cachedManager; // the hub (database service and loader)
    Ref<OnlineManager> cachedOnline;
    OneShotEvent<> syncronizationEvent;

    // Queues `action`, raises the waiting panel and asks for the snapshot
    // with the current session's token (without a token nothing is sent and
    // the refresh ends as a failed one). Actions queued by several calls
    // before an answer all run at the first answer.
    void Syncronize(std::function<void()> action);

    // The snapshot's result action (see the class comment). An error of the
    // rollback itself is rethrown after the actions ran.
    void RequestSyncronize(const OnlineResult<std::optional<DataSyncronize>>& o);

protected:
    void Awake() override;

private:
    // Steps 2 to 8 of the refresh; throws on any failure.
    void Replace(const std::optional<DataSyncronize>& snapshot);
    Managers* Hub();
};
