#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class Toggle;
class WindowManagement;

// The tab bar of the current client: edit, management and custom lines.
// Hiding the bar puts it back on the edit tab, so it always reopens there.
class ConfigurationTabs : public Behaviour {
public:
    Ref<Toggle> toggleEditWindow;
    Ref<Toggle> toggleManagementWindow;
    Ref<Toggle> toggleCustomLinesWindow;
    // The management panel's selector of the current client's list (off:
    // the list of configurations assigned to no client).
    Ref<Toggle> toggleCurrentTab;
    Ref<WindowManagement> windowManagement;

    bool IsCurrentTabActive() const;

protected:
    void OnDisable() override;
};
