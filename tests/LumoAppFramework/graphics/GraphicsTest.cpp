// The drawing context: state, clipping and translation, rectangles, lines, polygon scan conversion and the
// image operations, checked through a destination that records what it is asked to draw.
#include "graphics/Graphics.h"
#include "RecordingImage.h"
#include "base/LazyTransform.h"
#include "graphics/MemoryImage.h"
#include <cmath>
#include <gtest/gtest.h>
#include <set>

using namespace Lumo;
using TestSupport::ImageCall;
using TestSupport::RecordingImage;

namespace {

// Compares each field on its own so that a failure reports which of x, y, width or height differs,
// tagged with the label given in what.
void ExpectRect(const Rect& r, int x, int y, int w, int h, const std::string& what = "") {
    EXPECT_EQ(r.x, x) << what;
    EXPECT_EQ(r.y, y) << what;
    EXPECT_EQ(r.width, w) << what;
    EXPECT_EQ(r.height, h) << what;
}

// A plain image of a given size that is only a source.
struct SourceImage : Image {
    // The size fields are set directly and no pixels are made, so this image can only be passed to
    // the context as a source whose size drives clipping.
    SourceImage(int w, int h) {
        mWidth = w;
        mHeight = h;
    }
};

// The covered pixels of a span list.
std::set<std::pair<int, int>> Pixels(const std::vector<Span>& spans) {
    // Spans that overlap collapse into one entry, so a pixel covered twice counts the same as once
    // in the comparisons below.
    std::set<std::pair<int, int>> pixels;
    for (const Span& s : spans)
        for (int x = s.x; x < s.x + s.width; ++x)
            pixels.insert({x, s.y});
    return pixels;
}

// Independent reference of the fill rule: a pixel is filled when its centre lies between a pair of the scan
// line's edge crossings (both included); an edge covers the centres whose y lies in [top y, bottom y).
// Pixels whose centre lies exactly on a crossing go into ties: the context steps x along each edge by adding
// dx/dy per scan line, so rounding may put such a centre on either side.
std::set<std::pair<int, int>> ReferenceFill(const std::vector<Point>& poly, int x0, int y0, int x1, int y1,
                                            std::set<std::pair<int, int>>& ties) {
    // The reference works row by row over the half-open box x0..x1, y0..y1, which is the clip the
    // tests give it, and uses the even-odd rule on the sorted crossings.
    std::set<std::pair<int, int>> pixels;
    for (int y = y0; y < y1; ++y) {
        // Crossings are taken at the pixel centre's y, so row y samples the polygon at y + 0.5.
        const double cy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Point& a = poly[i];
            const Point& b = poly[(i + 1) % poly.size()];
            // Horizontal edges never cross a centre line at one x, and the slope below would
            // divide by zero on them.
            if (a.y == b.y)
                continue;
            const Point& top = a.y < b.y ? a : b;
            const Point& bottom = a.y < b.y ? b : a;
            // The half-open test makes a vertex shared by two edges count once, not twice; the
            // bottom row of a polygon is therefore never filled.
            if (cy < top.y || cy >= bottom.y)
                continue;
            // Example: for the triangle (0,0),(10,0),(0,10) at row 9, cy is 9.5, so the edge from
            // (10,0) to (0,10) crosses at 10 + 9.5 * -10 / 10 = 0.5.
            xs.push_back(top.x + (cy - top.y) * double(bottom.x - top.x) / double(bottom.y - top.y));
        }
        // Sorting pairs the crossings from left to right; for that row the pairs are [0, 0.5], so
        // only pixel 0, whose centre is 0.5, is filled, and it is also a tie.
        std::sort(xs.begin(), xs.end());
        // The p + 1 bound skips an unpaired last crossing rather than reading past the end.
        for (size_t p = 0; p + 1 < xs.size(); p += 2)
            for (int x = x0; x < x1; ++x) {
                if (x + 0.5 >= xs[p] && x + 0.5 <= xs[p + 1])
                    pixels.insert({x, y});
                // The 1e-9 tolerance catches centres that land on a crossing up to floating-point
                // error; those pixels are excused whichever way the context rounds them.
                if (std::fabs(x + 0.5 - xs[p]) < 1e-9 || std::fabs(x + 0.5 - xs[p + 1]) < 1e-9)
                    ties.insert({x, y});
            }
    }
    return pixels;
}

// A default context clips to an empty rectangle and points at the shared empty image, so FillRect
// must reach nothing and still leave the colour as set.
TEST(GraphicsState, ContextWithoutDestinationDrawsNothingButKeepsItsState) {
    Graphics g;
    ExpectRect(g.mClipRect, 0, 0, 0, 0);
    EXPECT_EQ(g.mDestination, Graphics::GetEmptyImage());
    EXPECT_FALSE(g.mIs3D);
    g.SetColor(Color(1, 2, 3));
    g.FillRect(0, 0, 10, 10);
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3));
}

