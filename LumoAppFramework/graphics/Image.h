// The abstract picture and drawing target. Only what the application core needs so far: size and the file it
// came from; the drawing primitives come with the images module.
#pragma once

#include <string>

namespace Lumo {

class Graphics;

class Image {
public:
    Image();
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // A drawing context on this image, owned by the caller.
    Graphics* CreateGraphics();

    int mWidth = 0;
    int mHeight = 0;
    std::string mFilePath;
};

} // namespace Lumo
