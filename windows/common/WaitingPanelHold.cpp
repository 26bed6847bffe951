#include "windows/common/WaitingPanelHold.h"

#include "services/loader/LoaderManager.h"

WaitingPanelHold::WaitingPanelHold(LoaderManager* loader, std::string name) : _loader(loader), _name(std::move(name))
{
    if (_loader) {
        _loader->ActivateWaitingPanel(_name);
        _held = true;
    }
}

WaitingPanelHold::~WaitingPanelHold()
{
    Release();
}

void WaitingPanelHold::Release()
{
    if (!_held)
        return;
    _held = false;
    // The hub outlives every window scene; a loader already gone has no panel to lower.
    if (LoaderManager* loader = _loader.get())
        loader->DeactivateWaitingPanel(_name);
}
