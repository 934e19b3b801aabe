// The slider: track presses, thumb drags, the release report, the percentage, and a thumb that fills its track.
#include "widget/Slider.h"
#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include "graphics/Graphics.h"
#include "widget/SliderListener.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace WidgetTest;

namespace {

// Records each reported value in call order.
class SliderLog : public SliderListener {
public:
    virtual ~SliderLog() = default;
    void OnSliderChanged(int, double value) override { values.push_back(value); }
    std::vector<double> values;
};

// A 200 by 20 horizontal slider with a 20-wide thumb, so the thumb travels 180 pixels; the log
// hears its changes.
struct SliderScene : ManagerFixture {
    SliderScene() {
        slider.Resize(0, 0, 200, 20);
        wm.AddWidget(&slider);
    }
    SliderLog log;
    TestSupport::RecordingImage track{40, 10};
    TestSupport::RecordingImage thumb{20, 20};
    Slider slider{&track, &thumb, 2, &log};
};

} // namespace

TEST(Slider, ATrackPressJumpsAndIsReportedAtTheRelease) {
    SliderScene s;
    s.slider.SetValue(0.9);
    s.wm.MouseMove(50, 10);
    // A press on the track jumps the value to 0.25 at once and marks the slider dirty, but the
    // listener hears of it only on release.
    s.wm.MouseDown(50, 10, 1);
    EXPECT_DOUBLE_EQ(s.slider.value, 0.25);
    EXPECT_TRUE(s.log.values.empty());
    EXPECT_TRUE(s.slider.dirty);
    s.wm.MouseUp(50, 10, 1);
    EXPECT_EQ(s.log.values, (std::vector<double>{0.25}));
}

TEST(Slider, DraggingTheThumbReportsChangesOnly) {
    SliderScene s;
    s.wm.MouseMove(0, 10);
    // The thumb sits at value 0, so a press at x 0 grabs it.
    s.wm.MouseDown(0, 10, 1);
    EXPECT_TRUE(s.slider.dragging);
    // Worked: 90 of 180 pixels of travel is 0.5 and 180 is 1.0; the move to 250 clamps to 1.0 and
    // reports nothing, and the last 1.0 comes from the release.
    s.wm.MouseMove(90, 10);
    s.wm.MouseMove(180, 10);
    s.wm.MouseMove(250, 10);
    s.wm.MouseUp(250, 10, 1);
    EXPECT_EQ(s.log.values, (std::vector<double>{0.5, 1.0, 1.0})) << "the drag past the end calls nothing more";
}

TEST(Slider, ValuesAreClampedWithoutTellingTheListener) {
    SliderScene s;
    // SetValue clamps to 0 through 1 and never tells the listener.
    s.slider.SetValue(1.5);
    EXPECT_EQ(s.slider.value, 1.0);
    s.slider.SetValue(-0.2);
    EXPECT_EQ(s.slider.value, 0.0);
    EXPECT_TRUE(s.log.values.empty());
}

TEST(Slider, AVerticalSliderIgnoresX) {
    SliderScene s;
    s.slider.horizontal = false;
    s.slider.Resize(0, 0, 20, 200);
    s.slider.SetValue(0.5);
    // At 0.5 the thumb spans y 90 to 110; grabbed 5 into it, a move to 185 puts its top at 180,
    // the end of the travel, so the value is 1.0.
    s.wm.MouseMove(15, 95);
    s.wm.MouseDown(15, 95, 1);
    EXPECT_TRUE(s.slider.dragging) << "grabbed at y 90..110 whatever x";
    s.wm.MouseMove(400, 185);
    s.wm.MouseUp(400, 185, 1);
    EXPECT_DOUBLE_EQ(s.slider.value, 1.0);
}

TEST(Slider, PercentageShowsTheCeiling) {
    SliderScene s;
    TestSupport::FixedWidthFont font(6, 10, 14);
    s.slider.SetPercentFont(&font, 4);
    // The text reserve shortens the track: 200 − 22 = 178 pixels.
    EXPECT_EQ(s.slider.textReserve, 22);
    s.slider.SetValue(0.333);
    TestSupport::RecordingImage screen(300, 100);
    Graphics g(&screen);
    s.slider.Draw(&g);
    auto* copy = static_cast<TestSupport::FixedWidthFont*>(s.slider.percentFont);
    ASSERT_EQ(copy->mDraws.size(), 1u);
    // 0.333 is 33.3 percent, shown rounded up as "34".
    EXPECT_EQ(copy->mDraws[0].text, "34");
    // The text is right-aligned: two 6-wide digits end at the slider's right edge, 200, and the
    // baseline is the ascent 10 plus (20 − 14) / 2 of centring.
    EXPECT_EQ(copy->mDraws[0].x, 200 - 12);
    EXPECT_EQ(copy->mDraws[0].y, 10 + (20 - 14) / 2);
    // The track is a box over the track length, the thumb at trunc((178 - 20) * 0.333).
    EXPECT_EQ(screen.Last("DrawImage").source, &s.thumb);
    EXPECT_EQ(screen.Last("DrawImage").x, int((178 - 20) * 0.333));
}

TEST(Slider, AThumbThatFillsItsTrackDoesNotMove) {
    SliderScene s;
    // A 20-wide slider with a 20-wide thumb leaves no travel: every drag keeps the value at 0, and
    // the release still reports that 0.
    s.slider.Resize(0, 0, 20, 20);
    s.wm.MouseMove(5, 10);
    s.wm.MouseDown(5, 10, 1);
    EXPECT_TRUE(s.slider.dragging);
    s.wm.MouseMove(15, 10);
    s.wm.MouseMove(-30, 10);
    s.wm.MouseUp(-30, 10, 1);
    EXPECT_EQ(s.slider.value, 0);
    EXPECT_EQ(s.log.values, (std::vector<double>{0}));
    TestSupport::RecordingImage screen(300, 100);
    Graphics g(&screen);
    s.slider.Draw(&g);
    EXPECT_EQ(screen.Last("DrawImage").x, 0);
}
