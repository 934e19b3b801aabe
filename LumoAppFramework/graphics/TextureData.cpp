#include "graphics/TextureData.h"

namespace Lumo {

// No shared texture atlas exists until the 3-D layer keeps one.
int GetSharedTextureMemory() {
    return 0;
}

} // namespace Lumo
