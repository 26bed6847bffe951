/*
 * Keeps the current dialog in one shared slot and provides a scripted dialog. Its Show records the
 * request and closes at once with a queued answer, or stays open until Close is called.
 */
#include "engine/io/FileDialog.h"

#include <stdexcept>
#include <utility>

namespace {

std::shared_ptr<FileDialog>& CurrentSlot()
{
    static std::shared_ptr<FileDialog> current;
    return current;
}

} // namespace

std::shared_ptr<FileDialog> FileDialog::Current() { return CurrentSlot(); }

void FileDialog::SetCurrent(std::shared_ptr<FileDialog> dialog) { CurrentSlot() = std::move(dialog); }

void ScriptedFileDialog::Show(const FileDialogRequest& request, Closed closed)
{
    if (_open)
        throw std::logic_error("ScriptedFileDialog: Show while a dialog is open");
    _requests.push_back(request);
    // Set before the answers are looked at, because Close throws when nothing is open.
    _open = std::move(closed);
    if (!_answers.empty()) {
        std::string answer = std::move(_answers.front());
        // Removed before Close, whose handler may call Show again and must get the next answer.
        _answers.pop_front();
        Close(answer);
    }
}

void ScriptedFileDialog::QueueAnswer(std::string path)
{
    _answers.push_back(std::move(path));
}

void ScriptedFileDialog::Close(const std::string& path)
{
    if (!_open)
        throw std::logic_error("ScriptedFileDialog: Close without an open dialog");
    // Taken out first: the handler may open the next dialog.
    Closed closed = std::move(*_open);
    _open.reset();
    if (closed)
        closed(path);
}
