/*
 * Gives the base 3-D device its default behaviour: nearly every drawing and device operation is
 * empty, Init answers false, Present answers true, and the queries answer false, 0 or null. The
 * only working logic is the transform stack and the anti-aliased line falling back to DrawLine.
 * The file also holds the process-wide blit filter switch and the text of the last 3-D failure.
 */
#include "graphics/X3DInterface.h"
#include "platform/NativeDisplay.h"

namespace Lumo {

// The display may be null, and mApp is then null as well.
X3DInterface::X3DInterface(NativeDisplay* display) : mApp(display ? display->mApp : nullptr), mDisplay(display) {}

X3DInterface::~X3DInterface() = default;

bool X3DInterface::Init() {
    return false;
}
int X3DInterface::ReservedA() {
    return 0;
}
int X3DInterface::ReservedB() {
    return 0;
}
void X3DInterface::Cleanup() {}

// With concatenate and a top T, applyInside pushes T × matrix and otherwise matrix × T. The stack
// stores values, so PopTransform brings back the previous top exactly.
void X3DInterface::PushTransform(const Matrix3& matrix, bool concatenate, bool applyInside) {
    if (mTransforms.empty() || !concatenate) {
        mTransforms.push_back(matrix);
        return;
    }
    // The top is copied before push_back, because push_back may reallocate and leave a reference
    // to back() dangling.
    const Matrix3 top = mTransforms.back();
    mTransforms.push_back(applyInside ? top * matrix : matrix * top);
}

// A pop on an empty stack is ignored, so an unmatched pop cannot underflow.
void X3DInterface::PopTransform() {
    if (!mTransforms.empty())
        mTransforms.pop_back();
}

void X3DInterface::ApplyTransform() {}
bool X3DInterface::GetRenderTargetSupport() {
    return false;
}
void X3DInterface::EndScene() {}
bool X3DInterface::Present() {
    return true;
}
void X3DInterface::ReleaseImageTexture(MemoryImage*) {}
void X3DInterface::InitDeviceState() {}
void X3DInterface::SetViewport(int, int) {}
int X3DInterface::ReservedC() {
    return 0;
}
int X3DInterface::ReservedD() {
    return 0;
}
bool X3DInterface::ReadBackImageTexture(MemoryImage*) {
    return false;
}
void X3DInterface::DrawImage(MemoryImage*, float, float, const Rect&, const Color&, int, bool) {}
void X3DInterface::DrawImageF(MemoryImage*, float, float, const Rect&, const Rect*, const Color&, int) {}
void X3DInterface::DrawImageMirror(MemoryImage*, float, float, const Rect&, const Color&, int, bool) {}
void X3DInterface::DrawImageStretched(MemoryImage*, const Rect&, const Rect&, const Rect*, const Color&, int, bool,
                                      bool) {}
void X3DInterface::DrawImageRotated(MemoryImage*, float, float, const Rect*, const Color&, int, double, float, float,
                                    const Rect&) {}
void X3DInterface::DrawImageTransformed(MemoryImage*, const Rect*, const Color&, int, const Rect&, const Matrix3&, bool,
                                        float, float, bool) {}
void X3DInterface::DrawLine(double, double, double, double, const Color&, int) {}

// This is a virtual call, so a device that overrides only DrawLine also serves anti-aliased lines
// with its aliased line.
void X3DInterface::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    DrawLine(x1, y1, x2, y2, color, drawMode);
}

void X3DInterface::FillRect(const Rect&, const Color&, int) {}
void X3DInterface::DrawTriangle(const TriVertex&, const TriVertex&, const TriVertex&, const Color&, int) {}
void X3DInterface::DrawTriangleTex(const TriVertex&, const TriVertex&, const TriVertex&, const Rect*, const Color&, int,
                                   MemoryImage*, bool) {}
void X3DInterface::DrawTrianglesTex(const TriVertex (*)[3], int, const Rect*, const Color&, int, MemoryImage*, float,
                                    float, bool) {}
void X3DInterface::DrawTrianglesTexStrip(const TriVertex*, int, const Rect*, const Color&, int, MemoryImage*, float,
                                         float, bool) {}
void X3DInterface::FillPoly(const Point*, int, const Rect*, const Color&, int, int, int) {}
// Null here is the failure answer the header names for render-to-texture.
X3DImage* X3DInterface::BeginRenderToTexture(MemoryImage*, bool) {
    return nullptr;
}
bool X3DInterface::NextRenderToTexturePiece() {
    return false;
}
void X3DInterface::EndRenderToTexture(X3DImage*) {}

void X3DInterface::DrawImageScaled(MemoryImage*, const RectD&, const Rect&, const Color&, int, bool) {}

// On at start, so blits set the filter they ask for until drawing code turns this off.
bool X3DBlitFilterSwitch = true;

// A function-local static is constructed on first use, so callers in any translation unit see it
// ready, whatever the order of static initialisation.
std::string& X3DLastErrorText() {
    static std::string text;
    return text;
}

} // namespace Lumo
