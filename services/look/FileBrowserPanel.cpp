/*
 * Runs the file and folder dialog's panel from its first control to its single answer. Build
 * creates the fixed controls once; after that each change of folder goes through ShowFolder, which
 * reads a FolderListing, drops the selection and has Rebuild replace the rows. Clicks on rows
 * change _selected, and RefreshButtons brings the marks and buttons in line with it. Confirm and
 * Cancel both end in Finish, while a panel destroyed from outside answers from OnDestroy; _open
 * makes sure that the handler is called at most once.
 */
#include "services/look/FileBrowserPanel.h"

#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "services/look/WindowStyle.h"

#include <utility>

namespace {

constexpr float g = WindowStyle::kGrid;

// Hands a row's clicks with their count (2 for a double click) to the panel.
class FileBrowserRow : public Behaviour, public IPointerClickHandler {
public:
    std::function<void(int clickCount)> clicked;
    void OnPointerClick(PointerEventData& data) override
    {
        // Clicks of a button other than number 0 are dropped here, as are clicks before a handler
        // is set.
        if (clicked && data.button == 0)
            clicked(data.clickCount);
    }
};

} // namespace

void FileBrowserPanel::Build(const FileDialogRequest& request, const std::filesystem::path& startFolder,
                             const std::filesystem::path& home, const FileBrowserCaptions& captions, Closed closed)
{
    _request = request;
    _home = home;
    _captions = captions;
    _closed = std::move(closed);
    // Set before any control exists, so a panel destroyed from here on reports a cancel.
    _open = true;
    Transform* root = transform();

    // The backdrop takes every pointer event meant for what lies below.
    WindowStyle::Fill(WindowStyle::Stretched("Backdrop", root), WindowStyle::kBackdrop, true);
    GameObject* panel = WindowStyle::Centered("Panel", root, 100 * g, 90 * g);
    WindowStyle::Fill(panel, WindowStyle::kPanel, true);
    WindowStyle::TitleBar(panel->transform(), request.title);

    // The y axis points up, so a place below the title bar is negative. Up, Home and the path
    // share this line: on the 100-grid width they cover 3 to 17, 18 to 32 and 34 to 97, which
    // leaves a margin of 3 on both sides.
    const float barTop = -WindowStyle::kBarHeight - 2 * g;
    Button* up = WindowStyle::MakeButton(
        WindowStyle::Placed("UpButton", panel->transform(), Vector2(0.0f, 1.0f), Vector2(3 * g, barTop), Vector2(14 * g, WindowStyle::kTouch)),
        captions.up, WindowStyle::Kind::CHROME);
    up->onClick.AddListener([this] { Up(); });
    _upButton = up;
    Button* homeButton = WindowStyle::MakeButton(
        WindowStyle::Placed("HomeButton", panel->transform(), Vector2(0.0f, 1.0f), Vector2(18 * g, barTop), Vector2(14 * g, WindowStyle::kTouch)),
        captions.home, WindowStyle::Kind::CHROME);
    homeButton->onClick.AddListener([this] { Home(); });
    // A long path is cut at the area's edge rather than wrapped.
    GameObject* pathArea =
        WindowStyle::Placed("PathArea", panel->transform(), Vector2(0.0f, 1.0f), Vector2(34 * g, barTop), Vector2(63 * g, WindowStyle::kTouch));
    pathArea->AddComponent<RectMask2D>();
    Text* path = WindowStyle::Label(WindowStyle::Stretched("Path", pathArea->transform()), "", WindowStyle::kBody);
    path->horizontalOverflow = HorizontalWrapMode::OVERFLOW;
    _path = path;

    // The insets leave 11 grids at the bottom for Confirm and Cancel, and the title bar plus 10
    // grids at the top for the navigation line.
    GameObject* list = WindowStyle::Stretched("List", panel->transform(), 3 * g, 11 * g, 3 * g,
                                              WindowStyle::kBarHeight + 10 * g);
    _list = WindowStyle::MakeScrollList(list);

    const bool folderDialog = request.kind == FileDialogKind::CHOOSE_FOLDER;
    // Placed from the lower right corner: this button covers 3 to 23 grids from the right edge and
    // Cancel 25 to 45, so 2 grids stay free between them.
    Button* confirm = WindowStyle::MakeButton(
        WindowStyle::Placed("ConfirmButton", panel->transform(), Vector2(1.0f, 0.0f), Vector2(-3 * g, 3 * g), Vector2(20 * g, WindowStyle::kTouch)),
        folderDialog ? captions.choose : captions.open, WindowStyle::Kind::PRIMARY);
    confirm->onClick.AddListener([this] { Confirm(); });
    _confirmButton = confirm;
    Button* cancel = WindowStyle::MakeButton(
        WindowStyle::Placed("CancelButton", panel->transform(), Vector2(1.0f, 0.0f), Vector2(-25 * g, 3 * g), Vector2(20 * g, WindowStyle::kTouch)),
        captions.cancel, WindowStyle::Kind::CHROME);
    cancel->onClick.AddListener([this] { Cancel(); });

    // Comes last because Rebuild fills the list and path made above and sets the state of both
    // kept buttons.
    ShowFolder(startFolder);
}