// The stored colour carries alpha times opacity while GetColor returns the requested colour: 200
// at opacity 0.5 stores 100.
TEST(GraphicsState, OpacityMultipliesOnlyTheCurrentAlpha) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    g.SetOpacity(0.5f, false);
    g.SetColor(Color(10, 20, 30, 200));
    EXPECT_EQ(g.mColor.alpha, 100);
    EXPECT_EQ(g.GetColor().alpha, 200);
    // Passing true multiplies the current opacity: 0.5 * 0.5 = 0.25, so the stored alpha becomes
    // 200 * 0.25 = 50.
    g.SetOpacity(0.5f, true);
    EXPECT_FLOAT_EQ(g.GetOpacity(), 0.25f);
    EXPECT_EQ(g.mColor.alpha, 50);
    // Passing false replaces the opacity, so 1.0 brings the stored alpha back to the full 200.
    g.SetOpacity(1.0f, false);
    EXPECT_EQ(g.mColor.alpha, 200);
}

TEST(GraphicsState, SavedStatesAndTransformsNest) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    g.SetColor(Color(1, 1, 1));
    g.PushState();
    TransformMatrix a, b;
    a.Translate(5, 0);
    b.Scale(2, 3);
    g.PushTransform(a);
    g.PushTransform(b);
    // The top of the transform stack must equal the product a * b in that order, with the later
    // push on the right.
    const Matrix3 ab = a * b;
    ASSERT_EQ(g.mTransformStack.size(), 2u);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(g.mTransformStack.back().m[r][c], ab.m[r][c]) << "A x B";
    g.SetColor(Color(9, 9, 9));
    g.ClipRect(10, 10, 5, 5);
    // One PopState undoes everything done since PushState: the colour, the clip, which returns to
    // the whole 100 x 100 destination, and both pushed transforms.
    g.PopState();
    EXPECT_TRUE(g.mTransformStack.empty());
    EXPECT_EQ(g.GetColor(), Color(1, 1, 1));
    ExpectRect(g.mClipRect, 0, 0, 100, 100);
    // Popping states or transforms with nothing saved must leave the context as it is.
    g.PopState();
    g.PopTransform();
    EXPECT_TRUE(g.mTransformStack.empty()) << "popping empty stacks does nothing";

    g.PushState();
    // A copy keeps the destination but not the saved states, so PopState on the copy cannot
    // restore the original's saved states.
    Graphics copy(g);
    EXPECT_TRUE(copy.mStateStack.empty()) << "copies start without saved states";
    EXPECT_EQ(copy.mDestination, &dest);
}

TEST(GraphicsClip, ClipRectIntersectsAndSetClipRectStartsFromTheDestination) {
    RecordingImage dest(100, 80);
    Graphics g(&dest);
    // The translation applies to clip rectangles too: ClipRect(0, 0, 50, 50) becomes 10, 5, 50, 50
    // on the 100 x 80 destination.
    g.Translate(10, 5);
    g.ClipRect(0, 0, 50, 50);
    ExpectRect(g.mClipRect, 10, 5, 50, 50, "translated");
    // Shifted to 210, 205 the rectangle misses the clip, and the result is normalised to all
    // zeros.
    g.ClipRect(200, 200, 5, 5);
    ExpectRect(g.mClipRect, 0, 0, 0, 0, "empty intersection");
    // SetClipRect starts again from the destination, so it recovers from the empty clip; ClipRect
    // would stay empty.
    g.SetClipRect(0, 0, 30, 30);
    ExpectRect(g.mClipRect, 10, 5, 30, 30);
    // Translated, the clip is 0, 0, 10, 10 and the second rectangle is 10, 0, 10, 10; they share
    // only the edge x = 10, so width 0 remains and nothing is visible.
    g.SetClipRect(-10, -5, 10, 10);
    g.ClipRect(0, -5, 10, 10);
    ExpectRect(g.mClipRect, 10, 0, 0, 10, "touching rectangles leave a zero width at the shared edge");
    EXPECT_TRUE(g.IsRectVisible(0, 0, 1, 1) == false);

    // The logical size is half the stored size, yet the clip takes the 40 x 30 stored pixels.
    MemoryImage stored(nullptr);
    stored.Create(40, 30);
    stored.SetLogicalSize(20, 15);
    Graphics s(&stored);
    ExpectRect(s.mClipRect, 0, 0, 40, 30, "a destination stored at another size clips to its stored size");
}

TEST(GraphicsClip, ClearClipRectOnA3DDestinationLetsEverythingThrough) {
    // The third argument makes the recording destination a 3-D one, which the context reports
    // through mIs3D.
    RecordingImage screen(800, 600, true);
    Graphics g(&screen);
    EXPECT_TRUE(g.mIs3D);
    g.ClipRect(10, 10, 10, 10);
    // On a 3-D destination clearing the clip opens it to a square 200000 wide centred on the
    // origin, not to the destination's size.
    g.ClearClipRect();
    ExpectRect(g.mClipRect, -100000, -100000, 200000, 200000);
    g.SetClipRect(0, 0, 1000, 1000);
    ExpectRect(g.mClipRect, 0, 0, 800, 600, "SetClipRect starts from the destination's size");

    // On a flat destination clearing returns the clip to the destination's own size.
    RecordingImage flat(50, 40);
    Graphics f(&flat);
    f.ClipRect(0, 0, 5, 5);
    f.ClearClipRect();
    ExpectRect(f.mClipRect, 0, 0, 50, 40);
}

