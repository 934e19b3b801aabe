// The check box: toggling by any button, notification and the three ways it is drawn.
#include "widget/Checkbox.h"
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include "graphics/Graphics.h"
#include "widget/CheckboxListener.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace WidgetTest;

namespace {

// Records each change as Changed(id, checked), with the bool shown as 1 or 0.
class CheckLog : public CheckboxListener {
public:
    virtual ~CheckLog() = default;
    void OnCheckboxChanged(int id, bool checked) override { calls.push_back(Call("Changed", {id, checked})); }
    Log calls;
};

} // namespace

TEST(Checkbox, AnyButtonTogglesAndTellsTheListener) {
    ManagerFixture f;
    CheckLog listener;
    Checkbox box(nullptr, nullptr, 4, &listener);
    box.Resize(0, 0, 20, 20);
    f.wm.AddWidget(&box);
    // Codes 1, -1 and 3 each toggle the box: on, off, on.
    for (int code : {1, -1, 3}) {
        f.wm.MouseDown(5, 5, code);
        f.wm.MouseUp(5, 5, code);
    }
    EXPECT_EQ(listener.calls, (Log{"Changed(4,1)", "Changed(4,0)", "Changed(4,1)"}));
    // SetChecked(true, true) reports even though the box is already checked. SetChecked(false,
    // false) unchecks it silently, so there are four entries and the last is still Changed(4,1).
    box.SetChecked(true, true);
    box.SetChecked(false, false);
    EXPECT_EQ(listener.calls.back(), "Changed(4,1)") << "reported again although unchanged; silent without notify";
    EXPECT_EQ(listener.calls.size(), 4u);
    EXPECT_TRUE(box.handCursor);

    Checkbox silent(nullptr, nullptr, 5, nullptr);
    // MouseDown is called directly, with no manager and no listener; it still flips the state.
    silent.MouseDown(0, 0, 1);
    EXPECT_TRUE(silent.checked) << "a box without a listener still toggles";
}

TEST(Checkbox, SelectCheckboxInRangeActsAsRadioButtons) {
    Widget group;
    Checkbox a(nullptr, nullptr, 1, nullptr), b(nullptr, nullptr, 2, nullptr), c(nullptr, nullptr, 3, nullptr),
        d(nullptr, nullptr, 4, nullptr);
    Widget other;
    // The plain Widget among the boxes shows that a widget which is not a checkbox is skipped.
    for (Widget* w : std::initializer_list<Widget*>{&a, &other, &b, &c, &d})
        group.AddWidget(w);
    a.checked = d.checked = true;
    // Boxes with ids 2 to 3 are affected: id 3 is checked and id 2 cleared. Boxes a (id 1) and d
    // (id 4) keep their states.
    group.SelectCheckboxInRange(2, 3, 3);
    EXPECT_TRUE(a.checked) << "before the range";
    EXPECT_FALSE(b.checked);
    EXPECT_TRUE(c.checked);
    EXPECT_TRUE(d.checked) << "after the range";
    // Empties the group before the stack-allocated children are destroyed.
    group.RemoveAllWidgets(false, false);
}

TEST(Checkbox, DrawsImagesCelsOrThePlainBox) {
    TestSupport::RecordingImage screen(800, 600);
    TestSupport::RecordingImage on(32, 16), off(32, 16);
    const Rect cel(16, 0, 16, 16);
    const struct {
        Image* unchecked;
        Image* checked;
        bool useCels;
        bool state;
        const char* expect; // "image", "cel", "plain", "nothing"
        Image* source;
    } cases[] = {
        {&off, &on, false, true, "image", &on},
        {&off, &on, false, false, "image", &off},
        {&off, nullptr, true, true, "cel", &off},
        {nullptr, &on, false, true, "nothing", nullptr},
        {nullptr, &on, true, false, "nothing", nullptr},
        {nullptr, nullptr, true, true, "plain", nullptr},
        {nullptr, nullptr, false, false, "plain", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expect) + (c.state ? " checked" : " unchecked"));
        Checkbox box(c.unchecked, c.checked, 1, nullptr);
        box.Resize(0, 0, 12, 10);
        box.checked = c.state;
        if (c.useCels) {
            box.checkedRect = cel;
            box.uncheckedRect = Rect(0, 0, 16, 16);
        }
        screen.Clear();
        Graphics g(&screen);
        box.Draw(&g);
        const std::string expect = c.expect;
        if (expect == "nothing") {
            EXPECT_TRUE(screen.mCalls.empty());
        } else if (expect == "image" || expect == "cel") {
            ASSERT_EQ(screen.mCalls.size(), 1u);
            EXPECT_EQ(screen.Last("DrawImage").source, c.source);
            if (expect == "cel") {
                EXPECT_EQ(screen.Last("DrawImage").src, cel);
            }
        } else {
            const auto fills = screen.Calls("FillRect");
            ASSERT_EQ(fills.size(), 2u);
            // Plain box: a white 12x10 fill, then a gray fill inset one pixel on every side (10x8
            // at (1, 1)).
            EXPECT_EQ(fills[0].rect, Rect(0, 0, 12, 10));
            EXPECT_EQ(fills[0].color, Color(255, 255, 255, 255));
            EXPECT_EQ(fills[1].rect, Rect(1, 1, 10, 8));
            EXPECT_EQ(fills[1].color, Color(80, 80, 80, 255));
            const auto lines = screen.Calls("DrawLine");
            ASSERT_EQ(lines.size(), c.state ? 2u : 0u);
            // Only a checked plain box gets the two yellow diagonals of the inner area, corner to
            // corner.
            if (c.state) {
                EXPECT_EQ(std::vector<double>({lines[0].x, lines[0].y, lines[0].x2, lines[0].y2}),
                          std::vector<double>({1, 1, 10, 8}));
                EXPECT_EQ(std::vector<double>({lines[1].x, lines[1].y, lines[1].x2, lines[1].y2}),
                          std::vector<double>({11, 1, 1, 8}));
                EXPECT_EQ(lines[0].color, Color(255, 255, 0, 255));
            }
        }
    }
}
