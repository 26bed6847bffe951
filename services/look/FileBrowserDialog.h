#pragma once

#include "engine/io/FileDialog.h"
#include "engine/scene/Ref.h"

#include <filesystem>
#include <memory>

class FileBrowserPanel;

// The desktop's file and folder dialog, made of our own UI controls in the
// product's look (no chooser program of the system is started). Each Show
// puts a FileBrowserPanel on a canvas of its own in the active scene; it
// starts in the request's folder when that is a folder, else in the one
// shown when the last dialog closed, else in the home folder.
//
// It lives here rather than in engine/io, next to the FileDialog interface,
// because it is built from the product's look (WindowStyle) and its texts,
// which the runtime knows nothing of.
class FileBrowserDialog : public FileDialog {
public:
    // `home` is the Home button's folder; empty takes $HOME (or "/").
    explicit FileBrowserDialog(std::filesystem::path home = {});

    // Throws std::logic_error while a dialog is open.
    void Show(const FileDialogRequest& request, Closed closed) override;

    bool IsOpen() const;
    // The open dialog's panel, or null.
    FileBrowserPanel* Panel() const;
    const std::filesystem::path& Home() const { return _home; }

private:
    struct State {
        Ref<FileBrowserPanel> panel;
        std::filesystem::path lastFolder;
    };
    std::filesystem::path _home;
    // Shared with the open panel's close handler, which may outlive no dialog.
    std::shared_ptr<State> _state = std::make_shared<State>();
};
