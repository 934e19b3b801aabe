#include "ImageRasterizer.h"
#include "MemoryImage.h"

namespace Lumo {

namespace {

void CommitOnly(const ImageVertex*, int, MemoryImage* texture, const Color&, int, const Rect&, void*, int, int, bool,
                bool) {
    if (texture)
        texture->CommitBits();
}

ImageRasterizerFunction gRasterizer = CommitOnly;

} // namespace

void RasterizeImageTriangles(const ImageVertex* vertices, int count, MemoryImage* texture, const Color& color,
                             int drawMode, const Rect& clip, void* pixels, int pitch, int formatCode, bool smooth,
                             bool perVertexColor) {
    if (!vertices || count < 3 || !pixels || clip.width <= 0 || clip.height <= 0)
        return;
    gRasterizer(vertices, count, texture, color, drawMode, clip, pixels, pitch, formatCode, smooth, perVertexColor);
}

ImageRasterizerFunction SetImageRasterizer(ImageRasterizerFunction function) {
    ImageRasterizerFunction previous = gRasterizer;
    gRasterizer = function ? function : CommitOnly;
    return previous;
}

} // namespace Lumo
