#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <map>
#include <string>

class Button;
class ConfigurationTabs;
class DataService;
class Dropdown;
class LocalizationManager;
class SessionManager;

// The reassignment's zone and client dropdowns: option 0 of each is its
// placeholder text, every other option maps to a zone or project id; the
// reassign button is usable only while a client is chosen.
class FiltersOnlineDropdown : public Behaviour {
public:
    Ref<Dropdown> dropdownZona;
    Ref<Dropdown> dropdownCliente;
    Ref<Button> buttonReassing;
    Ref<ConfigurationTabs> configurationTabs;
    std::map<int, std::int32_t> zonaDictionary;    // option -> zone id
    std::map<int, std::int32_t> clienteDictionary; // option -> project id
    std::string zonaKey;
    std::string clienteKey;
    std::string zonaText;
    std::string clienteText;
    Ref<SessionManager> cachedSession;
    Ref<LocalizationManager> cachedLocalizationManager;

    // Once, from the configuration window's start-up: follows the language
    // from now on (and takes its texts at once).
    void InitializeFilters();
    void UpdateLanguage();

    // Fills the zone dropdown, only while it is not usable (not filled since
    // its last reset).
    void PopulateZona();
    // Fills the client dropdown with the projects of the zone, by name;
    // without the current client while the current-client list is shown.
    void PopulateCliente(std::int32_t zonaId);
    void FilterZonaChange(int option);
    void FilterClienteChange(int option);
    // The project id of the chosen client option (-1 for none).
    std::int32_t GetIdClientSelected() const;
    void ResetDropdownCliente();
    void ResetDropdownZona();
    void ResetFilters();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    DataService* Data() const;
    void TakeServices();

    Subscription _languageListener;
};
