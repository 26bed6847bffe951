#pragma once

class Transform;
class WindowConfigurationInfo;
class WindowCreateConfiguration;
class WindowEditConfiguration;

// Fills the edit tab's panel: the Add button in its title bar (bound to the
// create dialog), the scroll list of configurations, and the row template
// in `templates` with its name and version labels and its View, Edit,
// Duplicate, Delete and Info buttons, a double click opening the
// information dialog.
void BuildEditConfigurationWindow(WindowEditConfiguration* window, Transform* templates,
                                  WindowConfigurationInfo* info, WindowCreateConfiguration* create);
