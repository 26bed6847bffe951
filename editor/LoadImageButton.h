#pragma once

#include "engine/scene/Behaviour.h"

#include <memory>
#include <string>

class FileDialog;

// The floor picture button: asks the file dialog for a picture, reads and
// decodes it, and hands it to the editor's manager, which stores it in the
// configuration and lays it on the floor. A file that cannot be read, is
// no picture or exceeds the picture caps gets a numbered message naming it
// and changes nothing.
class LoadImageButton : public Behaviour {
public:
    static constexpr int kMessageUnreadable = 550;
    static constexpr int kMessageNotAPicture = 551;

    // The scene's file and folder dialog.
    std::shared_ptr<FileDialog> browser;

    // Shows the dialog for a PNG or JPEG picture.
    void OpenBrowser();
    // The dialog's answer: a path loads the picture, an empty one (cancelled) nothing.
    void BrowserClosed(const std::string& path);
    // Reads the file at `path` (a local path, any characters), decodes it and
    // assigns it; true when the picture is on the floor and stored.
    bool LoadImage(const std::string& path);
};
