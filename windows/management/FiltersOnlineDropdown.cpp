/*
 * Offers a zone and then a client to reassign to, and keeps the maps that turn a chosen option
 * back into an id. PopulateZona starts the chain, FilterZonaChange fills or resets the clients,
 * FilterClienteChange switches the reassign button, and GetIdClientSelected gives the result. Each
 * map is rebuilt or cleared together with its dropdown, since its keys are positions in that
 * dropdown's list. InitializeFilters should come before the first fill, because the placeholder
 * texts are taken there.
 */
#include "windows/management/FiltersOnlineDropdown.h"

#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "services/database/DatabaseManager.h"
#include "services/database/DataService.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"
#include "services/session/SessionManager.h"
#include "windows/configuration/ConfigurationTabs.h"

#include <exception>
#include <vector>

// Fills only the references that are still empty, so Start and InitializeFilters can both call it
// in either order.
void FiltersOnlineDropdown::TakeServices()
{
    Managers* hub = Managers::instance.get();
    if (!hub)
        return;
    if (!cachedSession)
        cachedSession = hub->sessionManager;
    if (!cachedLocalizationManager)
        cachedLocalizationManager = hub->localization;
}

void FiltersOnlineDropdown::Start() { TakeServices(); }

// Looked up on each call and null when the hub or its database is absent; callers then show just
// the placeholder.
DataService* FiltersOnlineDropdown::Data() const
{
    Managers* hub = Managers::instance.get();
    return hub && hub->database ? hub->database->dataservice.get() : nullptr;
}

void FiltersOnlineDropdown::InitializeFilters()
{
    TakeServices();
    // A connected listener means this already ran, so a second call does not register twice.
    // Without a localization service nothing is registered, and a later call can still succeed.
    if (!cachedLocalizationManager || _languageListener.connected())
        return;
    Ref<FiltersOnlineDropdown> self(this);
    _languageListener = cachedLocalizationManager->SetLocalizationUpdateAction([self] {
        if (self)
            self->UpdateLanguage();
    });
    UpdateLanguage();
}

void FiltersOnlineDropdown::OnDestroy()
{
    if (cachedLocalizationManager)
        cachedLocalizationManager->RemoveListener(_languageListener);
    _languageListener.Disconnect();
}

// Stores the new texts only. A dropdown that is already filled keeps its old placeholder until it
// is filled again.
void FiltersOnlineDropdown::UpdateLanguage()
{
    if (!cachedLocalizationManager)
        return;
    zonaText = cachedLocalizationManager->GetLocalizedValue(zonaKey);
    clienteText = cachedLocalizationManager->GetLocalizedValue(clienteKey);
}

void FiltersOnlineDropdown::PopulateZona()
{
    Dropdown* zona = dropdownZona.get();
    // Being interactable marks the dropdown as filled. This lets callers repeat the call for every
    // checked row without losing the zone already chosen.
    if (!zona || zona->interactable())
        return;
    zona->ClearOptions();
    zonaDictionary.clear();
    clienteDictionary.clear();
    std::vector<std::string> options {zonaText};
    try {
        if (DataService* data = Data())
            for (const Zona& z : data->GetZonas()) {
                // The size before the push is the position the new option will get. With the
                // placeholder at 0, zones with ids 40 and 12 are stored as 1 -> 40 and 2 -> 12.
                zonaDictionary[static_cast<int>(options.size())] = z.id;
                options.push_back(z.nombre);
            }
    } catch (const std::exception& e) {
        // A failed read is logged and the dropdown still gets its placeholder.
        Log::Warning(std::string("FiltersOnlineDropdown: reading the zones failed: ") + e.what());
    }
    zona->AddOptions(options);
    // From here on PopulateZona returns early until ResetDropdownZona makes the dropdown unusable
    // again.
    zona->SetInteractable(true);
    // Announces option 0, so the client dropdown starts reset.
    zona->Reselect(0);
}

// Unlike PopulateZona this has no check for an earlier fill, because each change of zone needs a
// new list.
void FiltersOnlineDropdown::PopulateCliente(std::int32_t zonaId)
{
    Dropdown* cliente = dropdownCliente.get();
    if (!cliente)
        return;
    cliente->ClearOptions();
    clienteDictionary.clear();
    std::vector<std::string> options {clienteText};
    try {
        if (DataService* data = Data()) {
            std::vector<Proyecto> projects;
            const bool current = configurationTabs && configurationTabs->IsCurrentTabActive();
            // The current client can be left out only when the session knows its project;
            // otherwise all projects of the zone are listed.
            if (current && cachedSession && cachedSession->currentProject)
                projects = data->GetProyectByZonaAndDiferentProyect(zonaId, cachedSession->currentProject->id);
            else
                projects = data->GetProyectByZona(zonaId);
            for (const Proyecto& p : projects) {
                clienteDictionary[static_cast<int>(options.size())] = p.id;
                options.push_back(p.nombre);
            }
        }
    } catch (const std::exception& e) {
        Log::Warning(std::string("FiltersOnlineDropdown: reading the clients failed: ") + e.what());
    }
    cliente->AddOptions(options);
    cliente->SetInteractable(true);
    cliente->Reselect(0);
}

void FiltersOnlineDropdown::FilterZonaChange(int option)
{
    // Going back to the placeholder leaves no zone to list clients for, so the client dropdown is
    // emptied and disabled.
    if (option == 0) {
        ResetDropdownCliente();
        return;
    }
    auto zone = zonaDictionary.find(option);
    // An option missing from the map is ignored and the client list stays as it is.
    if (zone != zonaDictionary.end())
        PopulateCliente(zone->second);
}

void FiltersOnlineDropdown::FilterClienteChange(int option)
{
    // Both tests matter: option 0 is the placeholder, and a position without a map entry has no
    // project id to reassign to.
    if (buttonReassing)
        buttonReassing->SetInteractable(option != 0 && clienteDictionary.count(option) != 0);
}

std::int32_t FiltersOnlineDropdown::GetIdClientSelected() const
{
    if (!dropdownCliente)
        return -1;
    auto client = clienteDictionary.find(dropdownCliente->value());
    // The placeholder is never stored in the map, so choosing it gives -1, as does a cleared map.
    return client == clienteDictionary.end() ? -1 : client->second;
}

void FiltersOnlineDropdown::ResetDropdownCliente()
{
    if (Dropdown* cliente = dropdownCliente.get()) {
        // Set without notifying, so no change handler runs in the middle of the reset; the
        // reassign button is therefore disabled explicitly below.
        cliente->SetValueWithoutNotify(0);
        cliente->SetInteractable(false);
        cliente->ClearOptions();
    }
    clienteDictionary.clear();
    if (buttonReassing)
        buttonReassing->SetInteractable(false);
}

void FiltersOnlineDropdown::ResetDropdownZona()
{
    if (Dropdown* zona = dropdownZona.get()) {
        zona->SetValueWithoutNotify(0);
        // This also allows the next PopulateZona to fill the list again.
        zona->SetInteractable(false);
        zona->ClearOptions();
    }
    zonaDictionary.clear();
}

void FiltersOnlineDropdown::ResetFilters()
{
    ResetDropdownCliente();
    ResetDropdownZona();
}
