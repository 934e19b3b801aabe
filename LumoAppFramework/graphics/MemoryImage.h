// An image whose pixels live in memory, in one or more interchangeable forms: 32-bit ARGB words, a 256-colour
// palette with 8-bit indices, premultiplied pixels in the display's format (the native alpha data) and a 3-D
// texture. Any form can rebuild the 32-bit one, and a kept load request can reload the file, so the image can
// give memory back and get its pixels again on demand. Every instance registers with the application. One class
// in files by concern:
//   MemoryImage.cpp           the buffers and their life cycle: making, converting, palettising, native alpha data
//                             and run-length tables, purging and reloading, stored and logical sizes
//   MemoryImageDraw.cpp       software drawing into its own pixels: fills, clears, lines, coverage spans, blits
//   MemoryImageTransform.cpp  transformed drawing: float positions and rotation, stretching, matrix, triangle and
//                             outside-memory draws
#pragma once

#include "app/MemoryPurge.h"
#include "graphics/Image.h"
#include <cstdint>
#include <vector>

namespace Lumo {

class LumoAppBase;
class NativeDisplay;
class TextureData;
class ImageLoadRequest;
namespace ImageLib {
class Image;
}

// Follows the last pixel of every 32-bit buffer; written whenever a buffer is made, never read back.
constexpr uint32_t kBitsGuardWord = 0x4BEEFADE;

// Destination format codes of the draws into outside pixel memory.
constexpr int kPixelFormatArgb = 0x8888;
constexpr int kPixelFormat888 = 0x888;
constexpr int kPixelFormat565 = 0x565;
constexpr int kPixelFormat555 = 0x555;

// A display's pixel layout as native alpha data is made for it: depth, and each channel's mask, bit count and shift.
struct NativeWordLayout {
    int bitsPerPixel = 32;
    uint32_t mask[3] = {0xFF0000, 0xFF00, 0xFF};
    int bits[3] = {8, 8, 8};
    int shift[3] = {16, 8, 0};
    bool operator==(const NativeWordLayout& o) const {
        return bitsPerPixel == o.bitsPerPixel && mask[0] == o.mask[0] && mask[1] == o.mask[1] && mask[2] == o.mask[2] &&
               bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2] && shift[0] == o.shift[0] &&
               shift[1] == o.shift[1] && shift[2] == o.shift[2];
    }
};

class MemoryImage : public Image {
public:
    // Registered with the global application (or the given one); every buffer null, purge mode -1.
    MemoryImage();
    explicit MemoryImage(LumoAppBase* app);
    // Copies the pixels in whatever forms the source holds (making the source's 32-bit form for the copy only
    // when it has no other); no texture data; registered once complete.
    MemoryImage(const MemoryImage& other);
    ~MemoryImage() override;

