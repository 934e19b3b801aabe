/*
 * Keeps a fixed number of bubbles of each kind rising through a rectangle. The constructor
 * scatters the targets over the whole height. Update moves and sways each bubble, drops those
 * reaching the top, and spawns on the bottom row until both counts are back at target. Draw paints
 * each bubble as a tinted image piece or a grey square.
 */
#include "game/model/BubbleSystem.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"

#include "base/SystemServices.h"
#include "game/model/GameGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Mervale {

namespace {

// A random number below n from the C library's generator; 0 for an empty range, so that an empty area or range
// spawns at its start. Bubbles come from drinks the player makes and from the soda machine: drawn from the
// framework's generator, they would shift a level's seeded sequence with the player's timing.
int RandomBelow(int n) {
    return n > 0 ? std::rand() % n : 0;
}

// Degrees to radians, for the sway's sine.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

} // namespace

BubbleSystem::BubbleSystem(int x, int y, int width, int height, int firstTarget, int secondTarget, float base,
                           float range, int grey, int greyRange)
    : secondKindTarget(secondTarget), firstKindTarget(firstTarget), brightnessBase(grey), brightnessRange(greyRange),
      speedBase(base), speedRange(range), areaX(x), areaY(y), areaWidth(width), areaHeight(height) {
    for (int i = 0; i < firstKindTarget; ++i)
        Spawn(true, true);
    for (int i = 0; i < secondKindTarget; ++i)
        Spawn(false, true);
}

void BubbleSystem::Spawn(bool firstKind, bool anywhere) {
    Bubble bubble;
    bubble.secondKind = firstKind ? 0 : 1;
    bubble.brightness = brightnessBase + RandomBelow(brightnessRange);
    // Upward speed lies between speedBase and speedBase plus speedRange: base 0.5, range 1.0 and a
    // draw of 250 give vy -0.75 per tick.
    bubble.vy = -static_cast<float>(RandomBelow(1000)) / 1000.0f * speedRange - speedBase;
    // A random phase in degrees, so that neighbouring bubbles sway out of step.
    bubble.phase = RandomBelow(10000);
    bubble.x = static_cast<float>(areaX + RandomBelow(areaWidth));
    bubble.y = static_cast<float>(anywhere ? areaY + RandomBelow(areaHeight) : areaY + areaHeight - 1);
    bubbles.push_back(bubble);
    if (firstKind)
        ++firstKindCount;
    else
        ++secondKindCount;
}

void BubbleSystem::Update() {
    float left = static_cast<float>(areaX);
    float right = static_cast<float>(areaX + areaWidth);
    for (Bubble& bubble : bubbles) {
        bubble.y += bubble.vy;
        // The sway moves a bubble at most 0.03 pixel per tick; the clamp keeps it within the
        // area's columns, right edge included.
        bubble.x += static_cast<float>(std::sin((bubble.phase + GlobalTick) * kDegree) * 0.03);
        bubble.x = std::clamp(bubble.x, left, right);
    }
    float top = static_cast<float>(areaY);
    // A bubble is gone once its y reaches the top edge. Its kind's count drops, so the loops below
    // spawn a replacement on the bottom row.
    auto gone = std::remove_if(bubbles.begin(), bubbles.end(), [this, top](const Bubble& bubble) {
        if (bubble.y > top)
            return false;
        if (bubble.secondKind)
            --secondKindCount;
        else
            --firstKindCount;
        return true;
    });
    bubbles.erase(gone, bubbles.end());
    while (firstKindCount < firstKindTarget)
        Spawn(true, false);
    while (secondKindCount < secondKindTarget)
        Spawn(false, false);
}

void BubbleSystem::Offset(int dx, int dy) {
    areaX += dx;
    areaY += dy;
    for (Bubble& bubble : bubbles) {
        bubble.x += static_cast<float>(dx);
        bubble.y += static_cast<float>(dy);
    }
}

void BubbleSystem::Draw(Lumo::Graphics& g) {
    g.PushState();
    g.SetDrawMode(1);
    g.SetColorizeImages(true);
    for (const Bubble& bubble : bubbles) {
        g.SetColor(Lumo::Color(bubble.brightness, bubble.brightness, bubble.brightness));
        // Second-kind squares are 2 pixels and first-kind ones 1. The integer side/2 shifts the
        // square by 1 for the 2-pixel kind and by 0 otherwise.
        int side = bubble.secondKind ? 2 : 1;
        if (g.mIs3D && IMAGE_SIMPLEBUBBLES != nullptr) {
            Lumo::Rect piece = bubble.secondKind ? Lumo::Rect(1, 3, 2, 2) : Lumo::Rect(1, 1, 1, 1);
            g.DrawImageF(IMAGE_SIMPLEBUBBLES, bubble.x, bubble.y, piece);
        } else {
            g.FillRect(static_cast<int>(bubble.x - side / 2), static_cast<int>(bubble.y - side / 2), side, side);
        }
    }
    g.PopState();
}

} // namespace Mervale
