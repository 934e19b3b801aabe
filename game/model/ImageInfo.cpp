/*
 * Places one picture at (x, y), cut into frames rows, and picks the cel to draw: a fixed cel, one
 * by fraction, or one by a process's progress with an optional repeating loop. Every draw returns
 * without drawing when there is no picture.
 */
#include "game/model/ImageInfo.h"
#include "graphics/Graphics.h"

#include "game/model/Interpolation.h"
#include "graphics/Image.h"

#include <algorithm>

namespace Mervale {

ImageInfo::ImageInfo(Lumo::Image* picture, int px, int py, int frameCount, int loopFirst, int loopLast, bool atRest)
    : shownAtRest(atRest), image(picture), frames(frameCount), loopStart(loopFirst), loopEnd(loopLast), x(px), y(py) {
    if (image != nullptr && frames > 0)
        image->mRows = frames;
    if (loopStart != -1) {
        if (loopEnd == -1)
            loopEnd = frames;
        // Example: loopStart 5 and loopEnd 5 leave no loop, so ProgressCel stretches the whole
        // strip evenly over the duration.
        if (loopStart >= loopEnd) {
            loopStart = -1;
            loopEnd = -1;
        }
    }
}

int ImageInfo::FractionCel(float fraction) const {
    // Example: 8 frames at fraction 1.0 give 8, held to cel 7. A negative fraction gives a
    // negative cel, which DrawCel skips.
    return std::min(static_cast<int>(static_cast<float>(frames) * fraction), frames - 1);
}

int ImageInfo::ProgressCel(int elapsed, int duration) const {
    // A process without duration is over at once.
    if (duration <= 0)
        return frames - 1;
    if (loopStart == -1 || duration < frames)
        return static_cast<int>(int64_t(elapsed) * frames / duration);
    // Looped timing turns ticks into cels at fps. With fps 60, duration 1000 gives f 600 and
    // elapsed 500 gives e 300.
    int e = elapsed * fps / 100;
    int f = duration * fps / 100;
    if (e < loopStart)
        return e;
    int after = frames - loopEnd;
    if (f - e <= after)
        return std::clamp(frames - (f - e), 0, frames - 1);
    int length = loopEnd - loopStart;
    int d = f - loopStart - after;
    // d is rounded up to whole loops so v reaches a multiple of length as the tail begins.
    // Example: frames 10, loop 2 to 6, e 300, f 600 give after 4, length 4, d 594, top 596, v 299,
    // cel 5.
    int top = length * ((d + length - 1) / length);
    int v = LerpInt(e - loopStart, 0, top, d);
    return loopStart + v % length;
}

void ImageInfo::AddToBounds(Lumo::Rect& bounds) const {
    Lumo::Rect cel = image ? image->GetCelRect(0) : Lumo::Rect();
    cel.x = x;
    cel.y = y;
    if (bounds.width < 0) {
        bounds = cel;
        return;
    }
    int left = std::min(bounds.x, cel.x);
    int top = std::min(bounds.y, cel.y);
    int right = std::max(bounds.x + bounds.width, cel.x + cel.width);
    int bottom = std::max(bounds.y + bounds.height, cel.y + cel.height);
    bounds = Lumo::Rect(left, top, right - left, bottom - top);
}

void ImageInfo::Draw(Lumo::Graphics& g) {
    if (image == nullptr)
        return;
    if (frames < 2)
        g.DrawImage(image, x, y);
    else
        DrawCel(g, 0);
}

void ImageInfo::DrawCel(Lumo::Graphics& g, int cel) {
    if (image == nullptr || cel < 0 || cel >= frames)
        return;
    g.DrawImage(image, x, y, image->GetCelRect(cel));
}

void ImageInfo::DrawFraction(Lumo::Graphics& g, float fraction) {
    DrawCel(g, FractionCel(fraction));
}

void ImageInfo::DrawProgress(Lumo::Graphics& g, int elapsed, int duration) {
    DrawCel(g, ProgressCel(elapsed, duration));
}

void ImageInfo::DrawClipped(Lumo::Graphics& g, const Lumo::Rect& source) {
    if (image != nullptr)
        g.DrawImage(image, x, y, source);
}

} // namespace Mervale
