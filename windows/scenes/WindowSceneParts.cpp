/*
 * Stateless helpers that the scene and window builders call to assemble their object trees.
 * BuildWindowCanvasRoot comes first, since its canvas transform is the parent that the windows and
 * the templates container hang from. The other helpers return the object or body to which the
 * caller adds its own components and children.
 */
#include "windows/scenes/WindowSceneParts.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutSizes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/localization/LocalizedTextSimple.h"
#include "services/look/WindowStyle.h"

Canvas* WindowSceneParts::BuildWindowCanvasRoot(const std::string& name)
{
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Canvas* canvas = WindowStyle::ReferenceCanvas(name);
    WindowStyle::Fill(WindowStyle::Stretched("Backdrop", canvas->transform()), WindowStyle::kPanel);
    return canvas;
}

GameObject* WindowSceneParts::HiddenWindow(const std::string& name, Transform* parent)
{
    GameObject* window = WindowStyle::Stretched(name, parent);
    window->SetActive(false);
    return window;
}

void WindowSceneParts::Localize(Text* label, const std::string& key)
{
    auto* binder = label->gameObject()->AddComponent<LocalizedTextSimple>();
    binder->key = key;
    binder->InicializacionManual();
}

GameObject* WindowSceneParts::DialogFrame(GameObject* window, const std::string& titleKey)
{
    // The backdrop takes every press outside the panel: the dialog is modal.
    WindowStyle::Fill(WindowStyle::Stretched("Backdrop", window->transform()), WindowStyle::kBackdrop, true);
    // Created after the backdrop, so it is the later sibling and lies in front of it.
    GameObject* panel = GameObject::Create("Panel", window->transform());
    RectTransform* rt = RectTransform::Get(panel);
    // Proportional margins keep the dialog usable from phone portrait to desktop.
    rt->anchorMin = Vector2(0.1f, 0.2f);
    rt->anchorMax = Vector2(0.9f, 0.8f);
    // With a zero size delta the panel is exactly its anchor rectangle: on a 1920 x 1080 canvas,
    // 1536 x 648 units.
    rt->sizeDelta = Vector2(0.0f);
    rt->anchoredPosition = Vector2(0.0f);
    WindowStyle::Fill(panel, WindowStyle::kPanel, true);
    Localize(WindowStyle::TitleBar(panel->transform(), ""), titleKey);
    const float g = WindowStyle::kGrid;
    // The top margin adds the bar height, so the body starts three grid steps below the title bar.
    return WindowStyle::Stretched("Body", panel->transform(), 3 * g, 3 * g, 3 * g, WindowStyle::kBarHeight + 3 * g);
}

GameObject* WindowSceneParts::TemplatesContainer(Transform* parent)
{
    GameObject* container = GameObject::Create("UITemplates", parent);
    RectTransform* rt = RectTransform::Get(container);
    // Both anchors in one corner and a zero size leave the container without any area.
    rt->anchorMin = rt->anchorMax = Vector2(0.0f);
    rt->sizeDelta = Vector2(0.0f);
    return container;
}
