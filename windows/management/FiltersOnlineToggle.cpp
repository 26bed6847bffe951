/*
 * Keeps the row checks, the select-all toggle and the reassignment dropdowns in step. Row changes
 * arrive at ToggleTicketChange and select-all changes at ToggleAllChange, and each may set the
 * other's toggles. The sign of canChangeToggle breaks that loop: 1 while a row change or a reset
 * is handled, -1 while select-all is. SetTotalTicketCheck must supply the row count before the
 * checked rows can be compared with it.
 */
#include "windows/management/FiltersOnlineToggle.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"
#include "windows/management/FiltersOnlineDropdown.h"
#include "windows/management/ToggleAssign.h"

namespace {

// Sets the guard for the length of a handler, and puts it back to 0 on
// every way out of it.
class GuardScope {
public:
    GuardScope(int& guard, int value) : _guard(guard) { _guard = value; }
    // Restores 0 rather than the earlier value, so a scope opened inside another would end the
    // outer guard early.
    ~GuardScope() { _guard = 0; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    int& _guard;
};

} // namespace

void FiltersOnlineToggle::ResetDropdowns()
{
    if (filtersOnlineDropdown) {
        filtersOnlineDropdown->ResetDropdownCliente();
        filtersOnlineDropdown->ResetDropdownZona();
    }
}

void FiltersOnlineToggle::ResetToggles()
{
    // The select-all toggle's own change must not uncheck rows again.
    GuardScope guard(canChangeToggle, 1);
    totalTicketChecks = 0;
    counterTicketCheckActives = 0;
    if (toggleAssign) {
        toggleAssign->SetToggleOff();
        toggleAssign->SetInteractable(false);
    }
    ResetDropdowns();
}

void FiltersOnlineToggle::SetTotalTicketCheck(int total)
{
    totalTicketChecks = total;
    // With no rows there is nothing to select, so select-all is disabled.
    if (toggleAssign)
        toggleAssign->SetInteractable(total != 0);
}

void FiltersOnlineToggle::ToggleTicketChange(bool value)
{
    // Negative means select-all is setting the rows and has already set the counter, so counting
    // them here would be wrong.
    if (canChangeToggle < 0)
        return;
    GuardScope guard(canChangeToggle, 1);
    if (value) {
        if (counterTicketCheckActives == 0 && filtersOnlineDropdown)
            filtersOnlineDropdown->PopulateZona();
        ++counterTicketCheckActives;
    } else {
        --counterTicketCheckActives;
    }
    // The last check was removed: the counter is held at 0 or above and the dropdowns are reset,
    // as no row is left to reassign.
    if (counterTicketCheckActives <= 0) {
        counterTicketCheckActives = 0;
        if (toggleAssign)
            toggleAssign->SetToggleOff();
        ResetDropdowns();
        return;
    }
    // Select-all is on only when every row is checked: of 3 rows, the second check compares 2 with
    // 3 and leaves it off, the third turns it on.
    if (toggleAssign)
        toggleAssign->SetToggleOn(counterTicketCheckActives == totalTicketChecks);
    if (filtersOnlineDropdown)
        filtersOnlineDropdown->PopulateZona();
}

void FiltersOnlineToggle::ToggleAllChange(bool value)
{
    // Positive means a row handler or a reset moved the select-all toggle, so the rows must stay
    // as they are.
    if (canChangeToggle > 0)
        return;
    GuardScope guard(canChangeToggle, -1);
    if (value) {
        if (filtersOnlineDropdown)
            filtersOnlineDropdown->PopulateZona();
        // Set directly, because the row changes made by SetRowChecks are not counted under this
        // guard.
        counterTicketCheckActives = totalTicketChecks;
        if (toggleAssign)
            toggleAssign->SetToggleOn(true);
        SetRowChecks(true);
    } else {
        ResetDropdowns();
        counterTicketCheckActives = 0;
        SetRowChecks(false);
    }
}

// Relies on the caller holding the -1 guard; without it each changed row would be counted by
// ToggleTicketChange.
void FiltersOnlineToggle::SetRowChecks(bool on)
{
    for (Toggle* check : gameObject()->GetComponentsInChildren<Toggle>(false))
        check->SetIsOn(on);
}
