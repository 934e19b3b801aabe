/*
 * Finds the usable bounds of SDL displays in one of two ways. For a point, each display's full
 * bounds are tested in order. For the application, the display SDL reports for its window is used,
 * falling back to the remembered window position.
 */
#include "platform/sdl/ScreenWorkArea.h"
#include "app/LumoAppBase.h"
#include "platform/sdl/SDLDisplay.h"
#include <SDL.h>

namespace Lumo {

namespace {

Rect UsableBounds(int displayIndex) {
    SDL_Rect r;
    // A display whose usable bounds cannot be read gives an empty rectangle.
    if (SDL_GetDisplayUsableBounds(displayIndex, &r) != 0)
        return Rect();
    return Rect(r.x, r.y, r.w, r.h);
}

} // namespace

Rect GetScreenWorkArea(int x, int y) {
    const int count = SDL_GetNumVideoDisplays();
    if (count <= 0)
        return Rect();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0)
            continue;
        // Right and bottom edges are excluded, so x = bounds.x + bounds.w falls to the next
        // display or to the fallback.
        if (x >= bounds.x && x < bounds.x + bounds.w && y >= bounds.y && y < bounds.y + bounds.h)
            return UsableBounds(i);
    }
    return UsableBounds(0);
}

Rect GetWindowWorkArea(LumoAppBase* app) {
    SDLDisplay* display = app ? dynamic_cast<SDLDisplay*>(app->mDisplay) : nullptr;
    if (display && display->mWindow) {
        // A negative index means SDL could not tell the window's display; the remembered position
        // is used instead.
        const int index = SDL_GetWindowDisplayIndex(display->mWindow);
        if (index >= 0)
            return UsableBounds(index);
    }
    const bool positionSet = app && app->mPreferredX != -1;
    return GetScreenWorkArea(positionSet ? app->mPreferredX : 0, positionSet ? app->mPreferredY : 0);
}

} // namespace Lumo
