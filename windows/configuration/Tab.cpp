/*
 * Keeps a tab's panel and caption in step with its toggle.
 */
#include "windows/configuration/Tab.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/look/WindowStyle.h"

void Tab::Awake()
{
    if (!toggle)
        toggle = gameObject()->GetComponent<Toggle>();
    // Aligns the panel with the toggle's initial state, without waiting for a change event; the
    // caption is left alone here.
    if (panel && toggle)
        panel->SetActive(toggle->isOn());
}

void Tab::OnValueChange(bool on)
{
    if (texto) {
        texto->fontStyle = on ? FontStyle::BOLD : FontStyle::NORMAL;
        texto->characterSpacing = on ? WindowStyle::kBoldCaptionSpacing : 0.0f;
    }
    if (panel)
        panel->SetActive(on);
}
