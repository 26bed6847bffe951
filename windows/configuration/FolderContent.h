#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class DatabaseManager;
class GameObject;
class Scrollbar;

// What the two folder lists share: the list object is the parent of its
// rows; each row is a clone of the hidden folder template.
class FolderContent : public Behaviour {
public:
    Ref<Scrollbar> scrollBarReference;
    Ref<GameObject> folderTemplateReference;
    Ref<DatabaseManager> cachedDatabase; // taken when the component is created

protected:
    void Awake() override;
    // A clone of the template under the list, scale one, active; null
    // without a template (logged).
    GameObject* NewRow(const char* owner);
    // Moves the list back to its top after a refill.
    void ScrollToTop();
};
