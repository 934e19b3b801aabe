/*
 * Keeps one shared small font, made on first use and replaceable by callers. It also creates new
 * system fonts, using a placeholder when no application is available.
 */
#include "graphics/SmallSystemFont.h"
#include "app/LumoAppBase.h"
#include "graphics/SysFont.h"

namespace Lumo {

namespace {

Font* gSmallSystemFont = nullptr;

} // namespace

Font* GetSmallSystemFont() {
    if (!gSmallSystemFont)
        gSmallSystemFont =
            gApp ? gApp->NewSysFont("Tahoma", 8, false, false, false) : new SysFont("Tahoma", 8, false, false, false);
    return gSmallSystemFont;
}

void SetSmallSystemFont(Font* font, bool deleteOld) {
    // This check stops a call that passes the current font from deleting it.
    if (deleteOld && gSmallSystemFont != font)
        delete gSmallSystemFont;
    gSmallSystemFont = font;
}

} // namespace Lumo

namespace Lumo {

Font* NewSystemFont(const char* face, int pointSize, bool bold) {
    Font* font = gApp ? gApp->NewSysFont(face, pointSize, bold, false, false) : nullptr;
    // This also covers an application whose factory returns null.
    return font ? font : new SysFont(face, pointSize, bold, false, false);
}

} // namespace Lumo
