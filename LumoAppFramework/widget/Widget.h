// The base of every visible element and screen: visibility, focus and the input handlers the widget manager
// calls, with positions relative to the parent.
#pragma once

#include "widget/WidgetContainer.h"

namespace Lumo {

class Widget : public WidgetContainer {
public:
    Widget();
    ~Widget() override;

    virtual void SetVisible(bool isVisible);
    virtual void Resize(int newX, int newY, int newWidth, int newHeight);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void MouseMove(int localX, int localY);
    virtual void MouseDown(int localX, int localY, int clickCode);
    virtual void MouseUp(int localX, int localY, int clickCode);
    virtual void MouseWheel(int delta);
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);
    virtual void KeyChar(int character);

    bool visible = true;
    bool mouseVisible = true;
    bool disabled = false;
    bool hasFocus = false;
};

} // namespace Lumo
