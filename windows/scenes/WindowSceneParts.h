#pragma once

#include <string>

class Canvas;
class GameObject;
class Text;
class Transform;

// Pieces both window scenes are built from.
class WindowSceneParts {
public:
    // The scene's event system and its window canvas: a screen overlay at
    // the reference resolution 1920 x 1080 that scales with the screen, on a
    // near-white backdrop.
    static Canvas* BuildWindowCanvasRoot(const std::string& name);
    // A window root under `parent`, stretched over it, built hidden (its
    // components wake when the start-up activates it).
    static GameObject* HiddenWindow(const std::string& name, Transform* parent);
    // Binds `label` to a localization key. Windows are prepared hidden, so
    // the binder is linked now: the start-up's publication gives it its text.
    static void Localize(Text* label, const std::string& key);
    // A modal dialog frame: a backdrop over the whole canvas that catches the
    // pointer, and a centred panel with a localized title bar. Returns the
    // panel's body (below the title).
    static GameObject* DialogFrame(GameObject* window, const std::string& titleKey);
    // The UI templates container (kept out of layout and pointer, its
    // children hidden by the start-up).
    static GameObject* TemplatesContainer(Transform* parent);
};
