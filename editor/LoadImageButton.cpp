/*
 * Takes a picture file from the dialog to the floor in stages: choose a path, check its size, read
 * the bytes, decode them and hand the texture to the manager. Control comes back from the dialog
 * through a callback, so OpenBrowser returns without a result. Each failing stage logs the
 * details, and once a manager is found it also shows the user a short message.
 */
#include "editor/LoadImageButton.h"

#include "editor/GeneralManager.h"
#include "engine/io/FileDialog.h"
#include "engine/io/FileUrl.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Ref.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"

#include <filesystem>
#include <system_error>

void LoadImageButton::OpenBrowser()
{
    if (!browser) {
        Log::Error("The floor picture cannot be chosen: the scene has no file dialog.");
        return;
    }
    FileDialogRequest request;
    request.kind = FileDialogKind::OPEN_FILE;
    Managers* hub = Managers::instance.get();
    // Without a hub or localization the key itself serves as the title, so the dialog still opens.
    request.title = hub && hub->localization ? hub->localization->GetLocalizedValue("vesk_loadImage") : "vesk_loadImage";
    request.extensions = {"png", "jpg", "jpeg"};
    // A button taken away with its scene while the dialog is open hears nothing.
    Ref<LoadImageButton> self(this);
    // Show throws when a dialog is already open; catching it turns a second click into a warning.
    try {
        browser->Show(request, [self](const std::string& path) {
            if (self)
                self->BrowserClosed(path);
        });
    } catch (const std::logic_error& e) {
        Log::Warning(std::string("The file dialog is already open: ") + e.what());
    }
}

void LoadImageButton::BrowserClosed(const std::string& path)
{
    if (!path.empty())
        LoadImage(path);
}

// Every failure returns before the manager gets a texture, so the present floor stays. The manager
// is looked up first because the later failures need it to show their message.
bool LoadImageButton::LoadImage(const std::string& path)
{
    GeneralManager* manager = GeneralManager::Instance();
    if (!manager) {
        Log::Error("The floor picture cannot be loaded: the scene has no manager.");
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = fs::absolute(fs::path(path), ec);
    // Taken from the path as given, before the error check, because the message for a failed path
    // needs the name too.
    const std::string name = fs::path(path).filename().string();
    if (ec) {
        Log::Error("The floor picture " + path + " cannot be read: " + ec.message());
        manager->ShowMessage(kMessageUnreadable, name);
        return false;
    }
    // Larger files are refused before a byte is read.
    const auto size = fs::file_size(file, ec);
    // A failed size query is not reported here. It falls through to the read, which fails for the
    // same file and gives the unreadable message.
    if (!ec && size > Texture::MAX_INPUT_BYTES) {
        Log::Error("The floor picture " + file.string() + " has " + std::to_string(size) + " bytes, more than "
                   + std::to_string(Texture::MAX_INPUT_BYTES));
        manager->ShowMessage(kMessageNotAPicture, name);
        return false;
    }
    // The read gets the same cap again, so it has its own limit should the file grow after the
    // size check.
    std::vector<std::uint8_t> bytes;
    try {
        // By path: the address is made from it, so "#", "%" and spaces name the file itself.
        bytes = FileUrl::Read(FileUrl::FromPath(file.lexically_normal()), Texture::MAX_INPUT_BYTES);
    } catch (const FileUrlError& e) {
        Log::Error("The floor picture " + file.string() + " cannot be read: " + e.what());
        manager->ShowMessage(kMessageUnreadable, name);
        return false;
    }
    auto texture = std::make_shared<Texture>();
    try {
        texture->LoadImage(bytes);
    } catch (const TextureError& e) {
        Log::Error("The floor picture " + file.string() + " cannot be used: " + e.what());
        manager->ShowMessage(kMessageNotAPicture, name);
        return false;
    }
    // The manager's answer is the result, so a decoded picture can still end in false.
    return manager->AssignFloorPng(texture);
}
