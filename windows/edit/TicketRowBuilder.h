#pragma once

#include <string>

class GameObject;
class LayoutElement;
class Ticket;
class Transform;

// The configuration row every list shares: the row's face, its horizontal
// layout, the Ticket and its name and two version labels. The caller adds
// the row's actions and buttons after the labels. With `faceCatchesPointer`
// the face takes the clicks (the edit list counts double clicks on it).
Ticket* BuildTicketRow(const std::string& name, Transform* templates, bool faceCatchesPointer);

// Sizes a part of a row. Narrow screens (phone portrait) give the row less
// than its preferred width; the parts then shrink toward their minimum.
LayoutElement* SizeRowPart(GameObject* part, float minWidth, float preferredWidth, float flexible = 0.0f);
