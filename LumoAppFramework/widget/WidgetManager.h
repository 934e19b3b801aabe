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

class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(LumoAppBase* application);
    ~WidgetManager() override;

    // Number of entries of the key table: key codes 0 to 254.
    static constexpr int kKeyCount = 255;

    void SetDisplayRects(const Rect& game, const Rect& window);
    void WindowToGame(int& px, int& py);
    void GameToWindow(int& px, int& py);
    void SetRawMousePos(int px, int py);
    void SetMappedMousePos(float px, float py);

    bool MouseMove(int px, int py);
    bool MouseDown(int px, int py, int clickCode);
    bool MouseUp(int px, int py, int clickCode);
    bool MouseExit(int px, int py);
    bool MouseWheel(int delta);
    bool KeyDown(int key);
    bool KeyUp(int key);
    bool KeyChar(int character);

    void AppGotFocus();
    void AppLostFocus();
    void ReleaseMouseCapture();
    void DisownWidget(Widget* widget);
    void SetFocus(Widget* widget) override;

    void PushModalState(Widget* widget);
    void SetBaseModal(Widget* widget);
    void PopModalState(Widget* widget);

    bool UpdateFrame();
    bool DrawScreen();
    bool AnyWidgetDirty();

    struct ModalState {
        Widget* widget = nullptr;
        Widget* savedBaseModal = nullptr;
        Widget* savedFocus = nullptr;
    };

    LumoAppBase* app;
    Image* screenImage = nullptr;
    Widget* focusWidget = nullptr;
    Widget* captureWidget = nullptr;
    Widget* hoverWidget = nullptr;
    Widget* baseModalWidget = nullptr;
    std::list<ModalState> modalStack;
    bool appHasFocus;
    Rect gameRect;
    Rect windowRect;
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
    // One flag per key code 0 to 254; codes outside that range are never stored.
    bool keyDown[kKeyCount] = {};
    int lastDownButton = 0;

private:
    // The topmost visible, enabled child under the point (game coordinates), or null.
    Widget* ChildAt(int px, int py);
    static int ButtonBit(int clickCode);
};

} // namespace Lumo
