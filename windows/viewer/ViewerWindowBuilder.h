#pragma once

class GameObject;
class Transform;
class WindowViewConfiguration;

// Fills the viewer list's panel: the Sign out button in its title bar, the
// scroll list of configurations and the row template in `templates` with
// its name and version labels and its View button.
void BuildViewConfigurationWindow(WindowViewConfiguration* window, Transform* templates, GameObject* login);
