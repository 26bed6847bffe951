#pragma once

#include "engine/io/FileDialog.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/look/FolderListing.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class Button;
class GameObject;
class ScrollRect;
class Text;

// The captions of the file and folder dialog's controls.
struct FileBrowserCaptions {
    std::string open = "Open";
    std::string choose = "Choose";
    std::string cancel = "Cancel";
    std::string up = "Up";
    std::string home = "Home";
    std::string unreadable = "This folder cannot be read:";
};

// The modal panel of the desktop's file and folder dialog, on a canvas of
// its own above every other: the shown folder's path, Up and Home, its
// sub-folders and then (when a file is asked for) the files with the
// requested endings; a click selects a row, a double click enters a folder
// or opens a file; Open (or Choose) and Cancel close it. A folder that
// cannot be read shows as one line in the list, with the reason.
class FileBrowserPanel : public Behaviour {
public:
    // Receives the chosen path ("" when cancelled) and the folder shown last.
    using Closed = std::function<void(const std::string& path, const std::filesystem::path& lastFolder)>;

    // Builds the controls under this object and shows `startFolder`.
    void Build(const FileDialogRequest& request, const std::filesystem::path& startFolder,
               const std::filesystem::path& home, const FileBrowserCaptions& captions, Closed closed);

    void ShowFolder(const std::filesystem::path& folder);
    void Up();
    void Home();
    // Open or Choose: the selected file (or folder) when there is one; a
    // folder dialog without a selection chooses the shown folder.
    void Confirm();
    void Cancel();

    const FolderListing& listing() const { return _listing; }
    // The selected row's name, or empty.
    const std::string& selected() const { return _selected; }

protected:
    void OnDestroy() override;

private:
    void Rebuild();
    void AddRow(const std::string& name, bool isFolder, int index);
    void RowClicked(const std::string& name, bool isFolder, int clickCount);
    void Finish(const std::string& path);
    void RefreshButtons();

    FileDialogRequest _request;
    std::filesystem::path _home;
    FileBrowserCaptions _captions;
    Closed _closed;
    bool _open = false;
    FolderListing _listing;
    std::string _selected;
    bool _selectedIsFolder = false;
    Ref<Text> _path;
    Ref<ScrollRect> _list;
    Ref<Button> _upButton;
    Ref<Button> _confirmButton;
    std::vector<Ref<GameObject>> _rows;
};
