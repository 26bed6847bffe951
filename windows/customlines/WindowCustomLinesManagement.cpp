/*
 * Shows the device's own lines and the server's lines as two lists and moves lines between them.
 * Showing the window refreshes the session, brings the local database up to date if the session is
 * confirmed, and then builds both lists. Server answers come in callbacks that test a Ref to the
 * window first, and request counters let them recognise an outdated answer. A device line flagged
 * remote is also held by the server and appears only in the server list. Uploads, downloads and
 * the session refresh run between BeginTransaction and EndTransaction, while renames and deletions
 * do not.
 */
#include "windows/customlines/WindowCustomLinesManagement.h"

#include "engine/io/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/text/RichText.h"
#include "services/database/DataService.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"
#include "services/messages/MessageManager.h"
#include "services/online/RecordJson.h"
#include "services/session/CheckSession.h"
#include "services/session/SessionManager.h"
#include "services/session/UpdateLocalDatabase.h"
#include "windows/customlines/CustomLineEntry.h"

#include <algorithm>
#include <exception>

namespace {

// Lines are matched by id, because a rename changes the name and keeps the id.
bool HasId(const std::vector<CustomLineData>& lines, const std::string& id)
{
    return std::any_of(lines.begin(), lines.end(), [&](const CustomLineData& l) { return l.id == id; });
}

bool Blank(const std::string& text)
{
    // Counts a space and the codes 9 to 13 (tab to carriage return) as blank. An empty text is
    // blank too, since all_of is true for an empty range; " a" is not.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// The server's lines from a list answer; none (logged) for a text that is not one.
std::optional<std::vector<CustomLineData>> ServerLines(const std::string& text)
{
    try {
        CustomLineDatas list = Json::Parse<CustomLineDatas>(text);
        // An empty list is still a valid answer and comes back as an empty vector; a parsed text
        // without a list falls through to nullopt.
        if (list.data)
            return std::move(*list.data);
    } catch (const std::exception& e) {
        Log::Warning(std::string("WindowCustomLinesManagement: ") + e.what());
    }
    return std::nullopt;
}

} // namespace

void WindowCustomLinesManagement::InitializeWindow()
{
    // The managers are taken once, and those missing stay null, which is why the methods test them
    // before use. The online manager is not among them: Online() asks the hub each time.
    managers = Managers::instance;
    if (managers) {
        cachedLoader = managers->loader;
        cachedCheckSession = managers->checkSession;
        cachedUpdateLocalDatabase = managers->updateLocalDatabase;
        cachedDatabase = managers->database;
        cachedSession = managers->sessionManager;
        cachedMessages = managers->messages;
    }
    // Hidden before isReady is set, so an OnDisable raised here does nothing.
    gameObject()->SetActive(false);
    isReady = true;
}

DataService* WindowCustomLinesManagement::Data() const
{
    return cachedDatabase ? cachedDatabase->dataservice.get() : nullptr;
}

OnlineManager* WindowCustomLinesManagement::Online() const
{
    return managers ? managers->online.get() : nullptr;
}

const std::string& WindowCustomLinesManagement::Token() { return SessionManager::session.token; }

// A missing database and a failed read both give an empty list, so callers cannot tell them from a
// device without lines.
std::vector<CustomLineData> WindowCustomLinesManagement::DeviceLines() const
{
    DataService* data = Data();
    if (!data)
        return {};
    try {
        return data->GetCustomLines();
    } catch (const std::exception& e) {
        Log::Warning(std::string("WindowCustomLinesManagement: ") + e.what());
        return {};
    }
}

// `what` goes to the log only. The popup shows the bare text, escaped so that markup in an error
// message is not read as style.
void WindowCustomLinesManagement::Report(const std::string& what, const std::string& text)
{
    Log::Warning("WindowCustomLinesManagement: " + what + ": " + text);
    if (cachedMessages)
        cachedMessages->PopupInfo(RichText::Escape(text));
}

// ---- showing and hiding ----

void WindowCustomLinesManagement::OnEnable()
{
    if (!isReady)
        return;
    // OnDisable has already destroyed the rows of the last showing, so this only makes sure that
    // both lists start empty.
    localCustomLineEntries.clear();
    remoteCustomLineEntries.clear();
    // RefreshSessionAnswer ends this transaction. It is therefore also called directly when there
    // is no session check to answer.
    BeginTransaction();
    if (!cachedCheckSession) {
        RefreshSessionAnswer(false);
        return;
    }
    Ref<WindowCustomLinesManagement> self(this);
    cachedCheckSession->ManagementRefreshSession([self](bool confirmed) {
        if (self)
            self->RefreshSessionAnswer(confirmed);
    });
}

void WindowCustomLinesManagement::RefreshSessionAnswer(bool confirmed)
{
    // Ended before the window is tested, or hiding the window during the request would leave the
    // transaction open.
    EndTransaction();
    if (!isActiveAndEnabled())
        return;
    if (confirmed && cachedUpdateLocalDatabase) {
        Ref<WindowCustomLinesManagement> self(this);
        // The lists wait for the update to finish, so that they show the updated records. The
        // window may be hidden meanwhile, hence the second test. An unconfirmed session skips the
        // update and still gets its lists.
        cachedUpdateLocalDatabase->Syncronize([self] {
            if (self && self->isActiveAndEnabled())
                self->RefreshAllCustomLineEntries();
        });
        return;
    }
    RefreshAllCustomLineEntries();
}

void WindowCustomLinesManagement::OnDisable()
{
    if (!isReady)
        return;
    DestroyRows(localCustomLineEntries);
    DestroyRows(remoteCustomLineEntries);
    // Answers still under way build nothing.
    ++_serverListRequest;
    // The batch counters are left alone, so an Upload all or Download all under way goes on to its
    // end and closes its transaction while the window is hidden.
    ++_downloadAllStateRequest;
}

// ---- rows ----

CustomLineEntry* WindowCustomLinesManagement::MakeRow(GameObject* prefab, Transform* container,
                                                      const CustomLineData& line)
{
    GameObject* row = Instantiate(prefab, container);
    // A copy takes over the active state of its template, so it is switched on here in case the
    // template is hidden.
    row->SetActive(true);
    CustomLineEntry* entry = row->GetComponent<CustomLineEntry>();
    if (!entry)
        return nullptr;
    Ref<WindowCustomLinesManagement> self(this);
    entry->SetName(line.name);
    // The actions hold their own copy of the line, as it was when the row was built; a changed
    // record reaches them through a rebuild of the list.
    entry->SetEditButtonAction([self, line] {
        if (self)
            self->OpenRenameMenu(line);
    });
    entry->SetDeleteButtonAction([self, line] {
        if (self)
            self->OpenDeleteMenu(line);
    });
    return entry;
}

void WindowCustomLinesManagement::DestroyRows(std::vector<Ref<CustomLineEntry>>& rows)
{
    // A row may have been destroyed by other means, in which case its Ref is empty and there is
    // nothing left to destroy.
    for (Ref<CustomLineEntry>& row : rows)
        if (row)
            Destroy(row->gameObject());
    rows.clear();
}

void WindowCustomLinesManagement::BuildLocalList()
{
    // A hidden window builds no rows: OnEnable empties the list of rows without destroying them,
    // so rows made now would stay on screen beside the new ones.
    if (!localCustomLineEntryPrefab || !localEntriesContainer || !isActiveAndEnabled())
        return;
    Ref<WindowCustomLinesManagement> self(this);
    for (const CustomLineData& line : DeviceLines()) {
        // Lines the server holds belong to the other list. After an upload sets the flag, the line
        // leaves this list at the next rebuild.
        if (line.remote)
            continue;
        CustomLineEntry* entry = MakeRow(localCustomLineEntryPrefab.get(), localEntriesContainer.get(), line);
        if (!entry)
            continue;
        entry->SetLoadButtonAction([self, line] {
            if (self)
                self->UploadCustomLine(line);
        });
        localCustomLineEntries.emplace_back(entry);
    }
}

void WindowCustomLinesManagement::ServerListAnswer(std::uint64_t request, const OnlineResult<std::string>& answer)
{
    // Only the answer to the latest request counts. If requests 4 and 5 are both under way, answer
    // 4 is dropped whether it comes before or after answer 5.
    if (request != _serverListRequest || !isActiveAndEnabled())
        return;
    // The old rows stay until a valid answer is here, so the list does not go blank during the
    // request.
    DestroyRows(remoteCustomLineEntries);
    if (const Error* error = std::get_if<Error>(&answer)) {
        Log::Warning("WindowCustomLinesManagement: custom lines of the server: " + error->ToString());
        if (downloadAllButton)
            downloadAllButton->SetInteractable(false);
        return;
    }
    std::optional<std::vector<CustomLineData>> lines = ServerLines(std::get<std::string>(answer));
    if (lines && remoteCustomLineEntryPrefab && remoteEntriesContainer) {
        const std::vector<CustomLineData> device = DeviceLines();
        Ref<WindowCustomLinesManagement> self(this);
        for (CustomLineData& line : *lines) {
            // Set before MakeRow, which copies the line into the row's actions: the rename and
            // delete menus use this flag to choose between the server and the device.
            line.remote = true;
            CustomLineEntry* entry = MakeRow(remoteCustomLineEntryPrefab.get(), remoteEntriesContainer.get(), line);
            if (!entry)
                continue;
            entry->SetLoadButtonAction([self, line] {
                if (self)
                    self->DownloadCustomLine(line);
            });
            // A line whose id is already on the device cannot be downloaded a second time from its
            // row.
            entry->SetInteractableLoadButton(!HasId(device, line.id));
            remoteCustomLineEntries.emplace_back(entry);
        }
    }
    RefreshDownloadAllButton();
}

// ---- bulk button states and refreshes ----

void WindowCustomLinesManagement::RefreshUploadAllButton()
{
    if (!uploadAllButton)
        return;
    const std::vector<CustomLineData> device = DeviceLines();
    // Enabled when at least one device line is not yet on the server; with no lines at all, any_of
    // is false and the button is off.
    uploadAllButton->SetInteractable(
        std::any_of(device.begin(), device.end(), [](const CustomLineData& l) { return !l.remote; }));
}

void WindowCustomLinesManagement::RefreshDownloadAllButton()
{
    OnlineManager* online = Online();
    if (!downloadAllButton || !online)
        return;
    // This counter is separate from the list's, so that a request for the button state does not
    // make a list answer outdated.
    const std::uint64_t request = ++_downloadAllStateRequest;
    Ref<WindowCustomLinesManagement> self(this);
    online->GetCustomLines(Token(), [self, request](const OnlineResult<std::string>& answer) {
        if (!self || request != self->_downloadAllStateRequest || !self->downloadAllButton)
            return;
        bool missing = false;
        if (const std::string* text = std::get_if<std::string>(&answer)) {
            const std::vector<CustomLineData> device = self->DeviceLines();
            if (auto lines = ServerLines(*text))
                missing = std::any_of(lines->begin(), lines->end(),
                                      [&](const CustomLineData& l) { return !HasId(device, l.id); });
        }
        self->downloadAllButton->SetInteractable(missing);
    });
}

void WindowCustomLinesManagement::RefreshLocalCustomLineEntries()
{
    DestroyRows(localCustomLineEntries);
    BuildLocalList();
    RefreshUploadAllButton();
}

void WindowCustomLinesManagement::RefreshRemoteCustomLineEntries()
{
    if (!isActiveAndEnabled())
        return;
    OnlineManager* online = Online();
    // Without the online manager no answer will come to replace the rows, so they are removed at
    // once.
    if (!online) {
        DestroyRows(remoteCustomLineEntries);
        return;
    }
    const std::uint64_t request = ++_serverListRequest;
    Ref<WindowCustomLinesManagement> self(this);
    online->GetCustomLines(Token(), [self, request](const OnlineResult<std::string>& answer) {
        if (self)
            self->ServerListAnswer(request, answer);
    });
}

void WindowCustomLinesManagement::RefreshAllCustomLineEntries()
{
    // The local list is rebuilt at once from the database; the server list follows when its answer
    // arrives.
    RefreshLocalCustomLineEntries();
    RefreshRemoteCustomLineEntries();
}

// ---- upload ----

void WindowCustomLinesManagement::UploadCustomLine(CustomLineData line)
{
    OnlineManager* online = Online();
    if (!online)
        return;
    // Begun only after the test for the online manager, so the early return leaves no transaction
    // open.
    BeginTransaction();
    Ref<WindowCustomLinesManagement> self(this);
    online->UploadCustomLines(line, Token(), [self, line](const OnlineResult<Acknowledged>& answer) mutable {
        if (!self)
            return;
        if (const Error* error = std::get_if<Error>(&answer)) {
            self->Report("upload of " + line.name, error->ToString());
            self->EndTransaction();
            return;
        }
        Log::Info("Custom line uploaded: " + line.name);
        // The flag is set on the callback's own copy and only after the server has accepted the
        // line, so a failed upload leaves the stored record as it was.
        line.remote = true;
        try {
            // The name stays the same: this call serves to write the record back with its new
            // remote flag.
            if (DataService* data = self->Data())
                data->RenameCustomLine(line, line.name);
        } catch (const std::exception& e) {
            self->Report("storing " + line.name, e.what());
        }
        // Also reached when storing failed, so the lists show what the database really holds and
        // the transaction is closed.
        self->RefreshAllCustomLineEntries();
        self->EndTransaction();
    });
}

void WindowCustomLinesManagement::UploadAll()
{
    OnlineManager* online = Online();
    if (!online)
        return;
    BeginTransaction();
    // Gives this run its own number, so that answers belonging to an earlier run are not counted
    // in this one.
    const std::uint64_t batch = ++_uploadBatch;
    _uploadAnswers = 0;
    _uploadRequests = 0;
    _uploaded.clear();
    Ref<WindowCustomLinesManagement> self(this);
    std::vector<CustomLineData> lines = DeviceLines();
    // Counted before any is sent, so that an answer given at once cannot end the batch early.
    _uploadRequests = static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [](const CustomLineData& l) { return !l.remote; }));
    for (const CustomLineData& line : lines) {
        if (line.remote)
            continue;
        // Each callback owns a copy of its line, which it can flag and move into _uploaded without
        // touching the vector being looped over.
        online->UploadCustomLines(line, Token(), [self, batch, accepted = line](const OnlineResult<Acknowledged>& answer) mutable {
            if (!self || batch != self->_uploadBatch)
                return;
            if (const Error* error = std::get_if<Error>(&answer)) {
                self->Report("upload of " + accepted.name, error->ToString());
            } else {
                accepted.remote = true;
                self->_uploaded.push_back(std::move(accepted));
            }
            // Failed uploads are counted as well, or the batch would wait for an answer that has
            // already come.
            self->UploadAllAnswer(batch);
        });
    }
    // With nothing to send no callback will run, so the batch is ended here.
    if (_uploadRequests == 0)
        UploadAllAnswer(batch);
}

