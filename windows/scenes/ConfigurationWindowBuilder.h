#pragma once

class ConfigurationTabs;
class Transform;
class WindowClientFolder;
class WindowConfiguration;
class WindowCustomLinesManagement;
class WindowEditConfiguration;
class WindowManagement;
class WindowZoneFolder;

// The editor edition's configuration window as the scene places it.
struct ConfigurationWindowParts {
    WindowConfiguration* configuration = nullptr;
    WindowZoneFolder* zoneFolders = nullptr;
    WindowClientFolder* clientFolders = nullptr;
    ConfigurationTabs* tabs = nullptr;
    WindowEditConfiguration* edit = nullptr;
    WindowManagement* management = nullptr;
    WindowCustomLinesManagement* customLines = nullptr;
};

// Builds, hidden under `parent`, the configuration window: the header with
// the breadcrumb and the Exit button, the zone and client folder panels with
// their lists, and the tab bar with its three toggles and, as its children,
// the edit, management and custom lines panels. The two folder row
// templates go into `templates`, their buttons bound to the row's click and
// then the breadcrumb's step.
ConfigurationWindowParts BuildConfigurationWindow(Transform* parent, Transform* templates);
