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

TEST_F(CanvasSpaceTest, WorldSpaceCanvasReceivesThePointerThroughItsMapping)
{
    GameObject* panelObject = GameObject::Create("Panel");
    RectTransform::Get(panelObject)->sizeDelta = Vector2(200, 100);
    auto* panel = panelObject->AddComponent<Canvas>();
    panel->renderMode = Canvas::RenderMode::WORLD_SPACE;
    auto* button = ImageBox("b", panelObject->transform(), 50, 25, 100, 50)->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // Without a mapping from the event camera nothing on it can be hit.
    EXPECT_FALSE(EventSystem::IsPointerOverUI({100, 50}));
    // The panel seen at half size with its corner at screen (1000, 500).
    panel->screenToCanvas = [](Vector2 s, Vector2& c) {
        c = (s - Vector2(1000, 500)) * 2.0f;
        return true;
    };
    panel->canvasToScreen = [](Vector2 c) { return c * 0.5f + Vector2(1000, 500); };
    ClickAt({1050, 525});
    EXPECT_EQ(clicks, 1);
    ClickAt({1010, 525}); // on the panel, beside the button
    EXPECT_EQ(clicks, 1);
    Vector3 corners[4];
    button->rectTransform()->GetWorldCorners(corners);
    EXPECT_EQ(Vector2(corners[0]), Vector2(1025, 512.5f));
    EXPECT_EQ(Vector2(corners[2]), Vector2(1075, 537.5f));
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
