/*
 * Moves a worker between its home and four corner points while animations play. ApplyParameters
 * and a start from rest take the home; ItemUpdate then drives Roam, which is either running to a
 * destination or counting down a wait, depending on whether _destinationPosition holds a value.
 * Triggers switch the animator between its idle and run states, and its speed is set alongside
 * them, with 0 as the pause.
 */
#include "equipment/site/Item_Info_Operario.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/PrintSwap.h"
#include "equipment/common/SceneContext.h"

#include <memory>
#include <random>

Item_Info_Operario::Item_Info_Operario()
{
    // Held by shared pointer, so copies of a worker draw from one sequence instead of repeating
    // the same numbers.
    auto generator = std::make_shared<std::mt19937>(std::random_device{}());
    randomRange = [generator](int minInclusive, int maxExclusive) {
        // The distribution includes its upper bound, hence the - 1: a call with (0, 5) yields 0 to
        // 4.
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(*generator);
    };
}

void Item_Info_Operario::TakeHome()
{
    const Vector3 p = transform()->position();
    const float d = _roamingDistance;
    _cachedOriginalPosition = p;
    // Index 0 is home itself; the others lie about 2.12 m away, 1.5 m along both x and z.
    _roamingPoints = {p, p + Vector3(-d, 0.0f, -d), p + Vector3(-d, 0.0f, d), p + Vector3(d, 0.0f, -d),
                      p + Vector3(d, 0.0f, d)};
    _roamedSinceHome = false;
}

void Item_Info_Operario::SetSpeed(float speed)
{
    if (Animator* a = operatorAnimator.get())
        a->speed = speed;
}

void Item_Info_Operario::Fire(const std::string& trigger)
{
    if (Animator* a = operatorAnimator.get())
        a->SetTrigger(trigger);
}

void Item_Info_Operario::ApplyParameters()
{
    Item_Info::ApplyParameters();
    if (!_itemParameters)
        _itemParameters = std::make_shared<std::vector<std::int32_t>>();
    // A short array is padded with zeros to the keys, as the edit panel shows them.
    std::vector<std::int32_t>& p = *_itemParameters;
    if (_itemParameterNames && p.size() < _itemParameterNames->size())
        p.resize(_itemParameterNames->size(), 0);
    _bRoaming = p.size() > kRoamingParameter && p[kRoamingParameter] != 0;
    _bIsrunning = false;
    SetSpeed(_frozenAnimSpeed);
    TakeHome();
}

void Item_Info_Operario::PlayAnimations(bool bPlay)
{
    // Started from rest: wherever the user put it since is its place now.
    if (bPlay && !_bPlay && _animationStep == 0)
        TakeHome();
    Item_Info::PlayAnimations(bPlay);
    // A worker paused in mid-run resumes at running speed, as _bIsrunning and the destination
    // outlast the pause.
    if (!bPlay)
        SetSpeed(_frozenAnimSpeed);
    else
        SetSpeed(_bRoaming && _bIsrunning ? _runningAnimSpeed : _idleAnimSpeed);
}

void Item_Info_Operario::StopAnimations()
{
    Item_Info::StopAnimations();
    // Rewinds to the start of the idle state; the speed of 0 set next then holds that pose.
    if (Animator* a = operatorAnimator.get())
        a->Play(kIdleState, 0.0f);
    SetSpeed(_frozenAnimSpeed);
}

void Item_Info_Operario::ResetPositions()
{
    if (_roamedSinceHome)
        transform()->SetPosition(_cachedOriginalPosition);
    _roamedSinceHome = false;
}

void Item_Info_Operario::ItemUpdate()
{
    Roam(Time::deltaTime());
}

void Item_Info_Operario::Roam(float dt)
{
    if (!_bPlay || !_bRoaming)
        return;
    Transform* root = transform();
    if (_destinationPosition) {
        const Vector3 at = root->position();
        // Arrival counts from 0.25 m away, because the damped motion slows down towards its
        // target. The worker stays where it is then and is not snapped to the point.
        if (glm::length(*_destinationPosition - at) > _epsilon) {
            root->SetPosition(Math::SmoothDamp(at, *_destinationPosition, _currentVel, _smoothTime, dt));
            _roamedSinceHome = true;
        } else {
            Fire(kRunToIdle);
            _bIsrunning = false;
            SetSpeed(_idleAnimSpeed);
            _destinationPosition.reset();
        }
        return;
    }
    if (_waitTimer < _waitTime) {
        _waitTimer += dt;
        return;
    }
    _waitTimer = 0.0f;
    int index = _lastDestinationIndex;
    // Draws again until the index differs from the last one. That starts at 0, so the first run
    // leads to a corner. A randomRange that keeps returning the last index would never let this
    // loop end.
    while (index == _lastDestinationIndex)
        index = randomRange(0, static_cast<int>(_roamingPoints.size()));
    _lastDestinationIndex = index;
    _destinationPosition = _roamingPoints[static_cast<std::size_t>(index)];
    const Vector3 toward = *_destinationPosition - root->position();
    // Without some horizontal distance there is no direction to turn to, so the present heading is
    // kept.
    if (glm::length(Vector3(toward.x, 0.0f, toward.z)) > 1e-4f)
        root->LookAt(*_destinationPosition);
    Fire(kIdleToRun);
    _bIsrunning = true;
    SetSpeed(_runningAnimSpeed);
}

void Item_Info_Operario::ModifyGeometryForPrint()
{
    ModifyGeometryForPrint(SceneContext::Active());
}

void Item_Info_Operario::ModifyGeometryForPrint(const SceneContext& scene)
{
    PrintSwap::Ignore(veskLogo1.get(), scene);
    PrintSwap::Ignore(veskLogo2.get(), scene);
}
