/*
 * Labels a development build by the server address its REST client uses, or removes the label's
 * object when no label applies. Start reads the address once, so the hub's REST client must have
 * its url by then or the badge is destroyed.
 */
#include "services/devtools/_IntranetLocalBugs.h"

#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "services/hub/Managers.h"
#include "services/online/OnlineManager.h"

namespace {

bool StartsWithAny(const std::string& address, const std::vector<std::string>& prefixes)
{
    // Empty prefixes are skipped because every address starts with an empty string, which would
    // label production too.
    for (const std::string& prefix : prefixes)
        if (!prefix.empty() && address.starts_with(prefix))
            return true;
    return false;
}

} // namespace

std::string _IntranetLocalBugs::BadgeText(const std::string& baseAddress, const DevToolsSettings& settings)
{
    if (StartsWithAny(baseAddress, settings.localServerPrefixes))
        return "Local Build";
    if (StartsWithAny(baseAddress, settings.developmentServerPrefixes))
        return "Development Build";
    return {};
}

void _IntranetLocalBugs::Start()
{
    // The address pattern "{base}/api/{0}" starts with the base address.
    std::string address;
    if (Managers::instance && Managers::instance->online)
        address = Managers::instance->online->url;
    const std::string badge = BadgeText(address, settings);
    if (badge.empty()) {
        // Returning here keeps a destroyed badge from being marked to survive scene changes.
        Destroy(gameObject());
        return;
    }
    if (!text)
        text = gameObject()->GetComponent<Text>();
    if (text)
        text->SetText(badge);
    DontDestroyOnLoad(gameObject());
}
