#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "services/look/WindowStyle.h"

#include <memory>
#include <string>

class Button;
class Canvas;
class GameObject;
class Material;
class Text;
class Transform;

// Pieces the editor and viewer scenes are built from.
namespace SceneParts {

// Gives `label` the localized text of `key`, now and on every change of
// language (the scenes have no start-up publication of their own).
void Bind(Text* label, const std::string& key);

// A label on `go` showing the localized text of `key`.
Text* Localized(GameObject* go, const std::string& key, float size = WindowStyle::kLabel,
                TextAnchor anchor = TextAnchor::MIDDLE_LEFT, Vector4 color = WindowStyle::kText);

// A button on `go` whose caption shows the localized text of `key`.
Button* CaptionButton(GameObject* go, const std::string& key, WindowStyle::Kind kind = WindowStyle::Kind::CHROME);

// The scene's event system and its screen canvas `name`, scaled from a
// 1920 x 1080 reference halfway between width and height.
Canvas* ScreenCanvas(const std::string& name);

// A material of `color`, transparent when the colour is.
std::shared_ptr<Material> Tinted(const std::string& name, Color color);

// The proportions of a measuring pin, in metres.
struct PinShape {
    float postHeight;
    float postWidth;
    float headHeight; // of the head's centre above the point
    float headSize;
};

// A measuring pin: a post with a head, standing on its point, without
// collision volumes, all of `material`.
GameObject* Pin(const std::string& name, Transform* parent, const std::shared_ptr<Material>& material,
                const PinShape& shape);

} // namespace SceneParts
