// The push button: a label on a bevelled grey box, or faces from images (whole images or cels of one image) for
// the normal, hovered, pressed and disabled states, with a hover fade, a press sound and repeated presses while
// held. Reports to a ButtonListener under its id.
#pragma once

#include "base/Rect.h"
#include "base/UniString.h"
#include "widget/Widget.h"

namespace Lumo {

class ButtonListener;
class Font;
class Image;

class ButtonWidget : public Widget {
public:
    ButtonWidget(int buttonId, ButtonListener* buttonListener);
    ~ButtonWidget() override;

    void TouchBegan(int touchId, int px, int py) override;
    void TouchMoved(int touchId, int px, int py) override;
    void TouchEnded(int touchId, int px, int py) override;
    void TouchCancelled(int touchId, int px, int py) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool isDisabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int localX, int localY) override;
    void MouseDownButton(int localX, int localY, int button, int clickCount) override;
    void MouseUpButton(int localX, int localY, int button, int clickCount) override;
    void SetMouseOver(bool over) override;
    // With leftButtonOnly, going down needs the left button held.
    void SetMouseDown(bool down) override;

    // Draws a cel of buttonImage when the cel has a width, else the given image whole, at the image offset + (dx, dy).
    virtual void DrawButtonImage(Graphics* g, Image* image, const Rect& cel, int dx, int dy);
    // Keeps a duplicate of the font; the old one is deleted.
    virtual void SetFont(Font* newFont);
    // Down, hovered and enabled (inverted when inverted is set).
    virtual bool IsButtonDown();

    int GetLabelWidth();

    int id;
    UniString label;
    int justification = 0;
    Font* font = nullptr;
    Image* buttonImage = nullptr;
    Image* overImage = nullptr;
    Image* downImage = nullptr;
    Image* disabledImage = nullptr;
    Rect normalRect;
    Rect overRect;
    Rect downRect;
    Rect disabledRect;
    int imageOffsetX = 0;
    int imageOffsetY = 0;
    bool inverted = false;
    bool noDraw = false;
    bool noFrame = false;
    bool leftButtonOnly = false;
    ButtonListener* listener;
    int pressSound = -1;
    int touchMargin = 30;
    bool crossFade = false;
    double fade = 0;
    double fadeOutSpeed = 0;
    double fadeInSpeed = 0;
    int downOffsetX = 1;
    int downOffsetY = 1;
    bool shiftDownImage = false;
    int repeatCountdown = 0;
    int repeatDelay = 0;
    int repeatInterval = 0;
    int repeatCount = 0;

private:
    bool HasNormalFace() const { return buttonImage || normalRect.width != 0; }
    bool HasOverFace() const { return overImage || overRect.width != 0; }
    bool HasDownFace() const { return downImage || downRect.width != 0; }
    bool HasDisabledFace() const { return disabledImage || disabledRect.width != 0; }
    void Press();
    void RedrawOnHoverChange();
    void DrawFace(Graphics* g);
    Color LabelColor();
};

} // namespace Lumo
