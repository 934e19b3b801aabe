// The shared texture atlas: small images that ask for it (a texture share mode above 0 is the key of a group)
// take 32 x 32 cells of shared 1024 x 1024 textures, one per 30 x 30 tile with a texel of copied border around it,
// so that consecutive draws of images of one key bind one texture and stay in one batch.
#pragma once

#include "base/RefCount.h"
#include "graphics/TextureData.h"
#include <list>

namespace Lumo {

class X3DSharedTexturePiece;

// Atlas geometry.
constexpr int kSharedTextureSize = 1024;
constexpr int kSharedCellSize = 32;
constexpr int kSharedTileSize = 30;
constexpr float kSharedTileExtent = 30.0f / 1024.0f;
constexpr int kSharedMaxCells = 768;

// One 1024 x 1024 device texture cut into cells.
class X3DSharedTexture : public RefCount {
public:
    ~X3DSharedTexture() override;

    RefCountPtr<X3DTextureDataPiece> mDevicePiece;
    // The cells not in use, in the order they will be handed out.
    std::list<RefCountPtr<X3DSharedTexturePiece>> mFreeCells;
};

// One cell: its tile is the piece an image sees.
class X3DSharedTexturePiece : public X3DTextureDataPiece {
public:
    // Nothing to make: the cell lives in its shared texture.
    bool CreateTexture(X3DInterfaceImpl* device, int width, int height, int format, RefCount* palette,
                       bool mipmap) override;
    // Writes the image's area into the cell with a border of copied edge texels.
    void Upload(X3DInterfaceImpl* device, MemoryImage* image, int x, int y, int width, int height, int format) override;

    // The shared texture the cell belongs to (not counted: the texture owns its cells).
    X3DSharedTexture* mTexture = nullptr;
    // Texel origin of the cell.
    int mCellX = 0;
    int mCellY = 0;
    // Texture coordinates of the tile's first texel.
    float mTileU = 0;
    float mTileV = 0;
};

class X3DSharedTextureData : public X3DTextureData {
public:
    ~X3DSharedTextureData() override;

    void ReleaseTextures() override;
    // Takes cells from a shared texture of the image's key (a new one when none has enough free cells); an image
    // needing more than 768 cells gets ordinary pieces.
    void CreateTextures(X3DInterfaceImpl* device, MemoryImage* image) override;
    int GetSupportedFormats() override;
    X3DTextureDataPiece* GetPieceAt(int x, int y, int& width, int& height, float& uMin, float& vMin, float& uMax,
                                    float& vMax) override;
    X3DTextureDataPiece* GetPieceTexCoords(int column, int row, X3DVertex* vertices, int count, float& uMin,
                                           float& vMin, float& uMax, float& vMax) override;

    // The shared texture whose cells the image uses; null when it fell back to ordinary pieces.
    RefCountPtr<X3DSharedTexture> mSharedTexture;
};

// Sets the atlas geometry; true when the device's maximum texture size is at least 1024 both ways.
bool ConfigureSharedTextures();
// Bytes held by the shared textures: count x 1024 x 1024 x 4 (0 when there are none). Any thread.
int GetSharedTextureMemory();
// Forgets the shared textures of one key, or of every key for -1.
void ForgetSharedTextures(int key);

} // namespace Lumo
