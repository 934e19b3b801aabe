#include "model/RobotItem.h"

#include "app/ResourceIds.h"
#include "base/MersenneTwister.h"
#include "graphics/MemoryImage.h"
#include "model/GamePictures.h"

namespace Mervale {

namespace {

// The robot's position lies this far right of and below the corner of its picture.
constexpr int kCornerX = 28;
constexpr int kCornerY = 56;

} // namespace

int DrawingRandom() {
    static Lumo::MersenneTwister generator;
    return static_cast<int>(generator.Next());
}

RobotItem::RobotItem() : Item(ITEM_ROBOT) {}

bool RobotItem::IsPlaceable() const {
    return false;
}

void RobotItem::SetFrameFromAngle(float angle) {
    int degrees = static_cast<int>(angle * 180.0f / 3.1415927f + 60.0f);
    if (degrees < 0)
        degrees += 360;
    Lumo::Image* body = IMAGE_ASSEMBLYBOT_ROTATE;
    int rows = body ? body->mRows : 0;
    if (rows <= 0) {
        frame = 0;
        return;
    }
    frame = (degrees * rows / 360) % rows;
}

Lumo::Rect RobotItem::GetBounds(bool) {
    Lumo::Image* body = IMAGE_ASSEMBLYBOT_ROTATE;
    int width = body ? body->GetCelWidth() : 0;
    int height = body ? body->GetCelHeight() : 0;
    return Lumo::Rect(static_cast<int>(x - kCornerX), static_cast<int>(y - kCornerY), width, height);
}

bool RobotItem::HitTestPixel(int px, int py) {
    Lumo::Image* body = IMAGE_ASSEMBLYBOT_ROTATE;
    if (body == nullptr)
        return false;
    int top = static_cast<int>(y - kCornerY);
    int left = static_cast<int>(x - kCornerX);
    int row = py - top;
    if (row < 0 || row >= body->GetCelHeight())
        return false;
    return (GetImagePixel(body, px - left, row) & 0xFF000000u) > 0x20000000u;
}

bool RobotItem::EnsureCachedImage() {
    if (!glowImage) {
        Lumo::Image* body = IMAGE_ASSEMBLYBOT_ROTATE;
        Lumo::Rect cel = body ? body->GetCelRect(0) : Lumo::Rect();
        glowImage.reset(MakeGlowImage(body, Lumo::Color(GlowColor, 255), GlowSize, &cel));
    }
    return true;
}

} // namespace Mervale
