// The selected tab's caption is bold with a tighter spacing: its letters
// must never touch, in any language of the packaged database.

#include "engine/ui/Toggle.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontLibrary.h"
#include "services/look/WindowStyle.h"
#include "tests/windows/WindowsFixture.h"
#include "windows/scenes/WindowsScene.h"

#include <cmath>
#include <map>
#include <utility>

namespace {

class TabCaptionTest : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        Mirror({MakeZona(1, "Norte")}, {MakeProyecto(10, 1, "Cliente")});
        OpenSession();
        sessions().currentZone = MakeZona(1, "Norte");
        sessions().currentProject = MakeProyecto(10, 1, "Cliente");
        BuildWindowsScene();
        Frames(2);
    }

    // Ink pixels (coverage of at least half) of a caption as drawn at one
    // canvas unit per pixel, each glyph's pen rounded to whole pixels.
    // Returns the first pixel two neighbouring glyphs both cover, if any.
    static std::string TouchingLetters(const Text& caption)
    {
        const TextLayout& layout = caption.layout();
        std::shared_ptr<const FontLibrary> fonts = FontLibrary::Default();
        std::map<std::pair<int, int>, std::size_t> owner; // pixel -> glyph
        const auto& glyphs = layout.glyphs();
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const TextGlyph& g = glyphs[i];
            if (!g.visible)
                continue;
            GlyphBitmap bitmap = fonts->Get(g.style).Rasterize(g.codePoint, g.fontSize);
            const int penX = static_cast<int>(std::lround(g.origin.x));
            const int penY = static_cast<int>(std::lround(g.origin.y));
            for (int y = 0; y < bitmap.height; ++y)
                for (int x = 0; x < bitmap.width; ++x) {
                    if (bitmap.pixels[static_cast<std::size_t>(y * bitmap.width + x)] < 128)
                        continue;
                    const std::pair<int, int> pixel(penX + bitmap.xOffset + x, penY - bitmap.yOffset - y);
                    auto [it, fresh] = owner.emplace(pixel, i);
                    if (!fresh && it->second != i)
                        return caption.text() + ": glyphs " + std::to_string(it->second) + " and " + std::to_string(i);
                }
        }
        return {};
    }
};

TEST_F(TabCaptionTest, TheSelectedTabIsBoldAndItsLettersNeverTouch)
{
    const std::string bar = "WindowConfiguration/Body/Tabs/TabBar/";
    int languages = 0;
    for (int language = 1; language <= 8; ++language) {
        auto document = data().GetLocalizationByLanguageId(language);
        if (!document)
            continue;
        ++languages;
        hub->localization->LoadLocalizedTextFromDatabase(document->loc_json);
        Frames(1);
        for (const char* tab : {"TabEdit", "TabManagement", "TabCustomLines"}) {
            Part(bar + tab)->GetComponent<Toggle>()->SetIsOn(true);
            Frames(1);
            Text* caption = WindowStyle::CaptionOf(Part(bar + tab));
            ASSERT_NE(caption, nullptr);
            ASSERT_FALSE(caption->text().empty());
            SCOPED_TRACE(std::to_string(language) + " " + caption->text());
            EXPECT_EQ(caption->fontStyle, FontStyle::BOLD);
            EXPECT_LT(caption->characterSpacing, 0.0f); // tighter than the regular caption
            EXPECT_EQ(TouchingLetters(*caption), "");
            // At the smallest size too, where best fit may take it.
            const float size = caption->fontSize;
            caption->fontSize = WindowStyle::kBody;
            caption->bestFit = false;
            EXPECT_EQ(TouchingLetters(*caption), "");
            caption->fontSize = size;
            caption->bestFit = true;
        }
        // The Server tab's list selectors are styled the same way.
        Part(bar + "TabManagement")->GetComponent<Toggle>()->SetIsOn(true);
        Frames(1);
        const std::string selectors = "WindowConfiguration/Body/Tabs/WindowManagement/Selectors/";
        for (const char* selector : {"TabNotAssigned", "TabCurrentClient"}) {
            Part(selectors + selector)->GetComponent<Toggle>()->SetIsOn(true);
            Frames(1);
            Text* caption = WindowStyle::CaptionOf(Part(selectors + selector));
            ASSERT_NE(caption, nullptr);
            SCOPED_TRACE(std::to_string(language) + " " + caption->text());
            EXPECT_EQ(caption->fontStyle, FontStyle::BOLD);
            EXPECT_EQ(TouchingLetters(*caption), "");
        }
    }
    EXPECT_GT(languages, 0);
}

// The check itself finds letters that touch: the spacing the tabs had before.
TEST_F(TabCaptionTest, TouchingLettersAreFound)
{
    Text* caption = WindowStyle::CaptionOf(Part("WindowConfiguration/Body/Tabs/TabBar/TabCustomLines"));
    ASSERT_NE(caption, nullptr);
    caption->SetText("Custom lines");
    caption->fontStyle = FontStyle::BOLD;
    caption->characterSpacing = -18.0f;
    EXPECT_NE(TouchingLetters(*caption), "");
    caption->characterSpacing = 0.0f;
    EXPECT_EQ(TouchingLetters(*caption), "");
}

} // namespace
