/*
 * Stores keyframes in tracks and writes their values at a given time onto a tree of objects. The
 * typed Add methods pack a value into a Vector4 and hand it to AddKey, which keeps one track per
 * path, kind and property. SampleAt goes through the tracks, finds the target under the root, lets
 * Evaluate blend the keys around the time and applies the result to the transform, the active flag
 * or the material. Evaluate's searches depend on the key order that AddKey keeps.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

void AnimationClip::AddKey(const std::string& path, Kind kind, const std::string& property, float time,
                           const Vector4& value)
{
    auto track = std::find_if(_tracks.begin(), _tracks.end(), [&](const Track& t) {
        return t.path == path && t.kind == kind && t.property == property;
    });
    if (track == _tracks.end()) {
        _tracks.push_back({path, kind, property, {}});
        track = _tracks.end() - 1;
    }
    auto& keys = track->keys;
    // Finds the first key not earlier than time. With keys at 0 and 1, a key at 1 overwrites the
    // second and one at 0.5 goes between them. Times within a track therefore stay distinct, which
    // keeps the divisor in Evaluate above zero.
    auto at = std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == time)
        at->value = value;
    else
        keys.insert(at, {time, value});
}

void AnimationClip::AddPositionKey(const std::string& path, float time, const Vector3& p)
{
    AddKey(path, Kind::POSITION, {}, time, Vector4(p, 0.0f));
}

void AnimationClip::AddEulerKey(const std::string& path, float time, const Vector3& e)
{
    AddKey(path, Kind::EULER, {}, time, Vector4(e, 0.0f));
}

void AnimationClip::AddRotationKey(const std::string& path, float time, const Quaternion& q)
{
    AddKey(path, Kind::ROTATION, {}, time, Vector4(q.x, q.y, q.z, q.w));
}

void AnimationClip::AddScaleKey(const std::string& path, float time, const Vector3& s)
{
    AddKey(path, Kind::SCALE, {}, time, Vector4(s, 0.0f));
}

void AnimationClip::AddActiveKey(const std::string& path, float time, bool active)
{
    AddKey(path, Kind::ACTIVE, {}, time, Vector4(active ? 1.0f : 0.0f));
}

void AnimationClip::AddMaterialKey(const std::string& path, const std::string& property, float time, float value)
{
    AddKey(path, Kind::MATERIAL, property, time, Vector4(value));
}

void AnimationClip::AddEvent(float time, std::string eventName)
{
    AnimationEvent e{time, std::move(eventName)};
    // Searching past equal times puts a new event behind those already at the same time, so they
    // keep the order in which they were added.
    auto at = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    events.insert(at, std::move(e));
}

Vector4 AnimationClip::Evaluate(const Track& track, float time)
{
    const auto& keys = track.keys;
    // Needs at least one key; SampleAt skips empty tracks. Once both end checks have passed, there
    // is a key on either side of time, so next and prev below are valid.
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    auto prev = next - 1;
    if (track.kind == Kind::ACTIVE)
        return prev->value;
    // The share of the way from prev to next: keys at 1 and 3 sampled at 1.5 give 0.25, so values
    // 10 and 20 blend to 12.5.
    float u = (time - prev->time) / (next->time - prev->time);
    if (track.kind == Kind::ROTATION) {
        // The quaternion constructor takes w first, while keys store it last.
        Quaternion a(prev->value.w, prev->value.x, prev->value.y, prev->value.z);
        Quaternion b(next->value.w, next->value.x, next->value.y, next->value.z);
        Quaternion q = glm::slerp(a, b, u);
        return Vector4(q.x, q.y, q.z, q.w);
    }
    return prev->value + (next->value - prev->value) * u;
}

void AnimationClip::SampleAt(Transform* root, float time) const
{
    if (!root)
        return;
    for (const Track& track : _tracks) {
        if (track.keys.empty())
            continue;
        Transform* target = track.path.empty() ? root : root->Find(track.path);
        if (!target)
            continue;
        Vector4 v = Evaluate(track, time);
        switch (track.kind) {
        case Kind::POSITION:
            target->localPosition = Vector3(v);
            break;
        case Kind::EULER:
            target->localRotation = Math::Euler(Vector3(v));
            break;
        case Kind::ROTATION:
            // A key's rotation is stored as given and may come back without any blending, so it is
            // brought to unit length here.
            target->localRotation = glm::normalize(Quaternion(v.w, v.x, v.y, v.z));
            break;
        case Kind::SCALE:
            target->localScale = Vector3(v);
            break;
        case Kind::ACTIVE:
            // SetActive is called on a change alone, not on each sample that finds the flag
            // already right.
            if (target->gameObject()->activeSelf() != (v.x > 0.5f))
                target->gameObject()->SetActive(v.x > 0.5f);
            break;
        case Kind::MATERIAL:
            if (auto* renderer = target->gameObject()->GetComponent<Renderer>())
                renderer->material()->SetFloat(track.property, v.x);
            break;
        }
    }
}
