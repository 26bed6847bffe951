#pragma once

#include "engine/scene/Ref.h"
#include "services/online/OnlineManager.h"
#include "services/records/CustomLineData.h"
#include "windows/common/TransactionBehaviour.h"

#include <cstdint>
#include <string>
#include <vector>

class Button;
class CheckSession;
class CustomLineEntry;
class DataService;
class DatabaseManager;
class GameObject;
class InputField;
class LoaderManager;
class Managers;
class MessageManager;
class SessionManager;
class Text;
class Transform;
class UpdateLocalDatabase;

// The custom lines tab's window: the custom lines on the device and on the
// server, side by side.
//
// The local list shows the stored lines not flagged remote (Upload, Rename,
// Delete); the server list the server's lines (Download, enabled only for a
// line the device does not hold, Rename, Delete). Showing the tab re-logs in
// silently, synchronises the local mirror when that worked, and fills both
// lists; hiding it destroys the rows.
//
// Every server operation that fails changes nothing on the device and shows
// the failure's text in an info pop-up; every transaction ends (flag
// cleared) on each of its paths. Only lines the server accepted are stored
// flagged remote.
class WindowCustomLinesManagement : public TransactionBehaviour {
public:
    Ref<GameObject> localCustomLineEntryPrefab;
    Ref<GameObject> remoteCustomLineEntryPrefab;
    Ref<Transform> localEntriesContainer;
    Ref<Transform> remoteEntriesContainer;
    Ref<GameObject> renameMenu;
    Ref<InputField> renameInput;
    Ref<Button> confirmRenameButton;
    Ref<GameObject> deleteMenu;
    Ref<Button> confirmDeleteButton;
    Ref<Button> uploadAllButton;
    Ref<Button> downloadAllButton;
    Ref<GameObject> renameWarningWindow;
    Ref<Text> renameWarningText;

    Ref<Managers> managers;
    Ref<LoaderManager> cachedLoader;
    Ref<CheckSession> cachedCheckSession;
    Ref<UpdateLocalDatabase> cachedUpdateLocalDatabase;
    Ref<DatabaseManager> cachedDatabase;
    Ref<SessionManager> cachedSession;
    Ref<MessageManager> cachedMessages;
    bool isReady = false;

    // The rows made since the tab was last shown.
    std::vector<Ref<CustomLineEntry>> localCustomLineEntries;
    std::vector<Ref<CustomLineEntry>> remoteCustomLineEntries;

    // Start-up: takes the hub's services, hides the window, sets isReady.
    void InitializeWindow();

    // The silent re-login's answer: clears the flag, then synchronises and
    // fills both lists (confirmed) or fills them at once (refused or
    // offline). An answer that arrives after the tab was hidden fills nothing.
    void RefreshSessionAnswer(bool confirmed);

    // Bound to the bulk buttons and the menus' controls.
    void UploadAll();
    void DownloadAll();
    void CloseDeleteMenu();
    void CloseRenameMenu();
    void CloseRenameWarning();

    // Row actions (wired to the rows' buttons in code).
    void UploadCustomLine(CustomLineData line);
    void DownloadCustomLine(CustomLineData line);
    void OpenRenameMenu(const CustomLineData& line);
    void OpenDeleteMenu(const CustomLineData& line);
    // A blank name is ignored. Rebuilds the local list so the row shows the name.
    void RenameLocal(CustomLineData line);
    // Renames on the server; the device's copy, if any, then takes the name
    // the server stored (another one when the name was taken), and the
    // server's renames are listed in the warning box.
    void RenameRemote(const CustomLineData& line);
    void DeleteLocal(const CustomLineData& line);
    void DeleteRemote(const CustomLineData& line);

    void RefreshLocalCustomLineEntries();
    void RefreshRemoteCustomLineEntries();
    void RefreshAllCustomLineEntries();
    void RefreshUploadAllButton();
    void RefreshDownloadAllButton();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    DataService* Data() const;
    OnlineManager* Online() const;
    static const std::string& Token();
    // The device's lines; none (logged) when the database cannot be read.
    std::vector<CustomLineData> DeviceLines() const;
    CustomLineEntry* MakeRow(GameObject* prefab, Transform* container, const CustomLineData& line);
    static void DestroyRows(std::vector<Ref<CustomLineEntry>>& rows);
    void BuildLocalList();
    void ServerListAnswer(std::uint64_t request, const OnlineResult<std::string>& answer);
    // Logs `what` with the failure and shows the failure's text in a pop-up.
    void Report(const std::string& what, const std::string& text);
    void UploadAllAnswer(std::uint64_t batch);
    void DownloadNext(std::uint64_t batch);
    void FinishDownloadAll();
    void RenameAnswer(const CustomLineData& line, const std::string& newName, const OnlineResult<std::string>& answer);

    // Only the latest request of each list counts (refreshes may overlap).
    std::uint64_t _serverListRequest = 0;
    std::uint64_t _downloadAllStateRequest = 0;

    // Upload all: answers counted against requests; accepted lines.
    std::uint64_t _uploadBatch = 0;
    int _uploadAnswers = 0;
    int _uploadRequests = 0;
    std::vector<CustomLineData> _uploaded;

    // Download all: the lines still to fetch.
    std::uint64_t _downloadBatch = 0;
    std::vector<CustomLineData> _pending;
};
