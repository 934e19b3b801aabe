#include "widget/WidgetContainer.h"
#include "graphics/Graphics.h"
#include "widget/Widget.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <vector>

namespace Lumo {

namespace {

// A widget and everything beneath it belong to the manager of the container they are in.
void SetManagerOfTree(Widget* widget, WidgetManager* manager) {
    widget->manager = manager;
    for (Widget* child : widget->children)
        SetManagerOfTree(child, manager);
}

// The manager forgets a widget leaving the tree and everything beneath it (focus, capture, hover, modal).
void DisownTree(Widget* widget, WidgetManager* manager) {
    for (Widget* child : widget->children)
        DisownTree(child, manager);
    manager->DisownWidget(widget);
}

} // namespace

WidgetContainer::WidgetContainer() = default;
WidgetContainer::~WidgetContainer() = default;

Rect WidgetContainer::GetRect() {
    return Rect(x, y, width, height);
}

void WidgetContainer::AddWidget(Widget* widget) {
    if (!widget || HasWidget(widget))
        return;
    auto it = children.end();
    while (it != children.begin() && (*std::prev(it))->zOrder > widget->zOrder)
        --it;
    children.insert(it, widget);
    SetManagerOfTree(widget, manager);
    widget->parent = this;
    widget->dirty = true;
    MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget) {
    auto it = std::find(children.begin(), children.end(), widget);
    if (it == children.end())
        return;
    if (widget->manager)
        DisownTree(widget, widget->manager);
    children.erase(it);
    widget->parent = nullptr;
    SetManagerOfTree(widget, nullptr);
}

bool WidgetContainer::HasWidget(Widget* widget) {
    return std::find(children.begin(), children.end(), widget) != children.end();
}

void WidgetContainer::SetFocus(Widget*) {}

void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* child : children) {
        child->dirty = true;
        child->MarkAllDirty();
    }
}

void WidgetContainer::MarkDirty() {
    dirty = true;
    if (parent)
        parent->MarkDirty();
}

void WidgetContainer::Update() {
    ++updateCount;
}

void WidgetContainer::UpdateAll(WidgetFlagSet& flags) {
    Update();
    // A copy, so that children may remove themselves during their update.
    std::vector<Widget*> walk(children.begin(), children.end());
    for (Widget* child : walk)
        if (HasWidget(child))
            child->UpdateAll(flags);
}

void WidgetContainer::Draw(Graphics*) {}

void WidgetContainer::DrawAll(WidgetFlagSet& flags, Graphics* g) {
    Draw(g);
    for (Widget* child : children) {
        if (!child->visible)
            continue;
        Graphics copy(*g);
        copy.Translate(child->x, child->y);
        child->DrawAll(flags, &copy);
        child->dirty = false;
    }
}

void WidgetContainer::BroadcastSystemChange() {
    SystemChanged();
    for (Widget* child : children)
        child->BroadcastSystemChange();
}

void WidgetContainer::SystemChanged() {}

void WidgetContainer::BroadcastDisplayChange() {
    for (Widget* child : children)
        child->BroadcastDisplayChange();
}

void WidgetContainer::AppMessage(int type, AppEventData& data) {
    std::vector<Widget*> walk(children.begin(), children.end());
    for (Widget* child : walk)
        child->AppMessage(type, data);
}

} // namespace Lumo
