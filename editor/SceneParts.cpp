/*
 * Builds labels, buttons, canvases, materials and pins for scenes out of smaller engine pieces.
 * Localized and CaptionButton create their text empty and pass it to Bind, which attaches the
 * component that fills it in from a key. Tinted makes the kind of material that Pin takes for both
 * of its cubes.
 */
#include "editor/SceneParts.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveFactory.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/localization/LocalizedTextSimple.h"

namespace SceneParts {

void Bind(Text* label, const std::string& key)
{
    // The key is set before the two calls below, so that they already find it when the text is
    // first filled in.
    auto* binder = label->gameObject()->AddComponent<LocalizedTextSimple>();
    binder->key = key;
    binder->InicializacionManual();
    binder->UpdateLanguage();
}

Text* Localized(GameObject* go, const std::string& key, float size, TextAnchor anchor, Vector4 color)
{
    Text* label = WindowStyle::Label(go, "", size, anchor, color);
    Bind(label, key);
    return label;
}

Button* CaptionButton(GameObject* go, const std::string& key, WindowStyle::Kind kind)
{
    Button* button = WindowStyle::MakeButton(go, "", kind);
    // A button without a caption object is still returned, just with no text bound.
    if (Text* caption = WindowStyle::CaptionOf(go))
        Bind(caption, key);
    return button;
}

Canvas* ScreenCanvas(const std::string& name)
{
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    return WindowStyle::ReferenceCanvas(name);
}

std::shared_ptr<Material> Tinted(const std::string& name, Color color)
{
    auto material = std::make_shared<Material>(name);
    material->color = color;
    // Any alpha below 1 switches the material to transparent: 0.5 does, 1.0 stays opaque.
    material->SetTransparent(color.a < 1.0f);
    return material;
}

GameObject* Pin(const std::string& name, Transform* parent, const std::shared_ptr<Material>& material,
                const PinShape& shape)
{
    GameObject* pin = GameObject::Create(name, parent);
    GameObject* post = PrimitiveFactory::CreateCube("Post", pin->transform());
    // The cube is created with a collider, which is removed at once so that the pin never takes
    // part in picking or collisions.
    DestroyImmediate(post->GetComponent<BoxCollider>());
    // A cube is centred on its origin, so it is raised by half its height: a 2 m post is centred
    // at 1 m and spans 0 to 2, its foot on the pin's point.
    post->transform()->localPosition = Vector3(0.0f, shape.postHeight / 2, 0.0f);
    post->transform()->localScale = Vector3(shape.postWidth, shape.postHeight, shape.postWidth);
    post->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    GameObject* head = PrimitiveFactory::CreateCube("Head", pin->transform());
    DestroyImmediate(head->GetComponent<BoxCollider>());
    head->transform()->localPosition = Vector3(0.0f, shape.headHeight, 0.0f);
    head->transform()->localScale = Vector3(shape.headSize);
    head->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    return pin;
}

} // namespace SceneParts