void WindowCustomLinesManagement::UploadAllAnswer(std::uint64_t batch)
{
    if (batch != _uploadBatch)
        return;
    // With three requests, the first two answers return here and the third goes on to store the
    // results. A batch of none skips the count and goes straight on.
    if (_uploadRequests > 0 && ++_uploadAnswers < _uploadRequests)
        return;
    // Only the lines the server accepted are stored flagged remote.
    if (DataService* data = Data()) {
        for (CustomLineData& line : _uploaded) {
            // Caught line by line, so one failure does not keep the remaining lines from being
            // stored.
            try {
                data->RenameCustomLine(line, line.name);
            } catch (const std::exception& e) {
                Report("storing " + line.name, e.what());
            }
        }
    }
    _uploaded.clear();
    RefreshAllCustomLineEntries();
    EndTransaction();
}

// ---- download ----

void WindowCustomLinesManagement::DownloadCustomLine(CustomLineData line)
{
    OnlineManager* online = Online();
    if (!online)
        return;
    BeginTransaction();
    Ref<WindowCustomLinesManagement> self(this);
    online->DownloadCustomLine(line.id, Token(),
                               [self, line](const OnlineResult<std::vector<std::uint8_t>>& answer) mutable {
                                   if (!self)
                                       return;
                                   if (const Error* error = std::get_if<Error>(&answer)) {
                                       self->Report("download of " + line.name, error->ToString());
                                   } else {
                                       try {
                                           // Flagged before it is stored, so the new device record
                                           // counts as held by the server and stays out of the
                                           // local list.
                                           line.remote = true;
                                           line.SetItemsData(std::get<std::vector<std::uint8_t>>(answer));
                                           if (DataService* data = self->Data())
                                               data->CreateCustomLine(line);
                                       } catch (const std::exception& e) {
                                           self->Report("download of " + line.name, e.what());
                                       }
                                   }
                                   // The local list is not rebuilt, because it leaves out remote
                                   // lines. The server list is, which disables Download for the
                                   // line just stored.
                                   self->RefreshRemoteCustomLineEntries();
                                   self->EndTransaction();
                               });
}