TEST(GraphicsClip, ClipUnderATransformTakesTheWholePixelsInsideTheMappedCorners) {
    RecordingImage dest(200, 200);
    Graphics g(&dest);
    TransformMatrix m;
    m.Scale(1.5f, 1.5f);
    g.PushTransform(m);
    g.ClipRect(1, 1, 10, 10);
    // Corners (1.5, 1.5) and (16.5, 16.5): x = ceil 2, width = floor 16 - 2.
    ExpectRect(g.mClipRect, 2, 2, 14, 14);
}

// Both +0.5 and -0.5 truncate to 0, so the fill stays at the origin; rounding down would move the
// -0.5 case to -1.
TEST(GraphicsPrimitives, TranslationTruncatesTowardZero) {
    for (float t : {-0.5f, 0.5f}) {
        RecordingImage dest(100, 100);
        Graphics g(&dest);
        g.TranslateF(t, 0);
        g.FillRect(0, 0, 10, 10);
        ASSERT_EQ(dest.Count("FillRect"), 1);
        ExpectRect(dest.Last("FillRect").rect, 0, 0, 10, 10, "translation " + std::to_string(t));
    }
}

TEST(GraphicsPrimitives, FillsWithAZeroAlphaColourDrawNothingAndClippedFillsStillReachTheDestination) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    // With alpha 0 the fill and outline return before reaching the destination, so no call is
    // recorded.
    g.SetColor(Color(1, 2, 3, 0));
    g.FillRect(0, 0, 10, 10);
    g.DrawRect(0, 0, 10, 10);
    EXPECT_TRUE(dest.mCalls.empty());
    g.SetColor(Color(1, 2, 3, 255));
    // At 200, 200 the rectangle lies outside the clip, yet the destination is still called, with
    // the clipped rectangle of width 0.
    g.FillRect(200, 200, 10, 10);
    ASSERT_EQ(dest.Count("FillRect"), 1) << "the destination is called also with an empty rectangle";
    EXPECT_EQ(dest.Last("FillRect").rect.width, 0);
}

TEST(GraphicsPrimitives, DrawRectInsideTheClipIsOneOutlineAndPartlyOutsideFourFills) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    // Wholly inside the clip the outline goes to the destination as one DrawRect with the
    // rectangle as given.
    g.DrawRect(0, 0, 10, 5);
    ASSERT_EQ(dest.Count("DrawRect"), 1);
    ExpectRect(dest.Last("DrawRect").rect, 0, 0, 10, 5);
    dest.Clear();
    g.SetClipRect(0, 0, 8, 100);
    g.DrawRect(0, 0, 10, 5);
    const std::vector<ImageCall> fills = dest.Calls("FillRect");
    ASSERT_EQ(fills.size(), 4u);
    // The fills as asked (11 x 1 at y 0 and 5, 1 x 4 at x 0 and 10), each clipped to the 8 pixels.
    ExpectRect(fills[0].rect, 0, 0, 8, 1, "top");
    ExpectRect(fills[1].rect, 0, 5, 8, 1, "bottom");
    ExpectRect(fills[2].rect, 0, 1, 1, 4, "left");
    EXPECT_EQ(fills[3].rect.width, 0) << "right side outside the clip";

    g.SetClipRect(0, 0, 100, 100);
    dest.Clear();
    // Clipping to 3 rows cuts the bottom side at y 5 and shortens both 4-row sides to rows 1 and
    // 2, height 2; the 11-wide top stays whole.
    g.ClipRect(0, 0, 100, 3);
    g.DrawRect(0, 0, 10, 5);
    const std::vector<ImageCall> sides = dest.Calls("FillRect");
    ASSERT_EQ(sides.size(), 4u);
    ExpectRect(sides[0].rect, 0, 0, 11, 1);
    ExpectRect(sides[2].rect, 0, 1, 1, 2);
    ExpectRect(sides[3].rect, 10, 1, 1, 2);
}

TEST(GraphicsPrimitives, FillRectUnderAScaleStaysARectangleAndUnderARotationBecomesAPolygon) {
    RecordingImage dest(200, 200);
    Graphics g(&dest);
    TransformMatrix scale;
    scale.Scale(2, 3);
    g.PushTransform(scale);
    // A pure scale maps the rectangle to another rectangle: 1 * 2 = 2, 1 * 3 = 3, 10 * 2 = 20, 10
    // * 3 = 30.
    g.FillRect(1, 1, 10, 10);
    ASSERT_EQ(dest.Count("FillRect"), 1);
    ExpectRect(dest.Last("FillRect").rect, 2, 3, 20, 30);
    g.PopTransform();
    dest.Clear();
    TransformMatrix turn;
    // A rotation turns the rectangle into four mapped corners, so it goes out as a polygon.
    turn.Rotate(0.3f);
    g.PushTransform(turn);
    g.FillRect(10, 10, 10, 10);
    ASSERT_EQ(dest.Count("PolyFill"), 1);
    // The recording destination declines polygons unless mAcceptPolygons is set, so the context
    // falls back to its own scan conversion.
    EXPECT_TRUE(dest.Last("PolyFill").flag) << "offered as convex";
    EXPECT_EQ(dest.Count("FillScanLines"), 1) << "declined, so scan-converted";
}

