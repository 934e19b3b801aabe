// The root class of the widget tree: a rectangle with an ordered list of child widgets (bottom to top), dirty
// marking, the update and draw walks and the broadcasts. Containers never own their children.
#pragma once

#include "base/Rect.h"
#include <list>

namespace Lumo {

class Widget;
class WidgetManager;
class Graphics;
struct AppEventData;

// Widget flag bits carried down the tree by the walks.
enum WidgetFlag {
    FlagUpdate = 1,
    FlagMarkDirty = 2,
    FlagDraw = 4,
    FlagClip = 8,
    FlagAllowMouse = 16,
    FlagAllowFocus = 32
};

struct WidgetFlagSet {
    unsigned int normalFlags = 0;
    unsigned int belowModalFlags = 0;
    bool pastBaseModal = false;
};

class WidgetContainer {
public:
    WidgetContainer();
    virtual ~WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    virtual Rect GetRect();
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(Widget* widget);
    virtual void SetFocus(Widget* widget);
    virtual void MarkAllDirty();
    virtual void MarkDirty();
    virtual void Update();
    virtual void UpdateAll(WidgetFlagSet& flags);
    virtual void Draw(Graphics* g);
    virtual void DrawAll(WidgetFlagSet& flags, Graphics* g);
    virtual void BroadcastSystemChange();
    virtual void SystemChanged();
    virtual void BroadcastDisplayChange();
    virtual void AppMessage(int type, AppEventData& data);

    std::list<Widget*> children;
    WidgetManager* manager = nullptr;
    WidgetContainer* parent = nullptr;
    int updateCount = 0;
    bool dirty = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool hasTransparencies = false;
    int zOrder = 0;
};

} // namespace Lumo