void WindowCustomLinesManagement::DownloadAll()
{
    OnlineManager* online = Online();
    if (!online)
        return;
    BeginTransaction();
    const std::uint64_t batch = ++_downloadBatch;
    _pending.clear();
    Ref<WindowCustomLinesManagement> self(this);
    online->GetCustomLines(Token(), [self, batch](const OnlineResult<std::string>& answer) {
        if (!self || batch != self->_downloadBatch)
            return;
        if (const Error* error = std::get_if<Error>(&answer)) {
            self->Report("custom lines of the server", error->ToString());
            self->FinishDownloadAll();
            return;
        }
        const std::vector<CustomLineData> device = self->DeviceLines();
        if (auto lines = ServerLines(std::get<std::string>(answer))) {
            for (CustomLineData& line : *lines) {
                if (HasId(device, line.id))
                    continue;
                Log::Info("Add custom line: " + line.name);
                self->_pending.push_back(std::move(line));
            }
        }
        // Also called with an empty queue, when nothing is missing or the answer was unreadable;
        // DownloadNext then finishes the batch.
        self->DownloadNext(batch);
    });
}

// Fetches one line at a time. It asks for the front of the queue, and the callback removes that
// line and calls this method again. For a queue of two lines the third call finds it empty and
// finishes.
void WindowCustomLinesManagement::DownloadNext(std::uint64_t batch)
{
    OnlineManager* online = Online();
    if (_pending.empty() || !online) {
        FinishDownloadAll();
        return;
    }
    Ref<WindowCustomLinesManagement> self(this);
    online->DownloadCustomLine(
        _pending.front().id, Token(), [self, batch](const OnlineResult<std::vector<std::uint8_t>>& answer) {
            if (!self || batch != self->_downloadBatch || self->_pending.empty())
                return;
            // Taken off the queue before the answer is examined, so the next call cannot ask for
            // the same line again.
            CustomLineData line = std::move(self->_pending.front());
            self->_pending.erase(self->_pending.begin());
            if (const Error* error = std::get_if<Error>(&answer)) {
                // The lines not fetched yet stay on the server only.
                self->Report("download of " + line.name, error->ToString());
                self->_pending.clear();
            } else {
                // A line that cannot be read or stored is reported and the next one is still
                // fetched; an error from the server, by contrast, empties the queue.
                try {
                    line.SetItemsData(std::get<std::vector<std::uint8_t>>(answer));
                    line.remote = true;
                    if (DataService* data = self->Data())
                        data->CreateCustomLine(line);
                } catch (const std::exception& e) {
                    self->Report("download of " + line.name, e.what());
                }
            }
            self->DownloadNext(batch);
        });
}