void FileBrowserPanel::ShowFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    // The path is made absolute so that Up can climb from a relative start folder; when that
    // fails, the folder is used as given. Normalizing then turns "/a/./b" into "/a/b".
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (ec)
        absolute = folder;
    _listing = FolderListing::Read(absolute.lexically_normal(), _request.extensions,
                                   _request.kind == FileDialogKind::OPEN_FILE);
    // The selection is a bare name that is joined to the listed folder, so one kept from the
    // previous folder would point to a wrong path.
    _selected.clear();
    _selectedIsFolder = false;
    Rebuild();
}

void FileBrowserPanel::Up()
{
    // A copy, since ShowFolder replaces _listing. The parent of "/" is "/" itself, so at the root
    // the comparison stops the climb.
    const std::filesystem::path parent = _listing.folder.parent_path();
    if (!parent.empty() && parent != _listing.folder)
        ShowFolder(parent);
}

void FileBrowserPanel::Home() { ShowFolder(_home); }

void FileBrowserPanel::Rebuild()
{
    if (_path)
        _path->SetText(_listing.folder.string());
    // Old rows go at the end of the frame (a row's own click may be running);
    // hidden at once, they leave the list's layout now.
    for (Ref<GameObject>& row : _rows)
        if (row) {
            row->SetActive(false);
            Destroy(row.get());
        }
    _rows.clear();
    // The references turn null when their objects are destroyed; without a list there is nothing
    // to fill.
    if (!_list || !_list->content)
        return;
    if (!_listing.error.empty()) {
        GameObject* line = GameObject::Create("Unreadable", _list->content->transform());
        line->AddComponent<LayoutElement>()->preferredHeight = WindowStyle::kTouch;
        WindowStyle::Label(line, _captions.unreadable + " " + _listing.error, WindowStyle::kBody, TextAnchor::MIDDLE_LEFT,
                           WindowStyle::kDanger);
        // The error line is kept with the rows so that the next Rebuild removes it too.
        _rows.emplace_back(line);
    }
    // One count runs through both lists: with two folders, the first file's row is "File 2".
    int index = 0;
    for (const std::string& name : _listing.folders)
        AddRow(name, true, index++);
    for (const std::string& name : _listing.files)
        AddRow(name, false, index++);
    // The content hangs from the top of the viewport, so zero scrolls a newly shown folder back to
    // its first row.
    if (_list->content)
        _list->content->anchoredPosition = Vector2(0.0f);
    RefreshButtons();
}

void FileBrowserPanel::AddRow(const std::string& name, bool isFolder, int index)
{
    // RefreshButtons tells folders from files by this prefix, so the two places must change
    // together.
    GameObject* row = GameObject::Create((isFolder ? "Folder " : "File ") + std::to_string(index),
                                         _list->content->transform());
    WindowStyle::MakeButton(row, isFolder ? name + "/" : name, WindowStyle::Kind::ROW);
    if (Text* caption = WindowStyle::CaptionOf(row))
        caption->alignment = TextAnchor::MIDDLE_LEFT;
    // MakeButton has just added the LayoutElement, so the lookup finds one.
    row->GetComponent<LayoutElement>()->preferredHeight = WindowStyle::kTouch;
    // The selection mark: an accent stripe along the row's left edge.
    GameObject* mark = GameObject::Create("Selected", row->transform());
    RectTransform* rt = RectTransform::Get(mark);
    rt->anchorMin = Vector2(0.0f, 0.0f);
    rt->anchorMax = Vector2(0.0f, 1.0f);
    rt->pivot = Vector2(0.0f, 0.5f);
    rt->sizeDelta = Vector2(0.5f * g, 0.0f);
    rt->anchoredPosition = Vector2(0.0f);
    WindowStyle::Fill(mark, WindowStyle::kAccent);
    mark->AddComponent<LayoutElement>()->ignoreLayout = true; // the caption's padding leaves it alone
    mark->SetActive(false);
    // The name is captured by value because the listing it comes from is replaced while the old
    // row may still be running its click.
    row->AddComponent<FileBrowserRow>()->clicked = [this, name, isFolder](int clickCount) {
        RowClicked(name, isFolder, clickCount);
    };
    _rows.emplace_back(row);
}

