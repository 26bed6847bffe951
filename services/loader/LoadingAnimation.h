#pragma once

#include "engine/core/Event.h"
#include "engine/core/OneShotEvent.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <functional>

class Animator;
class LogoAnimation;

// The looping animation of the loading canvas. Once armed, the next end of
// a cycle stops it on its last frame and runs the armed action, after the
// logo has played once when the logo is still there. Enabling it (which
// happens whenever the loading canvas is shown) disarms it and lets it loop.
class LoadingAnimation : public Behaviour {
public:
    Ref<Animator> animator;
    OneShotEvent<> loadingEvent;
    bool flagEndAnimation = false;
    Ref<LogoAnimation> logoAnimationReference;

    LoadingAnimation() = default;
    LoadingAnimation(const LoadingAnimation& other)
        : Behaviour(other), animator(other.animator), logoAnimationReference(other.logoAnimationReference)
    {
    }

    void SetLoadingAnimationCallback(std::function<void()> action);
    // Bound to the end of every cycle of the loading clip.
    void EndLoadingAnimation();
    void SendCallback();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Event<const std::string&>::ListenerId _cycleListener = 0;
};
