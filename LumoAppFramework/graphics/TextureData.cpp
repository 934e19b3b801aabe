/*
 * Turns a MemoryImage into device textures laid out as a grid of pieces and draws regions of it as
 * textured quads or triangles. Refresh picks a texel format from the image and the shared texture
 * limits, rebuilds the grid through CreateTextures when size, format or the low flag bits change,
 * and uploads each piece. Drawing reads the stored size, grid and scale that Refresh sets, so
 * Refresh must come first. Every blit walks its area with WalkChunks, which splits it at grid
 * boundaries and gets texture coordinates from GetPieceAt.
 */
#include "graphics/TextureData.h"
#include "app/LumoAppBase.h"
#include "base/Matrix3.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DInterfaceImpl.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace Lumo {

namespace {

// The image's texel at buffer position i, as ARGB.
struct ImageTexels {
    const uint32_t* bits = nullptr;
    const uint8_t* indices = nullptr;
    const uint32_t* palette = nullptr;
    uint32_t Argb(size_t i) const { return bits ? bits[i] : palette[indices[i]]; }
};

ImageTexels TexelsOf(MemoryImage* image) {
    ImageTexels t;
    // Only an image with both a palette and indices is read through its palette; any other image
    // is read from its 32-bit buffer.
    if (image->mPalette && image->mIndices) {
        t.palette = image->mPalette;
        t.indices = image->mIndices;
    } else {
        t.bits = image->GetBits();
    }
    return t;
}

void StoreTexel(uint8_t* out, int format, uint32_t argb, uint8_t index) {
    switch (format) {
    // Keeps the top four bits of each channel; e.g. 0xFF80FF40 gives A F, R 8, G F, B 4 and is
    // stored as 0xF8F4.
    case TEXTURE_ARGB4444: {
        const uint16_t v =
            uint16_t((argb >> 28) << 12 | ((argb >> 20) & 0xF) << 8 | ((argb >> 12) & 0xF) << 4 | ((argb >> 4) & 0xF));
        std::memcpy(out, &v, 2);
        break;
    }
    // Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha; e.g. 0x00FF8040 gives
    // 0x1F, 0x20 and 0x08 and is stored as 0xFC08.
    case TEXTURE_RGB565: {
        const uint16_t v = uint16_t(((argb >> 19) & 0x1F) << 11 | ((argb >> 10) & 0x3F) << 5 | ((argb >> 3) & 0x1F));
        std::memcpy(out, &v, 2);
        break;
    }
    // A palette texture stores the source index, not the converted colour.
    case TEXTURE_PALETTE8:
        *out = index;
        break;
    default:
        std::memcpy(out, &argb, 4);
        break;
    }
}

X3DVertex Vertex(float x, float y, uint32_t color, float u, float v) {
    return X3DVertex{x, y, 0.0f, color, u, v};
}

// A quad in strip order: top-left, bottom-left, top-right, bottom-right.
void Quad(X3DVertex out[4], float x0, float y0, float x1, float y1, uint32_t color, float u0, float v0, float u1,
          float v1) {
    out[0] = Vertex(x0, y0, color, u0, v0);
    out[1] = Vertex(x0, y1, color, u0, v1);
    out[2] = Vertex(x1, y0, color, u1, v0);
    out[3] = Vertex(x1, y1, color, u1, v1);
}

bool InsideClip(float x, float y, const Rect& clip) {
    return x >= float(clip.x) && y >= float(clip.y) && x <= float(clip.x) + float(clip.width) &&
           y <= float(clip.y) + float(clip.height);
}

// Sends a mapped quad (corners in strip order) as a strip, or through the polygon clipper when it is not wholly
// inside the clip.
void EmitQuad(X3DInterfaceImpl* device, X3DTextureDataPiece* piece, X3DVertex quad[4], const Rect* clip) {
    bool inside = true;
    // With no clip the loop never runs, so the quad counts as inside.
    for (int i = 0; clip && i < 4; ++i)
        inside = inside && InsideClip(quad[i].x, quad[i].y, *clip);
    if (inside) {
        device->AddPrimitives(PRIM_TRIANGLE_STRIP, piece, quad, 4, false);
        return;
    }
    // Strip order zigzags across the quad; the order 0, 1, 3, 2 walks its outline, which is what
    // the clipper is given as a polygon.
    const X3DVertex polygon[4] = {quad[0], quad[1], quad[3], quad[2]};
    device->ClipPolygon(polygon, 4, *clip, piece);
}

} // namespace

