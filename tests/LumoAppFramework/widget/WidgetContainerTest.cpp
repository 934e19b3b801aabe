// The widget tree: bands and stacking moves, depth order, the update walk under removals, dirty marking by
// overlap at the top level, and the hit test.
#include "widget/WidgetContainer.h"
#include "WidgetTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace Lumo;
using namespace WidgetTest;

namespace {

// Copies the children in stored order, which the expectations read as bottom to top, so a whole
// stacking order compares in one EXPECT_EQ.
std::vector<Widget*> Order(WidgetContainer& c) {
    return std::vector<Widget*>(c.children.begin(), c.children.end());
}

// Owns the widgets while the container keeps only raw pointers to them; the test detaches them
// before this object goes away.
struct Banded {
    Banded() {
        for (int i = 0; i < 4; ++i)
            w[i] = std::make_unique<Widget>();
    }
    std::unique_ptr<Widget> w[4];
};

} // namespace

TEST(WidgetTree, BandsKeepTheirPlaceThroughEveryStackingMove) {
    WidgetContainer root;
    Banded b;
    Widget* a = b.w[0].get();
    Widget* top = b.w[1].get();
    Widget* c = b.w[2].get();
    // Band 5 sits above band 0, and each new child goes to the top of its own band, so adding a,
    // top, c stores a, c, top.
    top->zOrder = 5;
    root.AddWidget(a);
    root.AddWidget(top);
    root.AddWidget(c);
    EXPECT_EQ(Order(root), (std::vector<Widget*>{a, c, top})) << "bands 0, 5, 0 give 0, 0, 5";

    // SendToBack stays inside the widget's band, and top is alone in band 5.
    root.SendToBack(top);
    EXPECT_EQ(Order(root), (std::vector<Widget*>{a, c, top})) << "the bottom of band 5 is still above band 0";
    root.BringToFront(a);
    EXPECT_EQ(Order(root), (std::vector<Widget*>{c, a, top}));
    root.SendToBack(a);
    EXPECT_EQ(Order(root), (std::vector<Widget*>{a, c, top}));
    // With the reference in a higher band, a stops at the top of band 0, where BringToFront also
    // puts it.
    root.PutInFront(a, top);
    EXPECT_EQ(Order(root), (std::vector<Widget*>{c, a, top})) << "in front of a higher band means its own top";
    root.PutBehind(c, top);
    EXPECT_EQ(Order(root), (std::vector<Widget*>{a, c, top}));
    // a already sits directly under c, so nothing moves.
    root.PutBehind(a, c);
    EXPECT_EQ(Order(root), (std::vector<Widget*>{a, c, top}));

    // Same band: PutInFront of the last child puts the widget at the end.
    Widget* d = b.w[3].get();
    d->zOrder = 5;
    root.AddWidget(d);
    // Both are in band 5, so top lands just after d, at the end.
    root.PutInFront(top, d);
    EXPECT_EQ(Order(root), (std::vector<Widget*>{a, c, d, top}));
    root.PutBehind(top, d);
    EXPECT_EQ(Order(root), (std::vector<Widget*>{a, c, top, d}));

    // A widget that is not a child, or a reference that is not one, change nothing / count as the end.
    Widget stranger;
    root.BringToFront(&stranger);
    // The unknown reference counts as the end, yet c cannot leave band 0, so it stays under the
    // band-5 widgets.
    root.PutBehind(c, &stranger);
    EXPECT_EQ(Order(root), (std::vector<Widget*>{a, c, top, d}));
    root.AddWidget(a);
    EXPECT_EQ(root.children.size(), 4u) << "adding a child twice leaves it alone";
    root.RemoveAllWidgets(false, false);
}

