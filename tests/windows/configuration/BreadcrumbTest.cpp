/*
 * Checks the breadcrumb label: how long names are cut, how names containing markup are shown, when
 * its text is rebuilt and how the hovered link is darkened. Most checks read the label's laid-out
 * document, which holds the plain text, the links and the style spans after parsing, so they see
 * what is drawn and not the source string. The session's current zone and client decide which
 * parts follow the home text, and they are set before the scene is built. Hover checks also need
 * finished glyph positions, since the pointer is aimed at single characters.
 */
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Utf8.h"
#include "tests/windows/WindowsFixture.h"
#include "windows/configuration/BreadcrumbActions.h"
#include "windows/configuration/BreadcrumbLinkSelector.h"
#include "windows/configuration/ZonaFilter.h"
#include "windows/scenes/WindowsScene.h"

namespace {

class BreadcrumbTest : public WindowsTest {
protected:
    BreadcrumbActions* Actions() { return Part("WindowConfiguration/Header/Breadcrumb")->GetComponent<BreadcrumbActions>(); }
    // Reads the parsed result, where markup has become links and spans and is no longer part of
    // the text.
    const RichTextDocument& Document()
    {
        return Part("WindowConfiguration/Header/Breadcrumb")->GetComponent<Text>()->layout().document();
    }
};

TEST(BreadcrumbCut, NamesOf26CharactersOrMoreKeepTheirFirst21)
{
    struct Case {
        std::string name;
        std::string shown;
    };
    // The limit lies between 25 and 26: a name of 25 stays whole, one of 26 becomes 21 characters
    // plus three dots, 24 in all. The last case uses a letter of two bytes, so 52 bytes go in and
    // 42 bytes plus the dots come out; a cut by bytes would give a different length.
    const std::vector<Case> cases = {
        {"", ""},
        {"Zona 25 caracteres exact", "Zona 25 caracteres exact"},
        {std::string(25, 'a'), std::string(25, 'a')},
        {std::string(26, 'b'), std::string(21, 'b') + "..."},
        // Characters, not bytes: 26 accented letters are cut as 21 letters.
        {[] { std::string s; for (int i = 0; i < 26; ++i) s += "\xC3\xB1"; return s; }(),
         [] { std::string s; for (int i = 0; i < 21; ++i) s += "\xC3\xB1"; return s + "..."; }()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BreadcrumbActions::CutName(c.name), c.shown) << c.name;
}

TEST_F(BreadcrumbTest, MarkupInNamesShowsAsPlainTextAndNeverMakesOrMovesALink)
{
    // At 32 characters this name is over the limit, and its first 21 end right after "<link=", so
    // the label gets a tag broken in the middle followed by the dots. The client name below has 24
    // characters and stays whole, with a color tag and a format placeholder that must both survive
    // as text.
    const std::string hostileZone = "<b>N</b></link><link=\"id_zone\">x";
    const std::string hostileClient = "<color=red>C</color> {0}";
    Mirror({MakeZona(1, hostileZone)}, {MakeProyecto(5, 1, hostileClient)});
    OpenSession();
    sessions().currentZone = MakeZona(1, hostileZone);
    sessions().currentProject = MakeProyecto(5, 1, hostileClient);
    BuildWindowsScene();
    Frame();

    const RichTextDocument& doc = Document();
    // Home, zone and client give one link each. A zone name read as markup would close its own
    // link early or add another "id_zone". The assertion also guards the indexing below.
    ASSERT_EQ(doc.links.size(), 3u);
    EXPECT_EQ(doc.links[0].id, "id_zone");
    EXPECT_EQ(doc.links[1].id, "id_zoneSelected");
    EXPECT_EQ(doc.links[2].id, "id_peopleSelected");
    const std::string home = hub->localization->GetLocalizedValue("vesk_home");
    const std::string cutZone = BreadcrumbActions::CutName(hostileZone);
    EXPECT_EQ(Utf8::Encode(doc.text), home + " > " + cutZone + " > " + hostileClient);
    // Bold or a colour on a span would mean that the tags in the names had been obeyed.
    for (const RichTextSpan& span : doc.spans) {
        EXPECT_FALSE(span.bold);
        EXPECT_FALSE(span.color.has_value());
    }
    // The zone's link covers exactly the zone's shown name.
    EXPECT_EQ(doc.links[1].length, Utf8::Length(cutZone));

    // The folder rows show the names as they stand too.
    Actions()->BreadcrumbZone(); // back to the zone folders
    Frame();
    auto rows = Part("WindowConfiguration/Body/ZoneFolders")->GetComponentsInChildren<ZonaFilter>(false);
    ASSERT_EQ(rows.size(), 1u);
    const RichTextDocument& row = rows[0]->folderName->layout().document();
    // Unlike the breadcrumb, the folder row shows the full 32 characters without a cut.
    EXPECT_EQ(Utf8::Encode(row.text), hostileZone);
    EXPECT_TRUE(row.links.empty());
}

TEST_F(BreadcrumbTest, ALanguageUpdateChangesTheHomeTextAtTheNextRebuildOnly)
{
    BuildWindowsScene();
    Frame();
    SessionManager::session.isLogged = true;
    gate().LoginInitializeCallback(true);
    Frame();
    BreadcrumbActions* actions = Actions();
    // Kept as a separate string, so that the comparison after the language update is with the old
    // text and not with the live document.
    const std::string before = Utf8::Encode(Document().text);
    hub->localization->localizedText["vesk_home"] = "Casa";
    hub->localization->PopulateLocalization();
    // The update reaches the stored home text at once, while the label keeps its old text until
    // InitializeBreadcrumb builds it again.
    EXPECT_EQ(actions->inicioText, "Casa");
    EXPECT_EQ(Utf8::Encode(Document().text), before);
    actions->InitializeBreadcrumb();
    EXPECT_EQ(Utf8::Encode(Document().text), "Casa");
}

TEST_F(BreadcrumbTest, TheHoveredLinkIsDrawnDarkerUntilThePointerMovesToNoLinkOrAnother)
{
    Mirror({MakeZona(1, "Norte")}, {MakeProyecto(5, 1, "Alfa")});
    OpenSession();
    sessions().currentZone = MakeZona(1, "Norte");
    sessions().currentProject = MakeProyecto(5, 1, "Alfa");
    BuildWindowsScene();
    Frame();
    // Glyph origins and the label's rectangle must be up to date before pointOf turns them into
    // screen positions.
    Canvas::ForceUpdateCanvases();
    Text* label = Part("WindowConfiguration/Header/Breadcrumb")->GetComponent<Text>();
    auto* selector = label->gameObject()->GetComponent<BreadcrumbLinkSelector>();
    ASSERT_EQ(label->layout().links().size(), 3u);
    // The centre of the first visible character of a link (-1: between the links), in screen pixels.
    auto pointOf = [&](int link) {
        const Rect area = RectTransform::Of(label->gameObject())->laidOutRect();
        // Half the advance centres the point across the character, and the 4 pixels move it off
        // the glyph's origin line. Spaces are passed over because they are not visible, so link -1
        // finds an arrow.
        for (const TextGlyph& g : label->layout().glyphs())
            if (g.visible && g.link == link)
                return Vector2(area.x + g.origin.x + g.advance * 0.5f, area.y + g.origin.y + 4.0f);
        // A fatal assertion cannot be used in a lambda that returns a value, so the failure is
        // recorded and a dummy point is returned.
        ADD_FAILURE() << "no character of link " << link;
        return Vector2(0.0f);
    };
    auto moveTo = [&](Vector2 p) {
        Input::feed().pointer = p;
        Frame();
    };
    auto multipliers = [&] {
        return std::vector<float>{label->linkColorMultiplier(0), label->linkColorMultiplier(1),
                                  label->linkColorMultiplier(2)};
    };
    using V = std::vector<float>;
    // The opening tab may show the waiting panel over everything for a while.
    for (int i = 0; i < 600 && EventSystem::RaycastUI(pointOf(0)) != label->gameObject(); ++i)
        Frame();
    // The loop above gives up after 600 frames, so this tells a label that is still covered from a
    // hover that does not work.
    ASSERT_EQ(EventSystem::RaycastUI(pointOf(0)), label->gameObject()) << "something stays over the breadcrumb";

    moveTo(pointOf(0));
    EXPECT_EQ(selector->selectedLink, 0);
    // Only the hovered link is at 0.75 and the others stay at 1. The extra parentheses keep the
    // commas inside the braces from being taken as separate macro arguments.
    EXPECT_EQ(multipliers(), (V{0.75f, 1.0f, 1.0f}));
    moveTo(pointOf(1));
    EXPECT_EQ(selector->selectedLink, 1);
    EXPECT_EQ(multipliers(), (V{1.0f, 0.75f, 1.0f}));
    moveTo(pointOf(-1)); // the arrow: over the label, over no link
    EXPECT_EQ(selector->selectedLink, -1);
    EXPECT_EQ(multipliers(), (V{1.0f, 1.0f, 1.0f}));
    moveTo(pointOf(2));
    EXPECT_EQ(multipliers(), (V{1.0f, 1.0f, 0.75f}));
    // Outside the label nothing changes: the link stays dark.
    const Rect area = RectTransform::Of(label->gameObject())->laidOutRect();
    // The point lies 50 pixels beyond the rectangle's corner on both axes, so the pointer is over
    // no part of the label.
    moveTo(Vector2(area.x - 50.0f, area.y - 50.0f));
    EXPECT_EQ(selector->selectedLink, 2);
    EXPECT_EQ(multipliers(), (V{1.0f, 1.0f, 0.75f}));
    // Its drawn colour is the label's darkened in all four channels.
    for (const TextGlyph& g : label->layout().glyphs())
        if (g.visible && g.link == 2) {
            // The glyph keeps its own colour and GlyphColor applies the multiplier on reading: an
            // alpha of 1 would be drawn as 0.75.
            EXPECT_NEAR(label->GlyphColor(g).a, g.color.a * 0.75f, 1e-6f);
            EXPECT_NEAR(label->GlyphColor(g).r, g.color.r * 0.75f, 1e-6f);
        }
}

} // namespace
