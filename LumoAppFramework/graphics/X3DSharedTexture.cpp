/*
 * Packs small images into shared 1024 x 1024 device textures so that images of one share key draw
 * from one bound texture. CreateTextures splits an image into 30-pixel tiles and takes one
 * 32-pixel cell per tile from a registered texture of its key, making and registering a new
 * texture when none has enough free cells. Upload fills a cell's tile with a one-texel border
 * copied from the edges. GetPieceAt and GetPieceTexCoords map image coordinates into the cell's
 * texels and return the shared device piece. ReleaseTextures hands the cells back to their
 * texture's free list.
 */
#include "graphics/X3DSharedTexture.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DInterfaceImpl.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

namespace Lumo {

namespace {

// The registry of shared textures by key. The main thread changes it; memory statistics read its size from any
// thread.
std::mutex gRegistryMutex;
// Several textures may share a key; a lookup takes the first of them with enough free cells.
std::multimap<int, RefCountPtr<X3DSharedTexture>> gRegistry;

} // namespace

// Dropping the free cells first releases each cell while its raw mTexture still points here.
X3DSharedTexture::~X3DSharedTexture() {
    mFreeCells.clear();
    mDevicePiece = nullptr;
}

bool X3DSharedTexturePiece::CreateTexture(X3DInterfaceImpl*, int, int, int, RefCount*, bool) {
    return true;
}

void X3DSharedTexturePiece::Upload(X3DInterfaceImpl* device, MemoryImage* image, int x, int y, int width, int height,
                                   int) {
    if (!mTexture || !mTexture->mDevicePiece)
        return;
    // The area is cut to the image, and to its pixel buffer where that is the smaller.
    const int imageWidth = std::min(image->GetWidth(), image->GetBufferWidth());
    const int imageHeight = std::min(image->GetHeight(), image->GetBufferHeight());
    // Clipping uses the buffer-bounded size, so an area that starts beyond the image gives w or h
    // of 0 or less and nothing is written.
    const int w = std::min(width, imageWidth - x);
    const int h = std::min(height, imageHeight - y);
    if (w <= 0 || h <= 0)
        return;
    X3DTextureDataPiece* target = mTexture->mDevicePiece;
    const Rect cell(mCellX, mCellY, kSharedCellSize, kSharedCellSize);
    int pitch = 0;
    // The lock covers the whole 32 x 32 cell; the tile sits at offset (1, 1) inside it.
    uint8_t* buffer = target->LockForWrite(device, pitch, cell, 2);
    if (!buffer)
        return;
    const bool palettised = image->mPalette && image->mIndices;
    const uint32_t* bits = palettised ? nullptr : image->GetBits();
    const size_t stride = size_t(image->GetBufferWidth());
    const auto texel = [&](int px, int py) {
        const size_t i = size_t(py) * stride + size_t(px);
        return palettised ? image->mPalette[image->mIndices[i]] : bits[i];
    };
    // Tile rows go to cell rows 1 to h; in each row, column 0 repeats the first texel and column w
    // + 1 repeats the last.
    for (int r = 0; r < h; ++r) {
        uint32_t* out = reinterpret_cast<uint32_t*>(buffer + size_t(r + 1) * size_t(pitch));
        out[0] = texel(x, y + r);
        for (int c = 0; c < w; ++c)
            out[c + 1] = texel(x + c, y + r);
        out[w + 1] = texel(x + w - 1, y + r);
    }
    // Each copy spans the full 128-byte cell row: row 1 is copied up into border row 0, and row h
    // down into row h + 1, corners included.
    const size_t rowBytes = size_t(kSharedCellSize) * 4;
    std::memcpy(buffer, buffer + size_t(pitch), rowBytes);
    std::memcpy(buffer + size_t(h + 1) * size_t(pitch), buffer + size_t(h) * size_t(pitch), rowBytes);
    target->UnlockAndUpdate(device, cell, 2);
}

X3DSharedTextureData::~X3DSharedTextureData() {
    X3DSharedTextureData::ReleaseTextures();
}

// The cells must go back to the free list before mSharedTexture is cleared, because that pointer
// is the only way back to the texture.
void X3DSharedTextureData::ReleaseTextures() {
    if (mSharedTexture) {
        for (auto& piece : mPieces)
            mSharedTexture->mFreeCells.emplace_back(static_cast<X3DSharedTexturePiece*>(piece.Get()));
        mSharedTexture = nullptr;
    }
    X3DTextureData::ReleaseTextures();
}

int X3DSharedTextureData::GetSupportedFormats() {
    return TEXTURE_ARGB8888;
}

void X3DSharedTextureData::CreateTextures(X3DInterfaceImpl* device, MemoryImage* image) {
    const int w = std::max(image->GetWidth(), 0), h = std::max(image->GetHeight(), 0);
    // Tiles are rounded up: a 50 x 40 image gives 2 columns, 2 rows and 4 cells.
    const int columns = (w + kSharedTileSize - 1) / kSharedTileSize;
    const int rows = (h + kSharedTileSize - 1) / kSharedTileSize;
    const size_t cells = size_t(columns) * size_t(rows);
    const int key = image->mTextureShareMode;
    // Cleared first so that either fallback below leaves the image on the base class's paths.
    mSharedTexture = nullptr;
    // The limit of 768 stays below the 1024 cells of one texture, so a fresh texture can always
    // hold the image.
    if (cells > size_t(kSharedMaxCells)) {
        X3DTextureData::CreateTextures(device, image);
        return;
    }
    RefCountPtr<X3DSharedTexture> texture;
    {
        std::lock_guard<std::mutex> lock(gRegistryMutex);
        const auto range = gRegistry.equal_range(key);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second->mFreeCells.size() >= cells) {
                texture = it->second;
                break;
            }
    }
    // The new texture is built outside the lock and registered only once all its cells exist.
    if (!texture) {
        texture = new X3DSharedTexture();
        texture->mDevicePiece = device->CreateTexturePiece();
        texture->mDevicePiece->mWidth = kSharedTextureSize;
        texture->mDevicePiece->mHeight = kSharedTextureSize;
        // A device whose texture creation fails gives the image ordinary pieces instead.
        if (!texture->mDevicePiece->CreateTexture(device, kSharedTextureSize, kSharedTextureSize, TEXTURE_ARGB8888,
                                                  nullptr, false)) {
            X3DTextureData::CreateTextures(device, image);
            return;
        }
        // Cells are made row by row, so the free list hands out cells from the top-left first.
        for (int y = 0; y < kSharedTextureSize; y += kSharedCellSize)
            for (int x = 0; x < kSharedTextureSize; x += kSharedCellSize) {
                X3DSharedTexturePiece* cell = new X3DSharedTexturePiece();
                cell->mTexture = texture.Get();
                cell->mCellX = x;
                cell->mCellY = y;
                cell->mWidth = kSharedTileSize;
                cell->mHeight = kSharedTileSize;
                // The +1 skips the cell's border column and row, pointing at the tile's first real
                // texel.
                cell->mTileU = float(x + 1) / float(kSharedTextureSize);
                cell->mTileV = float(y + 1) / float(kSharedTextureSize);
                texture->mFreeCells.emplace_back(cell);
            }
        std::lock_guard<std::mutex> lock(gRegistryMutex);
        gRegistry.emplace(key, texture);
    }
    mSharedTexture = texture;
    mPieceWidth = mPieceHeight = kSharedTileSize;
    mColumns = columns;
    mRows = rows;
    // Measured in tiles: 50 pixels give mMaxU = 50 / 30, about 1.67.
    mMaxU = float(w) / float(kSharedTileSize);
    mMaxV = float(h) / float(kSharedTileSize);
    // The cells' memory is counted as a whole by GetSharedTextureMemory rather than per image.
    mTextureBytes = 0;
    mPieces.clear();
    // Pieces are stored row-major, column + row * mColumns, which is how both coordinate lookups
    // index them.
    for (size_t i = 0; i < cells; ++i) {
        mPieces.emplace_back(texture->mFreeCells.front().Get());
        texture->mFreeCells.pop_front();
    }
}

