// The two-state toggle: a press with any button flips it and tells its CheckboxListener. Drawn from two images,
// from two cels of one image, or as a plain box with a cross.
#pragma once

#include "base/Color.h"
#include "base/Rect.h"
#include "widget/Widget.h"

namespace Lumo {

class CheckboxListener;
class Image;

class Checkbox : public Widget {
public:
    Checkbox(Image* unchecked, Image* checkedPicture, int boxId, CheckboxListener* boxListener);
    ~Checkbox() override;

    void Draw(Graphics* g) override;
    void MouseDown(int localX, int localY, int clickCode) override;
    void MouseDownButton(int localX, int localY, int button, int clickCount) override;

    // Stores the state; with notify the listener hears it even when nothing changed.
    virtual void SetChecked(bool isChecked, bool notify);
    virtual bool IsChecked();

    CheckboxListener* listener;
    int id;
    int toggleSound = -1;
    bool checked = false;
    Image* uncheckedImage;
    Image* checkedImage;
    Rect checkedRect;
    Rect uncheckedRect;
    Color outlineColor{255, 255, 255, 255};
    Color insideColor{80, 80, 80, 255};
    Color checkColor{255, 255, 0, 255};
};

} // namespace Lumo
