// The process-wide values of the main loop and the display that images, the drawing context and the 3-D interface
// read without reaching into the application object. The application writes them; they start at 0 (the scale
// factors at 1) and live for the whole process.
#pragma once

#include <atomic>
#include <cstdint>

namespace Lumo {

// The update count at the last draw: the use stamp of images (written by the main loop, read by images made on
// the loading thread).
extern std::atomic<int32_t> gFrameNumber;
// The last present failed; the loop restores the display before drawing again.
extern bool gDisplayLost;
// Milliseconds: the last display restore attempt, and the last Platform::OnSecondTick.
extern uint32_t gLastRestoreTime;
extern uint32_t gLastSecondTick;
// The drawing-surface size set by LumoAppBase::ApplyDisplayMode, and its ratios to the logical size.
extern int32_t gSurfaceWidth;
extern int32_t gSurfaceHeight;
extern float gSurfaceOverLogicalX; // surface width / logical width
extern float gSurfaceOverLogicalY; // surface height / logical height
extern float gLogicalOverSurfaceX; // logical width / surface width
extern float gLogicalOverSurfaceY; // logical height / surface height

} // namespace Lumo
