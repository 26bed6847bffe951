/*
 * Keeps the logo's clip stopped at speed 0 until SetLogoAnimationCallback starts it, and runs the
 * registered action when the clip's end is reported.
 */
#include "services/loader/LogoAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

void LogoAnimation::Awake()
{
    if (!animator)
        animator = GetComponent<Animator>();
    if (animator) {
        animator->speed = 0.0f;
        _cycleListener = animator->onCycleEnd.AddListener([this](const std::string&) { EndLogoAnimation(); });
    }
}

void LogoAnimation::OnDestroy()
{
    if (animator && _cycleListener)
        animator->onCycleEnd.RemoveListener(_cycleListener);
}

void LogoAnimation::SetLogoAnimationCallback(std::function<void()> action)
{
    if (animator)
        animator->speed = 1.0f;
    logoEvent.AddListener(std::move(action));
}

void LogoAnimation::EndLogoAnimation()
{
    logoEvent.Invoke();
    // From now on LoadingAnimation finds the object inactive and sends its callback without
    // waiting for the logo.
    gameObject()->SetActive(false);
}
