#include "model/BubbleText.h"

#include "graphics/Image.h"
#include "model/Interpolation.h"

namespace Mervale {

BubbleText::BubbleText() = default;
BubbleText::~BubbleText() = default;

void BubbleText::SetPosition(int x, int y) {
    boxX = x;
    boxY = y;
    centerX = x + boxWidth / 2;
    centerY = y + boxHeight / 2;
}

void BubbleText::Move(int dx, int dy) {
    boxX += dx;
    boxY += dy;
    centerX += dx;
    centerY += dy;
}

void BubbleText::Close() {
    if (endTick != 0 && age + 10 >= endTick)
        return;
    if (age <= 0) {
        endTick = 1;
        age = 1;
        return;
    }
    endTick = age + 10;
}

float BubbleText::GetScale() const {
    if (age < 0)
        return 0;
    float scale = age < 20 ? RampFloat(age, 0.1f, 1.0f, 1.0f, 15, 5) : 1.0f;
    if (endTick != 0 && endTick - age <= 9) {
        if (endTick - age <= 0)
            return 0;
        scale = static_cast<float>(endTick - age) / 10.0f;
    }
    return scale;
}

} // namespace Mervale
