#include "graphics/X3DInterface.h"

namespace Lumo {

X3DInterface::X3DInterface() = default;
X3DInterface::~X3DInterface() = default;

bool X3DInterface::Init() {
    return false;
}
void X3DInterface::Cleanup() {}
void X3DInterface::EndScene() {}
bool X3DInterface::Present() {
    return true;
}
void X3DInterface::InitDeviceState() {}
void X3DInterface::SetViewport(int, int) {}
bool X3DInterface::GetRenderTargetSupport() {
    return false;
}
void X3DInterface::ReleaseImageTexture(Image*) {}
bool X3DInterface::ReadBackImageTexture(Image*) {
    return false;
}

X3DImage* X3DInterface::BeginRenderToTexture(MemoryImage*, bool) {
    return nullptr;
}
bool X3DInterface::NextRenderToTexturePiece() {
    return false;
}
void X3DInterface::EndRenderToTexture(X3DImage*) {}
void X3DInterface::DrawImageScaled(MemoryImage*, RectD, Rect, Color, int, bool) {}

std::string& X3DLastErrorText() {
    static std::string text;
    return text;
}

} // namespace Lumo
