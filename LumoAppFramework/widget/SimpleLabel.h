// One line of text in its own font; clicks fall through it to what lies below.
#pragma once

#include "base/Color.h"
#include "widget/Widget.h"

namespace Lumo {

class Font;

class SimpleLabel : public Widget {
public:
    SimpleLabel(Font* labelFont, const UniString& labelText);
    ~SimpleLabel() override;
    void Draw(Graphics* g) override;
    // A new font when one is given; the size becomes the text's width by the font's height.
    void SetText(const UniString& labelText, Font* labelFont = nullptr);

    Font* font = nullptr;
    UniString text;
    Color color{255, 255, 255, 255};
};

} // namespace Lumo
