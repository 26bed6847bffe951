/*
 * Assembles the row template that the configuration lists share. BuildTicketRow creates the face
 * and its layout, then the Ticket and its three labels, whose creation order is their order in the
 * row. Widths are multiples of the style grid and are set through SizeRowPart, which callers can
 * also use for the parts they add.
 */
#include "windows/edit/TicketRowBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/look/WindowStyle.h"
#include "windows/edit/Ticket.h"

namespace {

constexpr float g = WindowStyle::kGrid;

Text* RowLabel(Transform* row, const std::string& name, float minWidth, float width, float flexible,
               TextAnchor alignment)
{
    GameObject* go = GameObject::Create(name, row);
    RectTransform::Get(go);
    Text* label = WindowStyle::Label(go, "", WindowStyle::kLabel, alignment);
    label->horizontalOverflow = HorizontalWrapMode::WRAP;
    SizeRowPart(go, minWidth, width, flexible);
    return label;
}

} // namespace

LayoutElement* SizeRowPart(GameObject* part, float minWidth, float preferredWidth, float flexible)
{
    // An existing LayoutElement is reused, so sizing a part twice replaces its values instead of
    // adding a second element.
    LayoutElement* element = part->GetComponent<LayoutElement>();
    if (!element)
        element = part->AddComponent<LayoutElement>();
    element->minWidth = minWidth;
    element->preferredWidth = preferredWidth;
    element->flexibleWidth = flexible;
    return element;
}

Ticket* BuildTicketRow(const std::string& name, Transform* templates, bool faceCatchesPointer)
{
    GameObject* row = GameObject::Create(name, templates);
    RectTransform::Get(row)->sizeDelta = Vector2(1200.0f, WindowStyle::kRowHeight);
    WindowStyle::Fill(row, WindowStyle::kPanelLine, faceCatchesPointer);
    LayoutElement* element = row->AddComponent<LayoutElement>();
    // Equal minimum and preferred heights keep a list layout from squeezing the row below
    // kRowHeight.
    element->minHeight = element->preferredHeight = WindowStyle::kRowHeight;
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->padding = RectOffset{static_cast<int>(2 * g), static_cast<int>(g), static_cast<int>(g / 2),
                                 static_cast<int>(g / 2)};
    layout->spacing = g;
    layout->childControlWidth = layout->childControlHeight = true;
    // Spare width goes only to parts with a flexible width; forced expansion would spread it over
    // the buttons and version labels as well.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = true;

    Ticket* ticket = row->AddComponent<Ticket>();
    Transform* t = row->transform();
    // Only the name is flexible, so it takes the spare width. With padding and the two gaps, the
    // three labels need at least 33 grid units (28 + 3 + 2) and prefer 55 (50 + 3 + 2), before any
    // buttons.
    ticket->ticketNameReference = RowLabel(t, "Name", 12 * g, 30 * g, 1.0f, TextAnchor::MIDDLE_LEFT);
    ticket->ticketLocalVersionReference = RowLabel(t, "LocalVersion", 8 * g, 10 * g, 0.0f, TextAnchor::MIDDLE_CENTER);
    ticket->ticketOnlineVersionReference = RowLabel(t, "OnlineVersion", 8 * g, 10 * g, 0.0f, TextAnchor::MIDDLE_CENTER);
    return ticket;
}
