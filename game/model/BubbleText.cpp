/*
 * Renders the bubble's text once into a memory image and draws it scaled about its centre. The
 * scale follows age: nothing while delayed, a ramp during the first 20 ticks, then 1 until the
 * bubble is closed.
 */
#include "game/model/BubbleText.h"
#include "base/LazyTransform.h"
#include "game/model/DrawOps.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include "game/model/Interpolation.h"
#include "graphics/Image.h"

#include <algorithm>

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
    // Already closing, so the end tick is left as it is.
    if (endTick != 0 && age + 10 >= endTick)
        return;
    if (age <= 0) {
        endTick = 1;
        age = 1;
        return;
    }
    // Ten ticks from now. GetScale shrinks once 9 or fewer remain: 0.9, 0.8 and so on to 0.1, then
    // 0.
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

void BubbleText::SetText(const Lumo::UniString& newText, int x, int y, int width, int height) {
    if (height == 0) {
        // A height of 0 is measured by laying the text out through a graphics object with no
        // target.
        Lumo::Graphics measure;
        height = DrawTextBox(measure, newText, 0, 0, width, 0, justification, style);
    }
    text = newText;
    boxX = x;
    boxY = y;
    boxWidth = width;
    boxHeight = height;
    centerX = x + width / 2;
    centerY = y + height / 2;
    auto* picture = new Lumo::MemoryImage();
    picture->Create(std::max(width, 0), std::max(height, 0));
    image.reset(picture);
    Lumo::Graphics g(picture);
    DrawTextBox(g, text, 0, 0, width, height, justification, style);
}

void BubbleText::Draw(Lumo::Graphics& g) {
    float scale = GetScale();
    if (age < 0 || scale <= 0)
        return;
    // Without a rendered image, the stored text and box are rendered first.
    if (!image)
        SetText(text, boxX, boxY, boxWidth, boxHeight);
    Lumo::LazyTransform transform;
    transform.Scale(scale, scale);
    g.DrawImageTransform(image.get(), transform, static_cast<float>(centerX), static_cast<float>(centerY));
}

} // namespace Mervale
