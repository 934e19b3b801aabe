// The texture data an image carries once it has been drawn through the 3-D device: its pixels cut into a grid of
// device textures ("pieces") within the device's size limits, the texel formats and their conversions, the size
// rules, and the routines that draw a source area of the image across its pieces. Created, refreshed and deleted
// only by the 3-D interface.
#pragma once

#include "base/Rect.h"
#include "base/RefCount.h"
#include "graphics/X3DVertex.h"
#include <cstdint>
#include <vector>

namespace Lumo {

class MemoryImage;
class Matrix3;
class X3DInterfaceImpl;
struct TriVertex;

// Texel formats, also used as capability bits. Bytes per texel: 4, 2, 2, 1.
enum TextureFormat {
    TEXTURE_NONE = 0,
    TEXTURE_ARGB8888 = 1,
    TEXTURE_ARGB4444 = 2,
    TEXTURE_RGB565 = 4,
    TEXTURE_PALETTE8 = 8
};
int BytesPerTexel(int format);
// One texel of a format read back as ARGB: 4444 and 565 widen into the top bits of each byte with alpha 255; 8-bit
// texels go through the palette (0 without one).
uint32_t TexelToArgb(const uint8_t* texel, int format, const uint32_t* palette);

// Bits of a MemoryImage's texture flags word.
constexpr uint32_t kTextureMinSubdivide = 0x1;
constexpr uint32_t kTexturePieces64 = 0x2;
constexpr uint32_t kTexturePrefer4444 = 0x4;
constexpr uint32_t kTextureAlways32 = 0x8;
constexpr uint32_t kTextureMipmap = 0x10;
constexpr uint32_t kTextureRenderTarget = 0x20;
constexpr uint32_t kTexturePowerOfTwo = 0x40;
constexpr uint32_t kTextureScreenAlign = 0x20000;

// The device's texture limits, process-wide; set by the device's InitDevice.
struct TextureLimits {
    int minWidth = 1;
    int minHeight = 1;
    int maxWidth = 1024;
    int maxHeight = 1024;
    int maxAspect = 65536;
    // Sides must be powers of two (the device accepts no other sizes).
    bool powerOfTwoRequired = true;
    // Images may use other sizes where the device accepts them (the debug keys' "NonPow2").
    bool allowNonPowerOfTwo = false;
    // TextureFormat bits the device accepts.
    int capabilities = TEXTURE_ARGB8888;
};
TextureLimits& GetTextureLimits();

// The smallest power of two, from 1, that is at least n.
int NextPowerOfTwo(int n);
// A piece side for a length: the smallest power of two that holds it, halved while the padding of the last
// piece stays 64 texels or more (300 gives 256, 640 gives 512, 100 gives 128).
int GetPieceSize(int length);
// The texture size for a wanted size under the limits and the image's flags.
void GetTextureSize(int& width, int& height, bool exact, bool powerOfTwo, uint32_t flags);
// Maximum sides above 1024 become 1024; minimum sides of 0 or below become 1.
void ClampTextureLimits();

// One device texture of an image's grid.
class X3DTextureDataPiece : public RefCount {
public:
    ~X3DTextureDataPiece() override;

    // Makes the device texture of the given size.
    virtual bool CreateTexture(X3DInterfaceImpl* device, int width, int height, int format, RefCount* palette,
                               bool mipmap) = 0;
    // Converts the image's area at (x, y) of the piece's size into the texture, repeating the last column and
    // row once where the piece reaches past the image.
    virtual void Upload(X3DInterfaceImpl* device, MemoryImage* image, int x, int y, int width, int height, int format);
    virtual void AfterUpload(X3DInterfaceImpl* device, MemoryImage* image);
    // The whole texture's texels (null when it cannot be read) and their row pitch in bytes.
    virtual uint8_t* ReadBack(X3DInterfaceImpl* device, int& pitch);
    virtual void EndReadBack(X3DInterfaceImpl* device);
    // The 256 ARGB entries of an 8-bit texture's palette object, or null.
    virtual const uint32_t* GetPalette(RefCount* palette);
    // A buffer for the rectangle of the texture, or null; pitch in bytes.
    virtual uint8_t* LockForWrite(X3DInterfaceImpl* device, int& pitch, const Rect& rect, int lockFlags);
    virtual void UnlockAndUpdate(X3DInterfaceImpl* device, const Rect& rect, int lockFlags);

