// The root of the widget tree, owned by the application: maps window to game coordinates, routes pointer and key
// input to the widgets (hover, capture, focus), keeps the modal state of dialogs, runs the update walk and draws
// the dirty top-level widgets into the screen image.
#pragma once

#include "base/Rect.h"
#include "widget/WidgetContainer.h"
#include <list>

namespace Lumo {

class LumoAppBase;
class Image;

// The application owns the one manager and calls it on the main thread only: the event dispatch feeds it input in
// game coordinates, the fixed update runs UpdateFrame and the draw step DrawScreen. It takes no locks. Click
// codes: 1 left, 2 left double, -1 right, -2 right double, 3 middle; button bits: 1 left, 2 right, 4 middle.
class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(LumoAppBase* application);
    // Leaves the children alone: widgets belong to their creators.
    ~WidgetManager() override;

    // Number of entries of the key table: key codes 0 to 254.
    static constexpr int kKeyCount = 255;

    // The game area in game and in window coordinates; LumoAppBase::ApplyDisplayMode and Init. Also takes the
    // manager's size from the application's logical size.
    void SetDisplayRects(const Rect& game, const Rect& window);
    // Maps a point between window and game coordinates (truncating); nothing before the rectangles are known.
    void WindowToGame(int& px, int& py);
    void GameToWindow(int& px, int& py);
    // The last pointer position in window pixels, and in game pixels with fractions, as the event dispatch saw it.
    void SetRawMousePos(int px, int py);
    void SetMappedMousePos(float px, float py);

    // Mouse routing from the event dispatch, positions in game pixels; each answers true. A move updates the
    // hovered widget and reaches the captured or hovered one; a press captures the widget under the pointer.
    bool MouseMove(int px, int py);
    bool MouseDown(int px, int py, int clickCode);
    // A release reaches the captured widget; the capture ends when no button is held any more.
    bool MouseUp(int px, int py, int clickCode);
    // The pointer left the window; the hover is dropped.
    bool MouseExit(int px, int py);
    // Wheel steps to the focus widget (not the widget under the pointer).
    bool MouseWheel(int delta);
    // Key routing: the key table is updated (codes 0-254), the application's HandleKey may take the key, else the
    // focus widget gets it. Each answers true.
    bool KeyDown(int key);
    bool KeyUp(int key);
    // A typed 16-bit character, offered to HandleKey, then to the focus widget.
    bool KeyChar(int character);

    // The application window gained or lost the keyboard focus (LumoAppBase::SetFocusState); losing it releases
    // every key still down and tells the focus widget, which stays the focus.
    void AppGotFocus();
    void AppLostFocus();
    // Sends the pending releases of every held button to the captured widget and forgets the capture.
    void ReleaseMouseCapture();
    // Forgets every reference to a widget that leaves the tree or is disabled (focus, capture, hover, base modal,
    // saved modal states).
    void DisownWidget(Widget* widget);
    // Moves the keyboard focus (null or a widget of another manager clears it); the new focus gets GotFocus only
    // while the application has the focus.
    void SetFocus(Widget* widget) override;

    // Saves the base modal widget and the focus before a modal dialog is added (LumoAppBase::AddDialog).
    void PushModalState(Widget* widget);
    // Widgets behind the base modal widget get no mouse input and keep no focus.
    void SetBaseModal(Widget* widget);
    // Restores the state saved for widget when it is the newest entry; LumoAppBase::KillDialog.
    void PopModalState(Widget* widget);

    // One fixed update of the tree (LumoAppBase::UpdateFrames); true when something needs drawing.
    bool UpdateFrame();
    // Draws the dirty visible top-level widgets into screenImage between the application's PreDraw and PostDraw
    // hooks (LumoAppBase::Redraw); true when anything was drawn.
    bool DrawScreen();
    // Whether a visible top-level widget is dirty.
    bool AnyWidgetDirty();

    // One saved modal state: the modal widget it belongs to, and the base modal widget and focus before it.
    struct ModalState {
        Widget* widget = nullptr;
        Widget* savedBaseModal = nullptr;
        Widget* savedFocus = nullptr;
    };

    // The application (not owned).
    LumoAppBase* app;
    // The image frames are drawn into; the display creation sets it.
    Image* screenImage = nullptr;
    // Keyboard focus, the widget that got the last press and keeps the drags and the release, the enabled widget
    // under the pointer, and the widget behind which input is masked.
    Widget* focusWidget = nullptr;
    Widget* captureWidget = nullptr;
    Widget* hoverWidget = nullptr;
    Widget* baseModalWidget = nullptr;
    // Saved states, newest last.
    std::list<ModalState> modalStack;
    // The application window has the keyboard focus.
    bool appHasFocus;
    // The game area in game coordinates and the same area in window coordinates.
    Rect gameRect;
    Rect windowRect;
    bool mouseInWindow = false;
    // The last pointer position in game pixels, in window pixels, and in game pixels with fractions.
    int mouseX = 0;
    int mouseY = 0;
    int rawMouseX = 0;
    int rawMouseY = 0;
    float mappedMouseX = 0;
    float mappedMouseY = 0;
    // Button bits pressed while captureWidget was captured, and the button bits down now.
    int heldButtons = 0;
    int buttonState = 0;
    // The update count at the last input event.
    int lastInputUpdate = 0;
    // One flag per key code 0 to 254; codes outside that range are never stored.
    bool keyDown[kKeyCount] = {};
    // The button of the last press: 1 left, -1 right, 2 middle.
    int lastDownButton = 0;

private:
    // The topmost visible, enabled child under the point (game coordinates), or null.
    Widget* ChildAt(int px, int py);
    static int ButtonBit(int clickCode);
};

} // namespace Lumo
