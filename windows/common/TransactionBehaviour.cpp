/*
 * Runs work behind the waiting panel in a coroutine whose local hold owns the panel, so ending the
 * coroutine early releases it too.
 */
#include "windows/common/TransactionBehaviour.h"

#include "engine/scene/GameObject.h"
#include "services/hub/Managers.h"
#include "services/loader/LoaderManager.h"
#include "windows/common/WaitingPanelHold.h"

// The component's own loader wins over the hub's; with neither, the hold receives null.
LoaderManager* TransactionBehaviour::PanelLoader() const
{
    if (waitingPanelLoader)
        return waitingPanelLoader.get();
    if (Managers* hub = Managers::instance.get())
        return hub->loader.get();
    return nullptr;
}

void TransactionBehaviour::BeginTransaction()
{
    // Set before the routine starts, and it stays set on an inactive window until EndTransaction.
    onlineTransactionActive = true;
    if (isActiveAndEnabled())
        StartCoroutine(WaitAction());
}

RoutineHandle TransactionBehaviour::StartActionWait(std::function<void()> work)
{
    if (!isActiveAndEnabled())
        return {};
    return StartCoroutine(ActionWait(std::move(work)));
}

Routine TransactionBehaviour::WaitAction()
{
    BeforeWaitingPanel();
    WaitingPanelHold hold(PanelLoader(), gameObject()->name);
    co_await WaitForSeconds(kFirstPollDelay);
    while (onlineTransactionActive)
        co_await NextFrame();
    hold.Release();
}

Routine TransactionBehaviour::ActionWait(std::function<void()> work)
{
    WaitingPanelHold hold(PanelLoader(), gameObject()->name);
    co_await WaitForSeconds(kFirstPollDelay);
    // Calling an empty function would throw, so it is skipped.
    if (work)
        work();
    hold.Release();
}