X3DTextureDataPiece* X3DSharedTextureData::GetPieceAt(int x, int y, int& width, int& height, float& uMin, float& vMin,
                                                      float& uMax, float& vMax) {
    if (!mSharedTexture)
        return X3DTextureData::GetPieceAt(x, y, width, height, uMin, vMin, uMax, vMax);
    const int column = x / kSharedTileSize, row = y / kSharedTileSize;
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows)
        return nullptr;
    const X3DSharedTexturePiece* cell =
        static_cast<const X3DSharedTexturePiece*>(mPieces[size_t(column + row * mColumns)].Get());
    // Width is clipped to the tile's end: x = 35 with width 40 gives column 1, lx = 5 and width
    // 25.
    const int lx = x % kSharedTileSize, ly = y % kSharedTileSize;
    width = std::min(kSharedTileSize, lx + width) - lx;
    height = std::min(kSharedTileSize, ly + height) - ly;
    const float size = float(kSharedTextureSize);
    // Coordinates are offset by the cell origin plus 1 for the border, over the 1024-texel
    // texture.
    uMin = float(lx + cell->mCellX + 1) / size;
    vMin = float(ly + cell->mCellY + 1) / size;
    uMax = float(lx + width + cell->mCellX + 1) / size;
    vMax = float(ly + height + cell->mCellY + 1) / size;
    return mSharedTexture->mDevicePiece;
}

