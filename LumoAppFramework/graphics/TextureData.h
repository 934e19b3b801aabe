// An image's texture data in the 3-D device, created and deleted through the application (never directly by
// the image). In-memory images read only its memory size.
#pragma once

#include <cstdint>

namespace Lumo {

class TextureData {
public:
    TextureData() = default;
    virtual ~TextureData() = default;
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    // Bytes of all texture pieces (texels times bytes per texel); 0 for a piece placed in a shared texture.
    int32_t mMemorySize = 0;
    // A copy of the image's texture flags word when the data was made.
    uint32_t mTextureFlags = 0;
};

} // namespace Lumo

namespace Lumo {

// Bytes held by the shared textures: texture count x width x height x 4 (0 when there are none).
int GetSharedTextureMemory();

} // namespace Lumo