uint32_t TexelToArgb(const uint8_t* in, int format, const uint32_t* palette) {
    switch (format) {
    case TEXTURE_ARGB4444: {
        uint16_t v;
        std::memcpy(&v, in, 2);
        // Reads back with the stored alpha nibble dropped and alpha set to opaque, each channel's
        // nibble moved to the top of its byte.
        return 0xFF000000 | uint32_t((v >> 8) & 0xF) << 20 | uint32_t((v >> 4) & 0xF) << 12 | uint32_t(v & 0xF) << 4;
    }
    case TEXTURE_RGB565: {
        uint16_t v;
        std::memcpy(&v, in, 2);
        return 0xFF000000 | uint32_t((v >> 11) & 0x1F) << 19 | uint32_t((v >> 5) & 0x3F) << 10 |
               uint32_t(v & 0x1F) << 3;
    }
    case TEXTURE_PALETTE8:
        // Without a palette an indexed texel reads as 0.
        return palette ? palette[*in] : 0;
    default: {
        uint32_t v;
        std::memcpy(&v, in, 4);
        return v;
    }
    }
}

int BytesPerTexel(int format) {
    switch (format) {
    case TEXTURE_ARGB4444:
    case TEXTURE_RGB565:
        return 2;
    case TEXTURE_PALETTE8:
        return 1;
    default:
        return 4;
    }
}

TextureLimits& GetTextureLimits() {
    // One set of limits is shared by every texture; Refresh clears the palette capability here
    // when the device gives no palette, which affects all later refreshes.
    static TextureLimits limits;
    return limits;
}

