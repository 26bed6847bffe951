#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class FiltersOnlineDropdown;
class ToggleAssign;

// Counts the checked rows of the management list (it sits on the list, so
// every toggle under it is a row's check), drives the select-all toggle and
// fills or resets the zone and client dropdowns as rows are checked.
class FiltersOnlineToggle : public Behaviour {
public:
    int totalTicketChecks = 0;
    int counterTicketCheckActives = 0;
    Ref<ToggleAssign> toggleAssign;
    Ref<FiltersOnlineDropdown> filtersOnlineDropdown;
    // 1 while a row check is handled, -1 while the select-all toggle is, 0
    // otherwise: each handler ignores the toggle changes the other one makes.
    int canChangeToggle = 0;

    // Both counts 0, select-all off and unusable, both dropdowns reset.
    void ResetToggles();
    // The list's row count; the select-all toggle is usable when it is not 0.
    void SetTotalTicketCheck(int total);
    // A row's check toggle changed.
    void ToggleTicketChange(bool value);
    // The select-all toggle changed: every row's check follows it.
    void ToggleAllChange(bool value);

private:
    void SetRowChecks(bool on);
    void ResetDropdowns();
};
