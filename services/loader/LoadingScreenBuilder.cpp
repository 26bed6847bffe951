/*
 * Builds the loading screen's objects in code and wires them together by reference. Both
 * full-screen panels come from Overlay and are switched off once filled. The two clip functions
 * supply the motion for the logo and the spinner, and the ends of those clips are what
 * LogoAnimation and LoadingAnimation wait for. The loader is added last, when the objects it
 * refers to exist.
 */
#include "services/loader/LoadingScreenBuilder.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/loader/LoaderManager.h"
#include "services/loader/LoadingAnimation.h"
#include "services/loader/LogoAnimation.h"
#include "services/look/WindowStyle.h"

#include <memory>

namespace {

// A full-screen overlay canvas whose backdrop catches the pointer, so that
// nothing under it can be clicked while it shows.
GameObject* Overlay(const char* name, Transform* parent, int sortingOrder, Vector4 backdrop)
{
    GameObject* go = WindowStyle::Stretched(name, parent);
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    Image* blocker = go->AddComponent<Image>();
    blocker->color = backdrop;
    blocker->raycastTarget = true;
    return go;
}

std::shared_ptr<AnimationClip> SpinnerClip()
{
    auto clip = std::make_shared<AnimationClip>("Loading", kLoadingCycleSeconds, WrapMode::LOOP);
    clip->AddEulerKey("Spinner", 0.0f, Vector3(0, 0, 0));
    // 0 and -360 degrees are the same orientation, so the spinner makes one full turn per cycle
    // and the loop restarts without a jump.
    clip->AddEulerKey("Spinner", kLoadingCycleSeconds, Vector3(0, 0, -360));
    return clip;
}

std::shared_ptr<AnimationClip> LogoClip()
{
    auto clip = std::make_shared<AnimationClip>("Logo", kLogoClipSeconds, WrapMode::ONCE);
    clip->AddScaleKey("", 0.0f, Vector3(0.8f));
    // With a clip of 1.5 s this key lies at 0.9 s: the logo grows from 0.8 to slightly over full
    // size, then settles at 1.0 in the remaining 0.6 s.
    clip->AddScaleKey("", kLogoClipSeconds * 0.6f, Vector3(1.05f));
    clip->AddScaleKey("", kLogoClipSeconds, Vector3(1.0f));
    return clip;
}

} // namespace

LoaderManager* BuildLoader(Transform* hub)
{
    // 1000 against the waiting panel's 900 keeps the loading canvas in front when both are shown.
    GameObject* canvas = Overlay("LoadingCanvas", hub, 1000, WindowStyle::kPanel);

    GameObject* logo = WindowStyle::Centered("Logo", canvas->transform(), 480, 160);
    RectTransform::Get(logo)->anchoredPosition = Vector2(0, 120);
    // The maker's word mark: a picture in the brand's colours, not a text to translate.
    GameObject* mark = WindowStyle::Stretched("Mark", logo->transform());
    Text* word = mark->AddComponent<Text>();
    word->SetText("VESK");
    word->fontSize = 96.0f;
    word->fontStyle = FontStyle::BOLD;
    word->characterSpacing = 12.0f;
    word->alignment = TextAnchor::MIDDLE_CENTER;
    word->color = WindowStyle::kChrome;
    word->raycastTarget = false;
    Animator* logoAnimator = logo->AddComponent<Animator>();
    logoAnimator->AddState("Logo", LogoClip());
    // Added after the Animator on the same object, so that Awake's GetComponent can find one even
    // if it runs before the field below is set.
    LogoAnimation* logoAnimation = logo->AddComponent<LogoAnimation>();
    logoAnimation->animator = logoAnimator;

    GameObject* loading = WindowStyle::Centered("LoadingAnimation", canvas->transform(), 96, 96);
    RectTransform::Get(loading)->anchoredPosition = Vector2(0, -120);
    // The name has to match the target of the keys in SpinnerClip, or the clip would not turn this
    // object.
    GameObject* spinner = WindowStyle::Stretched("Spinner", loading->transform());
    spinner->AddComponent<Image>()->color = WindowStyle::kChrome;
    Animator* loadingAnimator = loading->AddComponent<Animator>();
    loadingAnimator->AddState("Loading", SpinnerClip());
    LoadingAnimation* loadingAnimation = loading->AddComponent<LoadingAnimation>();
    loadingAnimation->animator = loadingAnimator;
    loadingAnimation->logoAnimationReference = logoAnimation;
    canvas->SetActive(false);

    GameObject* waiting = Overlay("WaitingPanel", hub, 900, Vector4(0.0f, 0.0f, 0.0f, 0.35f));
    GameObject* waitingSpinner = WindowStyle::Centered("Spinner", waiting->transform(), 96, 96);
    waitingSpinner->AddComponent<Image>()->color = WindowStyle::kPanel;
    waiting->SetActive(false);

    // Placed on the hub's object and not on a panel, so switching the panels off leaves the loader
    // itself active.
    LoaderManager* loader = hub->gameObject()->AddComponent<LoaderManager>();
    loader->LoadingCanvasReference = canvas;
    loader->waitingPanelReference = waiting;
    loader->loadingAnimationReference = loadingAnimation;
    return loader;
}
