/*
 * Implements the container side of the widget tree: a child list kept back to front and sorted
 * into zOrder bands, front-to-back hit testing, dirty marking that spreads to overlapping
 * siblings, and the recursive update, fractional-update and draw walks. Each walk carries a
 * WidgetFlagSet that every node narrows for its own subtree through MaskScope. Children behind the
 * manager's base modal widget use belowModalFlags, and the modal widget and those in front of it
 * use normalFlags. Adding and removing children carries the manager pointer through the subtree.
 * Update walks keep a cursor that Unlink moves on when the visited child is removed during the
 * walk.
 */
#include "widget/WidgetContainer.h"
#include "graphics/Graphics.h"
#include "widget/ButtonWidget.h"
#include "widget/Checkbox.h"
#include "widget/Widget.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <vector>

namespace Lumo {

namespace {

// Applies a node's masks to both flag sets of a walk for the node's subtree and puts the old sets back when the
// node is done, also when an exception leaves it. pastBaseModal is not put back: once passed it stays passed.
class MaskScope {
public:
    // Both sets get the add mask first and then the remove mask, so a bit in both masks ends up
    // cleared. For example, normal 0b0110 with add 0b0001 and remove 0b0100 becomes 0b0011.
    MaskScope(WidgetFlagSet& flags, unsigned int add, unsigned int remove)
        : mFlags(flags), mNormal(flags.normalFlags), mBelow(flags.belowModalFlags) {
        flags.normalFlags = (flags.normalFlags | add) & ~remove;
        flags.belowModalFlags = (flags.belowModalFlags | add) & ~remove;
    }
    ~MaskScope() {
        mFlags.normalFlags = mNormal;
        mFlags.belowModalFlags = mBelow;
    }
    MaskScope(const MaskScope&) = delete;
    MaskScope& operator=(const MaskScope&) = delete;

    // Until the walk has met the base modal child, the nodes visited lie behind it and take the
    // below-modal set.
    unsigned int Effective() const { return mFlags.pastBaseModal ? mFlags.normalFlags : mFlags.belowModalFlags; }

private:
    WidgetFlagSet& mFlags;
    unsigned int mNormal;
    unsigned int mBelow;
};

// Always false without a manager.
bool IsBaseModal(WidgetManager* manager, Widget* widget) {
    return manager && manager->baseModalWidget == widget;
}

} // namespace

// The end iterator means no walk is in progress, so Unlink outside a walk never matches the
// cursor.
WidgetContainer::WidgetContainer() : updateCursor(children.end()) {}

WidgetContainer::~WidgetContainer() = default;

// px and py are in this container's coordinates. The result is the deepest widget that takes the
// point, with the point in that widget's coordinates written to localX and localY.
Widget* WidgetContainer::FindWidgetAt(int px, int py, unsigned int flags, bool* stop, int* localX, int* localY) {
    if (stop)
        *stop = false;
    // The container itself is not tested here; its parent's loop judges it.
    if (!hitTestChildren || children.empty())
        return nullptr;
    flags = (flags | flagsAdd) & ~flagsRemove;
    bool belowModal = false;
    // The search runs in reverse because the last child is the frontmost.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Widget* child = *it;
        unsigned int childFlags = (flags | child->flagsAdd) & ~child->flagsRemove;
        // Siblings behind the base modal widget get the manager's below-modal masks. Clearing
        // FlagAllowMouse there, for example, makes them ignore the pointer.
        if (belowModal && manager)
            childFlags = (childFlags | manager->belowModalAdd) & ~manager->belowModalRemove;
        if ((childFlags & FlagAllowMouse) && child->visible && child->ContainsInsideInsets(px, py)) {
            // A child at (100, 50) turns the point (130, 70) into (30, 20).
            const int cx = px - child->x;
            const int cy = py - child->y;
            bool childStop = false;
            // A child's own children are searched before the child itself, because they are drawn
            // over it.
            Widget* found = child->FindWidgetAt(cx, cy, childFlags, &childStop, localX, localY);
            if (found || childStop) {
                if (stop)
                    *stop = true;
                return found;
            }
            // A mouseVisible child that is not opaque at the point lets the search go on to the
            // siblings behind it. A child without mouseVisible is never returned itself.
            if (child->mouseVisible) {
                if (stop)
                    *stop = true;
                if (child->IsPointOpaque(cx, cy)) {
                    if (localX)
                        *localX = cx;
                    if (localY)
                        *localY = cy;
                    return child;
                }
            }
        }
        // The check comes after the child is tested, so the modal widget keeps its normal flags
        // and only the siblings behind it are masked.
        if (IsBaseModal(manager, child))
            belowModal = true;
    }
    if (stop)
        *stop = false;
    return nullptr;
}