void FileBrowserPanel::RowClicked(const std::string& name, bool isFolder, int clickCount)
{
    // A file's double click selects and confirms in one go, without waiting for the marks to be
    // refreshed. Counts above 2 act the same way.
    if (clickCount >= 2) {
        if (isFolder) {
            // The join makes a new path, so ShowFolder does not read from the _listing it is about
            // to overwrite.
            ShowFolder(_listing.folder / name);
            return;
        }
        _selected = name;
        _selectedIsFolder = false;
        Confirm();
        return;
    }
    _selected = name;
    _selectedIsFolder = isFolder;
    RefreshButtons();
}

void FileBrowserPanel::RefreshButtons()
{
    // A row is marked when both its kind and its caption fit: the selected folder "a" looks for a
    // "Folder " row with the caption "a/", a file "a" for a "File " row with the caption "a".
    const std::string prefix = _selectedIsFolder ? "Folder " : "File ";
    for (Ref<GameObject>& row : _rows) {
        if (!row || !row->activeSelf())
            continue;
        Transform* mark = row->transform()->Find("Selected");
        // The line that reports an unreadable folder has no mark and is passed over.
        if (!mark)
            continue;
        const Text* caption = WindowStyle::CaptionOf(row.get());
        const std::string shown = _selectedIsFolder ? _selected + "/" : _selected;
        mark->gameObject()->SetActive(!_selected.empty() && caption && caption->text() == shown
                                      && row->name.rfind(prefix, 0) == 0);
    }
    if (_upButton)
        _upButton->SetInteractable(_listing.folder.has_relative_path());
    if (_confirmButton) {
        const bool folderDialog = _request.kind == FileDialogKind::CHOOSE_FOLDER;
        // A folder dialog can confirm the shown folder without a selection as long as it was read;
        // a file dialog needs a selected file.
        _confirmButton->SetInteractable(folderDialog ? _listing.error.empty() || !_selected.empty()
                                                     : !_selected.empty() && !_selectedIsFolder);
    }
}

void FileBrowserPanel::Confirm()
{
    // Checked again here and not left to the button's state, because Confirm is public and double
    // clicks call it directly.
    if (!_open)
        return;
    if (_request.kind == FileDialogKind::CHOOSE_FOLDER) {
        // A selected sub-folder wins over the shown folder. An unreadable folder without a
        // selection leaves the dialog open.
        if (!_selected.empty() && _selectedIsFolder)
            Finish((_listing.folder / _selected).string());
        else if (_listing.error.empty())
            Finish(_listing.folder.string());
        return;
    }
    if (!_selected.empty() && !_selectedIsFolder)
        Finish((_listing.folder / _selected).string());
}

void FileBrowserPanel::Cancel()
{
    if (_open)
        Finish(std::string());
}

void FileBrowserPanel::Finish(const std::string& path)
{
    // Cleared before Destroy, so that OnDestroy does not report a second time, as a cancel.
    _open = false;
    // Moved into a local so that the handler no longer depends on the panel's members while it
    // runs.
    Closed closed = std::move(_closed);
    _closed = nullptr;
    const std::filesystem::path last = _listing.folder;
    // The dialog's own canvas object goes; the handler may open the next dialog.
    Destroy(gameObject());
    if (closed)
        closed(path, last);
}

void FileBrowserPanel::OnDestroy()
{
    // Taken away with its scene while open: that is a cancel.
    if (_open) {
        _open = false;
        // The same hand-over as in Finish, with an empty path for the cancel; the folder shown
        // last is still passed on.
        Closed closed = std::move(_closed);
        _closed = nullptr;
        if (closed)
            closed(std::string(), _listing.folder);
    }
}