int NextPowerOfTwo(int n) {
    int p = 1;
    // Capped at 1 << 30 so the doubling cannot overflow; any n up to 1 gives 1.
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// Halves the power-of-two size while it would waste 64 or more texels, stopping once the remainder
// it leaves pads little. Traces: 300 starts at 512 (212 wasted), then 256 leaves 44, padded to 64
// with 20 wasted, so 256; 640 goes from 1024 to 512, which divides it, so 512; 200 stays 256 since
// 56 is under 64.
int GetPieceSize(int length) {
    int s = NextPowerOfTwo(length);
    int padding = s - length;
    while (padding >= 64 && s > 64) {
        s /= 2;
        const int r = length % s;
        if (r == 0)
            break;
        padding = NextPowerOfTwo(r) - r;
    }
    return s;
}

void GetTextureSize(int& width, int& height, bool exact, bool powerOfTwo, uint32_t flags) {
    const TextureLimits& l = GetTextureLimits();
    // This flag fixes every piece at 64 by 64, whatever size was asked for.
    if (flags & kTexturePieces64) {
        width = height = 64;
        return;
    }
    if (powerOfTwo) {
        // exact and kTextureMinSubdivide round up to one power of two instead of looking for a
        // piece size that splits the length; a length at or over the maximum becomes the maximum.
        const bool whole = exact || (flags & kTextureMinSubdivide);
        width = width < l.maxWidth ? (whole ? NextPowerOfTwo(width) : GetPieceSize(width)) : l.maxWidth;
        height = height < l.maxHeight ? (whole ? NextPowerOfTwo(height) : GetPieceSize(height)) : l.maxHeight;
    } else {
        width = std::min(width, l.maxWidth);
        height = std::min(height, l.maxHeight);
    }
    width = std::max(width, l.minWidth);
    height = std::max(height, l.minHeight);
    // Doubles the shorter side until the ratio fits maxAspect; e.g. maxAspect 8 turns 512 by 16
    // into 512 by 64.
    while (int64_t(width) > int64_t(l.maxAspect) * height && height < (1 << 30))
        height *= 2;
    while (int64_t(height) > int64_t(l.maxAspect) * width && width < (1 << 30))
        width *= 2;
}

void ClampTextureLimits() {
    TextureLimits& l = GetTextureLimits();
    l.maxWidth = std::min(l.maxWidth, 1024);
    l.maxHeight = std::min(l.maxHeight, 1024);
    if (l.minWidth <= 0)
        l.minWidth = 1;
    if (l.minHeight <= 0)
        l.minHeight = 1;
}

X3DTextureDataPiece::~X3DTextureDataPiece() = default;

void X3DTextureDataPiece::Upload(X3DInterfaceImpl* device, MemoryImage* image, int x, int y, int width, int height,
                                 int format) {
    int pitch = 0;
    // The base class returns null here, so a piece type that does not override LockForWrite
    // uploads nothing.
    uint8_t* buffer = LockForWrite(device, pitch, Rect(0, 0, width, height), 2);
    if (!buffer)
        return;
    const int storedWidth = image->GetBufferWidth();
    // n and m count the texels the buffer actually has from (x, y) on; e.g. a 64-wide piece at x
    // 256 of a 300-wide buffer gets n = 44.
    const int n = std::min(width, storedWidth - x);
    const int m = std::min(height, image->GetBufferHeight() - y);
    if (n > 0 && m > 0) {
        const ImageTexels texels = TexelsOf(image);
        const int bytes = BytesPerTexel(format);
        // At most one column and one row past the image are filled, by repeating the last texel
        // and the last row; anything beyond stays as the lock returned it.
        const bool extraColumn = width > n;
        for (int r = 0; r < m; ++r) {
            const size_t row = size_t(y + r) * size_t(storedWidth) + size_t(x);
            uint8_t* out = buffer + size_t(r) * size_t(pitch);
            for (int c = 0; c < n; ++c) {
                const size_t i = row + size_t(c);
                // The index is passed only for indexed images; StoreTexel uses it only for palette
                // textures.
                StoreTexel(out + size_t(c) * bytes, format, texels.Argb(i), texels.indices ? texels.indices[i] : 0);
            }
            if (extraColumn)
                std::memcpy(out + size_t(n) * bytes, out + size_t(n - 1) * bytes, size_t(bytes));
        }
        if (height > m)
            std::memcpy(buffer + size_t(m) * size_t(pitch), buffer + size_t(m - 1) * size_t(pitch),
                        size_t(n + (extraColumn ? 1 : 0)) * bytes);
    }
    UnlockAndUpdate(device, Rect(0, 0, width, height), 2);
    AfterUpload(device, image);
}

void X3DTextureDataPiece::AfterUpload(X3DInterfaceImpl*, MemoryImage*) {}
uint8_t* X3DTextureDataPiece::ReadBack(X3DInterfaceImpl*, int&) {
    return nullptr;
}
void X3DTextureDataPiece::EndReadBack(X3DInterfaceImpl*) {}
const uint32_t* X3DTextureDataPiece::GetPalette(RefCount*) {
    return nullptr;
}
uint8_t* X3DTextureDataPiece::LockForWrite(X3DInterfaceImpl*, int&, const Rect&, int) {
    return nullptr;
}
void X3DTextureDataPiece::UnlockAndUpdate(X3DInterfaceImpl*, const Rect&, int) {}

TextureData::~TextureData() = default;

X3DTextureData::~X3DTextureData() {
    X3DTextureData::ReleaseTextures();
}

void X3DTextureData::ReleaseTextures() {
    mPieces.clear();
    mTextureBytes = 0;
    mPalette = nullptr;
}

int X3DTextureData::GetSupportedFormats() {
    return GetTextureLimits().capabilities;
}

// Picks the nominal piece size from the whole buffer, then sizes the last column, the last row and
// the corner to the power of two that fits their remainder. Trace with limits that do not
// interfere: 300 by 200 gives nominal 256 by 256, remainders 44 → 64 and 200 → 256, so 2 columns
// by 1 row; both pieces lie in the last row, the first 256 by 256, the corner 64 by 256, and mMaxU
// = 300 / 256 ≈ 1.17, mMaxV = 200 / 256 ≈ 0.78.
void X3DTextureData::CreateTextures(X3DInterfaceImpl* device, MemoryImage* image) {
    const TextureLimits& l = GetTextureLimits();
    const int w = std::max(image->GetBufferWidth(), 0);
    const int h = std::max(image->GetBufferHeight(), 0);
    mPieceWidth = w;
    mPieceHeight = h;
    bool powerOfTwo = true;
    if (!l.powerOfTwoRequired && l.allowNonPowerOfTwo)
        powerOfTwo = (mFlags & kTexturePowerOfTwo) != 0;
    GetTextureSize(mPieceWidth, mPieceHeight, false, powerOfTwo, mFlags);

    int cw = mPieceWidth, ch = mPieceHeight;
    if (w % mPieceWidth > 0) {
        cw = w % mPieceWidth;
        GetTextureSize(cw, ch, true, powerOfTwo, mFlags);
    }
    int rw = mPieceWidth, rh = mPieceHeight;
    if (h % mPieceHeight > 0) {
        rh = h % mPieceHeight;
        GetTextureSize(rw, rh, true, powerOfTwo, mFlags);
    }
    int cornerW = cw, cornerH = rh;
    GetTextureSize(cornerW, cornerH, true, powerOfTwo, mFlags);

    mColumns = (w + mPieceWidth - 1) / mPieceWidth;
    mRows = (h + mPieceHeight - 1) / mPieceHeight;
    mPieces.clear();
    mTextureBytes = 0;
    for (int row = 0; row < mRows; ++row) {
        for (int column = 0; column < mColumns; ++column) {
            X3DTextureDataPiece* piece = device->CreateTexturePiece();
            const bool lastColumn = column == mColumns - 1, lastRow = row == mRows - 1;
            piece->mWidth = lastColumn && lastRow ? cornerW : lastRow ? rw : lastColumn ? cw : mPieceWidth;
            piece->mHeight = lastColumn && lastRow ? cornerH : lastRow ? rh : lastColumn ? ch : mPieceHeight;
            // Counts texels only; Refresh multiplies by the bytes per texel afterwards.
            mTextureBytes += piece->mWidth * piece->mHeight;
            mPieces.emplace_back(piece);
        }
    }
    // The image extent in nominal-piece units, whose integer part is a grid column or row;
    // DrawTriangles scales 0..1 coordinates by these.
    mMaxU = float(w) / float(mPieceWidth);
    mMaxV = float(h) / float(mPieceHeight);
}

void X3DTextureData::Refresh(X3DInterfaceImpl* device, MemoryImage* image) {
    const int w = image->GetBufferWidth(), h = image->GetBufferHeight();
    const uint32_t flags = image->mTextureFlags;
    // Same size and change count with a live texture means nothing to upload; if the flags differ
    // only above the low 16 bits they are just stored.
    if (mFormat != TEXTURE_NONE && mStoredWidth == w && mStoredHeight == h && mChangeCount == image->mChangeCount) {
        if (mFlags == flags)
            return;
        if ((mFlags & 0xFFFF) == (flags & 0xFFFF)) {
            mFlags = flags;
            return;
        }
    }
    device->SetTexture(nullptr);
    const int caps = GetSupportedFormats();
    int format = TEXTURE_ARGB8888;
    const bool renderTarget = (flags & kTextureRenderTarget) != 0;
    // A render target keeps ARGB8888 and is never uploaded from the image's bits.
    if (!renderTarget) {
        image->DeleteDerivedData();
        image->CommitBits();
        // Opaque images use RGB565 when the device supports it and kTextureAlways32 is not set.
        if (!image->mHasTransparency && !image->mHasAlpha && (caps & TEXTURE_RGB565) && !(flags & kTextureAlways32))
            format = TEXTURE_RGB565;
    }
    RefCount* palette = nullptr;
    // If the device returns no palette object, the capability is cleared in the shared limits so
    // later refreshes stop trying.
    if (image->mIndices && image->mPalette && (caps & TEXTURE_PALETTE8)) {
        palette = device->CreateTexturePalette(image);
        if (palette)
            format = TEXTURE_PALETTE8;
        else
            GetTextureLimits().capabilities &= ~TEXTURE_PALETTE8;
    }
    if ((flags & kTexturePrefer4444) && format == TEXTURE_ARGB8888 && (caps & TEXTURE_ARGB4444))
        format = TEXTURE_ARGB4444;
    // Falls back to ARGB4444 when ARGB8888 is not supported.
    if (format == TEXTURE_ARGB8888 && !(caps & TEXTURE_ARGB8888))
        format = TEXTURE_ARGB4444;

    // Existing textures are reused only when size, format and low 16 flag bits all match; then
    // only their contents are uploaded again.
    const bool keepPieces = !mPieces.empty() && mStoredWidth == w && mStoredHeight == h && mFormat == format &&
                            (mFlags & 0xFFFF) == (flags & 0xFFFF);
    if (!keepPieces) {
        ReleaseTextures();
        mFormat = format;
        mFlags = flags;
        CreateTextures(device, image);
        mTextureBytes *= BytesPerTexel(format);
        // A fixed 1024 bytes are counted for the palette.
        if (palette)
            mTextureBytes += 1024;
    } else {
        mFlags = flags;
    }
    mPalette = palette;
    // Both return paths after this point call RestorePalette to undo this conversion.
    device->ConvertPaletteForUpload(image);
    size_t index = 0;
    // Visits pieces row by row in the order CreateTextures pushed them, so index equals column +
    // row * mColumns; each piece's origin is its nominal grid position.
    for (int y = 0; y < mRows * mPieceHeight; y += mPieceHeight) {
        for (int x = 0; x < mColumns * mPieceWidth && index < mPieces.size(); x += mPieceWidth, ++index) {
            X3DTextureDataPiece* piece = mPieces[index];
            if (!keepPieces) {
                piece->mX = x;
                piece->mY = y;
                if (!piece->CreateTexture(device, piece->mWidth, piece->mHeight, format, palette,
                                          (flags & kTextureMipmap) != 0)) {
                    // Leaving mFormat at TEXTURE_NONE defeats both the early return and the reuse
                    // check, so the next Refresh rebuilds the textures.
                    mFormat = TEXTURE_NONE;
                    device->RestorePalette(image);
                    return;
                }
            }
            if (!renderTarget)
                piece->Upload(device, image, x, y, piece->mWidth, piece->mHeight, format);
        }
    }
    device->RestorePalette(image);
    mStoredWidth = w;
    mStoredHeight = h;
    mChangeCount = image->mChangeCount;
    mFormat = format;
    // When the buffer size differs from the logical size, blits go through the stored-texel paths;
    // e.g. a 150-wide buffer for a 300-wide image gives mScaleX 0.5.
    if (w != image->GetWidth() || h != image->GetHeight()) {
        mScaled = true;
        mScaleX = image->GetWidth() > 0 ? float(w) / float(image->GetWidth()) : 1.0f;
        mScaleY = image->GetHeight() > 0 ? float(h) / float(image->GetHeight()) : 1.0f;
    }
}

X3DTextureDataPiece* X3DTextureData::GetPieceAt(int x, int y, int& width, int& height, float& uMin, float& vMin,
                                                float& uMax, float& vMax) {
    // x and y are stored texel positions, and texture coordinates are relative to the piece's
    // texture size, which can exceed its content. E.g. x 260 with nominal width 256 is column 1 at
    // local 4; a 40-wide request on a 64-wide piece stays 40 and spans u 4/64 to 44/64.
    const int column = x / mPieceWidth, row = y / mPieceHeight;
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows)
        return nullptr;
    X3DTextureDataPiece* piece = mPieces[size_t(column + row * mColumns)];
    const int lx = x % mPieceWidth, ly = y % mPieceHeight;
    width = std::min(piece->mWidth, lx + width) - lx;
    height = std::min(piece->mHeight, ly + height) - ly;
    uMin = float(lx) / float(piece->mWidth);
    vMin = float(ly) / float(piece->mHeight);
    uMax = float(lx + width) / float(piece->mWidth);
    vMax = float(ly + height) / float(piece->mHeight);
    return piece;
}

