#pragma once

#include "engine/math/Math.h"

#include <memory>
#include <string>
#include <vector>

class Transform;

enum class WrapMode { ONCE, LOOP };

// A named mark on a clip's time line, delivered by the player when
// playback passes it.
struct AnimationEvent {
    float time = 0.0f;
    std::string name;
};

// Keyframed values over time for objects under the animated one, each
// addressed by a path of child names relative to it ("" is the animated
// object itself, "Arm/Hand" a grandchild). Positions, Euler angles, scales
// and float values are interpolated linearly between keys, quaternion
// rotations spherically; activation holds the last key's value. Before
// the first key a track holds the first value, after the last the last.
// Clips are authored in code and shared between players through shared_ptr.
class AnimationClip {
public:
    std::string name;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::LOOP;
    std::vector<AnimationEvent> events;

    AnimationClip() = default;
    AnimationClip(std::string clipName, float clipLength, WrapMode mode = WrapMode::LOOP)
        : name(std::move(clipName)), length(clipLength), wrapMode(mode)
    {
    }

    // Keys are kept sorted by time; a key at the time of an existing one replaces it.
    void AddPositionKey(const std::string& path, float time, const Vector3& localPosition);
    // Euler angles in degrees, interpolated as angles (so a turn from 0 to
    // 360 makes a full turn).
    void AddEulerKey(const std::string& path, float time, const Vector3& localEulerAngles);
    void AddRotationKey(const std::string& path, float time, const Quaternion& localRotation);
    void AddScaleKey(const std::string& path, float time, const Vector3& localScale);
    void AddActiveKey(const std::string& path, float time, bool active);
    // A value of the material of the renderer on the path (its own copy);
    // property names as Material::SetFloat takes them ("color.a", ...).
    void AddMaterialKey(const std::string& path, const std::string& property, float time, float value);
    void AddEvent(float time, std::string eventName);

    // Sets every track's value at `time` on the objects under `root`.
    // Paths that name no object are skipped.
    void SampleAt(Transform* root, float time) const;

private:
    enum class Kind { POSITION, EULER, ROTATION, SCALE, ACTIVE, MATERIAL };
    struct Key {
        float time;
        Vector4 value; // xyz for vectors, xyzw for quaternions (w last), x for floats
    };
    struct Track {
        std::string path;
        Kind kind;
        std::string property;
        std::vector<Key> keys;
    };
    void AddKey(const std::string& path, Kind kind, const std::string& property, float time, const Vector4& value);
    static Vector4 Evaluate(const Track& track, float time);

    std::vector<Track> _tracks;
};