// The common end of a Download all, whether the queue ran out, the server's list failed or the
// online manager is gone; it closes the transaction DownloadAll began.
void WindowCustomLinesManagement::FinishDownloadAll()
{
    _pending.clear();
    RefreshRemoteCustomLineEntries();
    EndTransaction();
}

// ---- rename ----

void WindowCustomLinesManagement::OpenRenameMenu(const CustomLineData& line)
{
    if (!renameMenu || !confirmRenameButton)
        return;
    renameMenu->SetActive(true);
    // Removes the action for the line chosen before; otherwise one click would rename that line
    // too. The persistent listener that closes the menu remains.
    confirmRenameButton->onClick.RemoveAllListeners();
    Ref<WindowCustomLinesManagement> self(this);
    confirmRenameButton->onClick.AddListener([self, line] {
        if (!self)
            return;
        if (line.remote)
            self->RenameRemote(line);
        else
            self->RenameLocal(line);
    });
}

void WindowCustomLinesManagement::RenameLocal(CustomLineData line)
{
    // A blank name is ignored and the line keeps its old one.
    if (!renameInput || Blank(renameInput->text()))
        return;
    DataService* data = Data();
    if (!data)
        return;
    try {
        data->RenameCustomLine(line, renameInput->text());
    } catch (const std::exception& e) {
        Report("rename of " + line.name, e.what());
        // The rename did not take place, so the rows are still right and need no rebuild.
        return;
    }
    RefreshLocalCustomLineEntries();
}