// Vertex coordinates arrive in nominal-piece units across the grid; this makes them local to one
// piece and rescales them when its texture is not nominal size. E.g. u 1.1 in column 1 becomes
// 0.1, then 0.4 for a 64-wide piece with nominal width 256. The returned bounds are always 0 to 1.
X3DTextureDataPiece* X3DTextureData::GetPieceTexCoords(int column, int row, X3DVertex* vertices, int count, float& uMin,
                                                       float& vMin, float& uMax, float& vMax) {
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows)
        return nullptr;
    X3DTextureDataPiece* piece = mPieces[size_t(column + row * mColumns)];
    uMin = vMin = 0.0f;
    uMax = vMax = 1.0f;
    for (int i = 0; i < count; ++i) {
        X3DVertex& v = vertices[i];
        v.u -= float(column);
        v.v -= float(row);
        if (piece->mWidth != mPieceWidth)
            v.u = v.u * float(mPieceWidth) / float(piece->mWidth);
        if (piece->mHeight != mPieceHeight)
            v.v = v.v * float(mPieceHeight) / float(piece->mHeight);
    }
    return piece;
}

// Clamps the area to the stored size and visits it in bands of grid rows, left to right. Every
// chunk in a band has the same height, since h depends only on y, so the last chunk's h advances
// the band. A missing piece or an empty chunk ends the walk.
template <typename Emit> void X3DTextureData::WalkChunks(int left, int top, int right, int bottom, Emit emit) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, mStoredWidth);
    bottom = std::min(bottom, mStoredHeight);
    int y = top;
    while (y < bottom) {
        int bandHeight = 0;
        int x = left;
        while (x < right) {
            int w = right - x, h = bottom - y;
            // A chunk never crosses the nominal grid, whatever the texture size of its piece.
            w = std::min(w, mPieceWidth - x % mPieceWidth);
            h = std::min(h, mPieceHeight - y % mPieceHeight);
            float u0, v0, u1, v1;
            X3DTextureDataPiece* piece = GetPieceAt(x, y, w, h, u0, v0, u1, v1);
            if (!piece || w <= 0 || h <= 0)
                return;
            emit(piece, x, y, w, h, u0, v0, u1, v1);
            bandHeight = h;
            x += w;
        }
        if (bandHeight <= 0)
            return;
        y += bandHeight;
    }
}

