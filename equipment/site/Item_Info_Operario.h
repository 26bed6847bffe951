#pragma once

#include "editor/items/Item_Info.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

#include <array>
#include <functional>
#include <optional>

class Animator;
struct SceneContext;
class GameObject;

// A worker figure. While animations play it stands idle in place, or, with
// roaming on (p2 != 0), waits, runs to one of four points 1.5 m off its
// place on the diagonals or back to its place, waits again, and so on,
// never to the same point twice running. Its place is where it stood when
// it was last rebuilt or started from rest; stopping brings it back there
// only if it roamed since, so a worker the user moved and then stopped
// stays where it was put (and is saved there).
class Item_Info_Operario final : public Item_Info {
public:
    static constexpr float _runningAnimSpeed = 0.4f;
    static constexpr float _idleAnimSpeed = 1.0f;
    static constexpr float _frozenAnimSpeed = 0.0f;
    static constexpr float _roamingDistance = 1.5f;
    static constexpr float _smoothTime = 1.5f;
    static constexpr float _epsilon = 0.25f;
    static constexpr float _waitTime = 5.0f;
    static constexpr int kRoamingParameter = 2;
    static inline const std::string kIdleState = "Idle";
    static inline const std::string kRunState = "Run";
    static inline const std::string kIdleToRun = "IdleToRun";
    static inline const std::string kRunToIdle = "RunToIdle";

    // Set in the item model.
    Ref<Animator> operatorAnimator;
    Ref<GameObject> veskLogo1;
    Ref<GameObject> veskLogo2;

    // Where the destinations are drawn from: a uniform integer in
    // [minInclusive, maxExclusive). Random by default; tests seed their own.
    std::function<int(int minInclusive, int maxExclusive)> randomRange;

    Item_Info_Operario();
    Item_Info_Operario(const Item_Info_Operario&) = default;

    void ApplyParameters() override;
    void PlayAnimations(bool bPlay) override;
    void StopAnimations() override;
    void ItemUpdate() override;
    void ResetPositions() override;
    // The two logos stay out of the print (editor only).
    void ModifyGeometryForPrint() override;
    void ModifyGeometryForPrint(const SceneContext& scene);
    void ResetGeometryToNormal() override {}

    // One frame of the roaming with `dt` seconds.
    void Roam(float dt);

    bool roaming() const { return _bRoaming; }
    bool running() const { return _bIsrunning; }
    const Vector3& home() const { return _cachedOriginalPosition; }
    const std::array<Vector3, 5>& roamingPoints() const { return _roamingPoints; }
    const std::optional<Vector3>& destination() const { return _destinationPosition; }
    int lastDestinationIndex() const { return _lastDestinationIndex; }

private:
    // Home and the five points taken at the root's world position.
    void TakeHome();
    void SetSpeed(float speed);
    void Fire(const std::string& trigger);

    bool _bRoaming = false;
    bool _bIsrunning = false;
    // Whether the worker moved from its place since it was taken.
    bool _roamedSinceHome = false;
    Vector3 _cachedOriginalPosition{0.0f};
    std::array<Vector3, 5> _roamingPoints{};
    int _lastDestinationIndex = 0;
    float _waitTimer = 0.0f;
    std::optional<Vector3> _destinationPosition;
    Vector3 _currentVel{0.0f};
};
