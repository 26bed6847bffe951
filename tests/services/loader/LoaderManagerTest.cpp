/*
 * Runs scene changes through the loader frame by frame and checks when input comes back, when the
 * scene switches and when the loading canvas hides, and also what remains after a change that
 * fails. The loader hangs from an object that survives scene loads, while each ordinary scene
 * brings its own EventSystem, which the loader turns off during a change. LoaderTest times the
 * changes with Watch; LoaderRefusalTest adds a form that is used through simulated pointer and key
 * input, to prove that the scene still responds after a refusal.
 */
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/loader/LoaderManager.h"
#include "services/loader/LoadingScreenBuilder.h"
#include "services/loader/LogoAnimation.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

#include <optional>
#include <stdexcept>

namespace {

class LoaderTest : public EngineTest {
protected:
    LoaderManager* loader = nullptr;

    void SetUp() override
    {
        EngineTest::SetUp();
        SceneManager::SetFramesPerLoad(3); // 0.9 after three frames
        // Only the builders are registered here; a scene's EventSystem comes into being when that
        // scene is loaded.
        for (const char* name : {"A", "B"})
            SceneManager::RegisterScene(name, [] { GameObject::Create("EventSystem")->AddComponent<EventSystem>(); });
        SceneManager::LoadScene("A");
        GameObject* hub = GameObject::Create("Managers");
        // The loader and its canvas are built below this object, so it has to outlive the very
        // scene changes they carry out.
        DontDestroyOnLoad(hub);
        loader = BuildLoader(hub->transform());
    }

    GameObject* Canvas() { return loader->LoadingCanvasReference.get(); }
    GameObject* Logo() { return Canvas()->transform()->Find("Logo")->gameObject(); }

    // Times are in seconds from the start of Watch. An event is noticed after the frame in which
    // it happened, and its time stays empty if it was never seen, so a test asserts that a value
    // is there before reading it.
    struct Timeline {
        std::optional<float> inputBackOn, switched, canvasHidden;
        bool inputOffWhileLoading = true;
    };