void X3DTextureData::Blit(X3DInterfaceImpl* device, float x, float y, const Rect& src, uint32_t color) {
    // With a scaled buffer, src is in logical units and is mapped to stored texels by BlitStored.
    if (mScaled) {
        BlitStored(device, x, y, src, color);
        return;
    }
    if (src.width <= 0 || src.height <= 0)
        return;
    // Unscaled, one texel maps to one output unit, so each chunk is drawn at its offset from the
    // source corner.
    WalkChunks(src.x, src.y, src.x + src.width, src.y + src.height,
               [&](X3DTextureDataPiece* piece, int tx, int ty, int w, int h, float u0, float v0, float u1, float v1) {
                   const float px = x + float(tx - src.x), py = y + float(ty - src.y);
                   X3DVertex quad[4];
                   Quad(quad, px, py, px + float(w), py + float(h), color, u0, v0, u1, v1);
                   device->AddPrimitives(PRIM_TRIANGLE_STRIP, piece, quad, 4, false);
               });
}

namespace {

// The stored texels a logical source area covers.
struct StoredRange {
    int left, top, right, bottom;
    bool Empty() const { return right <= left || bottom <= top; }
};

// Rounds the scaled edges to stored texels, clamping right and bottom to the stored size, and
// widens an area that rounded to nothing by one texel to the left or top. E.g. src x 3, width 1,
// scale 0.25: left int(1.25) = 1, right int(1.5) = 1, so left becomes 0.
StoredRange MapToStored(const Rect& src, float scaleX, float scaleY, int storedWidth, int storedHeight) {
    StoredRange r;
    r.left = int(float(src.x) * scaleX + 0.5f);
    r.right = int(std::min(float(storedWidth), float(src.x + src.width) * scaleX + 0.5f));
    if (r.right > 0 && r.left == r.right)
        r.left = r.right - 1;
    r.top = int(float(src.y) * scaleY + 0.5f);
    r.bottom = int(std::min(float(storedHeight), float(src.y + src.height) * scaleY + 0.5f));
    if (r.bottom > 0 && r.top == r.bottom)
        r.top = r.bottom - 1;
    return r;
}

} // namespace

