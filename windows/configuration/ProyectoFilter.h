#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/records/Proyecto.h"

class Text;

// One client folder row. Its button runs OnClick and then the breadcrumb's
// client step, which reads the project OnClick has just made current.
class ProyectoFilter : public Behaviour {
public:
    Ref<Text> folderName;
    Proyecto proyecto;

    const Proyecto& GetProyecto() const { return proyecto; }
    // Stores the record and shows its name as plain text (see ZonaFilter).
    void SetProyecto(const Proyecto& value);
    // Makes the row's project the current project.
    void OnClick();
};
