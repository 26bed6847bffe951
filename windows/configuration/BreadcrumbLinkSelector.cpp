/*
 * Follows the pointer over the breadcrumb label and turns clicks on its links into breadcrumb
 * steps. The enter and exit events only set a flag; LateUpdate does the link search while it is
 * set, and keeps selectedLink as the one link it has darkened.
 */
#include "windows/configuration/BreadcrumbLinkSelector.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "windows/configuration/BreadcrumbActions.h"

void BreadcrumbLinkSelector::Awake()
{
    if (!text)
        text = gameObject()->GetComponent<Text>();
}

void BreadcrumbLinkSelector::OnPointerEnter(PointerEventData&)
{
    isHoveringObject = true;
}

void BreadcrumbLinkSelector::OnPointerExit(PointerEventData&)
{
    isHoveringObject = false;
}

void BreadcrumbLinkSelector::LateUpdate()
{
    if (!isHoveringObject || !text)
        return;
    const int link = text->FindIntersectingLink(Vector2(Input::mousePosition()));
    // The old link is restored before a new one is darkened: going from link 0 to link 2 resets 0,
    // passes through -1, then darkens 2.
    if (selectedLink != -1 && link != selectedLink) {
        // Puts back what the darkening took (x 1.33333 of x 0.75).
        text->SetLinkColorMultiplier(selectedLink, 1.0f);
        selectedLink = -1;
    }
    if (link != -1 && link != selectedLink) {
        selectedLink = link;
        text->SetLinkColorMultiplier(link, kHighlightMultiplier);
    }
}

void BreadcrumbLinkSelector::OnPointerClick(PointerEventData& data)
{
    if (!text)
        return;
    const std::string id = text->FindLinkIdAt(data.position);
    if (id.empty()) {
        selectedLink = -1;
        return;
    }
    RunLink(id);
}

void BreadcrumbLinkSelector::RunLink(const std::string& id)
{
    BreadcrumbActions* actions = breadcrumbActionsReference.get();
    if (!actions)
        return;
    // These ids must match the ones BreadcrumbActions puts into its pieces.
    if (id == "id_zone")
        actions->BreadcrumbZone();
    else if (id == "id_zoneSelected")
        actions->BreadcrumbZoneSelected();
    else if (id == "id_peopleSelected")
        actions->BreadcrumbPeopleSelected();
}
