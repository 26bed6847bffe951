#pragma once

#include "engine/scene/Ref.h"
#include "windows/configuration/FolderContent.h"

class SessionManager;

// The client folders: one row per project of the current zone (by name, as
// the database gives them; the zone id -1 when no zone is current).
class ClientFolderContent : public FolderContent {
public:
    Ref<SessionManager> cachedSession; // taken when the component is created

    // Fills the list; a database failure ends the filling (logged, no message).
    void PopulateClientFolders();
    // Destroys every client row.
    void ClearClientFolders();

protected:
    void Awake() override;
};
