/*
 * Defines the loop and display globals with their starting values: counters, flags and sizes at
 * zero, and the four surface-to-logical ratios at one, meaning no scaling.
 */
#include "app/AppGlobals.h"

namespace Lumo {

std::atomic<int32_t> gFrameNumber{0};
bool gDisplayLost = false;
uint32_t gLastRestoreTime = 0;
uint32_t gLastSecondTick = 0;
int32_t gSurfaceWidth = 0;
int32_t gSurfaceHeight = 0;
float gSurfaceOverLogicalX = 1.0f;
float gSurfaceOverLogicalY = 1.0f;
float gLogicalOverSurfaceX = 1.0f;
float gLogicalOverSurfaceY = 1.0f;

} // namespace Lumo
