#include "Image.h"
#include "Graphics.h"

namespace Lumo {

Image::Image() = default;
Image::~Image() = default;

Graphics* Image::CreateGraphics() {
    return new Graphics(this);
}

} // namespace Lumo
