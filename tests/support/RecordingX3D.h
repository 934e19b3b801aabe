// A batching 3-D device for tests: it draws nothing on screen, keeps the texels of every texture piece in memory
// (uploads can be read back exactly) and writes down each device call, so that tests see the batches, binds, blend
// modes and filters the batching layer hands to a device.
#pragma once

#include "graphics/TextureData.h"
#include "graphics/X3DInterfaceImpl.h"
#include <vector>

namespace TestSupport {

// One DrawPrimitives call as the device received it.
struct RecordedDraw {
    Lumo::PrimitiveType type;
    int count;
    Lumo::X3DTextureDataPiece* piece;
    int blendMode;
    bool linearFilter;
    bool perVertexColour;
    std::vector<Lumo::X3DVertex> vertices;
};

// A texture piece whose texels are a plain array in the piece's format.
class MemoryTexturePiece : public Lumo::X3DTextureDataPiece {
public:
    bool CreateTexture(Lumo::X3DInterfaceImpl* device, int width, int height, int format, Lumo::RefCount* palette,
                       bool mipmap) override;
    uint8_t* ReadBack(Lumo::X3DInterfaceImpl* device, int& pitch) override;
    uint8_t* LockForWrite(Lumo::X3DInterfaceImpl* device, int& pitch, const Lumo::Rect& rect, int lockFlags) override;
    void UnlockAndUpdate(Lumo::X3DInterfaceImpl* device, const Lumo::Rect& rect, int lockFlags) override;

    // The texel at (x, y) as stored (32-bit formats) or widened (16- and 8-bit).
    uint32_t Texel(int x, int y) const;

    int mFormat = 0;
    std::vector<uint8_t> mTexels;
    std::vector<uint8_t> mStaging;
    bool mLocked = false;
    int mUploads = 0;
};

class RecordingX3D : public Lumo::X3DInterfaceImpl {
public:
    // maxTextureSize 0 acts as a device that reports no maximum.
    explicit RecordingX3D(Lumo::NativeDisplay* display, int maxTextureSize = 1024, bool powerOfTwo = true);

    void DeviceCleanup() override;
    Lumo::X3DTextureDataPiece* CreateTexturePiece() override;
    bool InitDevice() override;
    bool BeginFrame() override;
    void EndFrame() override;
    void DrawPrimitives(Lumo::PrimitiveType type, Lumo::X3DVertex* vertices, int count) override;
    void SetBlendMode(int mode) override;
    void SetTextureFilter(bool linear) override;
    void BindTexture(Lumo::X3DTextureDataPiece* piece) override;
    void SetTextureAddressing(int u, int v) override;

    std::vector<RecordedDraw> mDraws;
    int mMaxTextureSize;
    bool mPowerOfTwo;
    // The blend mode and filter last set (-1: none yet), and how many times the filter was set.
    int mBlend = -1;
    int mFilter = -1;
    int mFilterCalls = 0;
    Lumo::X3DTextureDataPiece* mBound = nullptr;
    int mFrames = 0;
    int mFramesEnded = 0;
    int mDeviceCleanups = 0;
    int mPiecesMade = 0;
    // Texture creation fails while set.
    bool mFailTextures = false;
};

} // namespace TestSupport