// IsBehind(x, y) holds when x comes first in a depth-first walk that visits a parent before its
// children: here parent, child, sibling, nephew.
TEST(WidgetTree, IsBehindFollowsTheDepthFirstOrder) {
    WidgetContainer root;
    Widget parent, child, sibling, nephew;
    root.AddWidget(&parent);
    parent.AddWidget(&child);
    root.AddWidget(&sibling);
    sibling.AddWidget(&nephew);
    EXPECT_TRUE(root.IsBehind(&parent, &child)) << "a widget is behind its own children";
    EXPECT_FALSE(root.IsBehind(&child, &parent));
    EXPECT_TRUE(root.IsBehind(&child, &sibling));
    EXPECT_TRUE(root.IsBehind(&child, &nephew));
    EXPECT_FALSE(root.IsBehind(&nephew, &child));
    Widget stranger;
    EXPECT_FALSE(root.IsBehind(&stranger, &child));
    parent.RemoveAllWidgets(false, false);
    sibling.RemoveAllWidgets(false, false);
    root.RemoveAllWidgets(false, false);
}

// First frame: second removes itself inside its own Update and the walk goes on; third removes
// fourth before it is reached and appends late, which the same walk still updates.
TEST(WidgetTree, RemovalsDuringTheUpdateWalkDoNotStopIt) {
    ManagerFixture f;
    Log log;
    LogWidget first(log, "first", 0, 0, 10, 10);
    LogWidget second(log, "second", 0, 0, 10, 10);
    LogWidget third(log, "third", 0, 0, 10, 10);
    LogWidget fourth(log, "fourth", 0, 0, 10, 10);
    for (LogWidget* w : {&first, &second, &third, &fourth}) {
        w->logUpdates = true;
        f.wm.AddWidget(w);
    }
    // second removes itself, third removes the next sibling and adds a new one at the end.
    LogWidget late(log, "late", 0, 0, 10, 10);
    late.logUpdates = true;
    second.onUpdate = [&] { f.wm.RemoveWidget(&second); };
    third.onUpdate = [&] {
        f.wm.RemoveWidget(&fourth);
        f.wm.AddWidget(&late);
    };
    f.wm.UpdateFrame();
    EXPECT_EQ(log, (Log{"first:Update()", "second:Update()", "third:Update()", "late:Update()"}));
    EXPECT_EQ(second.manager, nullptr);

    log.clear();
    third.onUpdate = nullptr;
    // first moves to the front during its own Update, giving third, late, first; the walk must
    // visit third and late once each and not return to first.
    first.onUpdate = [&] { f.wm.BringToFront(&first); };
    f.wm.UpdateFrame();
    EXPECT_EQ(log, (Log{"first:Update()", "third:Update()", "late:Update()"}))
        << "a moved widget is not visited twice and nobody is skipped";
}

TEST(WidgetTree, UpdateRunsOncePerManagerUpdateAndNotWithoutAManager) {
    ManagerFixture f;
    Log log;
    LogWidget w(log, "w", 0, 0, 10, 10);
    w.logUpdates = true;
    WidgetFlagSet flags;
    flags.normalFlags = flags.belowModalFlags = f.wm.defaultFlags;
    // Detached, w is not updated.
    w.UpdateAll(flags);
    EXPECT_TRUE(log.empty()) << "detached";
    f.wm.AddWidget(&w);
    f.wm.UpdateFrame();
    // The frame already updated w, so this second walk adds nothing.
    w.UpdateAll(flags);
    EXPECT_EQ(log.size(), 1u);
    // flagsRemove takes FlagUpdate out of the mask for w's subtree.
    w.flagsRemove = FlagUpdate;
    f.wm.UpdateFrame();
    EXPECT_EQ(log.size(), 1u) << "a subtree mask without the update flag";
}

