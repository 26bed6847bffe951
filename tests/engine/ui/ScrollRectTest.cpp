#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "tests/engine/ui/UiFixture.h"

#include <vector>

namespace {

// A 300 x 200 view at (100, 100) over a column of 10 rows of 50 (500 high).
class ScrollRectTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Image* viewImage = ImageBox("view", canvasObject->transform(), 100, 100, 300, 200);
        view = viewImage->gameObject();
        view->AddComponent<RectMask2D>();
        GameObject* contentObject = Box("content", view->transform(), 0, 0, 300, 500);
        content = RectTransform::Get(contentObject);
        content->anchorMin = content->anchorMax = content->pivot = Vector2(0.0f, 1.0f);
        content->anchoredPosition = Vector2(0.0f);
        auto* group = contentObject->AddComponent<VerticalLayoutGroup>();
        group->childForceExpandHeight = false;
        contentObject->AddComponent<ContentSizeFitter>()->verticalFit =
            ContentSizeFitter::FitMode::PREFERRED_SIZE;
        for (int i = 0; i < 10; ++i) {
            auto* b = ImageBox("row", contentObject->transform(), 0, 0, 300, 50)->gameObject()->AddComponent<Button>();
            b->onClick.AddListener([this, i] { clicked.push_back(i); });
        }
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->onValueChanged.AddListener([this](Vector2 p) { positions.push_back(p.y); });
        Frame();
    }

    GameObject* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<int> clicked;
    std::vector<float> positions;
};

TEST_F(ScrollRectTest, NormalizedPositionIsClampedAndNotifies)
{
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f); // top showing
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 300.0f);
    scroll->SetVerticalNormalizedPosition(-1.0f); // clamped: already at the bottom
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 150.0f);
    EXPECT_EQ(positions, (std::vector<float>{0.0f, 0.5f}));
}

TEST_F(ScrollRectTest, WheelAndDragMoveTheContentWithinBounds)
{
    Input::feed().pointer = Vector2(200, 200);
    Input::feed().scroll = Vector2(0, -2); // down two notches
    Frame();
    Input::feed().scroll = Vector2(0);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 80.0f);
    Input::feed().scroll = Vector2(0, 5); // up past the top
    Frame();
    Input::feed().scroll = Vector2(0);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0.0f);

    // Dragging up by 1000 stops at the bottom; the row under the press does not click.
    Press({200, 150});
    MoveTo({200, 170});
    MoveTo({200, 1150});
    Release({200, 1150});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 300.0f);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(ScrollRectTest, RowsOutsideTheViewportCannotBeClicked)
{
    // Row 4 lies at view-space 200..250 from the top: below the 200-high view.
    ClickAt({200, 280}); // row 0 (top of the view)
    ClickAt({200, 60});  // below the view, where row 4 would be
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    scroll->SetVerticalNormalizedPosition(0.0f);
    Frame();
    ClickAt({200, 110}); // bottom row now shows at the view's bottom
    EXPECT_EQ(clicked, (std::vector<int>{0, 9}));
}

TEST_F(ScrollRectTest, ScrollbarFollowsAndMovesTheContent)
{
    GameObject* barObject = Box("bar", canvasObject->transform(), 400, 100, 20, 200);
    auto* bar = barObject->AddComponent<Scrollbar>();
    bar->direction = Scrollbar::Direction::BOTTOM_TO_TOP;
    scroll->verticalScrollbar = bar;
    scroll->SetEnabled(false);
    scroll->SetEnabled(true);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    EXPECT_FLOAT_EQ(bar->size(), 200.0f / 500.0f);
    bar->SetValue(0.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 300.0f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
}

TEST_F(ScrollRectTest, ShrinkingContentIsPulledBackIntoView)
{
    scroll->SetVerticalNormalizedPosition(0.0f);
    for (int i = 0; i < 6; ++i)
        content->transform()->GetChild(i)->gameObject()->SetActive(false);
    Frames(2);
    // 4 rows (200) fit exactly: the content sits at the top again.
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0.0f);
}

} // namespace
