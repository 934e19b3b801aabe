/*
 * Implements a 3-D device for tests that keeps its textures in memory and records draws instead of
 * rendering them. MemoryTexturePiece holds each texture's texels in a byte vector, and lock and
 * unlock move a rectangle in through a staging buffer. RecordingX3D makes these pieces and sets
 * texture limits from its constructor arguments. It also counts frames and cleanups and appends
 * each DrawPrimitives call to mDraws with a copy of its vertices.
 */
#include "RecordingX3D.h"
#include <algorithm>
#include <cstring>

using namespace Lumo;

namespace TestSupport {

bool MemoryTexturePiece::CreateTexture(X3DInterfaceImpl* device, int width, int height, int format, RefCount*, bool) {
    // The device's mFailTextures switch makes creation fail before any field of the piece changes.
    if (static_cast<RecordingX3D*>(device)->mFailTextures)
        return false;
    mWidth = width;
    mHeight = height;
    mFormat = format;
    // Texels start zeroed; a 4 by 2 texture in a format of 4 bytes per texel holds 32 bytes.
    mTexels.assign(size_t(width) * size_t(height) * size_t(BytesPerTexel(format)), 0);
    return true;
}

uint8_t* MemoryTexturePiece::ReadBack(X3DInterfaceImpl*, int& pitch) {
    if (mTexels.empty())
        return nullptr;
    pitch = mWidth * BytesPerTexel(mFormat);
    return mTexels.data();
}

uint8_t* MemoryTexturePiece::LockForWrite(X3DInterfaceImpl*, int& pitch, const Rect& rect, int) {
    // Only one lock may be held at a time, and an empty rectangle gets no buffer; staging rows are
    // rect.width texels wide.
    if (mLocked || rect.width <= 0 || rect.height <= 0)
        return nullptr;
    mLocked = true;
    pitch = rect.width * BytesPerTexel(mFormat);
    mStaging.assign(size_t(pitch) * size_t(rect.height), 0);
    return mStaging.data();
}

void MemoryTexturePiece::UnlockAndUpdate(X3DInterfaceImpl*, const Rect& rect, int) {
    if (!mLocked)
        return;
    mLocked = false;
    ++mUploads;
    const size_t bytes = size_t(BytesPerTexel(mFormat));
    // Rows stop at the texture's bottom edge and each row is cut at its right edge: for a texture
    // 4 texels wide, a rect with x 2 and width 3 copies two texels per row.
    for (int y = 0; y < rect.height && rect.y + y < mHeight; ++y) {
        const size_t n = size_t(std::min(rect.width, mWidth - rect.x)) * bytes;
        std::memcpy(mTexels.data() + (size_t(rect.y + y) * size_t(mWidth) + size_t(rect.x)) * bytes,
                    mStaging.data() + size_t(y) * size_t(rect.width) * bytes, n);
    }
}

uint32_t MemoryTexturePiece::Texel(int x, int y) const {
    const size_t bytes = size_t(BytesPerTexel(mFormat));
    return TexelToArgb(mTexels.data() + (size_t(y) * size_t(mWidth) + size_t(x)) * bytes, mFormat, nullptr);
}

RecordingX3D::RecordingX3D(NativeDisplay* display, int maxTextureSize, bool powerOfTwo)
    : X3DInterfaceImpl(display), mMaxTextureSize(maxTextureSize), mPowerOfTwo(powerOfTwo) {
    mName = "recording";
    mDetectVertexColours = true;
}

void RecordingX3D::DeviceCleanup() {
    ++mDeviceCleanups;
}

X3DTextureDataPiece* RecordingX3D::CreateTexturePiece() {
    ++mPiecesMade;
    return new MemoryTexturePiece();
}

bool RecordingX3D::InitDevice() {
    TextureLimits& limits = GetTextureLimits();
    limits.powerOfTwoRequired = mPowerOfTwo;
    if (mMaxTextureSize > 0) {
        limits.minWidth = limits.minHeight = 1;
        limits.maxWidth = limits.maxHeight = mMaxTextureSize;
        limits.maxAspect = 65536;
    } else {
        // Without a maximum size, the only texture size allowed is 64 by 64.
        limits.minWidth = limits.minHeight = limits.maxWidth = limits.maxHeight = 64;
        limits.maxAspect = 1;
    }
    ClampTextureLimits();
    limits.capabilities = TEXTURE_ARGB8888;
    return true;
}

bool RecordingX3D::BeginFrame() {
    ++mFrames;
    // The frame is counted even when it fails because mErrorCode is nonzero.
    return mErrorCode == 0;
}

void RecordingX3D::EndFrame() {
    ++mFramesEnded;
}

void RecordingX3D::DrawPrimitives(PrimitiveType type, X3DVertex* vertices, int count) {
    mDraws.push_back(RecordedDraw{type, count, mCurrentPiece, mBlend, mLinearFilter, mPerVertexColour,
                                  std::vector<X3DVertex>(vertices, vertices + count)});
}

void RecordingX3D::SetBlendMode(int mode) {
    mBlend = mode;
}

void RecordingX3D::SetTextureFilter(bool linear) {
    mFilter = linear ? 1 : 0;
    ++mFilterCalls;
}

void RecordingX3D::BindTexture(X3DTextureDataPiece* piece) {
    mBound = piece;
}

void RecordingX3D::SetTextureAddressing(int, int) {}

} // namespace TestSupport
