#include "graphics/SmallSystemFont.h"
#include "app/LumoAppBase.h"
#include "graphics/SysFont.h"

namespace Lumo {

Font* GetSmallSystemFont() {
    static Font* font = nullptr;
    if (!font)
        font =
            gApp ? gApp->NewSysFont("Tahoma", 8, false, false, false) : new SysFont("Tahoma", 8, false, false, false);
    return font;
}

} // namespace Lumo

namespace Lumo {

Font* NewSystemFont(const char* face, int pointSize, bool bold) {
    Font* font = gApp ? gApp->NewSysFont(face, pointSize, bold, false, false) : nullptr;
    return font ? font : new SysFont(face, pointSize, bold, false, false);
}

} // namespace Lumo