// Rectangles are x, y, width, height: glass covers 100 to 200 on both axes; cover (0 to 200) holds
// it whole, beside and above overlap it, and apart begins at x 200, where glass ends.
TEST(WidgetTree, ATransparentTopLevelWidgetMarksWhatShowsThroughIt) {
    ManagerFixture f;
    Log log;
    // From bottom to top: far (below cover), cover (opaque, holds the transparent one whole), beside (overlaps),
    // hidden (overlaps but invisible), glass (transparent), above (overlaps), apart (does not).
    LogWidget far(log, "far", 0, 0, 400, 400);
    LogWidget cover(log, "cover", 0, 0, 200, 200);
    LogWidget beside(log, "beside", 90, 90, 50, 50);
    LogWidget hidden(log, "hidden", 90, 90, 50, 50);
    LogWidget glass(log, "glass", 100, 100, 100, 100);
    LogWidget above(log, "above", 150, 150, 100, 100);
    LogWidget apart(log, "apart", 200, 0, 50, 100);
    for (LogWidget* w : {&far, &cover, &beside, &hidden, &glass, &above, &apart})
        f.wm.AddWidget(w);
    hidden.visible = false;
    glass.hasTransparencies = true;
    for (Widget* w : f.wm.children)
        w->dirty = false;

    // Downward the marking reaches the visible overlapping widgets and stops at cover, the opaque
    // widget holding glass whole, so far stays clean; the manager is marked too.
    glass.MarkDirty();
    EXPECT_TRUE(glass.dirty);
    EXPECT_TRUE(cover.dirty) << "the opaque widget that covers it whole, included";
    EXPECT_TRUE(beside.dirty);
    EXPECT_TRUE(above.dirty);
    EXPECT_FALSE(far.dirty) << "below the covering widget";
    EXPECT_FALSE(hidden.dirty);
    EXPECT_FALSE(apart.dirty) << "touching (200 is where glass ends) is not overlapping";
    EXPECT_TRUE(f.wm.dirty);

    // An opaque widget marks only what lies above it.
    for (Widget* w : f.wm.children)
        w->dirty = false;
    glass.hasTransparencies = false;
    glass.MarkDirty();
    EXPECT_TRUE(above.dirty);
    EXPECT_FALSE(cover.dirty);
    EXPECT_FALSE(beside.dirty);
}

TEST(WidgetTree, HitTestFallsThroughWhatIsNotOpaqueOrNotMouseVisible) {
    ManagerFixture f;
    Log log;
    LogWidget lower(log, "lower", 0, 0, 100, 100);
    LogWidget upper(log, "upper", 0, 0, 100, 100);
    LogWidget panel(log, "panel", 50, 50, 50, 50);
    LogWidget inner(log, "inner", 10, 10, 10, 10);
    f.wm.AddWidget(&lower);
    f.wm.AddWidget(&upper);
    f.wm.AddWidget(&panel);
    panel.AddWidget(&inner);
    int lx = -1;
    int ly = -1;
    EXPECT_EQ(f.wm.GetWidgetAt(5, 5, &lx, &ly), &upper);
    upper.opaque = false;
    EXPECT_EQ(f.wm.GetWidgetAt(5, 5, &lx, &ly), &lower) << "a point the upper widget does not cover falls through";
    // inner at 10, 10 inside panel at 50, 50 covers 60 to 70 on screen, so 65, 65 is local 5, 5.
    EXPECT_EQ(f.wm.GetWidgetAt(65, 65, &lx, &ly), &inner) << "a child before its parent";
    EXPECT_EQ(lx, 5);
    EXPECT_EQ(ly, 5);
    EXPECT_EQ(f.wm.GetWidgetAt(55, 55, &lx, &ly), &panel);
    panel.mouseVisible = false;
    EXPECT_EQ(f.wm.GetWidgetAt(55, 55, &lx, &ly), &lower) << "only its children take the mouse";
    EXPECT_EQ(f.wm.GetWidgetAt(65, 65, &lx, &ly), &inner);
    inner.insets = Insets(2, 2, 2, 2);
    // Insets of 2 leave inner 62 to 68; 61, 61 then passes panel (not mouse visible) and upper
    // (not opaque) and lands on lower.
    EXPECT_EQ(f.wm.GetWidgetAt(61, 61, &lx, &ly), &lower) << "inside the insets only";
    inner.SetDisabled(true);
    EXPECT_EQ(f.wm.GetWidgetAt(65, 65, &lx, &ly), &inner) << "found, although disabled";
    // The enabled search returns null rather than falling through to lower.
    EXPECT_EQ(f.wm.GetEnabledWidgetAt(65, 65, &lx, &ly), nullptr);
    panel.RemoveAllWidgets(false, false);
}

TEST(WidgetTree, HidingAndShowingInOneFrameLeavesTheWidgetDirty) {
    ManagerFixture f;
    Widget w;
    w.Resize(0, 0, 10, 10);
    f.wm.AddWidget(&w);
    // Clears the mark left by adding, so only the visibility changes can set it.
    w.dirty = false;
    w.SetVisible(false);
    w.SetVisible(true);
    EXPECT_TRUE(w.dirty);
}