TEST(GraphicsPrimitives, LinesAreTranslatedAndClipped) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    // With the translation the line runs from -10 to 30 and is clipped on the left to 0, while its
    // right end inside the clip is left alone.
    g.Translate(10, 0);
    g.DrawLine(-20, 10, 20, 10);
    const ImageCall& line = dest.Last("DrawLine");
    EXPECT_DOUBLE_EQ(line.x, 0);
    EXPECT_DOUBLE_EQ(line.x2, 30);
    // Translated to -190..-140 the whole line lies left of the clip and is refused before any
    // call.
    g.DrawLine(-200, 10, -150, 50);
    EXPECT_EQ(dest.Count("DrawLine"), 1) << "a line left of the clip draws nothing";

    // ClipLine keeps coordinates inside 0..99 on the 100-pixel destination, so the last kept row
    // is 99, not 100.
    double x1 = 50, y1 = -10, x2 = 50, y2 = 200;
    EXPECT_TRUE(g.ClipLine(x1, y1, x2, y2)) << "vertical lines never divide by zero";
    EXPECT_DOUBLE_EQ(y1, 0);
    EXPECT_DOUBLE_EQ(y2, 99);
    // The slope is 0.5: at x 0 the line has risen 50 * 0.5 = 25, and at x 99 it reaches 149 * 0.5
    // = 74.5.
    x1 = -50, y1 = 0, x2 = 150, y2 = 100;
    EXPECT_TRUE(g.ClipLine(x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(y1, 25);
    EXPECT_DOUBLE_EQ(x2, 99);
    EXPECT_DOUBLE_EQ(y2, 74.5);

    // Clipped along y the x coordinates move in proportion, whichever end comes first; lines wholly beside the
    // clip on any side are refused.
    struct Case {
        double in[4];
        bool kept;
        double out[4];
    };
    // For the first case x moves 50 over 200 rows, 0.25 per row: at y 0 it is 10 + 50 * 0.25 =
    // 22.5 and at y 99 it is 10 + 149 * 0.25 = 47.25.
    const Case cases[] = {
        {{10, -50, 60, 150}, true, {22.5, 0, 47.25, 99}},
        {{60, 150, 10, -50}, true, {22.5, 0, 47.25, 99}},
        {{10, -30, 80, -5}, false, {}},
        {{10, 100, 80, 120}, false, {}},
        {{100, 10, 120, 50}, false, {}},
    };
    for (const Case& c : cases) {
        double p[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        ASSERT_EQ(g.ClipLine(p[0], p[1], p[2], p[3]), c.kept) << c.in[0] << "," << c.in[1];
        for (int i = 0; c.kept && i < 4; ++i)
            EXPECT_DOUBLE_EQ(p[i], c.out[i]) << c.in[0] << "," << c.in[1] << " coordinate " << i;
    }
}

TEST(GraphicsPolygon, TriangleFollowsTheCentreRule) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    const Point tri[3] = {Point(0, 0), Point(10, 0), Point(0, 10)};
    // Passing false for convexity means the polygon is never offered to the destination and is
    // always scan-converted by the context.
    g.PolyFill(tri, 3, false);
    EXPECT_EQ(dest.Count("PolyFill"), 0) << "only convex polygons are offered";
    const ImageCall& fill = dest.Last("FillScanLines");
    const auto pixels = Pixels(fill.spans);
    std::set<int> row0, row9;
    for (auto [x, y] : pixels) {
        if (y == 0)
            row0.insert(x);
        if (y == 9)
            row9.insert(x);
        EXPECT_LT(y, 10) << "the bottom vertex row is not filled";
    }
    // Row 0 samples y 0.5, where the slanted edge crosses at 9.5, so centres 0.5 through 9.5 fill
    // columns 0 to 9 inclusive.
    EXPECT_EQ(row0, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(row9, (std::set<int>{0}));
}

TEST(GraphicsPolygon, ScanConversionMatchesTheReferenceOnRandomPolygons) {
    uint32_t seed = 12345;
    auto rnd = [&](int n) {
        // A fixed seed makes every run check the same 300 polygons, so a failure message
        // reproduces.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int round = 0; round < 300; ++round) {
        const int count = 3 + rnd(6);
        std::vector<Point> poly;
        for (int i = 0; i < count; ++i)
            poly.push_back(Point(rnd(60) - 10, rnd(60) - 10));
        RecordingImage dest(40, 40);
        Graphics g(&dest);
        g.PolyFill(poly.data(), count, false);
        std::set<std::pair<int, int>> ties;
        // The reference is bounded to 0..40, the same area as the context's clip on this
        // destination.
        const auto got = Pixels(dest.Last("FillScanLines").spans), want = ReferenceFill(poly, 0, 0, 40, 40, ties);
        std::string diff;
        for (auto p : got)
            if (!want.count(p) && !ties.count(p))
                diff += " +" + std::to_string(p.first) + "," + std::to_string(p.second);
        for (auto p : want)
            if (!got.count(p) && !ties.count(p))
                diff += " -" + std::to_string(p.first) + "," + std::to_string(p.second);
        std::string pts;
        for (auto p : poly)
            pts += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        EXPECT_TRUE(diff.empty()) << "round " << round << pts << ":" << diff;
    }
}

TEST(GraphicsPolygon, AOneBandPolygonGivesZeroSpansAndSpansPast8192AreDropped) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    // All three points share y 10, so every edge is horizontal and no row has a crossing; the
    // destination is still called once, with no spans.
    const Point flat[3] = {Point(0, 10), Point(50, 10), Point(20, 10)};
    g.PolyFill(flat, 3, false);
    ASSERT_EQ(dest.Count("FillScanLines"), 1);
    EXPECT_TRUE(dest.Last("FillScanLines").spans.empty());

    RecordingImage tall(2000, 1000);
    Graphics t(&tall);
    // Twenty thin rectangles joined along a line above the image: twenty spans on each of 1000 rows.
    std::vector<Point> teeth;
    for (int i = 0; i < 20; ++i) {
        const int x = i * 10;
        teeth.push_back(Point(x, -5));
        teeth.push_back(Point(x, 1000));
        teeth.push_back(Point(x + 5, 1000));
        teeth.push_back(Point(x + 5, -5));
    }
    t.PolyFill(teeth.data(), int(teeth.size()), false);
    EXPECT_EQ(tall.Last("FillScanLines").spans.size(), 8192u);
}

TEST(GraphicsPolygon, ConvexPolygonsAreOfferedWithTheTranslationAndTransformsMapThePoints) {
    RecordingImage dest(100, 100, true);
    // Accepting polygons means the destination takes the offer and the context does no scan
    // conversion of its own.
    dest.mAcceptPolygons = true;
    Graphics g(&dest);
    g.Translate(3, 4);
    const Point quad[4] = {Point(0, 0), Point(5, 0), Point(5, 5), Point(0, 5)};
    // Without a transform the translation travels beside the points as the call's x and y.
    g.PolyFill(quad, 4, true);
    const ImageCall& offer = dest.Last("PolyFill");
    EXPECT_EQ(offer.x, 3);
    EXPECT_EQ(offer.y, 4);
    EXPECT_EQ(offer.points[1].x, 5) << "the points stay untranslated";
    EXPECT_EQ(dest.Count("FillScanLines"), 0);

    TransformMatrix m;
    m.Scale(2, 2);
    g.PushTransform(m);
    // Under the scale the translation is applied before the matrix: point (5, 5) becomes (5 + 3) *
    // 2 = 16 and (5 + 4) * 2 = 18, and the call's offset is zero.
    g.PolyFill(quad, 4, true);
    const ImageCall& mapped = dest.Last("PolyFill");
    EXPECT_EQ(mapped.x, 0) << "the translation is folded into the mapped points";
    EXPECT_EQ(mapped.points[2].x, 16);
    EXPECT_EQ(mapped.points[2].y, 18);
    EXPECT_FLOAT_EQ(g.mTranslateX, 3) << "and restored after the fill";
}

TEST(GraphicsPolygon, AntiAliasedFillCoversItsSpansAndWritesOnlyInsideItsMask) {
    // A 3-D destination that declines polygons, with the clip opened wide: the polygon is wider than the small
    // mask, starts at a negative fraction, and every coverage write must stay inside the heap mask (the
    // sanitiser build catches a write outside it).
    RecordingImage dest(800, 600, true);
    Graphics g(&dest);
    g.ClearClipRect();
    // The -0.7 offset puts the polygon's left and top edges inside pixel -1, so the coverage mask
    // must start at -1 to hold them.
    g.TranslateF(-0.7f, -0.7f);
    const Point poly[4] = {Point(0, 0), Point(300, 3), Point(290, 40), Point(2, 30)};
    g.PolyFillAA(poly, 4, true);
    EXPECT_EQ(dest.Count("PolyFill"), 1);
    ASSERT_EQ(dest.Count("FillScanLinesWithCoverage"), 1);
    const ImageCall& call = dest.Last("FillScanLinesWithCoverage");
    EXPECT_EQ(call.coverX, -1) << "the mask origin is floored";
    EXPECT_EQ(call.coverY, -1);
    // A width of 301 exceeds the 256-wide small mask used for small fills, so this fill uses a
    // mask on the heap.
    EXPECT_EQ(call.coverWidth, 300 - 1 + 1 + 1);
    ASSERT_FALSE(call.spans.empty());
    // Every span pixel must index inside the mask, and together they must carry some coverage.
    int covered = 0;
    for (const Span& s : call.spans)
        for (int x = s.x; x < s.x + s.width; ++x) {
            ASSERT_GE(x, call.coverX);
            ASSERT_LT(x, call.coverX + call.coverWidth);
            covered += call.coverage[size_t(s.y - call.coverY) * size_t(call.coverWidth) + size_t(x - call.coverX)];
        }
    EXPECT_GT(covered, 0);
    // Each mask cell not under a span must have zero coverage; a nonzero value there would blend
    // where no span is drawn.
    int outside = 0;
    for (int y = 0; y < call.coverHeight; ++y)
        for (int x = 0; x < call.coverWidth; ++x) {
            bool inSpan = false;
            for (const Span& s : call.spans)
                inSpan |= s.y == y + call.coverY && x + call.coverX >= s.x && x + call.coverX < s.x + s.width;
            if (!inSpan)
                outside += call.coverage[size_t(y) * size_t(call.coverWidth) + size_t(x)];
        }
    EXPECT_EQ(outside, 0) << "coverage only where spans are";
}

TEST(GraphicsPolygon, SmallAntiAliasedFillsUseTheWholeSmallMaskAndInteriorPixelsAreFull) {
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    const Point square[4] = {Point(10, 10), Point(20, 10), Point(20, 20), Point(10, 20)};
    // The 10 x 10 square fits the small mask, so the whole 256 x 256 mask is passed with its
    // origin at 10, 10.
    g.PolyFillAA(square, 4, false);
    const ImageCall& call = dest.Last("FillScanLinesWithCoverage");
    EXPECT_EQ(call.coverWidth, 256);
    EXPECT_EQ(call.coverHeight, 256);
    // Pixel (15, 15) sits 5 rows and 5 columns into the mask, well inside the square, so it is
    // fully covered.
    EXPECT_EQ(call.coverage[size_t(5) * 256 + 5], 255) << "pixel (15, 15)";
}

// Image drawing.

TEST(GraphicsImages, PlainDrawsAreClippedInTheSourceAndMirroredFromTheOtherSide) {
    RecordingImage dest(100, 100);
    SourceImage img(32, 32);
    Graphics g(&dest);
    // Drawn at -10, the first 10 columns fall off the clip, so the call starts at x 0 with source
    // columns 10 to 31.
    g.DrawImage(&img, -10, 0);
    const ImageCall& plain = dest.Last("DrawImage");
    EXPECT_EQ(plain.x, 0);
    ExpectRect(plain.src, 10, 0, 22, 32);
    // Mirrored, the destination's left columns come from the source's right side, so the same cut
    // keeps source columns 0 to 21.
    g.DrawImageMirror(&img, -10, 0);
    const ImageCall& mirror = dest.Last("DrawImageMirror");
    EXPECT_EQ(mirror.x, 0);
    ExpectRect(mirror.src, 0, 0, 22, 32);

    dest.Clear();
    // Columns 1 to 32 reach past the 32-column image, so the integer draws refuse the area
    // entirely.
    g.DrawImage(&img, 0, 0, Rect(1, 0, 32, 32));
    g.DrawImageMirror(&img, 0, 0, Rect(1, 0, 32, 32), true);
    EXPECT_TRUE(dest.mCalls.empty()) << "an area reaching past the image draws nothing";
    // The floating-point draw passes the same area through unchanged.
    g.DrawImageF(&img, 0, 0, Rect(1, 0, 32, 32));
    ExpectRect(dest.Last("DrawImageF").src, 1, 0, 32, 32);
}

TEST(GraphicsImages, NegativeSourceOriginsAreCutSoThatNothingBeforeThePixelsIsRead) {
    RecordingImage dest(100, 100);
    SourceImage img(32, 32);
    Graphics g(&dest);
    // Cutting 5 columns and 2 rows from the negative origin moves the draw to 25, 32 and leaves 15
    // x 8 source pixels.
    g.DrawImage(&img, 20, 30, Rect(-5, -2, 20, 10));
    const ImageCall& call = dest.Last("DrawImage");
    EXPECT_EQ(call.x, 25);
    EXPECT_EQ(call.y, 32);
    ExpectRect(call.src, 0, 0, 15, 8);
    // Mirrored, the 5 cut columns are the ones that would have shown at the right end, so the draw
    // stays at x 20.
    g.DrawImageMirror(&img, 20, 30, Rect(-5, 0, 20, 10), true);
    const ImageCall& mirrored = dest.Last("DrawImageMirror");
    EXPECT_EQ(mirrored.x, 20) << "the cut columns would have landed at the right end";
    ExpectRect(mirrored.src, 0, 0, 15, 10);

    // Real pixels: the draw reads only from the image.
    MemoryImage src(nullptr), target(nullptr);
    src.Create(4, 4);
    std::fill(src.GetBits(), src.GetBits() + 16, 0xFF00FF00u);
    src.BitsChanged();
    target.Create(10, 10);
    Graphics t(&target);
    // Columns -3 to -1 are cut, so only source column 0 is drawn, at x 3; pixels 2 and 4 must stay
    // zero.
    t.DrawImage(&src, 0, 0, Rect(-3, 0, 4, 4));
    EXPECT_EQ(target.GetBits()[2], 0u);
    EXPECT_EQ(target.GetBits()[3] >> 24, 0xFFu) << "source column 0 lands at x 3";
    EXPECT_EQ(target.GetBits()[4], 0u);
}

TEST(GraphicsImages, TintFollowsTheColorizeFlag) {
    RecordingImage dest(100, 100);
    SourceImage img(8, 8);
    Graphics g(&dest);
    g.SetColor(Color(255, 0, 0, 128));
    // Without colorizing, images draw with opaque white whatever the current colour.
    g.DrawImage(&img, 0, 0);
    EXPECT_EQ(dest.Last("DrawImage").color, Color(255, 255, 255, 255));
    g.SetColorizeImages(true);
    g.DrawImage(&img, 0, 0);
    EXPECT_EQ(dest.Last("DrawImage").color, Color(255, 0, 0, 128));
}

TEST(GraphicsImages, TransformedDrawsGoThroughTheMatrixDraw) {
    RecordingImage dest(100, 100);
    SourceImage img(10, 10);
    Graphics g(&dest);
    TransformMatrix t;
    t.Translate(5, 0);
    g.PushTransform(t);
    g.DrawImage(&img, 0, 0);
    // Under a transform a plain draw becomes a matrix draw about the image area's centre: (5, 5)
    // plus the transform's (5, 0) gives (10, 5).
    const ImageCall& call = dest.Last("DrawImageMatrix");
    EXPECT_EQ(call.x, 0);
    EXPECT_FLOAT_EQ(call.matrix.m[0][2], 10) << "the area centre plus the transform";
    EXPECT_FLOAT_EQ(call.matrix.m[1][2], 5);
    ExpectRect(call.src, 0, 0, 10, 10);

    dest.Clear();
    // The stretched destination has width 0, so nothing is drawn under the transform.
    g.DrawImageStretched(&img, Rect(0, 0, 0, 5), Rect(0, 0, 10, 10));
    EXPECT_TRUE(dest.mCalls.empty()) << "an empty stretched destination under a transform";
    g.DrawImageMirror(&img, 0, 0);
    const ImageCall& mirror = dest.Last("DrawImageMatrix");
    // The mirror is a -1 x scale, and the translation column still holds the same 10.
    EXPECT_FLOAT_EQ(mirror.matrix.m[0][0], -1);
    EXPECT_FLOAT_EQ(mirror.matrix.m[0][2], 10);
}

TEST(GraphicsImages, StretchedRotatedAndMatrixDrawsPassTheStateOn) {
    RecordingImage dest(100, 100);
    SourceImage img(10, 20);
    Graphics g(&dest);
    g.Translate(3, 4);
    g.SetFastStretch(true);
    g.SetLinearBlend(true);
    g.SetDrawMode(1);
    g.DrawImageStretched(&img, 1, 2, 30, 40);
    const ImageCall& s = dest.Last("DrawImageStretched");
    // The context's translation (3, 4) is added to the stretched rectangle at (1, 2), giving 4, 6.
    ExpectRect(s.rect, 4, 6, 30, 40);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.drawMode, 1);
    g.DrawImageRotated(&img, 1, 2, 0.5);
    const ImageCall& r = dest.Last("DrawImageRotated");
    EXPECT_FLOAT_EQ(float(r.x), 4);
    // Without a given centre the rotation turns about the middle of the 10 x 20 image, (5, 10).
    EXPECT_FLOAT_EQ(r.centerX, 5);
    EXPECT_FLOAT_EQ(r.centerY, 10);
    TransformMatrix m;
    m.Scale(2, 2);
    g.DrawImageMatrix(&img, m, 1.5f, 2);
    const ImageCall& mat = dest.Last("DrawImageMatrix");
    // The matrix draw gets the translated position: 1.5 + 3 = 4.5.
    EXPECT_FLOAT_EQ(float(mat.x), 4.5f);
    EXPECT_TRUE(mat.flag) << "linear blend";
    g.DrawImageMirror(&img, Rect(0, 0, 5, 5), Rect(0, 0, 10, 20), true);
    // Only the destination rectangle gets the translation; its size stays 5 x 5.
    ExpectRect(dest.Last("DrawImageStretchedMirror").rect, 3, 4, 5, 5);
}