void WindowCustomLinesManagement::RenameRemote(const CustomLineData& line)
{
    if (renameMenu)
        renameMenu->SetActive(false);
    OnlineManager* online = Online();
    if (!online || !renameInput)
        return;
    // The name is copied now, because the field may hold another text by the time the answer
    // arrives.
    const std::string newName = renameInput->text();
    Ref<WindowCustomLinesManagement> self(this);
    online->RenameCustomLine(line.id, newName, Token(), [self, line, newName](const OnlineResult<std::string>& answer) {
        if (self)
            self->RenameAnswer(line, newName, answer);
    });
}

void WindowCustomLinesManagement::RenameAnswer(const CustomLineData& line, const std::string& newName,
                                               const OnlineResult<std::string>& answer)
{
    if (const Error* error = std::get_if<Error>(&answer)) {
        Report("rename of " + line.name, error->ToString());
        RefreshRemoteCustomLineEntries();
        return;
    }
    const std::string& text = std::get<std::string>(answer);
    Log::Info("Custom line renamed: " + text);
    RenameResponseList renames;
    // An unreadable answer counts as one without renames: the device's copy then takes the typed
    // name and no box is shown.
    try {
        renames = Json::Parse<RenameResponseList>(text);
    } catch (const std::exception& e) {
        Log::Warning(std::string("WindowCustomLinesManagement: ") + e.what());
    }
    // When the name was taken the server stored the line under another
    // name; the device's copy takes the name the server holds.
    std::string storedName = newName;
    // If "Front" was asked for and the answer gives "Front 2" for this id, the device stores
    // "Front 2". Entries for other ids do not affect the stored name, but they are listed in the
    // box below.
    if (renames.renames)
        for (const RenameResponse& r : *renames.renames)
            if (r.id == line.id)
                storedName = r.new_name;
    if (DataService* data = Data()) {
        // The device's own record is looked up by id and passed on, not the one from the server
        // row. If the device has no copy, nothing is stored.
        for (CustomLineData& stored : DeviceLines()) {
            if (stored.id != line.id)
                continue;
            try {
                data->RenameCustomLine(stored, storedName);
            } catch (const std::exception& e) {
                Report("rename of " + line.name, e.what());
            }
            break;
        }
    }
    RefreshRemoteCustomLineEntries();
    if (!renames.renames || renames.renames->empty() || !renameWarningWindow)
        return;
    std::string shown;
    // Gives one entry per rename, such as "Front > Front 2". The names are escaped one by one, so
    // markup in them shows as plain text.
    for (const RenameResponse& r : *renames.renames)
        shown += RichText::Escape(r.old_name) + " > " + RichText::Escape(r.new_name) + "\n";
    if (renameWarningText)
        renameWarningText->SetText(shown);
    renameWarningWindow->SetActive(true);
}

