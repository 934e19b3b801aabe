// The root of the widget tree, owned by the application: maps window to game coordinates, routes pointer, key and
// touch input to the widgets (hover, capture, focus, popup), keeps the modal state of dialogs, runs the update walk
// and draws the dirty top-level widgets and the deferred overlays into the screen image.
#pragma once

#include "base/Matrix3.h"
#include "base/Rect.h"
#include "widget/TouchInfo.h"
#include "widget/WidgetContainer.h"
#include <climits>
#include <list>
#include <vector>

namespace Lumo {

class LumoAppBase;
class Image;
class Graphics;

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
    static constexpr int kTouchCount = 10;
    // The application event a popup closing posts; a handler answers in the event's value.
    static constexpr int kPopupClosingEvent = 20;

    // The game area in game and in window coordinates; also takes the manager's size from the application.
    void SetDisplayRects(const Rect& game, const Rect& window);
    // Maps a point between window and game coordinates (truncating); unchanged before the rectangles are known.
    void WindowToGame(int& px, int& py);
    void GameToWindow(int& px, int& py);
    // A further window-to-game transform (isInverse: the matrix given maps game to window).
    void SetTransform(const Matrix3& matrix, bool isInverse);
    void SetRawMousePos(int px, int py);
    void SetMappedMousePos(float px, float py);

    // Mouse routing, positions in game pixels; each answers true.
    bool MouseMove(int px, int py);
    bool MouseDown(int px, int py, int clickCode);
    bool MouseUp(int px, int py, int clickCode);
    bool MouseExit(int px, int py);
    // Wheel steps to the focus widget (not the widget under the pointer).
    bool MouseWheel(int delta);
    // Key routing: the key table (codes 0-254), the application's HandleKey, then the focus widget.
    bool KeyDown(int key);
    bool KeyUp(int key);
    bool KeyChar(int character);
    // Touch routing: ids 0 to 9, phases 0 began, 1 moved, 2 ended, 3 cancelled, positions in game pixels.
    void TouchEvent(int phase, int touchId, int px, int py) override;

    // The application window gained or lost the keyboard focus; losing it releases every key still down.
    void AppGotFocus();
    void AppLostFocus();
    void SetFocus(Widget* widget) override;
    // Forgets every reference to a widget that leaves the tree or is disabled.
    void DisownWidget(Widget* widget) override;
    // Widgets behind the base modal widget get the below-modal masks (by default: no mouse, no focus).
    void SetBaseModal(Widget* widget);
    void SetBaseModal(Widget* widget, const WidgetFlagMasks& masks);
    void PushModalState(Widget* widget);
    // Restores the state saved for widget when it is the newest entry.
    void PopModalState(Widget* widget);
    // Opens a popup: flags 1 add it as a child, 2 remove it when it closes, 4 also delete it then.
    void SetPopup(Widget* widget, int flags);
    // Closes the popup after a press outside it; true when the press may go on.
    bool ClosePopup(int px, int py);

    // One fixed update of the tree; true when something was marked dirty up to the root.
    bool UpdateFrame();
    bool UpdateFrameFraction(float fraction);
    // Draws the dirty visible top-level widgets into screenImage; true when anything was drawn.
    bool DrawScreen();
    // Draws every visible top-level widget into g without clearing dirty flags.
    void DrawWidgetsTo(Graphics* g);
    bool AnyWidgetDirty();
    // Queues an overlay while a frame is drawn; nothing outside a frame.
    void DeferOverlay(Widget* widget, int priority);
    void FlushDeferredOverlays(int limit);
    // Sends the pending releases of every held button to the captured widget and forgets the capture.
    void ReleaseMouseCapture();
    unsigned int GetWidgetFlags();
    Widget* GetWidgetAt(int px, int py, int* localX, int* localY);
    Widget* GetEnabledWidgetAt(int px, int py, int* localX, int* localY);
    bool IsLeftButtonDown() const { return (buttonState & 1) != 0; }
    bool IsRightButtonDown() const { return (buttonState & 2) != 0; }
    bool IsMiddleButtonDown() const { return (buttonState & 4) != 0; }
    // Null for an index outside 0-9.
    TouchInfo* GetTouch(int index);
    bool IsTouchActive(int index);
    bool IsDoubleTap(int index);
    void ClearTouchWidget(int index);
    // When the widget holds two or more touches, forgets it on touch index and answers true.
    bool ReleaseExtraTouch(int index, Widget* widget);
    void CancelAllTouches();
    // Fast stretching exactly when the context is not on the 3-D device and smoothScaling is off.
    static void ApplyStretchFlags(Graphics* g);

    // The hit test at (px, py) and the hover enter, leave and move it calls for.
    void HoverUpdate(int px, int py);
    // After a widget was added, moved, resized, shown, hidden or enabled.
    void RefreshHover();

    struct ModalState {
        Widget* widget = nullptr;
        Widget* savedBaseModal = nullptr;
        Widget* savedFocus = nullptr;
        unsigned int savedBelowModalAdd = 0;
        unsigned int savedBelowModalRemove = 0;
    };
    struct DeferredOverlay {
        Widget* widget = nullptr;
        int priority = 0;
    };

    Widget* defaultWidget = nullptr;
    Graphics* drawGraphics = nullptr;
    LumoAppBase* app;
    Image* screenImage = nullptr;
    Widget* popupWidget = nullptr;
    int popupFlags = 0;
    std::vector<DeferredOverlay> deferredOverlays;
    int lowestOverlayPriority = INT_MAX;
    bool appHasFocus;
    Widget* focusWidget = nullptr;
    Widget* captureWidget = nullptr;
    Widget* hoverWidget = nullptr;
    Widget* baseModalWidget = nullptr;
    unsigned int lostFocusAdd = 0;
    unsigned int lostFocusRemove = 0;
    unsigned int belowModalAdd = 0;
    unsigned int belowModalRemove = 0;
    unsigned int defaultBelowModalAdd = 0;
    unsigned int defaultBelowModalRemove = FlagAllowMouse | FlagAllowFocus;
    std::list<ModalState> modalStack;
    Rect gameRect;
    Rect windowRect;
    bool hasTransform = false;
    Matrix3 transform;
    Matrix3 inverseTransform;
    bool mouseInWindow = false;
    int mouseX = 0;
    int mouseY = 0;
    int rawMouseX = 0;
    int rawMouseY = 0;
    float mappedMouseX = 0;
    float mappedMouseY = 0;
    int heldButtons = 0;
    int buttonState = 0;
    int lastInputUpdate = 0;
    bool smoothScaling = false;
    bool keyDown[kKeyCount] = {};
    int lastDownButton = 0;
    unsigned int defaultFlags = FlagUpdate | FlagDraw | FlagClip | FlagAllowMouse | FlagAllowFocus;
    TouchInfo touches[kTouchCount];

private:
    WidgetFlagSet RootFlags();
    void HoverLeave(Widget* widget);
    void HoverEnter(Widget* widget);
    void Drag(int px, int py);
    // The pending mouse-ups of every held button, at the widget's own position.
    void SendPendingMouseUps(Widget* widget, int held);
    static int ButtonBit(int clickCode);
    void DrawTopLevel(Graphics* g, bool onlyDirty, bool clearDirty, bool stretchFrom3D, bool& drewAny);
};

} // namespace Lumo
