#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <string>

class LocalizationManager;
class SessionManager;
class Text;
class WindowConfiguration;

// The path line above the configuration window's panels: home, zone and
// client, each a link that leads back up. The zone and client steps are
// also the only way forward (the folder rows run them after their click).
//
// Names come from the server: they are cut (26 characters or more become
// their first 21 and "...") and escaped, so they show as plain text and can
// never end, add or redirect a link.
class BreadcrumbActions : public Behaviour {
public:
    Ref<WindowConfiguration> windowConfigurationReference;
    Ref<Text> breadcrumb;
    std::string key;       // localization key of the home piece
    std::string inicioText; // the home text (the localized value of key)
    Ref<LocalizationManager> cachedLocalizationManager;
    Ref<SessionManager> cachedSession;
    std::string arrow = " > ";
    std::string tagLink = "<link=\"{0}\">{1}</link>";
    // False while InitializeBreadcrumb rebuilds the text without navigating.
    bool isReady = false;

    // Home only; then (when ready) back to the zone folders.
    void BreadcrumbZone();
    // Home > zone; then (when ready) to the client folders.
    void BreadcrumbZoneSelected();
    // Home > zone > client; then (when ready) to the tab bar.
    void BreadcrumbPeopleSelected();
    // The text for the current zone and client, never switching panels.
    void InitializeBreadcrumb();
    // Takes the home text for the current language; the label keeps its
    // text until the next rebuild.
    void UpdateLanguage();

    // A name as the breadcrumb shows it, before escaping.
    static std::string CutName(const std::string& name);
    // One link piece: tagLink with the id and the escaped, cut name.
    std::string Piece(const std::string& id, const std::string& shownMarkup) const;

protected:
    // Registers UpdateLanguage as a localization listener. Done when the
    // component wakes (the start-up's activation), not when it starts: the
    // window is hidden again before its first frame, and the start-up's
    // publication must reach the breadcrumb before the gate shows it.
    void Awake() override;
    void OnDestroy() override;

private:
    SessionManager* Session();
    std::string HomePiece() const;
    std::string ZonePiece();
    std::string ClientPiece();
    void SetLabel(const std::string& markup);

    Subscription _languageListener;
};
