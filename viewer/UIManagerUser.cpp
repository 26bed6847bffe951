#include "viewer/UIManagerUser.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"
#include "services/hub/Managers.h"
#include "services/localization/LocalizationManager.h"
#include "services/messages/MessageManager.h"
#include "services/messages/WindowPopupInfo.h"
#include "viewer/GeneralManagerUser.h"

void UIManagerUser::Awake()
{
    if (arButton)
        arButton->SetActive(true);
}

void UIManagerUser::ARMode(bool)
{
    GeneralManagerUser* manager = GeneralManagerUser::Instance();
    if (manager && manager->bARSupported)
        return;
    Managers* hub = Managers::instance.get();
    if (!hub || !hub->localization || !hub->messages || !hub->messages->windowPopupInfoReference) {
        Log::Warning("UIManagerUser no asignado windowPopupInfoReference");
        return;
    }
    hub->messages->windowPopupInfoReference->SetPopupInfoMessage(
        hub->localization->GetLocalizedValue("vesk_arunsupported"));
    if (Toggle* toggle = arButton ? arButton->GetComponent<Toggle>() : nullptr)
        toggle->SetIsOnWithoutNotify(false);
}
