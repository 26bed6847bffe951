/*
 * Runs a vehicle back and forth along x over rails laid under the root. ReadParameters sets the
 * span first; the rails take their length from it, and parkedX() derives from it the end positions
 * that both drives and the reset use. The derived class names the moving object through vehicle(),
 * which is tested for null at each use, so a reset before the first build is harmless to call.
 */
#include "equipment/carriers/RailCarrier.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedCaps.h"
#include "equipment/common/GeneratedParts.h"

RailCarrier::RailCarrier()
{
    _protocol.layerPass = true;
}

void RailCarrier::ReadParameters(const SceneContext& layout)
{
    (void)layout;
    const std::vector<std::int32_t>& p = parameters();
    // An empty list gives a span of 0, so parkedX() is 0 and both ends of the drive coincide.
    _displacement = p.empty() ? 0 : GeneratedCaps::Capped(p[0], GeneratedCaps::kLengthMetres, *this, "travel span");
    extraRailLengthPerSide = layout.kind == SceneContext::Kind::VIEWER ? viewerOverhang : kRailOverhang;
}

void RailCarrier::LayRails(float rail1Z, float rail2Z)
{
    const float span = static_cast<float>(_displacement);
    GeneratedParts::Rail("Rail1", transform(), span, extraRailLengthPerSide, 0.0f, rail1Z);
    GeneratedParts::Rail("Rail2", transform(), span, extraRailLengthPerSide, 0.0f, rail2Z);
}

GameObject* RailCarrier::BuildStretchedCover(const GameObject& coverTemplate, Transform* parent, int length)
{
    const float L = static_cast<float>(length);
    GameObject* c = GeneratedParts::Instance(coverTemplate, parent, Vector3(0.0f));
    c->transform()->localScale = Vector3(1.0f, L, 1.0f);
    // A material of its own, so that its texture repeats once a metre.
    if (auto* renderer = c->GetComponent<Renderer>())
        renderer->material()->mainTextureScale = Vector2(1.0f, L);
    AddCover(c);
    return c;
}

bool RailCarrier::DriveOut(float dt)
{
    GameObject* moving = vehicle();
    if (!moving)
        return false;
    // Tested first because this runs on each frame of the drive, while the block needs showing
    // only once.
    if (GameObject* block = bloqueAnimations.get(); block && !block->activeSelf())
        block->SetActive(true);
    Transform* t = moving->transform();
    float x = t->localPosition.x;
    // The right end mirrors the parking place: a span of 10 runs from -5 to 5, which takes 2 s at
    // 5 m a second.
    const bool done = MoveStep(x, -parkedX(), _horizontalMoveSpeed, dt);
    t->localPosition = Vector3(x, 0.0f, 0.0f);
    return done;
}

bool RailCarrier::DriveBack(float dt)
{
    GameObject* moving = vehicle();
    // Without a vehicle the drive never reports arrival.
    if (!moving)
        return false;
    Transform* t = moving->transform();
    float x = t->localPosition.x;
    const bool done = MoveStep(x, parkedX(), _horizontalMoveSpeed, dt);
    t->localPosition = Vector3(x, 0.0f, 0.0f);
    return done;
}

bool RailCarrier::AnimationStep(int step, float dt)
{
    switch (step) {
    case 1:
        return DriveOut(dt);
    case 3:
        return DriveBack(dt);
    default:
        return WaitStep(kEndWaitSeconds, dt);
    }
}

void RailCarrier::ResetPositions()
{
    _animationStep = 0;
    _animationTimer = 0.0f;
    // Parks by the current span, so a vehicle rebuilt with another span starts at its new left
    // end.
    if (GameObject* moving = vehicle())
        moving->transform()->localPosition = Vector3(parkedX(), 0.0f, 0.0f);
    if (GameObject* block = bloqueAnimations.get())
        block->SetActive(false);
}
