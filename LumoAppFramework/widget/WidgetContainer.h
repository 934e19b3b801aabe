// The root class of the widget tree: a rectangle with an ordered list of child widgets (bottom to top), insertion
// by depth band, hit testing, stacking moves, dirty marking with the overlap rules of the top level, the update and
// draw walks with per-subtree flag masks, touch dispatch and the broadcasts. Containers never own their children.
#pragma once

#include "base/Point.h"
#include "base/Rect.h"
#include <list>

namespace Lumo {

class Widget;
class WidgetManager;
class ButtonWidget;
class Graphics;
struct AppEventData;

// Widget flag bits carried down the tree by the walks.
enum WidgetFlag : unsigned int {
    FlagUpdate = 1,
    FlagMarkDirty = 2,
    FlagDraw = 4,
    FlagClip = 8,
    FlagAllowMouse = 16,
    FlagAllowFocus = 32
};

// The flags the update and draw walks pass down: the below-modal flags apply until the walk reaches the
// manager's base modal widget, the normal flags from there on.
struct WidgetFlagSet {
    unsigned int normalFlags = 0;
    unsigned int belowModalFlags = 0;
    bool pastBaseModal = false;
};

// A pair of masks applied to widget flags: (flags OR add) AND NOT remove.
struct WidgetFlagMasks {
    unsigned int add = 0;
    unsigned int remove = 0;
    unsigned int Apply(unsigned int flags) const { return (flags | add) & ~remove; }
};

class WidgetContainer {
public:
    WidgetContainer();
    virtual ~WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // Hit test in this node's coordinates: the topmost opaque, mouse-visible widget under the point among the
    // children (a child's own children first). stop is set when a mouse-visible widget covered the point, so the
    // search must not go on below it; the local position is stored when the out pointers are not null.
    virtual Widget* FindWidgetAt(int px, int py, unsigned int flags, bool* stop, int* localX, int* localY);
    virtual Rect GetRect();
    // The rectangles overlap; touching edges do not.
    virtual bool Intersects(WidgetContainer* other);
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(Widget* widget);
    virtual void DisownWidget(Widget* widget);
    virtual void RemoveAllWidgets(bool deleteThem, bool recursive);
    virtual ButtonWidget* FindButton(int id);
    // Sets the check boxes from firstId to lastId (in child order) as radio buttons: only checkedId is checked.
    virtual void SelectCheckboxInRange(int firstId, int lastId, int checkedId);
    virtual void SetFocus(Widget* widget);
    // Whether a comes before b in the depth-first order from this node (a parent is behind its children).
    virtual bool IsBehind(WidgetContainer* a, WidgetContainer* b);
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* widget);
    virtual void SendToBack(Widget* widget);
    virtual void PutBehind(Widget* widget, Widget* reference);
    virtual void PutInFront(Widget* widget, Widget* reference);
    virtual Point GetAbsPos();
    virtual Rect GetAbsRect();
    virtual void MarkDirty();
    virtual void MarkDirtyWithBelow();
    virtual void MarkChildDirtyWithBelow(Widget* child);
    virtual void MarkChildDirty(Widget* child);
    virtual void AttachToManager(WidgetManager* widgetManager);
    virtual void DetachFromManager(WidgetManager* widgetManager);
    // Phases 0 began, 1 moved, 2 ended, 3 cancelled; positions local to this node.
    virtual void TouchEvent(int phase, int touchId, int px, int py);
    virtual void TouchBegan(int touchId, int px, int py);
    virtual void TouchMoved(int touchId, int px, int py);
    virtual void TouchEnded(int touchId, int px, int py);
    virtual void TouchCancelled(int touchId, int px, int py);
    virtual void Update();
    virtual void UpdateAll(WidgetFlagSet& flags);
    virtual void UpdateFraction(float fraction);
    virtual void UpdateFractionAll(WidgetFlagSet& flags, float fraction);
    virtual void Draw(Graphics* g);
    // g is translated to this node's origin.
    virtual void DrawAll(WidgetFlagSet& flags, Graphics* g);
    virtual void BroadcastSystemChange();
    virtual void SystemChanged();
    virtual void BroadcastDisplayChange();
    virtual void AppMessage(int type, AppEventData& data);

    std::list<Widget*> children;
    WidgetManager* manager = nullptr;
    WidgetContainer* parent = nullptr;
    bool cursorAdvanced = false;
    // The child the running update walk visits; children.end() outside a walk.
    std::list<Widget*>::iterator updateCursor;
    int lastManagerUpdate = 0;
    int updateCount = 0;
    bool dirty = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool hasTransparencies = false;
    bool clip = true;
    unsigned int flagsAdd = 0;
    unsigned int flagsRemove = 0;
    int overlayPriority = 0;
    int zOrder = 0;
    bool drawChildren = true;
    bool hitTestChildren = true;

private:
    enum class InsertStart { End, Front, AtReference, AfterReference };
    void InsertByBand(Widget* widget, std::list<Widget*>::iterator start);
    // Unlinks a child's entry, moving the update cursor past it when it points there.
    void Unlink(std::list<Widget*>::iterator it);
    void Restack(Widget* widget, InsertStart start, Widget* reference);
};

} // namespace Lumo
