/*
 * Opens the file and folder dialog as a panel on a new canvas and remembers the last folder
 * between dialogs. Show picks the start folder, builds the panel and hands it a close handler. The
 * dialog and that handler meet in the shared State: the handler empties the panel reference, which
 * makes IsOpen false, and stores the folder for the next Show.
 */
#include "services/look/FileBrowserDialog.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"
#include "services/look/FileBrowserPanel.h"
#include "services/look/WindowStyle.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

bool IsFolder(const std::filesystem::path& path)
{
    std::error_code ec;
    // With an error code, is_directory answers false for a missing or unreachable path instead of
    // throwing.
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The captions in the user's language when the texts are loaded.
FileBrowserCaptions Captions()
{
    FileBrowserCaptions captions;
    Managers* hub = Managers::instance.get();
    LocalizationManager* texts = hub ? hub->localization.get() : nullptr;
    if (!texts)
        return captions;
    auto take = [texts](std::string& caption, const char* key) {
        std::string value = texts->GetLocalizedValue(key);
        // An empty or missing translation leaves the built-in English caption in place.
        if (!value.empty() && value != texts->missingTextString)
            caption = std::move(value);
    };
    take(captions.open, "vesk_fileOpen");
    take(captions.choose, "vesk_folderChoose");
    take(captions.cancel, "vesk_cancel");
    take(captions.up, "vesk_folderUp");
    take(captions.home, "vesk_folderHome");
    take(captions.unreadable, "vesk_folderUnreadable");
    return captions;
}

} // namespace

FileBrowserDialog::FileBrowserDialog(std::filesystem::path home) : _home(std::move(home))
{
    if (_home.empty()) {
        const char* env = std::getenv("HOME");
        // An unset HOME and an empty one are treated alike: both give "/".
        _home = env && *env ? std::filesystem::path(env) : std::filesystem::path("/");
    }
}

bool FileBrowserDialog::IsOpen() const { return static_cast<bool>(_state->panel); }

FileBrowserPanel* FileBrowserDialog::Panel() const { return _state->panel.get(); }

void FileBrowserDialog::Show(const FileDialogRequest& request, Closed closed)
{
    if (IsOpen())
        throw std::logic_error("FileBrowserDialog: Show while a dialog is open");
    // Both remembered and requested folders are checked again at each Show, since a folder may
    // have been removed meanwhile.
    std::filesystem::path start = IsFolder(request.startFolder) ? std::filesystem::path(request.startFolder)
        : IsFolder(_state->lastFolder)                         ? _state->lastFolder
                                                               : _home;

    Canvas* canvas = WindowStyle::ReferenceCanvas("FileBrowserDialog");
    GameObject* root = canvas->gameObject();
    canvas->sortingOrder = 1000; // above every window, panel and pop-up
    FileBrowserPanel* panel = root->AddComponent<FileBrowserPanel>();
    _state->panel = panel;
    // The handler holds the State weakly, so a panel that closes after the dialog object is gone
    // skips the update and still reports its result.
    std::weak_ptr<State> state = _state;
    panel->Build(request, start, _home, Captions(),
                 [state, closed = std::move(closed)](const std::string& path, const std::filesystem::path& last) {
                     if (auto s = state.lock()) {
                         // Cleared before the caller's handler runs, so that handler can call Show
                         // again without meeting the logic_error.
                         s->panel = Ref<FileBrowserPanel>();
                         s->lastFolder = last;
                     }
                     if (closed)
                         closed(path);
                 });
}
