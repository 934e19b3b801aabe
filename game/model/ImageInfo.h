// A picture placed at a fixed point and cut into a vertical strip of cels, with an optional loop: machine
// bodies, nozzles, platforms and lights, the robot's eyes, the tip meter's gauge, decorations. Drawn whole,
// by cel, by fraction, or as an animation stretched over a running process.
#pragma once

#include "base/Rect.h"
#include "base/RefCount.h"

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace Mervale {

class ImageInfo : public Lumo::RefCount {
public:
    // Sets the picture's row count to the number of frames. loopStart -1 means no loop; loopEnd -1 means the
    // last frame; a loop that starts at or after its end is none.
    ImageInfo(Lumo::Image* picture, int px, int py, int frameCount, int loopFirst, int loopLast, bool atRest);

    // The whole picture for fewer than two frames, else cel 0.
    void Draw(Lumo::Graphics& g);
    // Nothing for a cel at or beyond the frames.
    void DrawCel(Lumo::Graphics& g, int cel);
    void DrawFraction(Lumo::Graphics& g, float fraction);
    // The cel for elapsed ticks of a process lasting duration ticks.
    void DrawProgress(Lumo::Graphics& g, int elapsed, int duration);
    void DrawClipped(Lumo::Graphics& g, const Lumo::Rect& source);
    // Grows the rectangle to hold cel 0 at (x, y); a rectangle with a negative width becomes that cel's.
    void AddToBounds(Lumo::Rect& bounds) const;

    int FractionCel(float fraction) const;
    int ProgressCel(int elapsed, int duration) const;

    // Drawn at cel 0 while its machine is idle.
    bool shownAtRest;
    // Cels per second of DrawProgress (100 ticks per second).
    int fps = 60;
    // A resource picture, not owned.
    Lumo::Image* image;
    int frames;
    int loopStart;
    int loopEnd;
    int x;
    int y;
};

} // namespace Mervale
