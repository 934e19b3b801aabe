// The screen work area (the part of a display not taken by panels and docks) through SDL's usable bounds, with
// the origin at the top left of the main display and y growing downwards.
#pragma once

#include "base/Rect.h"

namespace Lumo {

class LumoAppBase;

// The usable area of the first display whose bounds hold the point; of the first display when none does;
// (0, 0, 0, 0) when there is no display. Main thread.
Rect GetScreenWorkArea(int x, int y);
// The usable area of the display that holds the application's SDL window; without a window, of the display at
// the remembered window position ((0, 0) while that is unset). Main thread.
Rect GetWindowWorkArea(LumoAppBase* app);

} // namespace Lumo
