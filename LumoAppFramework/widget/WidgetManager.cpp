#include "widget/WidgetManager.h"
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "widget/Widget.h"
#include <algorithm>

namespace Lumo {

WidgetManager::WidgetManager(LumoAppBase* application) : app(application), appHasFocus(application->mHasFocus) {
    manager = this;
    width = application->mWidth;
    height = application->mHeight;
}

WidgetManager::~WidgetManager() = default;

void WidgetManager::SetDisplayRects(const Rect& game, const Rect& window) {
    width = app->mWidth;
    height = app->mHeight;
    gameRect = game;
    windowRect = window;
}

void WidgetManager::WindowToGame(int& px, int& py) {
    // Before the display rectangles are known there is nothing to map by.
    if (windowRect.width <= 0 || windowRect.height <= 0)
        return;
    px = int((int64_t(px) - windowRect.x) * gameRect.width / windowRect.width) + gameRect.x;
    py = int((int64_t(py) - windowRect.y) * gameRect.height / windowRect.height) + gameRect.y;
}

void WidgetManager::GameToWindow(int& px, int& py) {
    if (gameRect.width <= 0 || gameRect.height <= 0)
        return;
    px = int((int64_t(px) - gameRect.x) * windowRect.width / gameRect.width) + windowRect.x;
    py = int((int64_t(py) - gameRect.y) * windowRect.height / gameRect.height) + windowRect.y;
}

void WidgetManager::SetRawMousePos(int px, int py) {
    rawMouseX = px;
    rawMouseY = py;
}

void WidgetManager::SetMappedMousePos(float px, float py) {
    mappedMouseX = px;
    mappedMouseY = py;
}

Widget* WidgetManager::ChildAt(int px, int py) {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Widget* w = *it;
        if (w->visible && !w->disabled && px >= w->x && py >= w->y && px < w->x + w->width && py < w->y + w->height)
            return w;
    }
    return nullptr;
}

int WidgetManager::ButtonBit(int clickCode) {
    if (clickCode < 0)
        return 2;
    return clickCode == 3 ? 4 : 1;
}

bool WidgetManager::MouseMove(int px, int py) {
    lastInputUpdate = updateCount;
    mouseInWindow = true;
    mouseX = px;
    mouseY = py;
    Widget* target = captureWidget ? captureWidget : ChildAt(px, py);
    hoverWidget = ChildAt(px, py);
    if (target)
        target->MouseMove(px - target->x, py - target->y);
    return true;
}

bool WidgetManager::MouseDown(int px, int py, int clickCode) {
    lastInputUpdate = updateCount;
    const int bit = ButtonBit(clickCode);
    buttonState |= bit;
    mouseX = px;
    mouseY = py;
    Widget* target = captureWidget ? captureWidget : ChildAt(px, py);
    lastDownButton = clickCode < 0 ? -1 : (clickCode == 3 ? 2 : 1);
    heldButtons |= bit;
    captureWidget = target;
    if (!target)
        return true;
    target->MouseDown(px - target->x, py - target->y, clickCode);
    return true;
}

bool WidgetManager::MouseUp(int px, int py, int clickCode) {
    lastInputUpdate = updateCount;
    const int bit = ButtonBit(clickCode);
    buttonState &= ~bit;
    if (captureWidget && (heldButtons & bit)) {
        heldButtons &= ~bit;
        Widget* target = captureWidget;
        if (heldButtons == 0)
            captureWidget = nullptr;
        target->MouseUp(px - target->x, py - target->y, clickCode);
    } else {
        heldButtons &= ~bit;
    }
    mouseX = px;
    mouseY = py;
    return true;
}

bool WidgetManager::MouseExit(int, int) {
    lastInputUpdate = updateCount;
    mouseInWindow = false;
    hoverWidget = nullptr;
    return true;
}

bool WidgetManager::MouseWheel(int delta) {
    lastInputUpdate = updateCount;
    if (focusWidget)
        focusWidget->MouseWheel(delta);
    return true;
}

