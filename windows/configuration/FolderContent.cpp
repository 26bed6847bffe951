/*
 * Gives the folder lists their common parts: the database manager, the cloning of rows and the
 * return to the top.
 */
#include "windows/configuration/FolderContent.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Scrollbar.h"
#include "services/database/DatabaseManager.h"
#include "services/hub/Managers.h"

#include <string>

void FolderContent::Awake()
{
    if (Managers* hub = Managers::instance.get())
        cachedDatabase = hub->database;
}

GameObject* FolderContent::NewRow(const char* owner)
{
    if (!folderTemplateReference) {
        Log::Warning(std::string(owner) + " no asignado folderTemplateReference");
        return nullptr;
    }
    GameObject* row = Instantiate(folderTemplateReference.get(), transform());
    row->transform()->localScale = Vector3(1.0f);
    // The clone comes from a hidden template, so it has to be switched on itself.
    row->SetActive(true);
    return row;
}

void FolderContent::ScrollToTop()
{
    // The scrollbar's value 1 is the top of the list.
    if (scrollBarReference)
        scrollBarReference->SetValue(1.0f);
}