    // Software drawing into the 32-bit pixels.
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    void DrawImage(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void DrawImageF(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode) override;
    void DrawImageRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, double angle, float centerX, float centerY) override;
    void DrawImageStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                            const Color& color, int drawMode, bool fastStretch) override;
    void DrawImageMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, bool smooth) override;
    void DrawTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int triangleCount, const Rect& clip,
                          const Color& color, int drawMode, float translateX, float translateY, bool smooth) override;
    // Commits the pixels, then with upload asks the application for the texture.
    void Precache(bool upload) override;
    // Drops derived data and the texture, and the 32-bit form too when the image can get it back.
    void ReleaseMemory() override;

    // Operations added by in-memory images.
    virtual uint32_t* GetNativeAlphaData(NativeDisplay* display);
    virtual uint8_t* GetRunLengthAlpha();
    virtual uint8_t* GetRunLengthAdditive(NativeDisplay* display);
    virtual void PurgeBits();
    virtual void DeleteDerivedData();
    virtual void DeleteTextureData();
    virtual void DeleteExtraData();
    virtual void ApplyDeferredOptions();
    virtual int GetMemorySize();
    virtual void BitsChanged();
    virtual void CommitBits();
    virtual void DeleteNativeData();
    virtual void Clear();
    // Adopts a buffer of width * height + 1 words allocated with new[].
    virtual void TakeBits(uint32_t* bits, int width, int height);
    // Adopts width * height indices and a 256-word palette, both allocated with new[].
    virtual void SetPalettised(uint8_t* indices, int width, int height, uint32_t* palette);
    // Takes the decoded image's buffers (it gives them up) and keeps a copy of the request (none when null).
    virtual void SetFromImageLib(ImageLib::Image* image, const ImageLoadRequest* request);
    virtual void SetBits(const uint32_t* bits, int width, int height, bool commit);
    // A new size whose pixels appear, zeroed, at the first GetBits.
    virtual void Create(int width, int height);
    // The 32-bit pixels, made on demand from the best form at hand; never null once the size is above 0.
    virtual uint32_t* GetBits();
    virtual void PresetAlphaFlags(bool hasTransparency, bool hasAlpha);
    virtual void SetPreferNativeSurface(bool prefer);
    // Converts to 256 colours; false (keeping the 32-bit pixels) when there are more.
    virtual bool Palettise();

    // A copy that points at this image's indices without owning them (its palette is its own); null without
    // indices.
    MemoryImage* CopySharingIndices();
    // Bits, palette, native alpha data or texture data.
    bool HasAnyBuffer() const;
    void SetTextureShareMode(int mode);
    // Purge mode 1 (always) or 0 (never).
    void SetPurgeMode(bool purge);
    bool IsPurgeable() const;
    // Changes the logical size without resampling; the first change remembers the old size as the stored size.
    void SetLogicalSize(int width, int height);
    Point LogicalToStoredPoint(const Point& point) const;
    Rect LogicalToStoredRect(const Rect& rect) const;
    Rect StoredToLogicalRect(const Rect& rect) const;
    // Reloads through the kept request when no buffer is held; false when that is not possible.
    bool ReloadIfPurged(bool applyOptions);
    // Asks the loader whether the file behind the kept request now reports other further text; when it does,
    // the image lets go of its pixels and takes the file's size. True when that happened.
    bool CheckReloadSource();
    bool RecoverBitsFromTexture();
    // The size of the pixel buffers: the stored size when set, else the logical size.
    int GetBufferWidth() const { return mStoredWidth ? mStoredWidth : mWidth; }
    int GetBufferHeight() const { return mStoredHeight ? mStoredHeight : mHeight; }

    // Copies the whole source (no blending) with its top-left corner at (x, y), clipped to this image.
    void CopyImageBits(MemoryImage* source, int x, int y);
    // Draws into outside pixel memory (rows pitch bytes apart, format kPixelFormat*) through the triangle
    // rasteriser, clipped to this image's buffer size.
    void DrawImageFToBits(Image* source, float x, float y, const Color& color, int drawMode, const Rect& srcRect,
                          bool smooth, void* pixels, int pitch, int formatCode);
    void DrawImageStretchedToBits(Image* source, const Color& color, int drawMode, const RectD& srcRect,
                                  const Rect& destRect, bool smooth, void* pixels, int pitch, int formatCode);
    void DrawImageMatrixToBits(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                               const Color& color, int drawMode, const Rect& srcRect, bool smooth, void* pixels,
                               int pitch, int formatCode);
    void DrawTrianglesToBits(Image* texture, const TriVertex (*vertices)[3], int triangleCount, const Rect& clip,
                             const Color& color, int drawMode, float translateX, float translateY, bool smooth,
                             void* pixels, int pitch, int formatCode);
    // Draws the source area smoothly stretched into the destination rectangle of dest.
    static void StretchInto(MemoryImage* dest, Image* source, const Rect& destRect, const RectD& srcRect,
                            const Color& color, int drawMode);

    // ARGB pixels, buffer width * buffer height words and the guard word; owned, may be null.
    uint32_t* mBits = nullptr;
    // Counts pixel changes (and releases that left no texture); the 3-D layer refreshes textures by it.
    int32_t mChangeCount = 0;
    // The real size of the pixel buffers when it differs from the logical size; both 0 otherwise.
    int32_t mStoredWidth = 0;
    int32_t mStoredHeight = 0;
    // Created and deleted through the application.
    TextureData* mTextureData = nullptr;
    uint32_t mTextureFlags = 0;
    // Above 0 the 3-D layer may place the image in a shared texture.
    int32_t mTextureShareMode = 0;
    // 256 ARGB words; owned, may be null.
    uint32_t* mPalette = nullptr;
    // One palette index per pixel; freed by the image only when mOwnsIndices is set.
    uint8_t* mIndices = nullptr;
    bool mOwnsIndices = true;
    // The two alpha flags were given and are not rescanned.
    bool mAlphaFlagsPreset = false;
    // Some pixel has alpha 0.
    bool mHasTransparency = false;
    // Some pixel has an alpha strictly between 0 and 255.
    bool mHasAlpha = false;
    bool mPreferNativeSurface = false;
    // PurgeBits was asked for; applied again after a reload.
    bool mPurgeRequested = false;
    bool mPurgeAllowed = true;
    // -1 automatic (purgeable while a load request is kept), 0 never, anything else always.
    int32_t mPurgeMode = -1;
    // Palettising succeeded; applied again after a reload.
    bool mPalettiseWanted = false;
    // Minimum alpha of the native alpha data on a 16-bit display.
    int32_t mAlphaThreshold = 0;
    // Premultiplied pixels in the display's format with the alpha in the top byte: 256 words when palettised,
    // else one per pixel; owned, may be null.
    uint32_t* mNativeAlphaData = nullptr;
    // The layout mNativeAlphaData was made for: asked for another display's layout, it is made again.
    NativeWordLayout mNativeAlphaLayout;
    // Per pixel, the remaining length (at most 255) of its run of one transparency class in its row.
    uint8_t* mRunLengthAlpha = nullptr;
    // Per pixel, the remaining length of its run of zero or non-zero native colour.
    uint8_t* mRunLengthAdditive = nullptr;
    // The pixels changed since the alpha flags were computed.
    bool mNeedsScan = false;
    LumoAppBase* mApp = nullptr;
    // How to load the pixels again; owned, dropped as soon as the pixels change.
    ImageLoadRequest* mLoadRequest = nullptr;
    // Takes part in memory accounting: from the end of construction to the start of destruction.
    bool mCounted = false;
    // Set by the outermost MemoryUseScope on this image.
    bool mInUse = false;

protected:
    void FreeBits();
    void FreePalettised();
    void FreeNativeAlphaData();
    void FreeRunLengthTables();
    void FreeLoadRequest();

private:
    void Init(LumoAppBase* app);
    // Alloc a zeroed buffer of the buffer size plus the guard word.
    uint32_t* AllocBits() const;
};

// Adds a purge candidate for every registered image used before the current frame that holds any buffer.
// The caller holds the application mutex.
void CollectPurgeCandidates(std::vector<PurgeCandidate>& candidates);

} // namespace Lumo
