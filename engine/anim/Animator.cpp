/*
 * Plays clips through named states. Update hands the frame time to Advance, which takes at most
 * one triggered transition and then moves the clip time, cutting the step wherever the clip ends.
 * Each piece of a step fires its events, stores the new time and then samples the pose. Play,
 * transitions and enabling all enter a state through Start, which raises _generation; code that
 * has called a handler compares that count to learn whether the rest of its step still applies.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

void Animator::AddState(const std::string& state, std::shared_ptr<AnimationClip> clip, float stateSpeed)
{
    // Replacing a state leaves _time and _finished alone, so if it is the current one, it goes on
    // from the same time with the new clip.
    for (auto& s : _states)
        if (s.name == state) {
            s.clip = std::move(clip);
            s.speed = stateSpeed;
            return;
        }
    _states.push_back({state, std::move(clip), stateSpeed});
    if (_current.empty())
        _current = state;
}

void Animator::AddTransition(const std::string& from, const std::string& to, const std::string& trigger)
{
    _transitions.push_back({from, to, trigger});
}

bool Animator::HasState(const std::string& state) const
{
    return Find(state) != nullptr;
}

const Animator::State* Animator::Find(const std::string& name) const
{
    // The pointer leads into _states and goes stale when AddState makes that vector grow.
    for (auto& s : _states)
        if (s.name == name)
            return &s;
    return nullptr;
}

std::shared_ptr<AnimationClip> Animator::currentClip() const
{
    const State* s = Find(_current);
    return s ? s->clip : nullptr;
}

float Animator::normalizedTime() const
{
    auto clip = currentClip();
    return clip && clip->length > 0.0f ? _time / clip->length : 0.0f;
}

void Animator::Start(const State& state, float clipTime)
{
    _current = state.name;
    _time = clipTime;
    // Set for a start in mid-clip too: starting at 1 also fires an event placed exactly at 1.
    _cycleStart = true;
    _finished = false;
    ++_generation;
    Sample();
}

void Animator::Play(const std::string& state)
{
    const State* s = Find(state);
    if (!s) {
        Log::Warning("Animator: no state \"" + state + "\"");
        return;
    }
    // A clip played once that has finished is still the current state, so this overload does not
    // restart it; the one with normalizedTime does.
    if (_current != state)
        Start(*s, 0.0f);
}

void Animator::Play(const std::string& state, float normalizedTime)
{
    const State* s = Find(state);
    if (!s) {
        Log::Warning("Animator: no state \"" + state + "\"");
        return;
    }
    float length = s->clip ? s->clip->length : 0.0f;
    Start(*s, std::clamp(normalizedTime, 0.0f, 1.0f) * length);
}

void Animator::SetTrigger(const std::string& trigger)
{
    _triggers.insert(trigger);
}

void Animator::ResetTrigger(const std::string& trigger)
{
    _triggers.erase(trigger);
}

void Animator::OnEnable()
{
    if (keepStateOnDisable)
        return;
    if (const State* s = Find(_current))
        Start(*s, 0.0f);
}

void Animator::Update()
{
    Advance(Time::deltaTime());
}

void Animator::Sample() const
{
    auto clip = currentClip();
    // _time can lie past the end when the state's clip was replaced by a shorter one.
    if (clip && gameObject())
        clip->SampleAt(transform(), std::min(_time, clip->length));
}

bool Animator::FireEvents(const AnimationClip& clip, float from, float to)
{
    unsigned generation = _generation;
    bool inclusive = _cycleStart;
    // Cleared before any handler runs, because a handler that starts a state sets it again for
    // that state's first step.
    _cycleStart = false;
    // Copied: a handler may change the clip's events.
    std::vector<AnimationEvent> due;
    // The open lower end keeps an event from firing twice: one at 0.5 fires in the step from 0.4
    // to 0.5, not in the next one from 0.5.
    for (const auto& e : clip.events)
        if ((e.time > from || (inclusive && e.time == from)) && e.time <= to)
            due.push_back(e);
    for (const auto& e : due) {
        onEvent.Invoke(e);
        if (_generation != generation)
            return false;
    }
    return true;
}

void Animator::Advance(float deltaSeconds)
{
    // Transitions are tried in the order they were added. A trigger whose target state is unknown
    // stays set. This runs before the rate check, so a player at speed 0 still switches states.
    for (const auto& t : _transitions)
        if ((t.from.empty() || t.from == _current) && _triggers.count(t.trigger)) {
            if (const State* s = Find(t.to)) {
                _triggers.erase(t.trigger);
                Start(*s, 0.0f);
                break;
            }
        }
    const State* state = Find(_current);
    if (!state || !state->clip || _finished)
        return;
    std::shared_ptr<AnimationClip> clip = state->clip; // kept alive through the handlers
    float rate = speed * state->speed;
    // Written as a negation so that a NaN rate stops here as well as zero and negative ones.
    if (!(rate > 0.0f))
        return;
    float length = clip->length;
    float remaining = deltaSeconds * rate;
    unsigned generation = _generation;
    // A looping clip left on its last frame (stopped there, then resumed) starts its next cycle.
    if (_time >= length && clip->wrapMode == WrapMode::LOOP) {
        _time = 0.0f;
        _cycleStart = true;
    }
    while (remaining > 0.0f) {
        float target = _time + remaining;
        if (target < length) {
            if (!FireEvents(*clip, _time, target))
                return;
            _time = target;
            Sample();
            return;
        }
        // What is left after the cycle's end carries over: at 0.9 of a clip of length 1, a step of
        // 0.3 leaves 0.2 for the next cycle.
        remaining = length > 0.0f ? target - length : 0.0f;
        if (!FireEvents(*clip, _time, length))
            return;
        _time = length;
        Sample();
        onCycleEnd.Invoke(_current);
        if (_generation != generation)
            return;
        if (clip->wrapMode == WrapMode::ONCE) {
            _finished = true;
            return;
        }
        // Looked up again because the handler may have changed the speeds or the list of states.
        state = Find(_current);
        float newRate = state ? speed * state->speed : 0.0f;
        if (!(newRate > 0.0f))
            return; // stopped on the last frame
        // The remainder is in clip seconds at the old rate; 0.2 left at rate 1 becomes 0.4 at rate
        // 2, the same real time.
        remaining *= newRate / rate;
        rate = newRate;
        _time = 0.0f;
        _cycleStart = true;
        if (length <= 0.0f)
            return; // a clip without length ends one cycle per step
    }
}
