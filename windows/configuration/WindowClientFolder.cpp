/*
 * Ties the client list's content to the panel's visibility, filling on show and clearing on hide.
 */
#include "windows/configuration/WindowClientFolder.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "windows/configuration/ClientFolderContent.h"

void WindowClientFolder::InitializeWindow()
{
    // Hidden while isReady is still false, so the OnDisable this may cause returns early instead
    // of clearing a list that was not filled.
    gameObject()->SetActive(false);
    isReady = true;
}

void WindowClientFolder::OnEnable()
{
    if (!isReady)
        return;
    if (!clientFolderContentReference) {
        Log::Warning("WindowEditConfiguration no asignado clientFolderContentReference");
        return;
    }
    clientFolderContentReference->PopulateClientFolders();
}

void WindowClientFolder::OnDisable()
{
    if (!isReady)
        return;
    if (!clientFolderContentReference) {
        Log::Warning("WindowEditConfiguration no asignado clientFolderContentReference");
        return;
    }
    clientFolderContentReference->ClearClientFolders();
}