void X3DTextureData::BlitStored(X3DInterfaceImpl* device, float x, float y, const Rect& src, uint32_t color) {
    // Snaps the position down to the surface pixel grid; e.g. a factor of 2 turns x 10.3 into
    // int(20.6) / 2 = 10.0.
    if (mFlags & kTextureScreenAlign) {
        if (gSurfaceOverLogicalX > 0)
            x = float(int(x * gSurfaceOverLogicalX)) * (1.0f / gSurfaceOverLogicalX);
        if (gSurfaceOverLogicalY > 0)
            y = float(int(y * gSurfaceOverLogicalY)) * (1.0f / gSurfaceOverLogicalY);
    }
    const StoredRange r = MapToStored(src, mScaleX, mScaleY, mStoredWidth, mStoredHeight);
    if (r.Empty())
        return;
    // Output units per stored texel; e.g. a 300-wide source over 150 stored texels gives fx 2, so
    // each chunk is stretched back to logical size.
    const float fx = float(src.width) / float(r.right - r.left), fy = float(src.height) / float(r.bottom - r.top);
    WalkChunks(r.left, r.top, r.right, r.bottom,
               [&](X3DTextureDataPiece* piece, int tx, int ty, int w, int h, float u0, float v0, float u1, float v1) {
                   const float px = x + float(tx - r.left) * fx, py = y + float(ty - r.top) * fy;
                   X3DVertex quad[4];
                   Quad(quad, px, py, px + float(w) * fx, py + float(h) * fy, color, u0, v0, u1, v1);
                   device->AddPrimitives(PRIM_TRIANGLE_STRIP, piece, quad, 4, false);
               });
}

