#pragma once

#include "engine/ui/text/Font.h"

#include <filesystem>
#include <memory>
#include <string_view>

enum class FontStyle { NORMAL, BOLD, ITALIC, BOLD_ITALIC };

FontStyle MakeFontStyle(bool bold, bool italic);

// The UI font family, DejaVu Sans, in its four styles, loaded from the
// package folder's fonts/ (the build copies the files there).
class FontLibrary {
public:
    static constexpr const char* FONTS_FOLDER = "fonts";
    // File names without ".ttf"; also the names Find answers to.
    static constexpr const char* REGULAR = "DejaVuSans";
    static constexpr const char* BOLD = "DejaVuSans-Bold";
    static constexpr const char* ITALIC = "DejaVuSans-Oblique";
    static constexpr const char* BOLD_ITALIC = "DejaVuSans-BoldOblique";

    // Loads the four files from fontsFolder. Throws FontError naming the file
    // that is missing or unreadable.
    static std::shared_ptr<const FontLibrary> Load(const std::filesystem::path& fontsFolder);

    // The library of this process: <package folder>/fonts, the package folder
    // found as AppFolders does ($VESK_PACKAGE_DIR first). Loaded on first use
    // and shared afterwards (fonts never change while the program runs).
    // Throws FontError (or AppFoldersError) when the fonts cannot be found;
    // a later call tries again.
    static std::shared_ptr<const FontLibrary> Default();

    const Font& Get(FontStyle style) const;
    std::shared_ptr<const Font> GetShared(FontStyle style) const;
    // By file name ("DejaVuSans-Bold"); nullptr for an unknown name.
    std::shared_ptr<const Font> Find(std::string_view name) const;

private:
    std::shared_ptr<const Font> _fonts[4];
};