    // Steps frames until the canvas hides, noting when things happen.
    Timeline Watch(const std::string& from, float limitSeconds = 10.0f)
    {
        Timeline t;
        const float start = Time::time();
        // The limit is in engine time and ends the loop when a change never finishes. The canvas
        // time is then left empty, which fails the test instead of hanging it.
        while (Time::time() - start < limitSeconds) {
            Frame();
            const float now = Time::time() - start;
            EventSystem* es = EventSystem::current();
            // Counted only while the old scene is active, because the new scene's own EventSystem
            // would otherwise pass for the old one being turned on again.
            if (!t.inputBackOn && SceneManager::GetActiveScene().name() == from && es)
                t.inputBackOn = now;
            if (!t.switched && SceneManager::GetActiveScene().name() != from)
                t.switched = now;
            if (!t.canvasHidden && !Canvas()->activeSelf()) {
                t.canvasHidden = now;
                break;
            }
        }
        return t;
    }
};

TEST_F(LoaderTest, FirstChangeWaitsForTheCycleEndAndTheLogo)
{
    loader->LoadScene("B");
    EXPECT_TRUE(Canvas()->activeSelf());
    // Checked before any frame has run, so input must go off inside the LoadScene call itself.
    EXPECT_EQ(EventSystem::current(), nullptr); // input off at once
    Timeline t = Watch("A");
    ASSERT_TRUE(t.inputBackOn && t.switched && t.canvasHidden);
    EXPECT_NEAR(*t.inputBackOn, 0.3f, 0.01f); // the load reached 0.9 mid-cycle
    // One loading cycle, then the logo clip, before the switch.
    EXPECT_GE(*t.switched, kLoadingCycleSeconds + kLogoClipSeconds - 0.001f);
    // The slack covers events being seen only after whole frames. Three frames of loading end at
    // about 0.3 s, so a frame is about 0.1 s and 0.15 s is a little more than one.
    EXPECT_LE(*t.switched, kLoadingCycleSeconds + kLogoClipSeconds + 0.15f);
    // The canvas stays up for at least one second after the switch; the 0.001 absorbs rounding in
    // the summed frame times.
    EXPECT_GE(*t.canvasHidden - *t.switched, 1.0f - 0.001f);
    EXPECT_LE(*t.canvasHidden - *t.switched, 1.0f + 0.15f);
    EXPECT_FALSE(Logo()->activeSelf());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

TEST_F(LoaderTest, LaterChangesSwitchAtTheFirstCycleEndAfterTheLoad)
{
    loader->LoadScene("B");
    // The first change has to run to its end, both because a change asked for meanwhile is ignored
    // and because only the first one waits for the logo.
    Watch("A");
    loader->LoadScene("A");
    Timeline t = Watch("B");
    ASSERT_TRUE(t.switched && t.canvasHidden);
    // One loading cycle and no logo clip: the load itself is done well before the cycle ends, so
    // the cycle sets the time.
    EXPECT_NEAR(*t.switched, kLoadingCycleSeconds, 0.15f);
    EXPECT_GE(*t.canvasHidden - *t.switched, 1.0f - 0.001f);
}

TEST_F(LoaderTest, ASecondChangeWhileOneRunsIsIgnored)
{
    LogCapture log;
    loader->LoadScene("B");
    // Two frames are fewer than the three a load takes, so the change to B is still under way when
    // A is asked for.
    Frames(2);
    loader->LoadScene("A");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'A' is ignored"));
    Watch("A");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

TEST_F(LoaderTest, WithoutAnEventSystemNothingIsSwitched)
{
    SceneManager::RegisterScene("Bare", [] {});
    SceneManager::LoadScene("Bare");
    loader->LoadScene("B");
    // With no EventSystem in the old scene there is nothing to turn back on, so only the switch
    // itself is checked.
    Timeline t = Watch("Bare");
    EXPECT_TRUE(t.switched.has_value());
    ASSERT_NE(EventSystem::current(), nullptr); // the new scene's own
}

TEST_F(LoaderTest, WaitingPanelIsCounted)
{
    GameObject* panel = loader->waitingPanelReference.get();
    EXPECT_FALSE(panel->activeSelf());
    loader->ActivateWaitingPanel("a");
    loader->ActivateWaitingPanel("b");
    // Two raises and one release leave the count at 1, so the panel has to stay up for the
    // remaining holder.
    loader->DeactivateWaitingPanel("a");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(loader->waitPanelCounter, 1);
    loader->DeactivateWaitingPanel("b");
    // The first release brings the count to 0 and the two extra ones must leave it there. If they
    // took it to -2, the raise for "c" would only reach -1 and the panel would stay hidden.
    loader->DeactivateWaitingPanel("b");
    loader->DeactivateWaitingPanel("b");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(loader->waitPanelCounter, 0);
    loader->ActivateWaitingPanel("c");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(loader->waitPanelCounter, 1);
}

TEST_F(LoaderTest, TheLoadingCanvasCatchesThePointer)
{
    loader->LoadScene("B");
    Frame();
    // After one frame the scene's input is still off, yet the canvas must already count as being
    // under the pointer. The two points lie far apart, so a canvas covering only part of the
    // screen would fail.
    EXPECT_TRUE(EventSystem::IsPointerOverUI(Vector2(10, 10)));
    EXPECT_TRUE(EventSystem::IsPointerOverUI(Vector2(1900, 1000)));
}

// The current scene "Form" has a button and a text field, used through the
// pointer and the keys; "Broken" is a scene whose builder throws half-way.
class LoaderRefusalTest : public LoaderTest {
protected:
    // Raised by the listener that BuildForm puts on the button. It is not reset within a test, so
    // compare it with an earlier reading.
    int clicks = 0;

    void SetUp() override
    {
        LoaderTest::SetUp();
        // A fixed size keeps the pixel positions in BuildForm and the points given to ClickAt in
        // agreement.
        Screen::SetSize(1920, 1080);
        SceneManager::RegisterScene("Form", [this] { BuildForm(); });
        SceneManager::RegisterScene("Broken", [] {
            GameObject::Create("EventSystem")->AddComponent<EventSystem>();
            // Made before the throw so that a test can look for it afterwards: the objects of a
            // failed build must not remain.
            GameObject::Create("HalfBuilt");
            throw std::runtime_error("the floor model is missing");
        });
        SceneManager::LoadScene("Form");
        Frame();
    }

    // Anchors and pivot all sit at the parent's (0, 0) corner, so `at` is the box's own lowest
    // corner. The button at (100, 100) with size (200, 60) spans x 100 to 300 and y 100 to 160,
    // and a click at (200, 130) hits its middle.
    static GameObject* Box(const std::string& name, Transform* parent, Vector2 at, Vector2 size)
    {
        GameObject* go = GameObject::Create(name, parent);
        RectTransform* rt = RectTransform::Get(go);
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.0f);
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return go;
    }

    void BuildForm()
    {
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvas = GameObject::Create("Canvas");
        RectTransform::Get(canvas);
        // The global qualifier is needed because the fixture's Canvas() method hides the type of
        // that name.
        canvas->AddComponent<::Canvas>();
        GameObject* button = Box("Button", canvas->transform(), Vector2(100, 100), Vector2(200, 60));
        button->AddComponent<Image>();
        button->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        GameObject* field = Box("Field", canvas->transform(), Vector2(100, 300), Vector2(300, 40));
        field->AddComponent<Image>();
        InputField* input = field->AddComponent<InputField>();
        input->textComponent = Box("Text", field->transform(), Vector2(0), Vector2(300, 40))->AddComponent<Text>();
    }

    InputField* Field() { return FindObjectOfType<InputField>(); }

    // Moving, pressing and releasing get a frame each, so the engine sees three separate states
    // and not a press and release that cancel out within one frame.
    void ClickAt(Vector2 p)
    {
        Input::feed().pointer = p;
        Frame();
        Input::feed().SetMouseButton(0, true);
        Frame();
        Input::feed().SetMouseButton(0, false);
        Frame();
    }
    void Type(const std::string& text)
    {
        // The text is fed for exactly one frame and then cleared, or the next frame would type it
        // again.
        Input::feed().text = text;
        Frame();
        Input::feed().text.clear();
    }
    void Key(KeyCode key)
    {
        Input::feed().SetKey(key, true);
        Frame();
        Input::feed().SetKey(key, false);
        Frame();
    }
};

TEST_F(LoaderRefusalTest, AChangeThatCannotHappenLeavesTheSceneItsInputAndItsCanvasesAsTheyWere)
{
    struct Case {
        const char* scene;
        bool coversTheScreenWhileLoading; // only a registered scene gets as far as the load
        const char* logged;
    };
    for (const Case& c : {Case{"SceneNowhere", false, "not registered"},
                          Case{"Broken", true, "the floor model is missing"}}) {
        SCOPED_TRACE(c.scene);
        // A new capture for each case, so the error logged for the first scene cannot satisfy the
        // check for the second.
        LogCapture log;
        // This Ref and the one to the field turn false if their objects are destroyed, which shows
        // whether the scene survived or was merely rebuilt to look the same.
        Ref<EventSystem> events = EventSystem::current();
        ASSERT_TRUE(events);
        Ref<InputField> field = Field();
        // Another holder's raise of the waiting panel is none of the loader's business.
        loader->ActivateWaitingPanel("holder");
        // Counts the callback, which must run exactly once whether the refusal comes at once or
        // only after loading has begun.
        int notChanged = 0;

        loader->LoadScene(c.scene, [&] { ++notChanged; });
        EXPECT_EQ(Canvas()->activeSelf(), c.coversTheScreenWhileLoading);
        // At most 100 frames, so a change that never ends shows as a failure below and not as an
        // endless loop.
        for (int i = 0; i < 100 && loader->changing(); ++i)
            Frame();
        Frames(15); // nothing more happens later either

        EXPECT_FALSE(loader->changing());
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Form");
        EXPECT_FALSE(Canvas()->activeSelf());
        EXPECT_EQ(notChanged, 1);
        EXPECT_EQ(FindGameObject("HalfBuilt"), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        // The one raise left is the holder's: the loader has neither kept a raise of its own nor
        // released somebody else's.
        EXPECT_EQ(loader->waitPanelCounter, 1);
        EXPECT_TRUE(loader->waitingPanelReference->activeSelf());
        loader->DeactivateWaitingPanel("holder");

        // The same scene, with its input on: the pointer and the keys reach it.
        ASSERT_TRUE(field);
        EXPECT_EQ(EventSystem::current(), events.get());
        const int before = clicks;
        ClickAt(Vector2(200, 130));
        EXPECT_EQ(clicks, before + 1);
        ClickAt(Vector2(250, 320));
        ASSERT_TRUE(field->isFocused());
        // The scene name makes the text differ between the cases, so text left in the field by the
        // first pass cannot satisfy the second.
        Type(std::string("ok ") + c.scene);
        Key(KeyCode::RETURN);
        EXPECT_FALSE(field->isFocused());
        // Typed at the caret, wherever the click put it.
        EXPECT_NE(field->text().find(std::string("ok ") + c.scene), std::string::npos) << field->text();
    }

    // The loader is ready for the next change, which goes through as usual.
    loader->LoadScene("B");
    Timeline t = Watch("Form");
    EXPECT_TRUE(t.switched && t.canvasHidden);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

} // namespace