TEST(GraphicsImages, LazyTransformsPickThePlainPath) {
    RecordingImage dest(100, 100);
    SourceImage img(10, 10);
    Graphics g(&dest);
    LazyTransform t;
    t.Translate(3, 4);
    // A translation-only lazy transform takes the plain path, centred on the point: 20 + 3 - 5 =
    // 18 and 20 + 4 - 5 = 19.
    g.DrawImageTransform(&img, t, 20, 20);
    const ImageCall& call = dest.Last("DrawImage");
    EXPECT_EQ(call.x, 18);
    EXPECT_EQ(call.y, 19);
    g.DrawImageTransformF(&img, t, 20, 20);
    EXPECT_FLOAT_EQ(float(dest.Last("DrawImageF").x), 18.5f);
    LazyTransform flip;
    flip.Scale(-1, 1);
    // A -1 x scale becomes a plain mirrored draw rather than a matrix draw.
    g.DrawImageTransform(&img, flip, 20, 20);
    EXPECT_EQ(dest.Count("DrawImageMirror"), 1);
    LazyTransform twice;
    twice.Scale(2, 2);
    // A scale by 2 becomes a stretched draw 20 pixels wide centred on 20, 20, so it runs from 10
    // to 30.
    g.DrawImageTransform(&img, twice, 20, 20);
    ExpectRect(dest.Last("DrawImageStretched").rect, 10, 10, 20, 20);
}