Rect WidgetContainer::GetRect() {
    return Rect(x, y, width, height);
}

// Both rectangles are in parent coordinates, so the test means something only between siblings.
// Touching edges do not count: a at x 0 with width 10 and b at x 10 gives 10 < 10, which is false.
bool WidgetContainer::Intersects(WidgetContainer* other) {
    const Rect a = GetRect();
    const Rect b = other->GetRect();
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// From the start position the scan moves forward past lower bands. On a child of the same zOrder
// the widget goes just before it. Otherwise the scan steps back over higher bands, so the list
// stays sorted whatever the start. For example, zOrders [0,0,1,2] with a new widget of zOrder 1
// inserted from the end give [0,0,1,1,2].
void WidgetContainer::InsertByBand(Widget* widget, std::list<Widget*>::iterator it) {
    while (it != children.end() && (*it)->zOrder < widget->zOrder)
        ++it;
    if (it != children.end() && (*it)->zOrder == widget->zOrder) {
        children.insert(it, widget);
        return;
    }
    // A child of a higher band or the end: back to the last child of an equal or lower band, just after it.
    while (it != children.begin() && (*std::prev(it))->zOrder > widget->zOrder)
        --it;
    children.insert(it, widget);
}

// A null or already present widget is ignored. The new child goes last in its band, which puts it
// frontmost within that band.
void WidgetContainer::AddWidget(Widget* widget) {
    if (!widget || HasWidget(widget))
        return;
    InsertByBand(widget, children.end());
    widget->manager = manager;
    widget->parent = this;
    if (manager) {
        widget->AttachToManager(manager);
        widget->MarkDirtyWithBelow();
        // The new widget may now lie under the pointer.
        manager->RefreshHover();
    }
    MarkDirty();
}

// Without moving the cursor, an update walk would keep an erased iterator. The flag tells the walk
// not to advance a second time.
void WidgetContainer::Unlink(std::list<Widget*>::iterator it) {
    if (it == updateCursor) {
        updateCursor = std::next(it);
        cursorAdvanced = true;
    }
    children.erase(it);
}

// The widget leaves the manager while still linked and is never deleted here.
void WidgetContainer::RemoveWidget(Widget* widget) {
    if (!HasWidget(widget))
        return;
    if (widget->manager)
        widget->LeaveManager();
    // Leaving the manager may have run code that already took the widget out.
    auto it = std::find(children.begin(), children.end(), widget);
    if (it == children.end())
        return;
    widget->parent = nullptr;
    Unlink(it);
}

bool WidgetContainer::HasWidget(Widget* widget) {
    return std::find(children.begin(), children.end(), widget) != children.end();
}

void WidgetContainer::DisownWidget(Widget*) {}

// Children are always taken from the front of the list, which is the backmost child. With
// recursive set, a child's own subtree is emptied after the child is out of this container and
// before it is deleted.
void WidgetContainer::RemoveAllWidgets(bool deleteThem, bool recursive) {
    while (!children.empty()) {
        Widget* child = children.front();
        RemoveWidget(child);
        // A child that refuses to leave would otherwise hold the loop.
        if (!children.empty() && children.front() == child)
            children.pop_front();
        if (recursive)
            child->RemoveAllWidgets(deleteThem, true);
        if (deleteThem)
            delete child;
    }
}

// Only direct children are searched, in back-to-front order. The first button with a matching id
// is returned, or null when there is none.
ButtonWidget* WidgetContainer::FindButton(int id) {
    for (Widget* child : children)
        if (auto* button = dynamic_cast<ButtonWidget*>(child))
            if (button->id == id)
                return button;
    return nullptr;
}

// The range follows list order, not id values. It runs from the checkbox with firstId through the
// one with lastId. Without firstId nothing changes; without lastId the range runs to the end.
// Widgets of other types neither end the range nor count in it.
void WidgetContainer::SelectCheckboxInRange(int firstId, int lastId, int checkedId) {
    bool inRange = false;
    for (Widget* child : children) {
        auto* box = dynamic_cast<Checkbox*>(child);
        if (!box)
            continue;
        if (box->id == firstId)
            inRange = true;
        if (!inRange)
            continue;
        const bool checked = box->id == checkedId;
        if (box->checked != checked) {
            box->checked = checked;
            box->MarkDirty();
        }
        if (box->id == lastId)
            break;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

namespace {

// Depth-first search: 1 when a is met first, -1 when b is, 0 when neither is under node.
int FirstMet(WidgetContainer* node, WidgetContainer* a, WidgetContainer* b) {
    // The walk is pre-order and back to front, testing each child before its subtree.
    for (Widget* child : node->children) {
        if (child == a)
            return 1;
        if (child == b)
            return -1;
        const int found = FirstMet(child, a, b);
        if (found != 0)
            return found;
    }
    return 0;
}

} // namespace

// True when a is met before b, which means a is drawn behind b. Also true when a is under this
// node and b is not.
bool WidgetContainer::IsBehind(WidgetContainer* a, WidgetContainer* b) {
    return FirstMet(this, a, b) == 1;
}

// Descendants' flags are set directly, which skips MarkChildDirty's spread to siblings.
void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* child : children) {
        child->dirty = true;
        child->MarkAllDirty();
    }
}

// An unknown widget leaves the list unchanged. The widget is unlinked before the search, so it
// cannot serve as its own reference. A missing reference falls back to the end. Band rules still
// apply, and ZOrderChanged runs even when the position ends up the same.
void WidgetContainer::Restack(Widget* widget, InsertStart start, Widget* reference) {
    auto it = std::find(children.begin(), children.end(), widget);
    if (it == children.end())
        return;
    Unlink(it);
    auto from = children.end();
    if (start == InsertStart::Front) {
        from = children.begin();
    } else if (start != InsertStart::End) {
        auto ref = std::find(children.begin(), children.end(), reference);
        if (ref != children.end())
            from = start == InsertStart::AtReference ? ref : std::next(ref);
    }
    InsertByBand(widget, from);
    widget->ZOrderChanged();
}

void WidgetContainer::BringToFront(Widget* widget) {
    Restack(widget, InsertStart::End, nullptr);
}

void WidgetContainer::SendToBack(Widget* widget) {
    Restack(widget, InsertStart::Front, nullptr);
}

void WidgetContainer::PutBehind(Widget* widget, Widget* reference) {
    Restack(widget, InsertStart::AtReference, reference);
}

void WidgetContainer::PutInFront(Widget* widget, Widget* reference) {
    Restack(widget, InsertStart::AfterReference, reference);
}

// The parent's x and y are added up the chain, and a top-level node's own x and y count as
// absolute. A parent at (100, 50) and a child at (10, 20) give (110, 70).
Point WidgetContainer::GetAbsPos() {
    if (!parent)
        return Point(x, y);
    const Point p = parent->GetAbsPos();
    return Point(p.x + x, p.y + y);
}

Rect WidgetContainer::GetAbsRect() {
    const Point p = GetAbsPos();
    return Rect(p.x, p.y, width, height);
}

// Marking goes through the parent so that the parent can spread the mark to overlapping siblings.
void WidgetContainer::MarkDirty() {
    if (parent)
        parent->MarkChildDirty(static_cast<Widget*>(this));
    else
        dirty = true;
}

void WidgetContainer::MarkDirtyWithBelow() {
    if (parent)
        parent->MarkChildDirtyWithBelow(static_cast<Widget*>(this));
    else
        dirty = true;
}

// An already dirty child stops here, which also ends the recursion among overlapping siblings.
// Siblings are spread to only in a parentless container, whose dirty children are redrawn whole.
void WidgetContainer::MarkChildDirty(Widget* child) {
    if (child->dirty)
        return;
    MarkDirty();
    child->dirty = true;
    if (parent)
        return;
    // A child with transparencies shows what lies behind it, so the widgets behind it must be
    // repainted too.
    if (child->hasTransparencies) {
        MarkChildDirtyWithBelow(child);
        return;
    }
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return;
    // Copied, since marking never changes the list but a marked child's override might.
    std::vector<Widget*> above(std::next(it), children.end());
    for (Widget* sibling : above)
        if (sibling->visible && sibling->Intersects(child))
            MarkChildDirty(sibling);
}

// Unlike MarkChildDirty, this runs even when the child is already dirty. The area is the child
// clipped to this container's bounds.
void WidgetContainer::MarkChildDirtyWithBelow(Widget* child) {
    MarkDirtyWithBelow();
    child->dirty = true;
    if (parent)
        return;
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return;
    const Rect area = Rect::Intersection(child->GetRect(), Rect(0, 0, width, height));
    std::vector<Widget*> below(children.begin(), it);
    // The walk goes from the nearest sibling backwards. It stops at the first opaque sibling that
    // covers the whole area, because anything further back is hidden. For an area of (10, 10, 20,
    // 20), that sibling must contain both (10, 10) and (29, 29).
    for (auto b = below.rbegin(); b != below.rend(); ++b) {
        Widget* sibling = *b;
        if (!sibling->visible)
            continue;
        if (!sibling->hasTransparencies && sibling->Contains(area.x, area.y) &&
            sibling->Contains(area.x + area.width - 1, area.y + area.height - 1)) {
            sibling->MarkDirty();
            break;
        }
        if (sibling->Intersects(child))
            MarkChildDirty(sibling);
    }
    // The list starts at the child itself, which is already dirty, so MarkChildDirty returns at
    // once for it.
    std::vector<Widget*> above(it, children.end());
    for (Widget* sibling : above)
        if (sibling->visible && sibling->Intersects(child))
            MarkChildDirty(sibling);
}

void WidgetContainer::AttachToManager(WidgetManager* widgetManager) {
    for (Widget* child : children) {
        child->manager = widgetManager;
        child->AttachToManager(widgetManager);
        MarkDirty();
    }
}

// The manager drops its references to each child before that child's subtree is detached. The
// child's own manager pointer is cleared last.
void WidgetContainer::DetachFromManager(WidgetManager* widgetManager) {
    for (Widget* child : children) {
        widgetManager->DisownWidget(child);
        child->DetachFromManager(widgetManager);
        child->manager = nullptr;
    }
    if (widgetManager->popupWidget == this)
        widgetManager->popupWidget = nullptr;
}

// Phase 0 means began, 1 moved, 2 ended and 3 cancelled. Any other phase is ignored.
void WidgetContainer::TouchEvent(int phase, int touchId, int px, int py) {
    switch (phase) {
    case 0:
        TouchBegan(touchId, px, py);
        break;
    case 1:
        TouchMoved(touchId, px, py);
        break;
    case 2:
        TouchEnded(touchId, px, py);
        break;
    case 3:
        TouchCancelled(touchId, px, py);
        break;
    default:
        break;
    }
}

void WidgetContainer::TouchBegan(int, int, int) {}
void WidgetContainer::TouchMoved(int, int, int) {}
void WidgetContainer::TouchEnded(int, int, int) {}

// By default a cancelled touch is handled as an ended one.
void WidgetContainer::TouchCancelled(int touchId, int px, int py) {
    TouchEnded(touchId, px, py);
}

void WidgetContainer::Update() {
    ++updateCount;
}

// Dirty marking happens even without a manager. Update runs at most once per manager update count,
// so a child moved further down the list during the walk and visited again is not updated twice.
void WidgetContainer::UpdateAll(WidgetFlagSet& flags) {
    MaskScope masks(flags, flagsAdd, flagsRemove);
    const unsigned int effective = masks.Effective();
    if (effective & FlagMarkDirty)
        MarkDirty();
    if (!manager)
        return;
    if ((effective & FlagUpdate) && lastManagerUpdate != manager->updateCount) {
        lastManagerUpdate = manager->updateCount;
        Update();
    }
    // The cursor survives children removed, added or moved by the updates: a removal of the visited entry moves
    // it on and says so.
    for (updateCursor = children.begin(); updateCursor != children.end();) {
        cursorAdvanced = false;
        Widget* child = *updateCursor;
        // The flag is set before the modal child's own walk and is not restored, so the modal
        // widget and later siblings use normalFlags.
        if (IsBaseModal(manager, child))
            flags.pastBaseModal = true;
        child->UpdateAll(flags);
        if (!cursorAdvanced)
            ++updateCursor;
    }
    // Resetting the cursor to the end keeps a later Unlink from matching it.
    updateCursor = children.end();
    cursorAdvanced = false;
}

void WidgetContainer::UpdateFraction(float) {}

// Unlike UpdateAll, this does no dirty marking and has no once-per-step guard.
void WidgetContainer::UpdateFractionAll(WidgetFlagSet& flags, float fraction) {
    MaskScope masks(flags, flagsAdd, flagsRemove);
    if (!manager)
        return;
    if (masks.Effective() & FlagUpdate)
        UpdateFraction(fraction);
    for (updateCursor = children.begin(); updateCursor != children.end();) {
        cursorAdvanced = false;
        Widget* child = *updateCursor;
        if (IsBaseModal(manager, child))
            flags.pastBaseModal = true;
        child->UpdateFractionAll(flags, fraction);
        if (!cursorAdvanced)
            ++updateCursor;
    }
    updateCursor = children.end();
    cursorAdvanced = false;
}

void WidgetContainer::Draw(Graphics*) {}

void WidgetContainer::DrawAll(WidgetFlagSet& flags, Graphics* g) {
    // Deferred overlays of lower priority are drawn first, so they end up beneath this node.
    if (manager && manager->lowestOverlayPriority < overlayPriority)
        manager->FlushDeferredOverlays(overlayPriority);
    MaskScope masks(flags, flagsAdd, flagsRemove);
    const unsigned int effective = masks.Effective();
    if (clip && (effective & FlagClip))
        g->ClipRect(0, 0, width, height);
    if (effective & FlagDraw) {
        if (children.empty()) {
            Draw(g);
        } else {
            // The state is saved only when children will draw after Draw, so they do not inherit
            // what Draw changed.
            g->PushState();
            Draw(g);
            g->PopState();
        }
    }
    if (!drawChildren)
        return;
    for (Widget* child : children) {
        if (!child->visible)
            continue;
        if (IsBaseModal(manager, child))
            flags.pastBaseModal = true;
        // Each child draws on its own translated copy, so no translation leaks between siblings. A
        // hidden child is skipped before the modal check.
        Graphics copy(*g);
        copy.Translate(child->x, child->y);
        child->DrawAll(flags, &copy);
        child->dirty = false;
    }
}

// This node gets the call first, then its children in pre-order.
void WidgetContainer::BroadcastSystemChange() {
    SystemChanged();
    for (Widget* child : children)
        child->BroadcastSystemChange();
}

void WidgetContainer::SystemChanged() {}

// Only children are reached; this node has no handler of its own here.
void WidgetContainer::BroadcastDisplayChange() {
    for (Widget* child : children)
        child->BroadcastDisplayChange();
}

void WidgetContainer::AppMessage(int type, AppEventData& data) {
    // The walk uses a copy, so handlers that add or remove children do not break it. A child
    // removed during the walk still gets the message.
    std::vector<Widget*> walk(children.begin(), children.end());
    for (Widget* child : walk)
        child->AppMessage(type, data);
}

} // namespace Lumo
