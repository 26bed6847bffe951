/*
 * Reads the zones afresh at each showing and drops the rows at each hiding, so a hidden panel
 * keeps no rows.
 */
#include "windows/configuration/WindowZoneFolder.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "windows/configuration/ZoneFolderContent.h"

void WindowZoneFolder::InitializeWindow()
{
    // Hidden while isReady is still false, so an OnDisable raised by this call returns before it
    // touches the list.
    gameObject()->SetActive(false);
    isReady = true;
}

void WindowZoneFolder::OnEnable()
{
    if (!isReady)
        return;
    if (!zoneFolderContentReference) {
        Log::Warning("WindowEditConfiguration no asignado zoneFolderContentReference");
        return;
    }
    zoneFolderContentReference->PopulateZoneFolders();
}

void WindowZoneFolder::OnDisable()
{
    if (!isReady)
        return;
    if (!zoneFolderContentReference) {
        Log::Warning("WindowEditConfiguration no asignado zoneFolderContentReference");
        return;
    }
    zoneFolderContentReference->ClearZoneFolders();
}
