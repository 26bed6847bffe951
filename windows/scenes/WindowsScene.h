#pragma once

// Builds the editor edition's window scene "UI-Windows" into the active
// scene: its event system, the window canvas with every window of the
// edition (login, edit tab, custom lines, management tab, information and
// create dialogs, configuration window with zone and client folders), the UI
// templates container, and the WindowCanvas start-up that runs at once.
void BuildWindowsScene();
