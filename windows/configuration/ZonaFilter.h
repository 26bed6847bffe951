#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/records/Zona.h"

class Text;

// One zone folder row. Its button runs OnClick and then the breadcrumb's
// zone step, which reads the zone OnClick has just made current.
class ZonaFilter : public Behaviour {
public:
    Ref<Text> folderName;
    Zona zona;

    const Zona& GetZona() const { return zona; }
    // Stores the record and shows its name as plain text: markup in a name
    // from the server never styles the label or adds a link.
    void SetZona(const Zona& value);
    // Makes the row's zone the current zone.
    void OnClick();
};
