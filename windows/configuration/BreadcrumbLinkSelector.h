#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"

#include <string>

class BreadcrumbActions;
class Text;

// Makes the breadcrumb's links clickable: a click on a link runs the step
// of its id ("id_zone", "id_zoneSelected", "id_peopleSelected"); other ids
// and clicks beside the links do nothing. While the pointer is over the
// label the link under it is tracked as the highlighted one and drawn darker
// (its characters' colours, alpha included, x 0.75); the darkening is undone
// when the pointer is over no link or another one. With the pointer outside
// the label nothing changes, so a highlighted link stays dark until it returns.
class BreadcrumbLinkSelector : public Behaviour,
                               public IPointerEnterHandler,
                               public IPointerExitHandler,
                               public IPointerClickHandler {
public:
    Ref<BreadcrumbActions> breadcrumbActionsReference;
    Ref<Text> text; // the label (its own object's when unset)
    bool isHoveringObject = false;
    int selectedLink = -1; // index of the highlighted link, -1 for none

    static constexpr float kHighlightMultiplier = 0.75f;

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

    // Runs the step of a link id.
    void RunLink(const std::string& id);

protected:
    void Awake() override;
    void LateUpdate() override;
};
