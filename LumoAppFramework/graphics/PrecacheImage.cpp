/*
 * A drawing target that keeps no pixels. Every image draw ignores its geometry and passes only the
 * source to HandOver. HandOver asks the application to create a texture for each in-memory image,
 * but only when 3-D was active at construction. PolyFill reports success without filling anything.
 */
#include "graphics/PrecacheImage.h"
#include "app/LumoAppBase.h"
#include "graphics/CalcBoundsImage.h"
#include "graphics/MemoryImage.h"

namespace Lumo {

// The 3-D state is read once, here; later changes to it are not seen.
PrecacheImage::PrecacheImage() : mIs3D(gApp && gApp->Is3DActive()) {}

void PrecacheImage::HandOver(Image* image) {
    // Both checks are needed, because mIs3D may have been captured while an application existed.
    if (!mIs3D || !gApp)
        return;
    if (MemoryImage* memory = dynamic_cast<MemoryImage*>(image))
        gApp->CreateImageTexture(memory);
}

void PrecacheImage::SetUnboundedClip(Graphics& g) {
    CalcBoundsImage::SetUnboundedClip(g);
}

// This reports success without filling anything.
bool PrecacheImage::PolyFill(const Point*, int, const Rect&, const Color&, int, int, int, bool) {
    return true;
}

void PrecacheImage::DrawImage(Image* source, int, int, const Rect&, const Color&, int) {
    HandOver(source);
}

void PrecacheImage::DrawImageF(Image* source, float, float, const Rect&, const Rect&, const Color&, int) {
    HandOver(source);
}

void PrecacheImage::DrawImageRotated(Image* source, float, float, const Rect&, const Rect&, const Color&, int, double,
                                     float, float) {
    HandOver(source);
}

void PrecacheImage::DrawImageStretched(Image* source, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {
    HandOver(source);
}

void PrecacheImage::DrawImageMatrix(Image* source, float, float, const Matrix3&, const Rect&, const Color&, int,
                                    const Rect&, bool) {
    HandOver(source);
}

void PrecacheImage::DrawImageMirror(Image* source, int, int, const Rect&, const Color&, int) {
    HandOver(source);
}

void PrecacheImage::DrawImageStretchedMirror(Image* source, const Rect&, const Rect&, const Rect&, const Color&, int,
                                             bool) {
    HandOver(source);
}

bool PrecacheImage::IsHardwareTarget() {
    return mIs3D;
}

} // namespace Lumo
