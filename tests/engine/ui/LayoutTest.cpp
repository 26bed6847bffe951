/*
 * Checks where rectangles end up, first from the canvas scale, anchors and offsets alone, then
 * from layout groups and a size fitter. The group tests build a small tree, set the components'
 * fields and run Frame() before reading results, while the canvas and anchor tests read theirs
 * without one. Expected values are worked out from the sizes put in, so changing a size or spacing
 * means redoing the sums.
 */
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

#include <cmath>
#include <vector>

namespace {

class LayoutTest : public UiTest {};

struct ScaleCase {
    int width, height;
    // Weights the two screen ratios: 0 takes width / 1920, 1 takes height / 1080, and 0.5 their
    // geometric mean. For 1080 x 2340 these are 0.5625, 2.1667 and about 1.104.
    float match;
    float expectedScale;
};

TEST_F(LayoutTest, CanvasScaleFollowsTheScreenAgainstTheReferenceResolution)
{
    const std::vector<ScaleCase> cases = {
        {1920, 1080, 0.5f, 1.0f},
        {2048, 1536, 0.0f, 2048.0f / 1920.0f},
        {2048, 1536, 1.0f, 1536.0f / 1080.0f},
        {2048, 1536, 0.5f, std::sqrt(2048.0f / 1920.0f * 1536.0f / 1080.0f)},
        {1080, 2340, 0.0f, 1080.0f / 1920.0f},
        {1080, 2340, 1.0f, 2340.0f / 1080.0f},
        {1080, 2340, 0.5f, std::sqrt(1080.0f / 1920.0f * 2340.0f / 1080.0f)},
        {2340, 1080, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        Screen::SetSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.expectedScale, 1e-4f);
        Rect r = canvas->rootRect();
        // The root rectangle is in canvas units, so times the scale it must give back the screen
        // in pixels.
        EXPECT_NEAR(r.width * canvas->scaleFactor(), float(c.width), 0.01f);
        EXPECT_NEAR(r.height * canvas->scaleFactor(), float(c.height), 0.01f);
    }
}

TEST_F(LayoutTest, ScreenPointsMapToLocalPointsAndCornersThroughTheScale)
{
    Screen::SetSize(2048, 1536);
    canvas->matchWidthOrHeight = 1.0f; // scale 1536 / 1080
    GameObject* go = GameObject::Create("centre", canvasObject->transform());
    RectTransform* rt = RectTransform::Get(go);
    rt->sizeDelta = Vector2(200, 100); // centred, pivot in the middle
    float s = 1536.0f / 1080.0f;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // At this scale the root is 1440 x 1080 units with the box centred at (720, 540), so its left
    // edge is at 620 * s pixels and its top at 590 * s.
    Rect root = canvas->rootRect();
    EXPECT_NEAR(corners[0].x, (root.width / 2 - 100) * s, 0.01f);
    EXPECT_NEAR(corners[2].y, (root.height / 2 + 50) * s, 0.01f);
    Vector2 local;
    // Local points count from the pivot, here the screen centre (1024, 768), in canvas units, so
    // offsets of 10 * s and -20 * s pixels come back as 10 and -20.
    ASSERT_TRUE(rt->ScreenPointToLocalPoint(Vector2(1024 + 10 * s, 768 - 20 * s), local));
    EXPECT_NEAR(local.x, 10.0f, 1e-3f);
    EXPECT_NEAR(local.y, -20.0f, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint(Vector2(1024, 768)));
    EXPECT_FALSE(rt->ContainsScreenPoint(Vector2(1024 + 101 * s, 768)));
}

TEST_F(LayoutTest, AnchorsStretchAndOffsetsFollowTheParent)
{
    GameObject* go = GameObject::Create("panel", canvasObject->transform());
    RectTransform* rt = RectTransform::Get(go);
    rt->anchorMin = Vector2(0.0f, 0.0f);
    rt->anchorMax = Vector2(1.0f, 0.5f);
    rt->sizeDelta = Vector2(-40.0f, 0.0f);
    rt->pivot = Vector2(0.5f, 1.0f);
    rt->anchoredPosition = Vector2(0.0f, -10.0f);
    // The anchors span 1920 x 540 of the parent, and sizeDelta narrows that to 1880. The pivot is
    // at the top centre, at x = 960 and y = 540 - 10 = 530, so the rectangle starts at 960 - 940 =
    // 20 and 530 - 540 = -10. rect() gives the same size measured from the pivot.
    Rect r = rt->canvasRect();
    EXPECT_EQ(r, Rect(20, -10, 1880, 540));
    EXPECT_EQ(rt->rect(), Rect(-940, -540, 1880, 540));
    // Zero offsets put the corners on the anchors, undoing the margin and shift set above.
    rt->SetOffsetMin(Vector2(0, 0));
    rt->SetOffsetMax(Vector2(0, 0));
    EXPECT_EQ(rt->canvasRect(), Rect(0, 0, 1920, 540));
}

// A vertical list of rows in a 400-high panel; the same layout at two widths.
TEST_F(LayoutTest, VerticalGroupControlsWidthsAndPlacesRows)
{
    for (float width : {600.0f, 300.0f}) {
        SCOPED_TRACE(width);
        GameObject* panel = Box("panel", canvasObject->transform(), 0, 0, width, 400);
        auto* group = panel->AddComponent<VerticalLayoutGroup>();
        group->padding = RectOffset{10, 10, 20, 0};
        group->spacing = 8;
        group->childControlWidth = true;
        group->childForceExpandWidth = true;
        group->childControlHeight = false;
        group->childForceExpandHeight = false;
        std::vector<RectTransform*> rows;
        for (int i = 0; i < 3; ++i)
            rows.push_back(RectTransform::Get(Box("row", panel->transform(), 0, 0, 50, 48)));
        Frame();
        for (int i = 0; i < 3; ++i) {
            Rect r = rows[i]->laidOutRect();
            EXPECT_FLOAT_EQ(r.x, 10.0f);
            EXPECT_FLOAT_EQ(r.width, width - 20.0f);
            EXPECT_FLOAT_EQ(r.height, 48.0f);
            // y grows upwards, so rows are placed from the top edge down: their tops are at 380,
            // 324 and 268.
            EXPECT_FLOAT_EQ(r.y + r.height, 400.0f - 20.0f - i * (48.0f + 8.0f));
            EXPECT_EQ(r, rows[i]->canvasRect());
        }
        panel->SetActive(false);
    }
}

TEST_F(LayoutTest, HorizontalGroupSharesSpareRoomByFlexibleSizeAndAligns)
{
    GameObject* bar = Box("bar", canvasObject->transform(), 0, 0, 500, 100);
    auto* group = bar->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->spacing = 10;
    group->childAlignment = TextAnchor::MIDDLE_CENTER;
    auto element = [&](float pref, float flex, float prefH) {
        // The box's own 1 x 1 size must not show in the results; the sizes come from the
        // LayoutElement.
        GameObject* go = Box("cell", bar->transform(), 0, 0, 1, 1);
        auto* e = go->AddComponent<LayoutElement>();
        e->preferredWidth = pref;
        e->flexibleWidth = flex;
        e->preferredHeight = prefH;
        return RectTransform::Get(go);
    };
    RectTransform* a = element(100, 1, 40);
    RectTransform* b = element(100, 3, 60);
    RectTransform* fixed = element(80, 0, 100);
    Frame();
    // 500 - 280 preferred - 20 spacing = 200 spare: a gets 50, b 150.
    EXPECT_EQ(a->laidOutRect(), Rect(0, 30, 150, 40));
    // x = 160 is a's 150 plus the spacing of 10. Heights stay at the preferred size, so 60 in a
    // bar of 100 leaves 20 below.
    EXPECT_EQ(b->laidOutRect(), Rect(160, 20, 250, 60));
    EXPECT_EQ(fixed->laidOutRect(), Rect(420, 0, 80, 100));

    // Without flexible children the row is centred.
    a->gameObject()->GetComponent<LayoutElement>()->flexibleWidth = 0;
    b->gameObject()->GetComponent<LayoutElement>()->flexibleWidth = 0;
    Frame();
    // The spare 200 now goes to no cell: the row is 280 + 20 = 300 wide, leaving 100 on each side.
    EXPECT_FLOAT_EQ(a->laidOutRect().x, (500.0f - 300.0f) / 2.0f);
}

TEST_F(LayoutTest, ContentSizeFitterGrowsAListWithItsRowsAndSkipsInactiveOnes)
{
    GameObject* content = Box("content", canvasObject->transform(), 0, 0, 300, 10);
    RectTransform* rt = RectTransform::Get(content);
    // With both anchors at one point, sizeDelta is the size itself, so sizeDelta.y can be read as
    // the height below.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.0f, 1.0f);
    rt->anchoredPosition = Vector2(0.0f);
    auto* group = content->AddComponent<VerticalLayoutGroup>();
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    group->spacing = 4;
    group->padding.top = 6;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PREFERRED_SIZE;
    GameObject* hidden = nullptr;
    for (int i = 0; i < 5; ++i) {
        GameObject* row = Box("row", content->transform(), 0, 0, 300, 50);
        if (i == 2)
            hidden = row;
    }
    Frame();
    // Top padding, five rows and four gaps make 272. Hiding a row takes one gap with it, which
    // gives 218.
    EXPECT_FLOAT_EQ(rt->sizeDelta.y, 6 + 5 * 50 + 4 * 4);
    hidden->SetActive(false);
    Frame();
    EXPECT_FLOAT_EQ(rt->sizeDelta.y, 6 + 4 * 50 + 3 * 4);
    // An ignored row keeps its own place and does not count.
    hidden->SetActive(true);
    hidden->AddComponent<LayoutElement>()->ignoreLayout = true;
    Frame();
    EXPECT_FLOAT_EQ(rt->sizeDelta.y, 6 + 4 * 50 + 3 * 4);
}

} // namespace
