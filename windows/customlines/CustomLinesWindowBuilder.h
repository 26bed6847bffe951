#pragma once

class Transform;
class WindowCustomLinesManagement;

// Fills the custom lines tab's panel: the local list (left) and the server
// list (right), each under its heading with its bulk button (Upload all,
// Download all) below it; the row templates in `templates` (name, then
// Upload or Download, Rename and Delete); and the rename menu, the delete
// menu and the box listing the server's renames, all hidden.
void BuildCustomLinesWindow(WindowCustomLinesManagement* window, Transform* templates);
