#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/devtools/DevToolsSettings.h"

#include <string>

class Text;

// The build badge of development builds. When it starts it reads the REST
// client's base address (the hub's OnlineManager): a local server's prefix
// makes its label read "Local Build", a development server's prefix
// "Development Build"; any other address (production), or no REST client,
// destroys the badge's object. A badge that stays survives scene changes.
class _IntranetLocalBugs : public Behaviour {
public:
    DevToolsSettings settings;
    // Its rich-text label; the Text of its own object when not set.
    Ref<Text> text;

    // The badge's text for a base address: "Local Build", "Development
    // Build", or empty for any other server.
    static std::string BadgeText(const std::string& baseAddress, const DevToolsSettings& settings);

protected:
    void Start() override;
};