void X3DTextureData::BlitScaled(X3DInterfaceImpl* device, const RectD& dest, const Rect& src, uint32_t color) {
    // src is taken in stored texels here, with no logical-to-stored mapping.
    int left = src.x, top = src.y;
    int right = src.x + src.width, bottom = src.y + src.height;
    // An area of no width or height draws the texel column or row before it.
    if (src.width == 0 && src.x >= 1)
        left = src.x - 1;
    if (src.height == 0 && src.y >= 1)
        top = src.y - 1;
    if (right <= left || bottom <= top)
        return;
    // Destination units per source texel, so the chunks together fill dest exactly.
    const double fx = dest.width / double(right - left), fy = dest.height / double(bottom - top);
    WalkChunks(left, top, right, bottom,
               [&](X3DTextureDataPiece* piece, int tx, int ty, int w, int h, float u0, float v0, float u1, float v1) {
                   const double px = dest.x + double(tx - left) * fx, py = dest.y + double(ty - top) * fy;
                   X3DVertex quad[4];
                   Quad(quad, float(px), float(py), float(px + w * fx), float(py + h * fy), color, u0, v0, u1, v1);
                   device->AddPrimitives(PRIM_TRIANGLE_STRIP, piece, quad, 4, false);
               });
}

void X3DTextureData::BlitTransformed(X3DInterfaceImpl* device, const Matrix3& matrix, float x, float y, bool centre,
                                     const Rect& src, uint32_t color, const Rect* clip) {
    if (mScaled) {
        BlitStoredTransformed(device, matrix, x, y, centre, src, color, clip);
        return;
    }
    if (src.width <= 0 || src.height <= 0)
        return;
    // Centring puts the source's middle at the local origin before the matrix is applied, so the
    // transform turns around it; the result is then offset by (x, y).
    const float ox = centre ? -float(src.width) / 2 : 0.0f, oy = centre ? -float(src.height) / 2 : 0.0f;
    WalkChunks(src.x, src.y, src.x + src.width, src.y + src.height,
               [&](X3DTextureDataPiece* piece, int tx, int ty, int w, int h, float u0, float v0, float u1, float v1) {
                   const float x0 = float(tx - src.x) + ox, y0 = float(ty - src.y) + oy;
                   X3DVertex quad[4];
                   Quad(quad, x0, y0, x0 + float(w), y0 + float(h), color, u0, v0, u1, v1);
                   for (X3DVertex& v : quad) {
                       const Vector2 p = matrix * Vector2(v.x, v.y);
                       v.x = p.x + x;
                       v.y = p.y + y;
                   }
                   EmitQuad(device, piece, quad, clip);
               });
}

