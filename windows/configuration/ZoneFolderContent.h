#pragma once

#include "windows/configuration/FolderContent.h"

// The zone folders: one row per zone of the local mirror, in table order.
class ZoneFolderContent : public FolderContent {
public:
    // Fills the list; a database failure ends the filling (logged, no message).
    void PopulateZoneFolders();
    // Destroys every zone row.
    void ClearZoneFolders();
};