TEST(GraphicsImages, CelsPickTheirPartOfTheGrid) {
    RecordingImage dest(200, 200);
    SourceImage img(40, 30);
    img.mColumns = 4;
    img.mRows = 3;
    Graphics g(&dest);
    // The 40 x 30 image in 4 x 3 cels gives 10 x 10 cels; cel 5 is column 1 of row 1, at 10, 10.
    g.DrawImageCel(&img, 0, 0, 5);
    ExpectRect(dest.Last("DrawImage").src, 10, 10, 10, 10);
    dest.Clear();
    g.DrawImageCel(&img, 0, 0, -1);
    // Cel -1 and cel 12, the cel count, both fall outside the grid and draw nothing.
    g.DrawImageCel(&img, 0, 0, 12);
    EXPECT_TRUE(dest.mCalls.empty());
    g.DrawImageCel(&img, Rect(0, 0, 20, 20), 1);
    ExpectRect(dest.Last("DrawImageStretched").src, 10, 0, 10, 10);
}

TEST(GraphicsImages, NineSliceBoxTilesItsEdgesAndCentre) {
    RecordingImage dest(200, 200);
    SourceImage img(30, 30);
    Graphics g(&dest);
    // The 30 x 30 source splits into 10-pixel slices; on 100 x 40 the middle band is 80 x 20, so
    // each side takes 8 or 2 tiles and the centre 8 x 2.
    g.DrawImageBox(Rect(0, 0, 100, 40), &img);
    const std::vector<ImageCall> draws = dest.Calls("DrawImage");
    int corners = 0, centres = 0, edges = 0;
    for (const ImageCall& d : draws) {
        EXPECT_EQ(d.src.width, 10);
        EXPECT_EQ(d.src.height, 10);
        const bool cornerX = d.x == 0 || d.x == 90, cornerY = d.y == 0 || d.y == 30;
        if (cornerX && cornerY)
            ++corners;
        else if (!cornerX && !cornerY) {
            ++centres;
            EXPECT_EQ(d.src.x, 10);
            EXPECT_EQ(d.src.y, 10);
        } else
            ++edges;
    }
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(edges, 2 * 8 + 2 * 2);
    EXPECT_EQ(centres, 8 * 2);

    dest.Clear();
    // A destination of the same 30 x 30 size goes out as one draw of the whole image.
    g.DrawImageBox(Rect(5, 5, 30, 30), &img);
    ASSERT_EQ(dest.mCalls.size(), 1u) << "a destination of the source's size is one plain draw";
    ExpectRect(dest.Last("DrawImage").src, 0, 0, 30, 30);

    dest.Clear();
    g.DrawImageBoxInsets(Rect(0, 0, 50, 50), &img, 10, 10, 10, 10);
    EXPECT_EQ(dest.Count("DrawImage"), 4) << "no middle band: corners only, and no endless tiling";
}