void X3DTextureData::BlitStoredTransformed(X3DInterfaceImpl* device, const Matrix3& matrix, float x, float y,
                                           bool centre, const Rect& src, uint32_t color, const Rect* clip) {
    const StoredRange r = MapToStored(src, mScaleX, mScaleY, mStoredWidth, mStoredHeight);
    if (r.Empty())
        return;
    const float fx = float(src.width) / float(r.right - r.left), fy = float(src.height) / float(r.bottom - r.top);
    const float ox = centre ? -float(src.width) / 2 : 0.0f, oy = centre ? -float(src.height) / 2 : 0.0f;
    // When centring, half a unit is added to both coordinates after the transform.
    const float shift = centre ? 0.5f : 0.0f;
    WalkChunks(r.left, r.top, r.right, r.bottom,
               [&](X3DTextureDataPiece* piece, int tx, int ty, int w, int h, float u0, float v0, float u1, float v1) {
                   const float x0 = float(tx - r.left) * fx + ox, y0 = float(ty - r.top) * fy + oy;
                   X3DVertex quad[4];
                   Quad(quad, x0, y0, x0 + float(w) * fx, y0 + float(h) * fy, color, u0, v0, u1, v1);
                   for (X3DVertex& v : quad) {
                       const Vector2 p = matrix * Vector2(v.x, v.y);
                       v.x = p.x + x + shift;
                       v.y = p.y + y + shift;
                   }
                   EmitQuad(device, piece, quad, clip);
               });
}

void X3DTextureData::DrawTriangles(X3DInterfaceImpl* device, const TriVertex (*triangles)[3], int count, float x,
                                   float y, uint32_t tint, const Rect* clip) {
    if (!triangles || mPieces.empty())
        return;
    for (int t = 0; t < count; ++t) {
        X3DVertex tri[3];
        for (int i = 0; i < 3; ++i) {
            const TriVertex& in = triangles[t][i];
            uint32_t color = in.color;
            // A vertex colour of 0 takes the tint; other colours are combined with it unless the
            // tint is opaque white.
            if (color == 0)
                color = tint;
            else if (tint != 0xFFFFFFFF)
                color = TintVertexColor(color, tint);
            // Scaling by mMaxU and mMaxV turns 0..1 texture coordinates into grid units, whose
            // integer part picks the column or row.
            tri[i] = Vertex(in.x + x, in.y + y, color, in.u * mMaxU, in.v * mMaxV);
        }
        float uMin, vMin, uMax, vMax;
        // A single piece needs no splitting; GetPieceTexCoords only makes the coordinates local to
        // it.
        if (mPieces.size() == 1) {
            X3DTextureDataPiece* piece = GetPieceTexCoords(0, 0, tri, 3, uMin, vMin, uMax, vMax);
            if (clip)
                device->ClipPolygon(tri, 3, *clip, piece);
            else
                device->AddPrimitives(PRIM_TRIANGLE_LIST, piece, tri, 3, true);
            continue;
        }
        float lowU = tri[0].u, highU = tri[0].u, lowV = tri[0].v, highV = tri[0].v;
        for (const X3DVertex& v : tri) {
            lowU = std::min(lowU, v.u);
            highU = std::max(highU, v.u);
            lowV = std::min(lowV, v.v);
            highV = std::max(highV, v.v);
        }
        // Non-finite coordinates give no usable cell range, so the triangle is skipped.
        if (!std::isfinite(lowU) || !std::isfinite(highU) || !std::isfinite(lowV) || !std::isfinite(highV))
            continue;
        // The grid cells covered by the triangle's coordinate box, limited to the grid.
        const int c0 = std::max(0, int(std::floor(lowU))), c1 = std::min(mColumns - 1, int(std::ceil(highU)));
        const int r0 = std::max(0, int(std::floor(lowV))), r1 = std::min(mRows - 1, int(std::ceil(highV)));
        for (int row = r0; row <= r1; ++row) {
            for (int column = c0; column <= c1; ++column) {
                // Each cell gets its own copy of the triangle, made local to that piece and passed
                // through ClipEdge against its four bounds, alternating between a and b so the
                // result ends in a.
                VertexArray a, b;
                for (const X3DVertex& v : tri)
                    a.Append(v);
                X3DTextureDataPiece* piece = GetPieceTexCoords(column, row, a.Data(), 3, uMin, vMin, uMax, vMax);
                VertexArray::ClipEdge(a, b, 2, uMin, true);
                VertexArray::ClipEdge(b, a, 3, vMin, true);
                VertexArray::ClipEdge(a, b, 2, uMax, false);
                VertexArray::ClipEdge(b, a, 3, vMax, false);
                // Fewer than three vertices leave no area to draw.
                if (a.Length() <= 2)
                    continue;
                if (clip)
                    device->ClipPolygon(a.Data(), a.Length(), *clip, piece);
                else
                    device->AddPrimitives(PRIM_TRIANGLE_FAN, piece, a.Data(), a.Length(), true);
            }
        }
    }
}

} // namespace Lumo
