/*
 * Checks the Image base class by setting its grid and size fields directly: how cels are counted
 * and placed in sheets and strips, how an animation time picks a cel, what copying carries over,
 * and how base drawing reduces to FillRect calls. FillRecorder overrides only FillRect, so each
 * rectangle the base class produces can be checked in order.
 */
#include "graphics/Image.h"
#include "graphics/ImageAnimInfo.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Lumo;

namespace {

void ExpectImageRect(const Rect& actual, int x, int y, int w, int h) {
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
    EXPECT_EQ(actual.width, w);
    EXPECT_EQ(actual.height, h);
}

// Records the fills the base class turns outlines and spans into.
class FillRecorder : public Image {
public:
    void FillRect(const Rect& rect, const Color&, int) override { fills.push_back(rect); }
    std::vector<Rect> fills;
};

TEST(ImageCels, CelCountCountsRowsOfASheetAndColumnsOfAStrip) {
    struct Case {
        int rows, columns, expected;
    } cases[] = {{4, 3, 4}, {1, 8, 8}, {1, 1, 1}, {6, 1, 6}};
    for (const Case& c : cases) {
        Image image;
        image.mRows = c.rows;
        image.mColumns = c.columns;
        EXPECT_EQ(image.GetCelCount(), c.expected) << c.rows << "x" << c.columns;
    }
}

TEST(ImageCels, CelRectanglesWalkTheGridRowByRow) {
    Image image;
    image.mWidth = 90;
    image.mHeight = 40;
    image.mColumns = 3;
    image.mRows = 2;
    // Cels are 90 / 3 = 30 wide and 40 / 2 = 20 high; cel 5 is row 1, column 2, so it starts at x
    // 60, y 20.
    ExpectImageRect(image.GetCelRect(5), 60, 20, 30, 20);
    ExpectImageRect(image.GetCelRect(0), 0, 0, 30, 20);
    ExpectImageRect(image.GetCelRectAt(1, 1), 30, 20, 30, 20);
}

TEST(ImageCels, AnimatedCelIsReadAsAVerticalOrHorizontalStrip) {
    Image vertical;
    vertical.mWidth = 10;
    vertical.mHeight = 40;
    vertical.mRows = 4;
    vertical.mAnimInfo = new ImageAnimInfo();
    vertical.mAnimInfo->mFrameDelay = 5;
    // At a frame delay of 5, time 12 falls in cel 2 of four, at y 20 of the 10 x 40 column; time
    // 17 below falls in cel 3, at x 30 of the row.
    vertical.mAnimInfo->Compute(4, 0, 0);
    ExpectImageRect(vertical.GetAnimCelRect(12), 0, 20, 10, 10);

    Image horizontal;
    horizontal.mWidth = 40;
    horizontal.mHeight = 10;
    horizontal.mColumns = 4;
    horizontal.mAnimInfo = new ImageAnimInfo();
    horizontal.mAnimInfo->mFrameDelay = 5;
    horizontal.mAnimInfo->Compute(4, 0, 0);
    ExpectImageRect(horizontal.GetAnimCelRect(17), 30, 0, 10, 10);

    Image still;
    EXPECT_EQ(still.GetAnimCel(1000), 0);
}

TEST(ImageCopies, CopyAndCopyAttributesDeepCopyTheAnimationAndNotTheNames) {
    Image source;
    source.mWidth = 20;
    source.mHeight = 30;
    source.mRows = 3;
    source.mColumns = 2;
    source.mReservedWords[0] = 7;
    source.mPath = "images/a";
    source.mFileName = "a.png";
    source.mAnimInfo = new ImageAnimInfo();
    source.mAnimInfo->mType = ANIM_PING_PONG;
    // A ping-pong over three cels computes four frames, the count checked on the attribute copy
    // below.
    source.mAnimInfo->Compute(3, 0, 0);

    Image copy(source);
    EXPECT_EQ(copy.mWidth, 20);
    EXPECT_EQ(copy.mRows, 3);
    EXPECT_EQ(copy.mReservedWords[0], 7u);
    // The copy constructor leaves path and file name empty while size, grid and reserved words
    // carry over.
    EXPECT_TRUE(copy.mPath.empty());
    EXPECT_TRUE(copy.mFileName.empty());
    ASSERT_NE(copy.mAnimInfo, nullptr);
    EXPECT_NE(copy.mAnimInfo, source.mAnimInfo);
    EXPECT_EQ(copy.mAnimInfo->mFrameMap, source.mAnimInfo->mFrameMap);

    Image other;
    other.mAnimInfo = new ImageAnimInfo();
    EXPECT_EQ(other.CopyAttributes(&source), &other);
    EXPECT_EQ(other.mColumns, 2);
    ASSERT_NE(other.mAnimInfo, nullptr);
    EXPECT_NE(other.mAnimInfo, source.mAnimInfo);
    EXPECT_EQ(other.mAnimInfo->mFrameCount, 4);

    Image plain;
    // Copying from an image with no animation clears the existing one, and the call returns its
    // own object each time.
    EXPECT_EQ(other.CopyAttributes(&plain), &other);
    EXPECT_EQ(other.mAnimInfo, nullptr);
}

TEST(ImageBaseDrawing, OutlineAndSpansBecomeRectangleFills) {
    FillRecorder image;
    // Edges are inclusive: a 5 x 3 rect at (10,10) gives top and bottom rows 6 wide at y 10 and
    // 13, then side columns at x 10 and 15 covering only the 2 rows between.
    image.DrawRect(Rect(10, 10, 5, 3), Color::White, DRAWMODE_NORMAL);
    ASSERT_EQ(image.fills.size(), 4u);
    ExpectImageRect(image.fills[0], 10, 10, 6, 1);
    ExpectImageRect(image.fills[1], 10, 13, 6, 1);
    ExpectImageRect(image.fills[2], 10, 11, 1, 2);
    ExpectImageRect(image.fills[3], 15, 11, 1, 2);

    image.fills.clear();
    // Each span reads as y, x, length and becomes a one-row fill.
    const Span spans[] = {{4, 1, 3}, {5, 2, 7}};
    image.FillScanLines(spans, 2, Color::White, DRAWMODE_NORMAL);
    ASSERT_EQ(image.fills.size(), 2u);
    ExpectImageRect(image.fills[0], 1, 4, 3, 1);
    ExpectImageRect(image.fills[1], 2, 5, 7, 1);

    EXPECT_FALSE(image.PolyFill(nullptr, 0, Rect(), Color::White, 0, 0, 0, true));
    EXPECT_FALSE(image.IsHardwareTarget());
}

} // namespace