bool WidgetManager::KeyDown(int key) {
    lastInputUpdate = updateCount;
    if (key >= 0 && key < kKeyCount)
        keyDown[key] = true;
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
    if (focusWidget)
        focusWidget->KeyUp(key);
    return true;
}

bool WidgetManager::KeyChar(int character) {
    lastInputUpdate = updateCount;
    if (app->HandleKey(0, character, true))
        return true;
    if (focusWidget)
        focusWidget->KeyChar(character);
    return true;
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
    buttonState = 0;
    // Every key still down is released, so that nothing seems held when the focus comes back.
    for (int key = 0; key < kKeyCount; ++key)
        if (keyDown[key])
            KeyUp(key);
    appHasFocus = false;
    if (focusWidget)
        focusWidget->LostFocus();
}

void WidgetManager::ReleaseMouseCapture() {
    Widget* target = captureWidget;
    captureWidget = nullptr;
    const int held = heldButtons;
    heldButtons = 0;
    if (!target)
        return;
    if (held & 1)
        target->MouseUp(mouseX - target->x, mouseY - target->y, 1);
    if (held & 2)
        target->MouseUp(mouseX - target->x, mouseY - target->y, -1);
    if (held & 4)
        target->MouseUp(mouseX - target->x, mouseY - target->y, 3);
}

void WidgetManager::DisownWidget(Widget* widget) {
    if (focusWidget == widget)
        focusWidget = nullptr;
    if (captureWidget == widget)
        captureWidget = nullptr;
    if (hoverWidget == widget)
        hoverWidget = nullptr;
    if (baseModalWidget == widget)
        baseModalWidget = nullptr;
    // A saved state never brings back a widget that has left the tree.
    for (ModalState& state : modalStack) {
        if (state.savedBaseModal == widget)
            state.savedBaseModal = nullptr;
        if (state.savedFocus == widget)
            state.savedFocus = nullptr;
    }
}

void WidgetManager::SetFocus(Widget* widget) {
    if (focusWidget == widget)
        return;
    if (focusWidget)
        focusWidget->LostFocus();
    focusWidget = (widget && widget->manager == this) ? widget : nullptr;
    if (focusWidget && appHasFocus)
        focusWidget->GotFocus();
}

void WidgetManager::PushModalState(Widget* widget) {
    ModalState state;
    state.widget = widget;
    state.savedBaseModal = baseModalWidget;
    state.savedFocus = focusWidget;
    modalStack.push_back(state);
}

void WidgetManager::SetBaseModal(Widget* widget) {
    baseModalWidget = widget;
}

void WidgetManager::PopModalState(Widget* widget) {
    if (modalStack.empty() || modalStack.back().widget != widget)
        return;
    // An entry that restores no base modal (its modal widget has left the tree) also pops the one beneath it.
    while (!modalStack.empty()) {
        const ModalState state = modalStack.back();
        SetBaseModal(state.savedBaseModal);
        if (!focusWidget && state.savedFocus)
            SetFocus(state.savedFocus);
        modalStack.pop_back();
        if (state.savedBaseModal)
            break;
    }
}

bool WidgetManager::UpdateFrame() {
    WidgetFlagSet flags;
    UpdateAll(flags);
    return true;
}

bool WidgetManager::AnyWidgetDirty() {
    for (Widget* child : children)
        if (child->visible && child->dirty)
            return true;
    return false;
}

bool WidgetManager::DrawScreen() {
    if (!AnyWidgetDirty()) {
        dirty = false;
        return false;
    }
    Graphics g(screenImage);
    app->PreDraw(&g);
    for (Widget* child : children) {
        if (!child->visible || !child->dirty)
            continue;
        Graphics copy(g);
        copy.Translate(child->x, child->y);
        WidgetFlagSet flags;
        child->DrawAll(flags, &copy);
        child->dirty = false;
    }
    app->PostDraw(&g);
    dirty = false;
    return true;
}

} // namespace Lumo