    // Origin in the image's stored pixels and the texture's size.
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
};

class TextureData {
public:
    TextureData() = default;
    virtual ~TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    // The image size the pieces were made for (0 before the first upload).
    int mStoredWidth = 0;
    int mStoredHeight = 0;
    int mColumns = 0;
    int mRows = 0;
    // The nominal piece size.
    int mPieceWidth = 64;
    int mPieceHeight = 64;
    // The image's change count at the last upload.
    int mChangeCount = 0;
    // Memory of the pieces (0 for cells of a shared texture).
    int mTextureBytes = 0;
    // The image extent in units of pieces.
    float mMaxU = 0;
    float mMaxV = 0;
    // 0 when no texture exists or its creation failed.
    int mFormat = TEXTURE_NONE;
    // The image's texture flags at the last creation.
    uint32_t mFlags = 0;
};

class X3DTextureData : public TextureData {
public:
    X3DTextureData() = default;
    ~X3DTextureData() override;

    virtual void ReleaseTextures();
    // Cuts the image into pieces made by the device (not yet created on it).
    virtual void CreateTextures(X3DInterfaceImpl* device, MemoryImage* image);
    virtual int GetSupportedFormats();
    // The piece that holds stored pixel (x, y); width and height are cut to it and the texture coordinates of the
    // area within it are given.
    virtual X3DTextureDataPiece* GetPieceAt(int x, int y, int& width, int& height, float& uMin, float& vMin,
                                            float& uMax, float& vMax);
    // Rewrites the texture coordinates of count vertices, given in units of pieces, for the piece at (column,
    // row), and gives the piece's coordinate range.
    virtual X3DTextureDataPiece* GetPieceTexCoords(int column, int row, X3DVertex* vertices, int count, float& uMin,
                                                   float& vMin, float& uMax, float& vMax);

    // Makes the pieces up to date with the image: nothing when nothing changed, else a new upload.
    void Refresh(X3DInterfaceImpl* device, MemoryImage* image);
    // The source area at (x, y) in the packed colour.
    void Blit(X3DInterfaceImpl* device, float x, float y, const Rect& src, uint32_t color);
    // The source area, in stored texels, onto a destination rectangle.
    void BlitScaled(X3DInterfaceImpl* device, const RectD& dest, const Rect& src, uint32_t color);
    // The source area through matrix, then moved by (x, y); centre first moves the area's centre to the origin.
    void BlitTransformed(X3DInterfaceImpl* device, const Matrix3& matrix, float x, float y, bool centre,
                         const Rect& src, uint32_t color, const Rect* clip);
    // Textured triangles with u, v over the whole image, each vertex moved by (x, y); tint packed.
    void DrawTriangles(X3DInterfaceImpl* device, const TriVertex (*triangles)[3], int count, float x, float y,
                       uint32_t tint, const Rect* clip);

    std::vector<RefCountPtr<X3DTextureDataPiece>> mPieces;
    RefCountPtr<RefCount> mPalette;
    // The stored pixel size differs from the logical size (never cleared by an update).
    bool mScaled = false;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;

private:
    void BlitStored(X3DInterfaceImpl* device, float x, float y, const Rect& src, uint32_t color);
    void BlitStoredTransformed(X3DInterfaceImpl* device, const Matrix3& matrix, float x, float y, bool centre,
                               const Rect& src, uint32_t color, const Rect* clip);
    // Walks the stored texels [left, right) x [top, bottom) in chunks of one piece each; emit(piece, texel x,
    // texel y, width, height, u0, v0, u1, v1).
    template <typename Emit> void WalkChunks(int left, int top, int right, int bottom, Emit emit);
};

} // namespace Lumo
