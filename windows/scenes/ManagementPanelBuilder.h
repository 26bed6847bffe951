#pragma once

class ConfigurationTabs;
class FiltersOnlineDropdown;
class Transform;
class WindowManagement;

// Fills the management panel of `window` (its title bar already in place):
// the two list selectors in one group with the try-again button, the
// select-all check with the zone and client dropdowns and the Move button,
// and the list (which carries the row-check counter, so every toggle under
// it is a row's check). The two row templates go into `templates`. The
// selectors and the try-again button run the tab bar's check. Returns the
// reassignment's dropdowns, which the configuration window prepares.
FiltersOnlineDropdown* BuildManagementPanel(WindowManagement* window, ConfigurationTabs* tabs, Transform* templates);
