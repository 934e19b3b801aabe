// Rising bubble particles inside a rectangle: the fizz of a drink, the soda machine and the loading screen.
// Two kinds (one and two pixels) are kept at their target numbers; bubbles leaving the top come back at
// the bottom.
#pragma once

#include "base/RefCount.h"

#include <vector>

namespace Lumo {
class Graphics;
}

namespace Mervale {

struct Bubble {
    float x = 0;
    float y = 0;
    // Negative: upwards.
    float vy = 0;
    int secondKind = 0;
    int brightness = 0;
    int phase = 0;
};

class BubbleSystem : public Lumo::RefCount {
public:
    // The area, the target numbers of each kind, the rising speed (base and random range) and the grey level
    // (base and random range); the targets are created spread over the whole height.
    BubbleSystem(int x, int y, int width, int height, int firstKindTarget, int secondKindTarget, float speedBase,
                 float speedRange, int brightnessBase, int brightnessRange);

    // One tick: the bubbles rise and sway; those at the top leave and new ones start at the bottom.
    void Update();
    void Draw(Lumo::Graphics& g);
    void Offset(int dx, int dy);
    // A new bubble at a random column, anywhere in the area or on its bottom row.
    void Spawn(bool firstKind, bool anywhere);

    std::vector<Bubble> bubbles;
    int secondKindTarget;
    int firstKindTarget;
    int brightnessBase;
    int brightnessRange;
    float speedBase;
    float speedRange;
    int secondKindCount = 0;
    int firstKindCount = 0;
    int areaX;
    int areaY;
    int areaWidth;
    int areaHeight;
};

} // namespace Mervale
