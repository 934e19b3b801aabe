#include "game/model/RobotItem.h"
#include "game/model/DrawOps.h"
#include "game/model/GameGlobals.h"
#include "graphics/Graphics.h"

#include "app/LumoAppBase.h"
#include "base/MersenneTwister.h"
#include "game/model/GamePictures.h"
#include "game/model/ResourceIds.h"
#include "graphics/MemoryImage.h"

#include <cstdint>

namespace Mervale {

namespace {

// The robot's position lies this far right of and below the corner of its picture.
constexpr int kCornerX = 28;
constexpr int kCornerY = 56;

} // namespace

int DrawingRandom() {
    // The flicker follows the update a frame shows: the first frame drawn at an update takes the same numbers
    // however many frames were drawn before it, so a demo skipped to an update shows what was seen there live.
    static Lumo::MersenneTwister generator;
    static int64_t seededFor = INT64_MIN;
    const int32_t update = Lumo::gApp != nullptr ? Lumo::gApp->mUpdateCount : 0;
    if (update != seededFor) {
        seededFor = update;
        generator.SRand(static_cast<uint32_t>(update) * 2654435761u + 1u);
    }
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

void RobotItem::Draw(Lumo::Graphics& g) {
    Lumo::Image* body = IMAGE_ASSEMBLYBOT_ROTATE;
    int cx = static_cast<int>(x - kCornerX);
    int cy = static_cast<int>(y - kCornerY);
    if (!GlowRenderSwitch) {
        Lumo::Image* exhaust = IMAGE_ASSEMBLYBOTBLAST_ROTATE;
        if (exhaust != nullptr) {
            Lumo::Rect cel = exhaust->GetCelRect(frame);
            int ex = static_cast<int>(x - kCornerX + 3);
            int ey = static_cast<int>(y - kCornerY + 50);
            g.DrawImage(exhaust, ex, ey, cel);
            // The exhaust flickers while play runs, from numbers drawn for painting only.
            if (!IsBoardPaused()) {
                int v = DrawingRandom() % 100;
                g.SetColorizeImages(true);
                g.SetColor(Lumo::Color(v, v, v));
                g.SetDrawMode(1);
                g.DrawImage(exhaust, ex, ey, cel);
                g.SetColorizeImages(false);
                g.SetDrawMode(0);
            }
        }
        if (highlighted && EnsureCachedImage()) {
            Lumo::Rect bounds = GetDrawBounds();
            DrawGlow(g, glowImage.get(), bounds.x, bounds.y, GlowSize, flashOn, 255);
        }
    }
    if (body != nullptr)
        DrawCelLit(g, body, cx, cy, body->GetCelRect(frame), 96, highlighted);
}

} // namespace Mervale
