/*
 * Checks how Image::Slice cuts a rectangle into pieces with texture coordinates: a full nine-piece
 * cut, borders that do not fit the rectangle or the picture, no borders, and zero sizes. The first
 * two tests use the same picture and borders, so their results can be compared.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace {

struct Expected {
    Rect rect;
    Vector2 uvMin, uvMax;
};

void ExpectPieces(const std::vector<Image::SlicePiece>& got, const std::vector<Expected>& want)
{
    // Fatal, since the loop indexes both vectors up to want.size(). It ends only this helper; the
    // calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        EXPECT_FLOAT_EQ(got[i].rect.x, want[i].rect.x);
        EXPECT_FLOAT_EQ(got[i].rect.y, want[i].rect.y);
        EXPECT_FLOAT_EQ(got[i].rect.width, want[i].rect.width);
        EXPECT_FLOAT_EQ(got[i].rect.height, want[i].rect.height);
        EXPECT_FLOAT_EQ(got[i].uvMin.x, want[i].uvMin.x);
        EXPECT_FLOAT_EQ(got[i].uvMin.y, want[i].uvMin.y);
        EXPECT_FLOAT_EQ(got[i].uvMax.x, want[i].uvMax.x);
        EXPECT_FLOAT_EQ(got[i].uvMax.y, want[i].uvMax.y);
    }
}

TEST(ImageSlice, CornersKeepTheirPixelSizeEdgesAndCentreStretch)
{
    // A 40 x 20 picture, borders left 10, bottom 4, right 5, top 6, over 200 x 100 at (7, 3).
    auto pieces = Image::Slice(Rect(7, 3, 200, 100), {40, 20}, {10, 4, 5, 6});
    // Borders come in the order left, bottom, right, top, so u2 = (40 - 5) / 40 and v2 = (20 - 6)
    // / 20. Pieces run left to right from the bottom row up; the centre is 200 - 10 - 5 = 185 wide
    // and 100 - 4 - 6 = 90 high.
    const float u1 = 10.0f / 40, u2 = 35.0f / 40, v1 = 4.0f / 20, v2 = 14.0f / 20;
    ExpectPieces(pieces, {
                             {Rect(7, 3, 10, 4), {0, 0}, {u1, v1}},
                             {Rect(17, 3, 185, 4), {u1, 0}, {u2, v1}},
                             {Rect(202, 3, 5, 4), {u2, 0}, {1, v1}},
                             {Rect(7, 7, 10, 90), {0, v1}, {u1, v2}},
                             {Rect(17, 7, 185, 90), {u1, v1}, {u2, v2}},
                             {Rect(202, 7, 5, 90), {u2, v1}, {1, v2}},
                             {Rect(7, 97, 10, 6), {0, v2}, {u1, 1}},
                             {Rect(17, 97, 185, 6), {u1, v2}, {u2, 1}},
                             {Rect(202, 97, 5, 6), {u2, v2}, {1, 1}},
                         });
}

TEST(ImageSlice, BordersShrinkAlikeWhenTheRectangleIsSmallerThanThey)
{
    // 12 wide for borders 10 + 5 (scaled by 0.8), tall enough for 4 + 6.
    auto pieces = Image::Slice(Rect(0, 0, 12, 30), {40, 20}, {10, 4, 5, 6});
    // Scaling by 12 / 15 turns the borders into 8 and 4, which use up the width: two columns by
    // three rows remain.
    ASSERT_EQ(pieces.size(), 6u) << "no centre column left";
    EXPECT_FLOAT_EQ(pieces[0].rect.width, 8.0f);
    EXPECT_FLOAT_EQ(pieces[1].rect.x, 8.0f);
    EXPECT_FLOAT_EQ(pieces[1].rect.width, 4.0f);
    // The picture is still cut at its own borders.
    EXPECT_FLOAT_EQ(pieces[0].uvMax.x, 0.25f);
    EXPECT_FLOAT_EQ(pieces[1].uvMin.x, 35.0f / 40);
}

TEST(ImageSlice, NoBorderIsOnePieceAndBadSizesNone)
{
    auto whole = Image::Slice(Rect(1, 2, 30, 40), {8, 8}, Vector4(0));
    ExpectPieces(whole, {{Rect(1, 2, 30, 40), {0, 0}, {1, 1}}});
    // Borders larger than the picture are cut to it.
    auto cut = Image::Slice(Rect(0, 0, 100, 100), {8, 8}, {20, 0, 20, 0});
    // The left border is cut from 20 to 8 and leaves nothing for the right one. Without top or
    // bottom borders there is one row, so two pieces result.
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_FLOAT_EQ(cut[0].rect.width, 8.0f) << "the whole picture as left border";
    EXPECT_FLOAT_EQ(cut[0].uvMax.x, 1.0f);
    EXPECT_FLOAT_EQ(cut[1].rect.width, 92.0f) << "the rest stretches the picture's last column";
    EXPECT_FLOAT_EQ(cut[1].uvMin.x, 1.0f);
    EXPECT_TRUE(Image::Slice(Rect(0, 0, 0, 10), {8, 8}, {1, 1, 1, 1}).empty());
    EXPECT_TRUE(Image::Slice(Rect(0, 0, 10, 10), {0, 8}, {1, 1, 1, 1}).empty());
}

} // namespace
