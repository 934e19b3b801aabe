// A button that is its text: single or multi-line, coloured by state with a hover blend, optionally underlined,
// over the button faces of ButtonWidget (drawn nine-sliced when asked).
#pragma once

#include "base/Color.h"
#include "widget/ButtonWidget.h"
#include <string>

namespace Lumo {

class SimpleLabelButton : public ButtonWidget {
public:
    SimpleLabelButton(Font* labelFont, const UniString& text, int buttonId, ButtonListener* buttonListener,
                      bool tightBounds);
    ~SimpleLabelButton() override;

    void Draw(Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void DrawButtonImage(Graphics* g, Image* image, const Rect& cel, int dx, int dy) override;
    // Sets the text and sizes the button to it; tightBounds measures the drawn pixels.
    void SetLabel(const UniString& text, bool tightBounds);

    UniString text;
    // Set once the text held a line break; it stays set.
    bool multiLine = false;
    bool nineSliceImage = false;
    int lineSpacing = -1;
    int textWidth = 0;
    int textHeight = 0;
    int textOffsetX = 0;
    int textOffsetY = 0;
    int pressedOffsetX = 0;
    int pressedOffsetY = 0;
    int leftAligned = 0;
    int topAligned = -1;
    // By state: 0 normal, 1 over, 2 down, 3 disabled; alpha 0 stands for entry 0.
    Color textColors[4] = {Color(0, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 0)};
    Color layerAddColors[4] = {Color(0, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 0)};
    Color layerMultColors[4] = {Color(0, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 0)};
    std::string addColorLayer;
    std::string multColorLayer;
    int underlineOffset = 3;
    int underlineThickness = 0;

    // The colour of a state from a table, blended towards the target state by amount when one is given.
    static Color StateColor(const Color table[4], int state, int target, double amount);

private:
    void DrawText(Graphics* g, int state, int target, double amount);
};

} // namespace Lumo
