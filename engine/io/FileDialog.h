#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class FileDialogKind {
    OPEN_FILE,     // pick an existing file
    CHOOSE_FOLDER, // pick an existing folder
};

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::OPEN_FILE;
    std::string title;
    // Folder shown first; empty lets the dialog choose.
    std::string startFolder;
    // File name endings offered, without the dot ("png", "jpg"); empty offers
    // every file. Not used when choosing a folder.
    std::vector<std::string> extensions;
};

// The file and folder dialog, injected into the scenes that need one so that
// tests can script the user's choice.
class FileDialog {
public:
    // Receives the chosen absolute path, or the empty string when cancelled.
    using Closed = std::function<void(const std::string& path)>;

    virtual ~FileDialog() = default;

    // Shows the dialog. `closed` runs exactly once, on the main thread, when the
    // dialog closes; that may be before Show returns. One dialog at a time.
    virtual void Show(const FileDialogRequest& request, Closed closed) = 0;

    // The dialog the scenes are built with: the front end puts the desktop's
    // dialog in place, a test its scripted one. Null until set; Reset takes
    // it away again.
    static std::shared_ptr<FileDialog> Current();
    static void SetCurrent(std::shared_ptr<FileDialog> dialog);
    static void Reset() { SetCurrent(nullptr); }
};

// A dialog for tests: answers queued with QueueAnswer close the next Show at
// once; without a queued answer the dialog stays open until Close or Cancel.
// Every request is kept for the test to inspect.
class ScriptedFileDialog : public FileDialog {
public:
    // Throws std::logic_error when a dialog is already open.
    void Show(const FileDialogRequest& request, Closed closed) override;

    // The path that the next Show closes with at once ("" for a cancel).
    void QueueAnswer(std::string path);

    bool IsOpen() const { return _open.has_value(); }
    // Closes the open dialog with this path; throws std::logic_error when none is open.
    void Close(const std::string& path);
    void Cancel() { Close(std::string()); }

    const std::vector<FileDialogRequest>& Requests() const { return _requests; }

private:
    std::deque<std::string> _answers;
    std::optional<Closed> _open;
    std::vector<FileDialogRequest> _requests;
};
