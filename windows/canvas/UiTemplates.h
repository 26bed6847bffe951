#pragma once

class GameObject;

// The container of the row and folder templates the lists clone.
class UiTemplates {
public:
    // Hides every direct child of the container (nothing without one).
    static void HideAll(GameObject* container);
};
