// The OpenGL back end of the batching 3-D interface: the fixed-function pipeline with client vertex arrays,
// extension probing and texture limits, the frame with its optional scaled off-screen target, blend modes, texture
// pieces and rendering into image textures through framebuffer objects. Main thread only, with the display's GL
// context current.
#pragma once

#include "base/RefCount.h"
#include "graphics/TextureData.h"
#include "graphics/X3DInterfaceImpl.h"
#include <SDL_opengl.h>
#include <cstdint>
#include <string>

namespace Lumo {

class GL3DInterface;

// One GL texture.
class GL3DTextureDataPiece : public X3DTextureDataPiece {
public:
    ~GL3DTextureDataPiece() override;

    // A texture of the size with no texels yet; the filter starts as nearest.
    bool CreateTexture(X3DInterfaceImpl* device, int width, int height, int format, RefCount* palette,
                       bool mipmap) override;
    // The whole texture read back as ARGB words (pitch width x 4).
    uint8_t* ReadBack(X3DInterfaceImpl* device, int& pitch) override;
    void EndReadBack(X3DInterfaceImpl* device) override;
    // A staging buffer of ARGB words for the rectangle; null while one is held or for an empty rectangle.
    uint8_t* LockForWrite(X3DInterfaceImpl* device, int& pitch, const Rect& rect, int lockFlags) override;
    // Puts the staging buffer into the rectangle of the texture and frees it.
    void UnlockAndUpdate(X3DInterfaceImpl* device, const Rect& rect, int lockFlags) override;

    GLuint mTextureName = 0;
    // The filter last set on the texture: false nearest, true linear.
    bool mFilterState = false;
    uint8_t* mBuffer = nullptr;

private:
    void FreeBuffer();
};

class GL3DInterface : public X3DInterfaceImpl {
public:
    explicit GL3DInterface(NativeDisplay* display);
    // Cleanup, then the scale target goes.
    ~GL3DInterface() override;

    // Flushes the batch and loads the identity model-view matrix.
    void ApplyTransform() override;
    // False after the scaled target could not be made or a framebuffer check failed.
    bool GetRenderTargetSupport() override;
    // False while the device is in error; the SDL device swaps the window.
    bool Present() override;
    // Projection for the window (or the scale target), identity model-view, smooth shading, clear colour
    // (0, 0, 0, 0), depth test off, texturing on, unpack alignment 1.
    void InitDeviceState() override;
    void SetViewport(int width, int height) override;
    // A plain line.
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    X3DImage* BeginRenderToTexture(MemoryImage* image, bool subdivide) override;
    bool NextRenderToTexturePiece() override;
    void EndRenderToTexture(X3DImage* target) override;
    void DeviceCleanup() override;
    // Palettised images upload through a copy of their palette in the upload's channel order.
    void ConvertPaletteForUpload(MemoryImage* image) override;
    X3DTextureDataPiece* CreateTexturePiece() override;
    void RestorePalette(MemoryImage* image) override;
    bool InitDevice() override;
    bool BeginFrame() override;
    void EndFrame() override;
    void DrawPrimitives(PrimitiveType type, X3DVertex* vertices, int count) override;
    void SetBlendMode(int mode) override;
    // Filters are set per texture when it is drawn.
    void SetTextureFilter(bool linear) override;
    void BindTexture(X3DTextureDataPiece* piece) override;
    void SetTextureAddressing(int u, int v) override;
    // Called after the fixed device state is set; nothing here.
    virtual void AfterDeviceState();

    // Whether the extension string names the extension as a whole word.
    static bool HasExtension(const char* extensions, const char* name);

    bool mRenderTargetSupport = true;
    // Coming frames whose beginning clears the screen to opaque black.
    int mClearFrames = 0;
    GLenum mReadFormat = GL_RGBA;
    GLint mInternalFormat = GL_RGBA;
    GLenum mUploadFormat = GL_RGBA;
    uint32_t mPaletteCopy[256] = {};
    // The image palette replaced by mPaletteCopy during an upload, or null.
    uint32_t* mSavedPalette = nullptr;
    GLuint mRttFramebuffer = 0;
    int mRttNesting = 0;
    GLint mRttSavedBinding = 0;
    GLuint mRttAttached = 0;
    bool mEdgeClamp = false;
    bool mFramebufferObjects = false;
    int mRttPieceIndex = -1;
    X3DImage* mRttImage = nullptr;
    MemoryImage* mRttTarget = nullptr;
    bool mRttClear = false;
    RefCountPtr<GL3DTextureDataPiece> mScaleTarget;
    GLuint mScaleFramebuffer = 0;
    GLint mScaleSavedBinding = 0;
    float mScaleU = 1.0f;
    float mScaleV = 1.0f;
    GLint mFrameViewport[4] = {};
    GLint mRttViewport[4] = {};

protected:
    // InitDevice ran and DeviceCleanup did not yet: GL calls have a context to go to.
    bool mDeviceReady = false;

private:
    bool LoadFramebufferFunctions();
    bool MakeScaleTarget();
    void BeginFramebufferUse();
    void EndFramebufferUse();
    bool AttachTexture(GLuint texture);
    void SetWindowProjection();
};

} // namespace Lumo
