/*
 * Writes the path line as a row of links and moves the configuration window between its panels.
 * Each step sets the label first and then, only while isReady is true, asks the window to switch;
 * InitializeBreadcrumb lowers that flag to reuse the same steps for the text alone. Zone and
 * client names are read from the session when their piece is built, so a folder row must store its
 * choice there before the matching step runs. The home text arrives separately, through the
 * localization listener.
 */
#include "windows/configuration/BreadcrumbActions.h"

#include "engine/ui/Text.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/Utf8.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"
#include "services/session/SessionManager.h"
#include "windows/configuration/WindowConfiguration.h"

namespace {

constexpr std::size_t kLongName = 26;
constexpr std::size_t kKeptCharacters = 21;

// `pattern` with "{0}" and "{1}" replaced once each, literally.
std::string FormatLink(const std::string& pattern, const std::string& id, const std::string& text)
{
    std::string out;
    // Only the pattern is scanned, not the inserted text, so a client named "{0}" shows those
    // three characters instead of the id.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 3, "{0}") == 0) {
            out += id;
            // With the loop's own step this passes the three characters of the placeholder.
            i += 2;
        } else if (pattern.compare(i, 3, "{1}") == 0) {
            out += text;
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace

std::string BreadcrumbActions::CutName(const std::string& name)
{
    // Counting and cutting work on decoded characters, not bytes, so an accented letter counts
    // once and its UTF-8 bytes are not split.
    std::u32string characters = Utf8::Decode(name);
    // A 25-character name stays whole; one of 26 becomes 21 + 3 = 24, so a cut name is shorter
    // than the original.
    if (characters.size() < kLongName)
        return name;
    return Utf8::Encode(std::u32string_view(characters).substr(0, kKeptCharacters)) + "...";
}

std::string BreadcrumbActions::Piece(const std::string& id, const std::string& shownMarkup) const
{
    return FormatLink(tagLink, id, shownMarkup);
}

void BreadcrumbActions::Awake()
{
    // A manager assigned beforehand is kept. With neither that nor a hub no listener is
    // registered, and inicioText keeps its value.
    if (!cachedLocalizationManager)
        if (Managers* hub = Managers::instance.get())
            cachedLocalizationManager = hub->localization;
    if (cachedLocalizationManager) {
        // The listener keeps a Ref and tests it at each call, so a late notification does nothing
        // once the component is gone.
        Ref<BreadcrumbActions> self(this);
        _languageListener = cachedLocalizationManager->SetLocalizationUpdateAction([self] {
            if (BreadcrumbActions* actions = self.get())
                actions->UpdateLanguage();
        });
    }
}

void BreadcrumbActions::OnDestroy()
{
    if (cachedLocalizationManager)
        cachedLocalizationManager->RemoveListener(_languageListener);
    _languageListener.Disconnect();
}

void BreadcrumbActions::UpdateLanguage()
{
    if (cachedLocalizationManager)
        inicioText = cachedLocalizationManager->GetLocalizedValue(key);
}

SessionManager* BreadcrumbActions::Session()
{
    // Looked up once and kept; while the hub is missing, each call tries again.
    if (!cachedSession)
        if (Managers* hub = Managers::instance.get())
            cachedSession = hub->sessionManager;
    return cachedSession.get();
}

std::string BreadcrumbActions::HomePiece() const
{
    // The home text is our own localized text, markup allowed.
    return Piece("id_zone", inicioText);
}

std::string BreadcrumbActions::ZonePiece()
{
    SessionManager* session = Session();
    const std::string name = session && session->currentZone ? session->currentZone->nombre : std::string();
    // Cut first, then escape: the other order would count the escaping as characters and could cut
    // through the middle of it. Without a current zone the link is still built, with an empty
    // text.
    return Piece("id_zoneSelected", RichText::Escape(CutName(name)));
}

std::string BreadcrumbActions::ClientPiece()
{
    SessionManager* session = Session();
    const std::string name = session && session->currentProject ? session->currentProject->nombre : std::string();
    return Piece("id_peopleSelected", RichText::Escape(CutName(name)));
}

void BreadcrumbActions::SetLabel(const std::string& markup)
{
    if (breadcrumb)
        breadcrumb->SetText(markup);
}

void BreadcrumbActions::BreadcrumbZone()
{
    SetLabel(HomePiece());
    // When the window is ready this clears the session's zone and project, unless the zone folders
    // are already showing.
    if (isReady && windowConfigurationReference)
        windowConfigurationReference->ResetFilter();
}

void BreadcrumbActions::BreadcrumbZoneSelected()
{
    SetLabel(HomePiece() + arrow + ZonePiece());
    if (isReady && windowConfigurationReference)
        windowConfigurationReference->ChangeFilterZoneSelected();
}

void BreadcrumbActions::BreadcrumbPeopleSelected()
{
    SetLabel(HomePiece() + arrow + ZonePiece() + arrow + ClientPiece());
    if (isReady && windowConfigurationReference)
        windowConfigurationReference->ChangeFilterPeopleSelected();
}

void BreadcrumbActions::InitializeBreadcrumb()
{
    // Must be lowered before the step below runs, or rebuilding the text would also switch panels
    // and clear the session's choice.
    isReady = false;
    // Dropping the cached session makes the next line take the hub's present one.
    cachedSession = nullptr;
    SessionManager* session = Session();
    // A zone or project with an empty name counts as not chosen; when neither has a name the line
    // is home alone.
    const bool zoneNamed = session && session->currentZone && !session->currentZone->nombre.empty();
    const bool clientNamed = session && session->currentProject && !session->currentProject->nombre.empty();
    if (zoneNamed || clientNamed)
        BreadcrumbPeopleSelected();
    else
        BreadcrumbZone();
    isReady = true;
}
