/*
 * Loads the four font styles together and hands them out by style or by file name. Load either
 * fills all four slots or throws, so a library it returns has no null font. Default keeps one such
 * library for the process.
 */
#include "engine/ui/text/FontLibrary.h"

#include "engine/io/AppFolders.h"

#include <mutex>

FontStyle MakeFontStyle(bool bold, bool italic)
{
    if (bold)
        return italic ? FontStyle::BOLD_ITALIC : FontStyle::BOLD;
    return italic ? FontStyle::ITALIC : FontStyle::NORMAL;
}

namespace {
// In the order of FontStyle's values, because the getters use the style as the index into fonts
// loaded in this order.
constexpr const char* FILE_NAMES[4] = {FontLibrary::REGULAR, FontLibrary::BOLD, FontLibrary::ITALIC,
                                       FontLibrary::BOLD_ITALIC};
}

std::shared_ptr<const FontLibrary> FontLibrary::Load(const std::filesystem::path& fontsFolder)
{
    auto library = std::make_shared<FontLibrary>();
    for (int i = 0; i < 4; ++i)
        library->_fonts[i] = Font::LoadFile(fontsFolder / (std::string(FILE_NAMES[i]) + ".ttf"));
    return library;
}

std::shared_ptr<const FontLibrary> FontLibrary::Default()
{
    static std::mutex mutex;
    static std::shared_ptr<const FontLibrary> library;
    // Held while loading, so simultaneous first callers share one library. If Load throws, the
    // pointer stays null.
    std::lock_guard lock(mutex);
    if (!library)
        library = Load(AppFolders::FromSystem().PackageFolder() / FONTS_FOLDER);
    return library;
}

const Font& FontLibrary::Get(FontStyle style) const
{
    return *_fonts[static_cast<int>(style)];
}

std::shared_ptr<const Font> FontLibrary::GetShared(FontStyle style) const
{
    return _fonts[static_cast<int>(style)];
}

std::shared_ptr<const Font> FontLibrary::Find(std::string_view name) const
{
    for (int i = 0; i < 4; ++i)
        if (name == FILE_NAMES[i])
            return _fonts[i];
    return nullptr;
}
