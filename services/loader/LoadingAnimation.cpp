/*
 * Holds back an action until the spinner finishes its current cycle and, if the logo object is
 * still active, until the logo's clip has ended too. Cycle ends reach EndLoadingAnimation through
 * a listener that Awake adds and OnDestroy removes. They pass without effect until
 * SetLoadingAnimationCallback sets flagEndAnimation.
 */
#include "services/loader/LoadingAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "services/loader/LogoAnimation.h"

void LoadingAnimation::Awake()
{
    if (!animator)
        animator = GetComponent<Animator>();
    if (animator)
        _cycleListener = animator->onCycleEnd.AddListener([this](const std::string&) { EndLoadingAnimation(); });
}

void LoadingAnimation::OnDestroy()
{
    if (animator && _cycleListener)
        animator->onCycleEnd.RemoveListener(_cycleListener);
}

void LoadingAnimation::OnEnable()
{
    // EndLoadingAnimation leaves the speed at 0, so a new showing has to set it running again.
    if (animator)
        animator->speed = 1.0f;
    flagEndAnimation = false;
}

void LoadingAnimation::SetLoadingAnimationCallback(std::function<void()> action)
{
    flagEndAnimation = true;
    loadingEvent.AddListener(std::move(action));
}

void LoadingAnimation::EndLoadingAnimation()
{
    if (!flagEndAnimation)
        return;
    if (animator)
        animator->speed = 0.0f;
    if (!logoAnimationReference || !logoAnimationReference->gameObject()->activeSelf())
        SendCallback();
    else
        logoAnimationReference->SetLogoAnimationCallback([this] { SendCallback(); });
}

void LoadingAnimation::SendCallback() { loadingEvent.Invoke(); }