void WindowCustomLinesManagement::CloseRenameMenu()
{
    if (renameMenu)
        renameMenu->SetActive(false);
}

void WindowCustomLinesManagement::CloseRenameWarning()
{
    if (renameWarningWindow)
        renameWarningWindow->SetActive(false);
}

// ---- delete ----

void WindowCustomLinesManagement::OpenDeleteMenu(const CustomLineData& line)
{
    if (!deleteMenu || !confirmDeleteButton)
        return;
    deleteMenu->SetActive(true);
    // As in the rename menu, the action for the line chosen before must go, or confirming would
    // delete that line as well.
    confirmDeleteButton->onClick.RemoveAllListeners();
    Ref<WindowCustomLinesManagement> self(this);
    confirmDeleteButton->onClick.AddListener([self, line] {
        if (!self)
            return;
        if (line.remote)
            self->DeleteRemote(line);
        else
            self->DeleteLocal(line);
    });
}

// Serves local rows directly, and DeleteRemote for the device's copy of a line the server has just
// deleted.
void WindowCustomLinesManagement::DeleteLocal(const CustomLineData& line)
{
    if (DataService* data = Data()) {
        try {
            data->DeleteCustomLine(line);
        } catch (const std::exception& e) {
            Report("deletion of " + line.name, e.what());
            // Leaves the menu open and the lists unchanged, so the deletion can be tried again or
            // cancelled.
            return;
        }
    }
    RefreshAllCustomLineEntries();
    CloseDeleteMenu();
}

void WindowCustomLinesManagement::DeleteRemote(const CustomLineData& line)
{
    OnlineManager* online = Online();
    if (!online)
        return;
    Ref<WindowCustomLinesManagement> self(this);
    // The server goes first: if it refuses, the device's copy is kept too, and the two sides still
    // agree.
    online->DeleteCustomLine(line.id, Token(), [self, line](const OnlineResult<Acknowledged>& answer) {
        if (!self)
            return;
        if (const Error* error = std::get_if<Error>(&answer)) {
            // Nothing changed; the menu stays open.
            self->Report("deletion of " + line.name, error->ToString());
            return;
        }
        // DeleteLocal refreshes the lists and closes the menu itself, so those steps are repeated
        // below only for a line the device does not hold.
        if (HasId(self->DeviceLines(), line.id)) {
            self->DeleteLocal(line);
            return;
        }
        self->RefreshAllCustomLineEntries();
        self->CloseDeleteMenu();
    });
}

void WindowCustomLinesManagement::CloseDeleteMenu()
{
    if (deleteMenu)
        deleteMenu->SetActive(false);
}
