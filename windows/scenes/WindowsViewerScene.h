#pragma once

// Builds the viewer edition's window scene "UI-Windows-Viewer" into the
// active scene: its event system, the window canvas with the login window
// and the configuration list, the UI templates container, and the
// WindowCanvasViewer start-up that runs at once.
void BuildWindowsViewerScene();