TEST(GraphicsImages, TrianglesCarryTheTranslationOrAreMappedOneByOne) {
    RecordingImage dest(100, 100);
    SourceImage tex(16, 16);
    Graphics g(&dest);
    g.Translate(2, 3);
    // Without a transform the quad is sent as two triangles, six vertices, in its own coordinates,
    // with the translation given as the call's offset.
    g.DrawTexturedQuad(&tex, 0, 0, 8, 8, nullptr);
    const ImageCall& quad = dest.Last("DrawTrianglesTex");
    ASSERT_EQ(quad.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(float(quad.x), 2);
    EXPECT_FLOAT_EQ(quad.vertices[5].u, 1);
    EXPECT_FLOAT_EQ(quad.vertices[1].y, 8);
    TriVertex strip[5];
    for (int i = 0; i < 5; ++i)
        strip[i] = TriVertex{float(i), float(i % 2), 0, 0, 0, 0};
    // A strip of 5 vertices makes 3 triangles of 3 vertices each; the second starts at strip[1]
    // and the last ends at strip[4].
    g.DrawTrianglesTexStrip(&tex, strip, 3);
    const ImageCall& s = dest.Last("DrawTrianglesTex");
    ASSERT_EQ(s.vertices.size(), 9u);
    EXPECT_FLOAT_EQ(s.vertices[3].x, 1);
    EXPECT_FLOAT_EQ(s.vertices[8].x, 4);

    dest.Clear();
    TransformMatrix m;
    m.Scale(2, 2);
    g.PushTransform(m);
    // Under a transform each triangle is mapped and sent on its own, with the translation folded
    // in: (0 + 2) * 2 = 4, and the offset 0.
    g.DrawTexturedQuad(&tex, 0, 0, 8, 8, nullptr);
    const std::vector<ImageCall> calls = dest.Calls("DrawTrianglesTex");
    ASSERT_EQ(calls.size(), 2u) << "one call per triangle under a transform";
    EXPECT_FLOAT_EQ(calls[0].vertices[0].x, 4);
    EXPECT_FLOAT_EQ(float(calls[0].x), 0);
}

} // namespace
