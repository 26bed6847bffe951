#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/render/ComponentEvent.h"
#include "engine/scene/Behaviour.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// Plays animation clips on its object and the objects under it. Each named
// state plays one clip at its own speed; the first state added is the
// default. Playback advances in Update by Time::deltaTime() x speed x the
// state's speed, so a speed of 0 or a disabled player freezes the pose.
// Enabling the player (also when its object becomes active) restarts the
// current state from its start, unless keepStateOnDisable is set: then the
// state and its time stay as they were across disable, enable and the
// object's deactivation, so a paused player goes on where it stopped.
//
// Clip events are delivered to onEvent when playback passes their time
// (an event at 0 when a cycle starts), and onCycleEnd (with the state's
// name) at the end of every cycle, after that cycle's events, with the
// pose on the clip's last frame: a handler that sets speed to 0 there
// leaves the animation stopped on its last frame. A looping clip then
// starts its next cycle; a clip played once stays on its last frame.
// Handlers may Play another state; the rest of that step is dropped.
//
// Instantiate copies states, transitions, triggers, speed and the playback
// position, but not the listeners of onEvent and onCycleEnd.
class Animator final : public Behaviour {
public:
    float speed = 1.0f;
    bool keepStateOnDisable = false;
    ComponentEvent<const AnimationEvent&> onEvent;
    ComponentEvent<const std::string&> onCycleEnd;

    Animator() = default;
    Animator(const Animator&) = default;

    void AddState(const std::string& state, std::shared_ptr<AnimationClip> clip, float stateSpeed = 1.0f);
    // When `trigger` is set while `from` plays ("" for any state), the
    // player switches to `to` from its start at its next step and the
    // trigger is used up.
    void AddTransition(const std::string& from, const std::string& to, const std::string& trigger);
    bool HasState(const std::string& state) const;

    // Switches to the state from its start; a state already playing goes on
    // where it is. An unknown state is logged and changes nothing.
    void Play(const std::string& state);
    // Switches to (or restarts) the state at normalizedTime x its length.
    void Play(const std::string& state, float normalizedTime);

    // Triggers stay set until a transition uses them or they are reset.
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool GetTrigger(const std::string& trigger) const { return _triggers.count(trigger) > 0; }

    const std::string& currentState() const { return _current; }
    // Seconds into the current cycle of the current clip.
    float time() const { return _time; }
    float normalizedTime() const;
    std::shared_ptr<AnimationClip> currentClip() const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        float speed;
    };
    struct Transition {
        std::string from;
        std::string to;
        std::string trigger;
    };
    const State* Find(const std::string& name) const;
    void Start(const State& state, float clipTime);
    void Advance(float deltaSeconds);
    void Sample() const;
    // Fires the events in (from, to], or [from, to] at a cycle's start; false when a handler switched the state.
    bool FireEvents(const AnimationClip& clip, float from, float to);

    std::vector<State> _states;
    std::vector<Transition> _transitions;
    std::set<std::string> _triggers;
    std::string _current;
    float _time = 0.0f;
    bool _cycleStart = true;
    bool _finished = false;
    unsigned _generation = 0;
};
