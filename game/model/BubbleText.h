// A speech bubble with word-wrapped text (the tutorial's instructions), rendered once into a picture,
// popping in over 15 ticks and shrinking away over 9 once closed.
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"

#include <memory>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace Mervale {

class BubbleText : public Lumo::RefCount {
public:
    BubbleText();
    ~BubbleText() override;

    // Stores the text and box (measuring the height first when it is 0) and renders the bubble.
    void SetText(const Lumo::UniString& newText, int x, int y, int width, int height);
    void SetPosition(int x, int y);
    void Move(int dx, int dy);
    // The bubble appears after the given number of ticks.
    void SetDelay(int ticks) { age = -ticks; }
    void Update() { ++age; }
    // Starts the shrinking; a bubble never shown is finished at once; a second close changes nothing.
    void Close();
    bool IsFinished() const { return endTick > 0 && age >= endTick; }
    void Draw(Lumo::Graphics& g);
    // The drawing scale at the current age: popping in, 1, or shrinking; 0 when nothing is drawn.
    float GetScale() const;

    // 0 while open; otherwise the age at which the bubble is gone.
    int endTick = 0;
    // Text box style of DrawTextBox, 0 to 3.
    int style = 1;
    std::unique_ptr<Lumo::Image> image;
    int justification = 0;
    int boxX = 0;
    int boxY = 0;
    int boxWidth = 0;
    int boxHeight = 0;
    Lumo::UniString text;
    // Ticks since shown; negative while delayed.
    int age = 0;
    int centerX = 0;
    int centerY = 0;
};

} // namespace Mervale
