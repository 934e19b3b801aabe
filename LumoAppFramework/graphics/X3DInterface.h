// The 3-D drawing device. Headless there is none: the base answers as a device that cannot do anything.
#pragma once

#include <string>

namespace Lumo {

class Image;

class X3DInterface {
public:
    X3DInterface();
    virtual ~X3DInterface();
    X3DInterface(const X3DInterface&) = delete;
    X3DInterface& operator=(const X3DInterface&) = delete;

    // False on failure, with mErrorCode (8 when a scaling target cannot be made, else 0) and the last error text.
    virtual bool Init();
    virtual void Cleanup();
    virtual void EndScene();
    virtual bool Present();
    virtual void InitDeviceState();
    virtual void SetViewport(int width, int height);
    virtual bool GetRenderTargetSupport();
    virtual void ReleaseImageTexture(Image* image);
    virtual bool ReadBackImageTexture(Image* image);

    int mErrorCode = 0;
};

// The text of the last 3-D failure, process-wide.
std::string& X3DLastErrorText();

} // namespace Lumo
