#pragma once

class Transform;
class WindowLogin;

// Builds the login window under the window canvas `canvas`: a full-screen
// slate backdrop (it catches the pointer) with the near-white login panel:
// title, e-mail field, masked password field, message line, the exit button
// and the login button in the accent colour, captions bound to their
// localization keys, the buttons bound to the window, the panel kept clear
// of the on-screen keyboard, and the edition's focus ring (LoginTab in the
// editor edition, LoginTabViewer in the viewer edition, by Managers::isViewer
// at build time). The window object is named "WindowLogin" and left active;
// the window scene prepares it with InitializeWindow.
WindowLogin* BuildLoginWindow(Transform* canvas);
