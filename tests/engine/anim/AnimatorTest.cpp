/*
 * Steps an animator by frames of known length and checks the sampled pose, the events delivered
 * and the state it is in. The fixture builds a root with a child "Arm"; Slide makes a clip that
 * moves the arm, and Player puts it on an animator whose listeners write to a shared log. Tests
 * advance time with Frame or Frames, read the arm's position as a clock, and call Take to compare
 * the log and empty it for the next stretch.
 */
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace {

class AnimatorTest : public EngineTest {
protected:
    GameObject* root = nullptr;
    Transform* arm = nullptr;
    std::vector<std::string> log;
    // Declared after log and so destroyed before it; the listeners these handles belong to write
    // into log.
    std::vector<Subscription> subs;

    void SetUp() override
    {
        EngineTest::SetUp();
        root = GameObject::Create("machine");
        arm = GameObject::Create("Arm", root->transform())->transform();
    }
    // 1 s clip moving "Arm" from x = 0 to x = 10, with an event at 0.5 s.
    std::shared_ptr<AnimationClip> Slide(WrapMode mode = WrapMode::LOOP)
    {
        auto clip = std::make_shared<AnimationClip>("Slide", 1.0f, mode);
        // Between the two keys x is ten times the clip time, so x = 4 later on means t = 0.4.
        clip->AddPositionKey("Arm", 0.0f, {0, 0, 0});
        clip->AddPositionKey("Arm", 1.0f, {10, 0, 0});
        clip->AddEvent(0.5f, "half");
        return clip;
    }
    // Without `on` the animator goes on root. No Play call is needed: the first state added is the
    // one that starts.
    Animator* Player(std::shared_ptr<AnimationClip> clip, GameObject* on = nullptr)
    {
        auto* a = (on ? on : root)->AddComponent<Animator>();
        a->AddState("Run", std::move(clip));
        Watch(a);
        return a;
    }
    void Watch(Animator* a)
    {
        // Events are logged by their own name and cycle ends by the state's name, so a Slide clip
        // played as "Run" gives "end Run".
        subs.push_back(a->onEvent.Subscribe([this](const AnimationEvent& e) { log.push_back(e.name); }));
        subs.push_back(a->onCycleEnd.Subscribe([this](const std::string& s) { log.push_back("end " + s); }));
    }
    // Hands over the entries and leaves the log empty, so each check sees only what came since the
    // last one.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST_F(AnimatorTest, SamplesEveryKindOfTrack)
{
    auto clip = std::make_shared<AnimationClip>("All", 2.0f, WrapMode::ONCE);
    clip->AddPositionKey("Arm", 0.0f, {0, 0, 0});
    clip->AddPositionKey("Arm", 2.0f, {4, 0, 0});
    clip->AddEulerKey("Arm", 0.0f, {0, 0, 0});
    // The angles themselves are interpolated, so halfway is 180 degrees. Blending the end
    // rotations instead would show no turn, since 0 and 360 are the same orientation.
    clip->AddEulerKey("Arm", 2.0f, {0, 360, 0});
    clip->AddScaleKey("", 1.0f, {1, 1, 1});
    clip->AddScaleKey("", 2.0f, {3, 1, 1});
    GameObject* lamp = GameObject::Create("Lamp", arm);
    auto shared = std::make_shared<Material>("glass");
    lamp->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
    clip->AddActiveKey("Arm/Lamp", 0.0f, false);
    clip->AddActiveKey("Arm/Lamp", 1.2f, true);
    clip->AddMaterialKey("Arm/Lamp", "color.a", 0.0f, 1.0f);
    clip->AddMaterialKey("Arm/Lamp", "color.a", 2.0f, 0.0f);
    clip->AddPositionKey("Missing/Path", 0.0f, {1, 1, 1}); // skipped

    Player(clip);
    Frames(5, 0.2f); // t = 1.0
    EXPECT_NEAR(arm->localPosition.x, 2.0f, 1e-4f);
    EXPECT_LT(Math::Angle(arm->localRotation, Math::Euler(0, 180, 0)), 0.05f);
    EXPECT_EQ(root->transform()->localScale, Vector3(1.0f)); // before its first key a track holds it
    EXPECT_FALSE(lamp->activeSelf());
    Frame(0.4f); // t = 1.4
    EXPECT_TRUE(lamp->activeSelf());
    // 0.4 s into the one second between the scale keys: 1 + 2 x 0.4 = 1.8. The alpha runs from 1
    // to 0 over two seconds and so stands at 1 - 1.4 / 2 = 0.3.
    EXPECT_NEAR(root->transform()->localScale.x, 1.8f, 1e-4f);
    auto* renderer = lamp->GetComponent<MeshRenderer>();
    EXPECT_NEAR(renderer->sharedMaterial()->color.a, 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(shared->color.a, 1.0f); // the renderer's own copy is animated
    Frames(10, 0.2f); // once: holds the last frame
    EXPECT_NEAR(arm->localPosition.x, 4.0f, 1e-4f);
    EXPECT_NEAR(renderer->sharedMaterial()->color.a, 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, EventsAndCycleEndsAtSpeedOne)
{
    Player(Slide());
    // Steps of 0.25 add up without rounding error, so the time lands exactly on the event and on
    // the cycle's end.
    Frames(4, 0.25f); // t = 1.0: one full cycle
    EXPECT_EQ(Take(), (std::vector<std::string>{"half", "end Run"}));
    // A step that ends exactly on the boundary shows the last frame, x = 10, and not the first
    // frame of the next cycle.
    EXPECT_NEAR(arm->localPosition.x, 10.0f, 1e-4f);
    Frames(6, 0.25f); // t = 2.5
    EXPECT_EQ(Take(), (std::vector<std::string>{"half", "end Run", "half"}));
    EXPECT_NEAR(arm->localPosition.x, 5.0f, 1e-4f);
    // A step longer than a cycle delivers every cycle it passes.
    Frame(2.0f);
    // The step runs from 2.5 to 4.5 and passes 3.0, 3.5, 4.0 and 4.5. The event at 2.5 went out
    // with the step before and is not repeated.
    EXPECT_EQ(Take(), (std::vector<std::string>{"end Run", "half", "end Run", "half"}));
}

TEST_F(AnimatorTest, SpeedZeroFreezesAndSetInCycleEndStopsOnTheLastFrame)
{
    Animator* a = Player(Slide());
    Frames(2, 0.2f); // t = 0.4
    a->speed = 0.0f;
    Frames(20, 0.2f);
    EXPECT_TRUE(Take().empty());
    EXPECT_NEAR(arm->localPosition.x, 4.0f, 1e-4f);

    // The loading animation's rule: stop at the end of the current cycle.
    a->speed = 1.0f;
    // The listener changes the speed while the animator is in the middle of a step, and the rest
    // of that step must then not be played.
    auto stop = a->onCycleEnd.Subscribe([a](const std::string&) { a->speed = 0.0f; });
    Frames(5, 0.2f); // passes t = 1.0 in the fourth frame
    EXPECT_EQ(Take(), (std::vector<std::string>{"half", "end Run"}));
    EXPECT_NEAR(arm->localPosition.x, 10.0f, 1e-4f);
    // The time stays at the end of the cycle, neither wrapped to 0 nor carried past 1 by the
    // remainder of the step.
    EXPECT_FLOAT_EQ(a->time(), 1.0f);
    Frames(10, 0.2f);
    EXPECT_TRUE(Take().empty());
    EXPECT_NEAR(arm->localPosition.x, 10.0f, 1e-4f);

    // Going on again starts the next cycle.
    stop.Disconnect();
    a->speed = 1.0f;
    Frames(3, 0.2f);
    // The end already reported is not reported a second time when the clip goes on.
    EXPECT_EQ(Take(), (std::vector<std::string>{"half"}));
    EXPECT_NEAR(arm->localPosition.x, 6.0f, 1e-4f);
}

TEST_F(AnimatorTest, OnceClipWaitsAtSpeedZeroThenEndsOnce)
{
    // The logo's rule: wait on the first frame, then play once.
    Animator* a = Player(Slide(WrapMode::ONCE));
    a->speed = 0.0f;
    Frames(5);
    EXPECT_EQ(arm->localPosition.x, 0.0f);
    a->speed = 1.0f;
    Frames(30);
    // The frames go on past the end of the clip, yet a clip played once reports its end a single
    // time.
    EXPECT_EQ(Take(), (std::vector<std::string>{"half", "end Run"}));
    EXPECT_NEAR(arm->localPosition.x, 10.0f, 1e-4f);
    a->Play("Run", 0.0f);
    // No frame has run since Play, so the rewind has to write the pose at once.
    EXPECT_EQ(arm->localPosition.x, 0.0f);
    Frames(12);
    EXPECT_EQ(Take(), (std::vector<std::string>{"half", "end Run"}));
}

TEST_F(AnimatorTest, TriggersSwitchStatesThroughTransitions)
{
    auto idle = std::make_shared<AnimationClip>("Idle", 1.0f);
    idle->AddPositionKey("Arm", 0.0f, {0, 1, 0});
    auto run = Slide();
    auto* a = root->AddComponent<Animator>();
    a->AddState("Idle", idle);
    a->AddState("Run", run, 2.0f);
    a->AddTransition("Idle", "Run", "IdleToRun");
    a->AddTransition("Run", "Idle", "RunToIdle");
    Frame();
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_EQ(arm->localPosition.y, 1.0f);

    a->SetTrigger("RunToIdle"); // no transition from Idle: stays set
    // Both triggers are set now, but a frame follows only one transition: had it gone on through
    // the second, the state would be "Idle" again after this frame.
    a->SetTrigger("IdleToRun");
    Frame(0.1f);
    EXPECT_EQ(a->currentState(), "Run");
    EXPECT_FALSE(a->GetTrigger("IdleToRun"));
    // The frame that switches also advances the new state: 0.1 s at speed 2 is t = 0.2, hence x =
    // 2.
    EXPECT_NEAR(arm->localPosition.x, 2.0f, 1e-4f); // state speed 2
    Frame(0.1f);
    EXPECT_EQ(a->currentState(), "Idle"); // the waiting trigger was used now
    a->SetTrigger("IdleToRun");
    // Withdrawn before any frame could use it, so the state stays as it is.
    a->ResetTrigger("IdleToRun");
    Frames(3);
    EXPECT_EQ(a->currentState(), "Idle");
}

TEST_F(AnimatorTest, EnablingRestartsAndPlayContinuesOrRewinds)
{
    auto other = std::make_shared<AnimationClip>("Other", 1.0f);
    other->AddPositionKey("Arm", 0.0f, {0, 0, 7});
    Animator* a = Player(Slide());
    a->AddState("Other", other);
    Frames(3, 0.2f); // t = 0.6
    a->Play("Run"); // already playing: goes on
    EXPECT_NEAR(a->time(), 0.6f, 1e-5f);
    a->SetEnabled(false);
    Frames(3, 0.2f);
    EXPECT_NEAR(arm->localPosition.x, 6.0f, 1e-4f); // frozen
    a->SetEnabled(true);
    // Without keepStateOnDisable, enabling starts the state over and writes its first pose before
    // the next frame.
    EXPECT_EQ(a->time(), 0.0f);
    EXPECT_EQ(arm->localPosition.x, 0.0f);
    Frames(2, 0.2f);
    a->Play("Run", 0.0f);
    EXPECT_EQ(arm->localPosition.x, 0.0f);
    a->Play("Other");
    EXPECT_EQ(a->currentState(), "Other");
    EXPECT_EQ(arm->localPosition.z, 7.0f);

    // Created only here, so that the warning it finds comes from the call below. An unknown state
    // name leaves the current state playing.
    LogCapture capture;
    a->Play("Nope");
    EXPECT_EQ(a->currentState(), "Other");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Nope"));
}

TEST_F(AnimatorTest, KeepingStateResumesAcrossDisableAndDeactivation)
{
    Animator* a = Player(Slide());
    a->keepStateOnDisable = true;
    Frames(3, 0.2f); // t = 0.6
    a->SetEnabled(false);
    Frames(3, 0.2f);
    a->SetEnabled(true);
    EXPECT_NEAR(a->time(), 0.6f, 1e-5f);
    // The pose is checked as well as the time, because a restart would have put the arm back at x
    // = 0.
    EXPECT_NEAR(arm->localPosition.x, 6.0f, 1e-4f);
    Frame(0.2f);
    EXPECT_NEAR(a->time(), 0.8f, 1e-5f);

    root->SetActive(false);
    Frames(2, 0.2f);
    root->SetActive(true);
    // The two frames spent inactive add nothing to the time.
    EXPECT_NEAR(a->time(), 0.8f, 1e-5f);
    // A copy made meanwhile, enabled under a new object, starts where the original stood.
    root->SetActive(false);
    // Copied while root is inactive, so the copy starts inactive too and resumes when it is
    // switched on.
    GameObject* copy = Instantiate(root);
    copy->SetActive(true);
    EXPECT_NEAR(copy->GetComponent<Animator>()->time(), 0.8f, 1e-5f);
}

TEST_F(AnimatorTest, InstantiatedCopiesPlayTheirOwnObjects)
{
    auto model = GameObject::CreateDetached("model");
    Transform* modelArm = GameObject::Create("Arm", model->transform())->transform();
    auto* a = model->AddComponent<Animator>();
    a->AddState("Run", Slide());
    Watch(a);

    GameObject* copy = Instantiate(model.get());
    auto* ca = copy->GetComponent<Animator>();
    ASSERT_NE(ca, nullptr);
    // The model's listeners do not come along with the copy, which is why the log stays empty
    // below although the copy passes the event at 0.5 s.
    EXPECT_EQ(ca->onEvent.listenerCount(), 0u);
    Frames(3, 0.2f);
    // The track's path is resolved from the copy's own root, so its arm moves and the model's does
    // not.
    EXPECT_NEAR(copy->transform()->Find("Arm")->localPosition.x, 6.0f, 1e-4f);
    EXPECT_EQ(modelArm->localPosition.x, 0.0f); // the model never wakes
    EXPECT_TRUE(Take().empty());
}

} // namespace
