/*
 * Opens a folder dialog and, once it reports back through a callback, hands the chosen path to the
 * print manager's STL export.
 */
#include "editor/print/SelectExportPathButton.h"

#include "editor/GeneralManager.h"
#include "editor/print/Print3DManager.h"
#include "engine/io/FileDialog.h"
#include "engine/log/Log.h"
#include "engine/scene/Ref.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"

#include <stdexcept>

void SelectExportPathButton::OpenBrowser()
{
    if (!browser) {
        Log::Error("The print model cannot be exported: the scene has no folder dialog.");
        return;
    }
    FileDialogRequest request;
    request.kind = FileDialogKind::CHOOSE_FOLDER;
    Managers* hub = Managers::instance.get();
    // Without a hub or its localization, the key itself serves as the title.
    request.title = hub && hub->localization ? hub->localization->GetLocalizedValue("vesk_printExportPath")
                                             : "vesk_printExportPath";
    // The callback tests this Ref before use, as the button may be gone when the dialog answers.
    Ref<SelectExportPathButton> self(this);
    try {
        browser->Show(request, [self](const std::string& path) {
            if (self)
                self->BrowserClosed(path);
        });
    } catch (const std::logic_error& e) {
        Log::Warning(std::string("The folder dialog is already open: ") + e.what());
    }
}

void SelectExportPathButton::BrowserClosed(const std::string& path)
{
    // Comes before the empty-path check, so cancelling clears the UI focus too.
    if (GeneralManager* manager = GeneralManager::Instance())
        manager->UIFocused(false);
    if (path.empty())
        return;
    if (Print3DManager* print = Print3DManager::Instance())
        print->ExportSTL(path);
}
