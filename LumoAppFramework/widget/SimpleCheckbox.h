// A check box with its label, from the skin's two-cel check box image or as a drawn 17 x 17 box.
#pragma once

#include "widget/Checkbox.h"

namespace Lumo {

class Font;

class SimpleCheckbox : public Checkbox {
public:
    // With an image: the box is the image's width by half its height, checked the top half, unchecked the
    // bottom half. The font is a duplicate of the current skin's control font.
    SimpleCheckbox(const UniString& labelText, int boxId, CheckboxListener* boxListener, Image* image);
    ~SimpleCheckbox() override;
    void Draw(Graphics* g) override;
    // Keeps a duplicate.
    void SetFont(Font* newFont);
    // Width = gap + box width + label width.
    void UpdateWidth();

    Font* font = nullptr;
    UniString label;
    bool radioStyle = false;
    int imageOffsetX = 0;
    int imageOffsetY = 0;
    int labelOffsetY = 0;
    int boxWidth = 17;
    int boxHeight = 17;
    int gap = 5;
    Color labelColor{255, 255, 255, 255};
    // Used for the label while unchecked when its alpha is not 0.
    Color uncheckedLabelColor{0, 0, 0, 0};
};

} // namespace Lumo
