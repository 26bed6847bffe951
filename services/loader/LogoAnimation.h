#pragma once

#include "engine/core/Event.h"
#include "engine/core/OneShotEvent.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

#include <functional>

class Animator;

// The logo on the loading canvas: waits on its first frame until asked to
// play, plays its clip once, then runs the waiting action and switches its
// own object off for the rest of the run.
class LogoAnimation : public Behaviour {
public:
    Ref<Animator> animator;
    OneShotEvent<> logoEvent;

    LogoAnimation() = default;
    LogoAnimation(const LogoAnimation& other) : Behaviour(other), animator(other.animator) {}

    // Starts the clip and registers the action for its end.
    void SetLogoAnimationCallback(std::function<void()> action);
    // Bound to the end of the logo clip.
    void EndLogoAnimation();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Event<const std::string&>::ListenerId _cycleListener = 0;
};
