#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiFixture.h"

#include <vector>

namespace {

class CanvasSpaceTest : public UiTest {};

// Counts the clicks of the button it is bound to.
class ClickCounter : public UIBehaviour {
public:
    int clicks = 0;
    void Count() { ++clicks; }
};

// A 2 x 1 m world-space panel (200 x 100 canvas units at 0.01 m each) at the
// origin, facing a camera 10 m in front of it, with a button over its right
// half.
class WorldCanvasTest : public CanvasSpaceTest {
protected:
    void SetUp() override
    {
        CanvasSpaceTest::SetUp();
        GameObject* cameraObject = GameObject::Create("Camera");
        cameraObject->transform()->SetPosition(Vector3(0, 0, -10));
        camera = cameraObject->AddComponent<Camera>();
        panelObject = GameObject::Create("Panel");
        RectTransform::Get(panelObject)->sizeDelta = Vector2(200, 100);
        panelObject->transform()->localScale = Vector3(0.01f);
        panel = panelObject->AddComponent<Canvas>();
        panel->renderMode = Canvas::RenderMode::WORLD_SPACE;
        button = ImageBox("b", panelObject->transform(), 100, 0, 100, 100)->gameObject()->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    // Where `through` shows a point of the panel given in its local metres.
    Vector2 Seen(Camera* through, Vector3 local)
    {
        return Vector2(through->WorldToScreenPoint(panelObject->transform()->TransformPoint(local / 0.01f)));
    }

    Camera* camera = nullptr;
    GameObject* panelObject = nullptr;
    Canvas* panel = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(WorldCanvasTest, ThePointerHitsWhatTheEventCameraShowsOfThePanel)
{
    const Vector3 onButton(0.5f, 0.0f, 0.0f), besideIt(-0.5f, 0.0f, 0.0f);
    // Without an event camera nothing on it is shown or hit.
    EXPECT_FALSE(panel->IsOnScreen());
    ClickAt(Seen(camera, onButton));
    EXPECT_EQ(clicks, 0);

    panel->worldCamera = camera;
    EXPECT_TRUE(panel->IsOnScreen());
    ClickAt(Seen(camera, onButton));
    EXPECT_EQ(clicks, 1);
    ClickAt(Seen(camera, besideIt)); // on the panel, beside the button
    EXPECT_EQ(clicks, 1);
    // The button's corners on the screen are its world corners projected.
    Vector3 corners[4];
    button->rectTransform()->GetWorldCorners(corners);
    EXPECT_LT(glm::length(Vector2(corners[0]) - Seen(camera, Vector3(0.0f, -0.5f, 0.0f))), 1e-2f);
    EXPECT_LT(glm::length(Vector2(corners[2]) - Seen(camera, Vector3(1.0f, 0.5f, 0.0f))), 1e-2f);

    // Turned and moved, the panel is hit where it now shows, and a pivot at
    // its lower edge stands it on its position.
    RectTransform::Get(panelObject)->pivot = Vector2(0.5f, 0.0f);
    panelObject->transform()->SetPosition(Vector3(1.0f, -2.0f, 3.0f));
    panelObject->transform()->SetEulerAngles(Vector3(0.0f, 50.0f, 0.0f));
    const Vector3 buttonCentre(0.5f, 0.5f, 0.0f);
    ClickAt(Seen(camera, buttonCentre));
    EXPECT_EQ(clicks, 2);
    ClickAt(Seen(camera, Vector3(-0.5f, 0.5f, 0.0f)));
    EXPECT_EQ(clicks, 2);
    Vector2 canvasPoint;
    ASSERT_TRUE(panel->ScreenToCanvasPoint(Seen(camera, buttonCentre), canvasPoint));
    EXPECT_LT(glm::length(canvasPoint - Vector2(150.0f, 50.0f)), 1e-2f);

    // Through a second camera, looking down from above: the pointer follows
    // the event camera, not the first camera's picture.
    GameObject* topObject = GameObject::Create("Top");
    topObject->transform()->SetPosition(Vector3(0.0f, 30.0f, 0.0f));
    topObject->transform()->SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    Camera* top = topObject->AddComponent<Camera>();
    top->orthographic = true;
    top->orthographicSize = 8.0f;
    panelObject->transform()->SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f)); // lying face up
    panel->worldCamera = top;
    ClickAt(Seen(top, buttonCentre));
    EXPECT_EQ(clicks, 3);
    ClickAt(Seen(camera, buttonCentre));
    EXPECT_EQ(clicks, 3);

    // An event camera that is switched off shows and hits nothing.
    topObject->SetActive(false);
    EXPECT_FALSE(panel->IsOnScreen());
    ClickAt(Seen(top, buttonCentre));
    EXPECT_EQ(clicks, 3);
}

TEST_F(WorldCanvasTest, APanelBehindTheCameraIsNeitherShownNorHit)
{
    panel->worldCamera = camera;
    struct Case {
        const char* name;
        Vector3 position;
    };
    for (const Case& c : {Case{"behind", Vector3(0, 0, -20)}, Case{"through the near plane", Vector3(0, 0, -10)}}) {
        panelObject->transform()->SetPosition(c.position);
        EXPECT_FALSE(panel->IsOnScreen()) << c.name;
        Vector2 canvasPoint;
        EXPECT_FALSE(panel->ScreenToCanvasPoint(Vector2(960, 540), canvasPoint)) << c.name;
        for (Vector2 p : {Vector2(960, 540), Seen(camera, Vector3(0.5f, 0.0f, 0.0f))})
            ClickAt(p);
        EXPECT_EQ(clicks, 0) << c.name;
    }
    // Seen edge on, its plane meets no pointer ray.
    panelObject->transform()->SetPosition(Vector3(0, 0, 0));
    panelObject->transform()->SetEulerAngles(Vector3(0, 90, 0));
    Vector2 canvasPoint;
    EXPECT_FALSE(panel->ScreenToCanvasPoint(Vector2(960, 540), canvasPoint));
}

TEST_F(CanvasSpaceTest, CopiesKeepBoundListenersPointedInsideTheCopy)
{
    GameObject* row = Box("row", canvasObject->transform(), 0, 0, 100, 50);
    auto* counter = row->AddComponent<ClickCounter>();
    GameObject* buttonObject = ImageBox("button", row->transform(), 0, 0, 100, 50)->gameObject();
    auto* button = buttonObject->AddComponent<Button>();
    button->onClick.AddPersistentListener(counter, &ClickCounter::Count);
    int codeListener = 0;
    button->onClick.AddListener([&] { ++codeListener; });

    GameObject* copy = Instantiate(row, canvasObject->transform());
    auto* copiedButton = copy->transform()->GetChild(0)->gameObject()->GetComponent<Button>();
    copiedButton->Click();
    EXPECT_EQ(copy->GetComponent<ClickCounter>()->clicks, 1);
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_EQ(codeListener, 0); // listeners added in code stay with the original

    // RemoveAllListeners leaves the bound ones.
    button->onClick.RemoveAllListeners();
    button->Click();
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(codeListener, 0);
}

TEST_F(CanvasSpaceTest, SwitchingInputOffDuringAPressEndsItWithoutAClick)
{
    auto* button = ImageBox("b", canvasObject->transform(), 0, 0, 100, 100)->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Press({50, 50});
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::PRESSED);
    eventSystem->SetEnabled(false);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::NORMAL);
    eventSystem->SetEnabled(true);
    Release({50, 50});
    EXPECT_EQ(clicks, 0);
}

} // namespace
