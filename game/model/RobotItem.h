// The small flying robot the tip meter releases when it is full: carried like food but never placed, drawn
// from rotation pictures chosen by its flight direction, with a flickering exhaust.
#pragma once

#include "game/model/Item.h"

namespace Mervale {

class RobotItem : public Item {
public:
    RobotItem();

    void Draw(Lumo::Graphics& g) override;
    bool EnsureCachedImage() override;
    bool HitTestPixel(int px, int py) override;
    Lumo::Rect GetBounds(bool exact = false) override;
    bool IsPlaceable() const override;

    // The rotation cel for a flight direction in radians.
    void SetFrameFromAngle(float angle);

    // The robot may be taken.
    bool ready = false;
    // The cel of the rotation pictures shown.
    int frame = 0;
};

// The generator of drawing-only flicker: numbers drawn while painting never come from the generators that
// updates use, so the number of frames drawn cannot change what happens in play; its sequence starts anew at each
// update count, so the frames drawn before cannot change what a frame shows.
int DrawingRandom();

} // namespace Mervale
