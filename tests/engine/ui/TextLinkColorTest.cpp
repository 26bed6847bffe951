/*
 * Checks how a per-link multiplier tints the characters of one link in a text label. Each test
 * builds a label from markup, sets multipliers by link index, and reads the final colour of the
 * laid-out glyphs, with no frame run in between. The multiplier belongs to the current text: it is
 * applied to the label's or the tag's colour when a glyph colour is asked for, and is dropped when
 * different text is set.
 */
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

class TextLinkColorTest : public UiTest {
protected:
    Text* Label(const std::string& text)
    {
        // The base colour has a different value in each channel, so a mixed-up channel would show
        // in the results.
        Text* label = Box("Label", canvasObject->transform(), 0, 0, 600, 60)->AddComponent<Text>();
        label->color = Vector4(0.8f, 0.6f, 0.4f, 1.0f);
        label->SetText(text);
        return label;
    }
    // The drawn colours of the visible glyphs of one link (-1: outside every link).
    static std::vector<Vector4> ColorsOf(const Text& label, int link)
    {
        std::vector<Vector4> out;
        // Invisible glyphs are skipped, so the result holds one colour per drawn character, in the
        // layout's order.
        for (const TextGlyph& g : label.layout().glyphs())
            if (g.visible && g.link == link)
                out.push_back(label.GlyphColor(g));
        return out;
    }
};

TEST_F(TextLinkColorTest, AMultiplierChangesOnlyItsLinksCharactersAllFourChannelsClamped)
{
    Text* label = Label("<link=\"a\">one</link> > <link=\"b\"><color=#FF000080>two</color></link>");
    ASSERT_EQ(label->layout().links().size(), 2u);
    const Vector4 plain(0.8f, 0.6f, 0.4f, 1.0f);
    for (const Vector4& c : ColorsOf(*label, 0))
        EXPECT_EQ(c, plain);

    // Link 0 takes the label's colour, so 0.75 gives 0.8 to 0.6, 0.6 to 0.45, 0.4 to 0.3 and alpha
    // 1 to 0.75.
    label->SetLinkColorMultiplier(0, 0.75f);
    label->SetLinkColorMultiplier(1, 1.33333f);
    EXPECT_FLOAT_EQ(label->linkColorMultiplier(0), 0.75f);
    auto first = ColorsOf(*label, 0);
    ASSERT_EQ(first.size(), 3u);
    for (const Vector4& c : first) {
        EXPECT_FLOAT_EQ(c.r, 0.6f);
        EXPECT_FLOAT_EQ(c.g, 0.45f);
        EXPECT_FLOAT_EQ(c.b, 0.3f);
        EXPECT_FLOAT_EQ(c.a, 0.75f);
    }
    // The colour tag replaces the label's colour inside link 1. Red 1 times 1.33333 is held at 1,
    // green stays 0, and alpha 128/255, about 0.502, rises to about 0.669, below the clamp.
    auto second = ColorsOf(*label, 1);
    ASSERT_EQ(second.size(), 3u);
    for (const Vector4& c : second) {
        EXPECT_FLOAT_EQ(c.r, 1.0f) << "clamped";
        EXPECT_FLOAT_EQ(c.g, 0.0f);
        EXPECT_NEAR(c.a, 128.0f / 255.0f * 1.33333f, 1e-4f);
    }
    for (const Vector4& c : ColorsOf(*label, -1))
        EXPECT_EQ(c, plain) << "the arrow between the links";

    // A multiplier of 1 brings back the exact original colour, so multipliers replace one another
    // instead of piling up on an already tinted value.
    label->SetLinkColorMultiplier(0, 1.0f);
    for (const Vector4& c : ColorsOf(*label, 0))
        EXPECT_EQ(c, plain);
}

TEST_F(TextLinkColorTest, ANewTextDropsTheMultipliersTheSameTextKeepsThem)
{
    Text* label = Label("<link=\"a\">one</link>");
    label->SetLinkColorMultiplier(0, 0.5f);
    // Setting identical text keeps the 0.5. Different text resets link 0 to 1, even though a link
    // with that index still exists.
    label->SetText("<link=\"a\">one</link>");
    EXPECT_FLOAT_EQ(label->linkColorMultiplier(0), 0.5f);
    label->SetText("<link=\"b\">other</link>");
    EXPECT_FLOAT_EQ(label->linkColorMultiplier(0), 1.0f);
    for (const Vector4& c : ColorsOf(*label, 0))
        EXPECT_EQ(c, Vector4(0.8f, 0.6f, 0.4f, 1.0f));
}

} // namespace
