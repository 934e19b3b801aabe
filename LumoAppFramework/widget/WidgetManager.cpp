/*
 * Acts as the root of the widget tree: it takes window-level mouse, key and touch input, maps it
 * to widgets by hit testing, and runs the update and draw frames. Most handlers share one set of
 * state: hoverWidget, captureWidget with heldButtons, focusWidget, popupWidget, baseModalWidget
 * and the touch slots. The handlers clear a field before calling a widget's callback, so
 * re-entrant calls see the new state. DisownWidget and SetBaseModal drop a widget from every field
 * that names it and send the matching leave, mouse-up or lost-focus calls. Overlays may be
 * deferred only while DrawScreen or DrawWidgetsTo has set drawGraphics.
 */
#include "widget/WidgetManager.h"
#include "app/LumoAppBase.h"
#include "base/Vector.h"
#include "graphics/Graphics.h"
#include "graphics/NativeImage.h"
#include "widget/Widget.h"
#include <algorithm>

namespace Lumo {

// The manager is its own manager, so the tree walks inherited from WidgetContainer reach it from
// any widget. Each touch slot is told its own index once, here.
WidgetManager::WidgetManager(LumoAppBase* application) : app(application), appHasFocus(application->mHasFocus) {
    manager = this;
    width = application->mWidth;
    height = application->mHeight;
    for (int i = 0; i < kTouchCount; ++i)
        touches[i].index = i;
}

WidgetManager::~WidgetManager() = default;

// width and height are read again from the app, so a resize reaches the root rectangle along with
// the mapping rectangles.
void WidgetManager::SetDisplayRects(const Rect& game, const Rect& window) {
    width = app->mWidth;
    height = app->mHeight;
    gameRect = game;
    windowRect = window;
}

// Scales the offset inside windowRect to gameRect. For example, with window (0,0,800,600) and game
// (0,0,400,300), px 200 maps to 200*400/800 = 100. The 64-bit product keeps large coordinates from
// overflowing before the division. The transform, when set, is applied after the scaling, and its
// result is truncated to int.
void WidgetManager::WindowToGame(int& px, int& py) {
    // Before the display rectangles are known there is nothing to map by.
    if (windowRect.width <= 0 || windowRect.height <= 0)
        return;
    px = int((int64_t(px) - windowRect.x) * gameRect.width / windowRect.width + gameRect.x);
    py = int((int64_t(py) - windowRect.y) * gameRect.height / windowRect.height + gameRect.y);
    if (hasTransform) {
        const Vector2 v = transform * Vector2(float(px), float(py));
        px = int(v.x);
        py = int(v.y);
    }
}

// Runs the scaling in the other direction, then applies inverseTransform to the window
// coordinates. It does nothing while gameRect has no size.
void WidgetManager::GameToWindow(int& px, int& py) {
    if (gameRect.width <= 0 || gameRect.height <= 0)
        return;
    px = int((int64_t(px) - gameRect.x) * windowRect.width / gameRect.width + windowRect.x);
    py = int((int64_t(py) - gameRect.y) * windowRect.height / gameRect.height + windowRect.y);
    if (hasTransform) {
        const Vector2 v = inverseTransform * Vector2(float(px), float(py));
        px = int(v.x);
        py = int(v.y);
    }
}

// Both directions are kept, and isInverse says which one the caller gave. Nothing in this file
// sets hasTransform back to false.
void WidgetManager::SetTransform(const Matrix3& matrix, bool isInverse) {
    hasTransform = true;
    if (isInverse) {
        inverseTransform = matrix;
        transform = matrix.Inverse();
    } else {
        transform = matrix;
        inverseTransform = matrix.Inverse();
    }
}

void WidgetManager::SetRawMousePos(int px, int py) {
    rawMouseX = px;
    rawMouseY = py;
}

void WidgetManager::SetMappedMousePos(float px, float py) {
    mappedMouseX = px;
    mappedMouseY = py;
}

// Without app focus the default flags go through the lost-focus masks as (flags OR add) AND NOT
// remove.
unsigned int WidgetManager::GetWidgetFlags() {
    if (appHasFocus)
        return defaultFlags;
    return (defaultFlags | lostFocusAdd) & ~lostFocusRemove;
}

WidgetFlagSet WidgetManager::RootFlags() {
    WidgetFlagSet flags;
    flags.normalFlags = GetWidgetFlags();
    // The below-modal flags are built on top of the normal flags, so they can only narrow or widen
    // what the focus state already allows.
    flags.belowModalFlags = (flags.normalFlags | belowModalAdd) & ~belowModalRemove;
    // With no base modal, every widget gets the normal flags from the start.
    flags.pastBaseModal = baseModalWidget == nullptr;
    return flags;
}

Widget* WidgetManager::GetWidgetAt(int px, int py, int* localX, int* localY) {
    bool stop = false;
    // The stop result matters only inside the recursive search, so it is dropped here.
    return FindWidgetAt(px, py, GetWidgetFlags(), &stop, localX, localY);
}

Widget* WidgetManager::GetEnabledWidgetAt(int px, int py, int* localX, int* localY) {
    Widget* widget = GetWidgetAt(px, py, localX, localY);
    return widget && widget->disabled ? nullptr : widget;
}

// Right-style codes (negative) map to bit 2, code 3 to bit 4, and every other code to bit 1.
// SendPendingMouseUps turns bit positions 0, 1 and 2 back into the codes 1, -1 and 3.
int WidgetManager::ButtonBit(int clickCode) {
    if (clickCode < 0)
        return 2;
    return clickCode == 3 ? 4 : 1;
}

void WidgetManager::HoverLeave(Widget* widget) {
    widget->SetMouseOver(false);
    widget->MouseLeave();
    // The cursor is changed only for widgets that asked for the hand cursor.
    if (widget->handCursor)
        widget->SetHandCursor(false);
}

void WidgetManager::HoverEnter(Widget* widget) {
    widget->SetMouseOver(true);
    widget->MouseEnter();
    if (widget->handCursor)
        widget->SetHandCursor(true);
}

// Records the mouse position and makes the enabled widget under it the hover widget. A new hover
// widget always gets a MouseMove with its local position. The same widget gets one only when the
// position really changed.
void WidgetManager::HoverUpdate(int px, int py) {
    const int oldX = mouseX;
    const int oldY = mouseY;
    mouseX = px;
    mouseY = py;
    int lx = 0;
    int ly = 0;
    Widget* hit = GetEnabledWidgetAt(px, py, &lx, &ly);
    if (hit != hoverWidget) {
        Widget* old = hoverWidget;
        // hoverWidget is cleared before MouseLeave runs, so the leaving widget never sees itself
        // as still hovered.
        hoverWidget = nullptr;
        if (old)
            HoverLeave(old);
        hoverWidget = hit;
        if (hit) {
            HoverEnter(hit);
            hit->MouseMove(lx, ly);
        }
    } else if (hit && (px != oldX || py != oldY)) {
        hit->MouseMove(lx, ly);
    }
}

// During a capture, hover may only be removed here, never moved to another widget, because the
// captured widget must keep the mouse.
void WidgetManager::RefreshHover() {
    if (captureWidget) {
        if (hoverWidget && GetEnabledWidgetAt(mouseX, mouseY, nullptr, nullptr) != captureWidget) {
            Widget* old = hoverWidget;
            hoverWidget = nullptr;
            HoverLeave(old);
        }
    } else if (mouseInWindow) {
        HoverUpdate(mouseX, mouseY);
    }
}

bool WidgetManager::MouseMove(int px, int py) {
    lastInputUpdate = updateCount;
    // With any button delivered to a capture still held, motion counts as a drag and does not
    // update hover.
    if (heldButtons) {
        Drag(px, py);
    } else {
        mouseInWindow = true;
        HoverUpdate(px, py);
    }
    return true;
}

void WidgetManager::Drag(int px, int py) {
    mouseInWindow = true;
    mouseX = px;
    mouseY = py;
    // While dragging, only the captured widget may be hovered.
    if (hoverWidget && hoverWidget != captureWidget) {
        Widget* old = hoverWidget;
        hoverWidget = nullptr;
        HoverLeave(old);
    }
    if (!captureWidget)
        return;
    const Point abs = captureWidget->GetAbsPos();
    // The drag position is made local by subtracting the widget's absolute position.
    captureWidget->MouseDrag(px - abs.x, py - abs.y);
    // The drag may have let the captured widget go.
    if (!captureWidget)
        return;
    // Hover returns to the captured widget when the pointer comes back over it, and leaves when
    // the pointer moves off.
    if (GetEnabledWidgetAt(px, py, nullptr, nullptr) == captureWidget) {
        if (!hoverWidget) {
            hoverWidget = captureWidget;
            HoverEnter(captureWidget);
        }
    } else if (hoverWidget) {
        Widget* old = hoverWidget;
        hoverWidget = nullptr;
        HoverLeave(old);
    }
}

bool WidgetManager::MouseDown(int px, int py, int clickCode) {
    lastInputUpdate = updateCount;
    const int bit = ButtonBit(clickCode);
    // buttonState follows the physical buttons, while heldButtons follows only the presses that
    // went to a capture.
    buttonState |= bit;
    HoverUpdate(px, py);
    // A press outside an open popup first tries to close it. If ClosePopup returns false, the
    // press is swallowed.
    if (popupWidget && !popupWidget->Contains(px, py) && !ClosePopup(px, py))
        return true;
    Widget* target = GetEnabledWidgetAt(px, py, nullptr, nullptr);
    // An existing capture receives the extra button, even if another widget lies under the
    // pointer.
    if (captureWidget)
        target = captureWidget;
    lastDownButton = clickCode < 0 ? -1 : (clickCode == 3 ? 2 : 1);
    heldButtons |= bit;
    // The capture is set even when no widget was hit, so heldButtons can be non-zero with no
    // captureWidget.
    captureWidget = target;
    if (!target)
        return true;
    if (target->WantsFocus())
        SetFocus(target);
    // Setting the focus may have taken the widget out.
    if (captureWidget != target)
        return true;
    const Point abs = target->GetAbsPos();
    target->SetMouseDown(true);
    target->MouseDown(px - abs.x, py - abs.y, clickCode);
    return true;
}

bool WidgetManager::MouseUp(int px, int py, int clickCode) {
    lastInputUpdate = updateCount;
    const int bit = ButtonBit(clickCode);
    buttonState &= ~bit;
    // A release goes to the captured widget only for a button it received. The capture ends only
    // when its last held button is released.
    if (captureWidget && (heldButtons & bit)) {
        heldButtons &= ~bit;
        Widget* target = captureWidget;
        if (heldButtons == 0)
            captureWidget = nullptr;
        const Point abs = target->GetAbsPos();
        target->SetMouseDown(false);
        target->MouseUpCode(px - abs.x, py - abs.y, clickCode);
    } else {
        heldButtons &= ~bit;
    }
    // Hover is recomputed after the release, since the capture no longer pins it.
    HoverUpdate(px, py);
    return true;
}

bool WidgetManager::MouseExit(int, int) {
    lastInputUpdate = updateCount;
    mouseInWindow = false;
    if (hoverWidget) {
        Widget* old = hoverWidget;
        hoverWidget = nullptr;
        HoverLeave(old);
    }
    return true;
}

bool WidgetManager::MouseWheel(int delta) {
    lastInputUpdate = updateCount;
    // The wheel goes to the focus widget alone, whatever lies under the pointer.
    if (focusWidget)
        focusWidget->MouseWheel(delta);
    return true;
}

bool WidgetManager::KeyDown(int key) {
    lastInputUpdate = updateCount;
    if (key >= 0 && key < kKeyCount)
        keyDown[key] = true;
    // The app gets every key first; when it handles the key, the focus widget never sees it.
    if (app->HandleKey(key, 0, true))
        return true;
    if (focusWidget)
        focusWidget->KeyDown(key);
    return true;
}

bool WidgetManager::KeyUp(int key) {
    lastInputUpdate = updateCount;
    if (key >= 0 && key < kKeyCount)
        keyDown[key] = false;
    if (app->HandleKey(key, 0, false))
        return true;
    // A key-up of 9 while key 17 is down is swallowed. KeyChar sends character 9 in that state to
    // the default widget.
    if (key == 9 && keyDown[17])
        return true;
    if (focusWidget)
        focusWidget->KeyUp(key);
    return true;
}

bool WidgetManager::KeyChar(int character) {
    lastInputUpdate = updateCount;
    if (app->HandleKey(0, character, true))
        return true;
    if (character == 9 && keyDown[17]) {
        if (defaultWidget)
            defaultWidget->KeyChar(9);
        return true;
    }
    if (focusWidget)
        focusWidget->KeyChar(character);
    return true;
}

void WidgetManager::TouchEvent(int phase, int touchId, int px, int py) {
    if (touchId < 0 || touchId >= kTouchCount)
        return;
    if (app->HandleTouch(phase, touchId, px, py))
        return;
    TouchInfo& touch = touches[touchId];
    if (phase == 0) {
        if (popupWidget && !popupWidget->Contains(px, py) && !ClosePopup(px, py))
            return;
        touch.Begin(GetEnabledWidgetAt(px, py, nullptr, nullptr), px, py);
    }
    touch.Dispatch(phase, px, py);
}

void WidgetManager::AppGotFocus() {
    if (appHasFocus)
        return;
    appHasFocus = true;
    if (focusWidget)
        focusWidget->GotFocus();
}

void WidgetManager::AppLostFocus() {
    if (!appHasFocus)
        return;
    // Only buttonState is cleared. Any capture and heldButtons are left as they are.
    buttonState = 0;
    // Every key still down is released, so that nothing seems held when the focus comes back.
    for (int key = 0; key < kKeyCount; ++key)
        if (keyDown[key])
            KeyUp(key);
    appHasFocus = false;
    if (focusWidget)
        focusWidget->LostFocus();
}

void WidgetManager::SetFocus(Widget* widget) {
    if (focusWidget == widget)
        return;
    Widget* old = focusWidget;
    // A widget attached to another manager is refused and focus becomes null. The old widget still
    // loses focus.
    focusWidget = (widget && widget->manager == this) ? widget : nullptr;
    if (old)
        old->LostFocus();
    // GotFocus waits for app focus; AppGotFocus delivers it later.
    if (focusWidget && appHasFocus)
        focusWidget->GotFocus();
}

void WidgetManager::SendPendingMouseUps(Widget* widget, int held) {
    static const int kCodes[3] = {1, -1, 3};
    for (int i = 0; i < 3; ++i) {
        if (!(held & (1 << i)))
            continue;
        widget->SetMouseDown(false);
        // One MouseUpCode is sent for each held bit, in bit order, relative to the widget's own x
        // and y.
        widget->MouseUpCode(mouseX - widget->x, mouseY - widget->y, kCodes[i]);
    }
}

// Must run before a widget leaves the tree or is deleted, so that no field or touch slot keeps a
// pointer to it. Each field that named the widget gets its leave, release or lost-focus call.
void WidgetManager::DisownWidget(Widget* widget) {
    if (!widget)
        return;
    if (hoverWidget == widget) {
        hoverWidget = nullptr;
        HoverLeave(widget);
    }
    if (captureWidget == widget) {
        const int held = heldButtons;
        captureWidget = nullptr;
        heldButtons = 0;
        SendPendingMouseUps(widget, held);
    }
    for (TouchInfo& touch : touches)
        touch.ForgetWidget(widget);
    if (focusWidget == widget) {
        focusWidget = nullptr;
        widget->LostFocus();
    }
    if (baseModalWidget == widget)
        baseModalWidget = nullptr;
}

void WidgetManager::SetBaseModal(Widget* widget) {
    WidgetFlagMasks masks;
    masks.add = defaultBelowModalAdd;
    masks.remove = defaultBelowModalRemove;
    SetBaseModal(widget, masks);
}

// The masks apply to widgets behind the modal widget during the update and draw walks. Removing
// the mouse flag releases hover, capture and touches behind it, and removing the focus flag drops
// focus behind it.
void WidgetManager::SetBaseModal(Widget* widget, const WidgetFlagMasks& masks) {
    baseModalWidget = widget;
    belowModalAdd = masks.add;
    belowModalRemove = masks.remove;
    // Nothing lies behind no widget.
    if (!widget)
        return;
    if (masks.remove & FlagAllowMouse) {
        if (hoverWidget && IsBehind(hoverWidget, widget)) {
            Widget* old = hoverWidget;
            hoverWidget = nullptr;
            HoverLeave(old);
        }
        if (captureWidget && IsBehind(captureWidget, widget)) {
            Widget* old = captureWidget;
            const int held = heldButtons;
            captureWidget = nullptr;
            heldButtons = 0;
            SendPendingMouseUps(old, held);
        }
        for (TouchInfo& touch : touches)
            if (touch.widget && IsBehind(touch.widget, widget))
                touch.ForgetWidget(touch.widget);
    }
    if ((masks.remove & FlagAllowFocus) && focusWidget && IsBehind(focusWidget, widget)) {
        Widget* old = focusWidget;
        focusWidget = nullptr;
        old->LostFocus();
    }
}

// Saves the state that PopModalState restores: base modal, focus and the below-modal masks.
void WidgetManager::PushModalState(Widget* widget) {
    ModalState state;
    state.widget = widget;
    state.savedBaseModal = baseModalWidget;
    state.savedFocus = focusWidget;
    state.savedBelowModalAdd = belowModalAdd;
    state.savedBelowModalRemove = belowModalRemove;
    modalStack.push_back(state);
}

void WidgetManager::PopModalState(Widget* widget) {
    // Only the entry for widget, on top of the stack, can be popped, so modals must close in
    // reverse order.
    if (modalStack.empty() || modalStack.back().widget != widget)
        return;
    // An entry that restores no base modal (its modal widget has left the tree) also pops the one beneath it.
    while (!modalStack.empty()) {
        const ModalState state = modalStack.back();
        WidgetFlagMasks masks;
        masks.add = state.savedBelowModalAdd;
        masks.remove = state.savedBelowModalRemove;
        SetBaseModal(state.savedBaseModal, masks);
        // Saved focus comes back only if nothing took focus in the meantime.
        if (!focusWidget && state.savedFocus)
            SetFocus(state.savedFocus);
        modalStack.pop_back();
        if (state.savedBaseModal)
            break;
    }
}

void WidgetManager::SetPopup(Widget* widget, int flags) {
    popupWidget = widget;
    popupFlags = flags;
    // Bit 1 of flags also puts the popup into the tree as a top-level child.
    if (widget && (flags & 1))
        AddWidget(widget);
}

bool WidgetManager::ClosePopup(int px, int py) {
    Widget* popup = popupWidget;
    if (!popup)
        return true;
    popupWidget = nullptr;
    AppEventData data;
    data.param1 = px;
    data.param2 = py;
    data.pointer = popup;
    data.value = 0;
    // The app answers through data.value. A value of 1 keeps the popup open and makes the call
    // return false; 2 closes it but still makes the call return false; any other value closes it
    // and returns true.
    app->HandleAppEvent(kPopupClosingEvent, data);
    if (data.value == 1) {
        popupWidget = popup;
        return false;
    }
    // Bit 2 takes the closed popup out of the tree, and bit 4 then hands it to the app for
    // deferred deletion.
    if (popupFlags & 2) {
        RemoveWidget(popup);
        if (popupFlags & 4)
            app->SafeDeleteWidget(popup);
    }
    return data.value != 2;
}

bool WidgetManager::UpdateFrame() {
    WidgetFlagSet flags = RootFlags();
    // The counter is bumped before the walk, so lastInputUpdate stamps taken during it match this
    // frame.
    ++updateCount;
    lastManagerUpdate = updateCount;
    UpdateAll(flags);
    return dirty;
}

// Fractional steps leave updateCount alone, so they never count as frames.
bool WidgetManager::UpdateFrameFraction(float fraction) {
    WidgetFlagSet flags = RootFlags();
    UpdateFractionAll(flags, fraction);
    return dirty;
}

// Only visible top-level children are checked; a dirty grandchild counts only through its
// top-level ancestor's flag.
bool WidgetManager::AnyWidgetDirty() {
    for (Widget* child : children)
        if (child->visible && child->dirty)
            return true;
    return false;
}

void WidgetManager::ApplyStretchFlags(Graphics* g) {
    // Reads the smoothing setting from the global app's manager, not from this one.
    const bool smooth = gApp && gApp->mWidgetManager && gApp->mWidgetManager->smoothScaling;
    const bool fast = !g->mIs3D && !smooth;
    g->SetFastStretch(fast);
    g->SetLinearBlend(!fast);
}

void WidgetManager::DrawTopLevel(Graphics* g, bool onlyDirty, bool clearDirty, bool stretchFrom3D, bool& drewAny) {
    WidgetFlagSet flags = RootFlags();
    Graphics translated(*g);
    translated.Translate(-gameRect.x, -gameRect.y);
    const bool threeD = stretchFrom3D ? g->mIs3D : app->Is3DActive();
    const bool fast = threeD ? false : !smoothScaling;
    // The copy lets widgets be added or removed while they draw without breaking the loop.
    const std::vector<Widget*> walk(children.begin(), children.end());
    for (Widget* child : walk) {
        // The switch comes before the visibility check, so a hidden base modal still gives normal
        // flags to everything after it.
        if (child == baseModalWidget)
            flags.pastBaseModal = true;
        if (!child->visible || (onlyDirty && !child->dirty))
            continue;
        // Each child draws on its own copy, so translations never accumulate across siblings.
        Graphics copy(translated);
        copy.SetFastStretch(fast);
        copy.SetLinearBlend(!fast);
        copy.Translate(child->x, child->y);
        child->DrawAll(flags, &copy);
        if (clearDirty)
            child->dirty = false;
        drewAny = true;
    }
}

bool WidgetManager::DrawScreen() {
    deferredOverlays.clear();
    lowestOverlayPriority = INT_MAX;
    Graphics g(screenImage);
    drawGraphics = &g;
    auto* native = dynamic_cast<NativeImage*>(screenImage);
    // The native image is unlocked only if this call locked it.
    const bool locked = native && native->Lock();
    bool drew = false;
    // Nothing is drawn, and PreDraw and PostDraw are not called, unless some top-level child is
    // dirty.
    if (AnyWidgetDirty()) {
        app->PreDraw(&g);
        DrawTopLevel(&g, true, true, false, drew);
        FlushDeferredOverlays(INT_MAX);
        app->PostDraw(&g);
    }
    if (locked)
        native->Unlock();
    drawGraphics = nullptr;
    return drew;
}

void WidgetManager::DrawWidgetsTo(Graphics* g) {
    deferredOverlays.clear();
    lowestOverlayPriority = INT_MAX;
    Graphics* previous = drawGraphics;
    drawGraphics = g;
    bool drew = false;
    // Draws every visible widget without clearing dirty flags. drawGraphics is restored
    // afterwards, so this can run inside another draw.
    DrawTopLevel(g, false, false, true, drew);
    FlushDeferredOverlays(INT_MAX);
    drawGraphics = previous;
}

void WidgetManager::DeferOverlay(Widget* widget, int priority) {
    // Requests made outside a draw are ignored.
    if (!drawGraphics)
        return;
    DeferredOverlay entry;
    entry.widget = widget;
    entry.priority = priority;
    deferredOverlays.push_back(entry);
    lowestOverlayPriority = std::min(lowestOverlayPriority, priority);
}

// Draws deferred overlays in passes of rising priority, starting from lowestOverlayPriority. For
// example, priorities 5, 2, 5 draw 2 in the first pass, then both 5s, after which the list is
// cleared. A pass that leaves its next lowest priority at or above limit stops and keeps the rest.
void WidgetManager::FlushDeferredOverlays(int limit) {
    if (!drawGraphics)
        return;
    for (;;) {
        int next = INT_MAX;
        // By index: an overlay may defer further overlays while it draws.
        for (size_t i = 0; i < deferredOverlays.size(); ++i) {
            DeferredOverlay entry = deferredOverlays[i];
            if (!entry.widget)
                continue;
            if (entry.priority == lowestOverlayPriority) {
                // Entries are marked as done, not erased, so the indexes stay valid while the
                // vector grows.
                deferredOverlays[i].widget = nullptr;
                Graphics copy(*drawGraphics);
                copy.Translate(-gameRect.x, -gameRect.y);
                copy.Translate(entry.widget->x, entry.widget->y);
                ApplyStretchFlags(&copy);
                entry.widget->DrawOverlayPriority(&copy, entry.priority);
            } else {
                next = std::min(next, entry.priority);
            }
        }
        lowestOverlayPriority = next;
        if (next == INT_MAX) {
            deferredOverlays.clear();
            return;
        }
        if (next >= limit)
            return;
    }
}

void WidgetManager::ReleaseMouseCapture() {
    // Without held buttons there is no capture to end, even if captureWidget is set.
    if (!heldButtons)
        return;
    Widget* target = captureWidget;
    const int held = heldButtons;
    heldButtons = 0;
    captureWidget = nullptr;
    if (target)
        SendPendingMouseUps(target, held);
}

TouchInfo* WidgetManager::GetTouch(int index) {
    if (index < 0 || index >= kTouchCount)
        return nullptr;
    return &touches[index];
}

bool WidgetManager::IsTouchActive(int index) {
    return index >= 0 && index < kTouchCount && touches[index].active;
}

bool WidgetManager::IsDoubleTap(int index) {
    return index >= 0 && index < kTouchCount && touches[index].doubleTap;
}

void WidgetManager::ClearTouchWidget(int index) {
    if (index >= 0 && index < kTouchCount)
        touches[index].widget = nullptr;
}

// Clears the slot at index only while widget holds at least two touches, so a widget always keeps
// its last one; it returns whether the slot was cleared.
bool WidgetManager::ReleaseExtraTouch(int index, Widget* widget) {
    if (index < 0 || index >= kTouchCount || !widget)
        return false;
    int held = 0;
    for (const TouchInfo& touch : touches)
        if (touch.widget == widget)
            ++held;
    if (held < 2)
        return false;
    touches[index].widget = nullptr;
    return true;
}

void WidgetManager::CancelAllTouches() {
    for (TouchInfo& touch : touches)
        touch.Cancel();
}

} // namespace Lumo