X3DTextureDataPiece* X3DSharedTextureData::GetPieceTexCoords(int column, int row, X3DVertex* vertices, int count,
                                                             float& uMin, float& vMin, float& uMax, float& vMax) {
    if (!mSharedTexture)
        return X3DTextureData::GetPieceTexCoords(column, row, vertices, count, uMin, vMin, uMax, vMax);
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows)
        return nullptr;
    const X3DSharedTexturePiece* cell =
        static_cast<const X3DSharedTexturePiece*>(mPieces[size_t(column + row * mColumns)].Get());
    uMin = cell->mTileU;
    vMin = cell->mTileV;
    uMax = cell->mTileU + kSharedTileExtent;
    vMax = cell->mTileV + kSharedTileExtent;
    for (int i = 0; i < count; ++i) {
        // A vertex u running from column to column + 1 maps onto the tile's 30 / 1024 span,
        // starting at mTileU.
        vertices[i].u = (vertices[i].u - float(column)) * kSharedTileExtent + cell->mTileU;
        vertices[i].v = (vertices[i].v - float(row)) * kSharedTileExtent + cell->mTileV;
    }
    return mSharedTexture->mDevicePiece;
}

bool ConfigureSharedTextures() {
    const TextureLimits& l = GetTextureLimits();
    return l.maxWidth >= kSharedTextureSize && l.maxHeight >= kSharedTextureSize;
}

int GetSharedTextureMemory() {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    // Each texture holds 1024 x 1024 x 4 bytes, 4 MiB; 64-bit math and the clamp keep 512 or more
    // textures from overflowing int.
    const int64_t bytes = int64_t(gRegistry.size()) * kSharedTextureSize * kSharedTextureSize * 4;
    return int(std::min<int64_t>(bytes, INT32_MAX));
}

void ForgetSharedTextures(int key) {
    std::multimap<int, RefCountPtr<X3DSharedTexture>> forgotten;
    {
        std::lock_guard<std::mutex> lock(gRegistryMutex);
        if (key == -1) {
            forgotten.swap(gRegistry);
        } else {
            const auto range = gRegistry.equal_range(key);
            // The removed textures move into the local map and are destroyed when it goes out of
            // scope at return, after the lock is gone.
            forgotten.insert(range.first, range.second);
            gRegistry.erase(range.first, range.second);
        }
    }
    // The textures are released outside the lock: releasing a device texture may reach back into the device.
}

} // namespace Lumo
