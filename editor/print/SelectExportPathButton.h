#pragma once

#include "engine/scene/Behaviour.h"

#include <memory>
#include <string>

class FileDialog;

// The export button of print mode: asks for a folder and exports there.
class SelectExportPathButton : public Behaviour {
public:
    // The scene's file and folder dialog.
    std::shared_ptr<FileDialog> browser;

    void OpenBrowser();
    // A chosen folder exports into it; an empty path (cancelled) does nothing.
    void BrowserClosed(const std::string& path);
};
