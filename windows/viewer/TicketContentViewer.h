#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "services/online/Configuraciones.h"
#include "services/online/OnlineManager.h"
#include "services/records/Configuracion.h"
#include "windows/common/TransactionBehaviour.h"

#include <cstdint>
#include <memory>
#include <optional>

class DatabaseManager;
class GameObject;
class LoaderManager;
class Managers;
class MessageManager;
class Scrollbar;
class Ticket;

// The viewer edition's list of the user's configurations; the parent of its
// rows. Filled either from the server (each configuration downloaded and
// stored one after another) or from the device (one row every 0.25 s).
class TicketContentViewer : public TransactionBehaviour {
public:
    static constexpr float kListingDelay = 1.0f;
    static constexpr float kRowDelay = 0.25f;

    Ref<Scrollbar> scrollBarReference; // not moved by this list
    Ref<GameObject> ticketViewerTemplateReference;
    Ref<Managers> cachedManagers;
    Ref<DatabaseManager> cachedDatabase;
    Ref<MessageManager> cachedMessages;
    Ref<LoaderManager> cachedLoader;
    // The configuration whose bytes are being downloaded.
    Configuracion configurationRequest;
    // The row made last.
    Ref<Ticket> ticketRequest;
    // State of the current byte download: 0 pending, 1 received, -1 failed.
    std::int32_t downloadingRequest = 0;
    bool endDownload = false;

    // Re-logs in silently, asks the server for the user's configurations and
    // downloads and stores each (message 503 when the re-login or the list
    // fails, 507 for no configurations, 514 once when any download or store
    // failed). A configuration whose download or store failed changes
    // nothing on the device; its older stored copy, if any, is listed.
    void PopulateSyncronized();
    // Lists the session user's stored configurations after 1 s, one row
    // every 0.25 s (message 513 when they cannot be read).
    void PopulateNotSyncronized();
    // Destroys every row of the list.
    void ClearTicketContent();

    // The byte answers of the current download.
    // The byte answers of the current download: bytes are copied into
    // configurationRequest and mark it received (an image of no bytes means
    // no picture), an Error marks it failed.
    void DownloadBinarioEscena(const OnlineResult<std::vector<std::uint8_t>>& answer);
    void DownloadBinarioImagen(const OnlineResult<std::vector<std::uint8_t>>& answer);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void TakeServices();
    void Info(int code);
    void RefreshAnswer(bool confirmed);
    void ListAnswer(const OnlineResult<std::optional<Configuraciones>>& answer);
    Ticket* AddRow(const Configuracion& record);
    bool Store(Configuracion& record);
    Routine Downloading(Configuraciones list);
    Routine Listing();
    // Tells the answers of the current request from late ones of an earlier run.
    std::uint64_t _request = 0;
};
