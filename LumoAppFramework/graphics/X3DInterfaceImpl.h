// The device-independent half of the 3-D device: every drawing operation of X3DInterface turned into texture pieces
// and vertex arrays, consecutive primitives that share texture, blend mode and filtering collected into one batch,
// and the batches handed to the few pure device operations a back end supplies. It also keeps the registry of the
// images that own device textures. Main thread only, like the interface itself.
#pragma once

#include "graphics/X3DInterface.h"
#include "graphics/X3DVertex.h"
#include <cstddef>
#include <set>
#include <vector>

namespace Lumo {

class X3DTextureDataPiece;
class X3DTextureData;
class RefCount;

// A growable vertex array whose first 100 vertices live inline; an append beyond the capacity doubles it.
class VertexArray {
public:
    VertexArray() = default;
    ~VertexArray();
    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;

    void Append(const X3DVertex& v);
    void Clear() { mLength = 0; }
    int Length() const { return mLength; }
    X3DVertex* Data() { return mData; }
    X3DVertex& operator[](int i) { return mData[i]; }
    // Keeps the part of the polygon on one side of an axis bound: axis 0 x, 1 y, 2 u, 3 v; keepAbove keeps
    // values >= bound, else values < bound. The result replaces out.
    static void ClipEdge(VertexArray& in, VertexArray& out, int axis, float bound, bool keepAbove);

private:
    void Grow();
    static constexpr int kInline = 100;
    X3DVertex mInline[kInline];
    X3DVertex* mData = mInline;
    int mLength = 0;
    int mCapacity = kInline;
};

class X3DInterfaceImpl : public X3DInterface {
public:
    explicit X3DInterfaceImpl(NativeDisplay* display);
    ~X3DInterfaceImpl() override;

    // Display: reads the drawing-surface size, starts the device, turns the shared textures on when allowed.
    bool Init() override;
    // Display release: ends the scene, deletes every image's texture data, forgets the shared textures and frees
    // the device objects.
    void Cleanup() override;
    // Display: flushes the batch, unbinds and ends the device frame.
    void EndScene() override;
    void ReleaseImageTexture(MemoryImage* image) override;
    bool ReadBackImageTexture(MemoryImage* image) override;
    void DrawImage(MemoryImage* image, float x, float y, const Rect& src, const Color& color, int drawMode,
                   bool linearFilter) override;
    void DrawImageF(MemoryImage* image, float x, float y, const Rect& src, const Rect* clip, const Color& color,
                    int drawMode) override;
    void DrawImageMirror(MemoryImage* image, float x, float y, const Rect& src, const Color& color, int drawMode,
                         bool linearFilter) override;
    void DrawImageStretched(MemoryImage* image, const Rect& dest, const Rect& src, const Rect* clip, const Color& color,
                            int drawMode, bool fastStretch, bool mirror) override;
    void DrawImageRotated(MemoryImage* image, float x, float y, const Rect* clip, const Color& color, int drawMode,
                          double angle, float centerX, float centerY, const Rect& src) override;
    void DrawImageTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode, const Rect& src,
                              const Matrix3& matrix, bool linearFilter, float x, float y, bool centre) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawTriangle(const TriVertex& first, const TriVertex& second, const TriVertex& third, const Color& color,
                      int drawMode) override;
    void DrawTriangleTex(const TriVertex& first, const TriVertex& second, const TriVertex& third, const Rect* clip,
                         const Color& color, int drawMode, MemoryImage* texture, bool linearFilter) override;
    void DrawTrianglesTex(const TriVertex (*vertices)[3], int count, const Rect* clip, const Color& color, int drawMode,
                          MemoryImage* texture, float x, float y, bool linearFilter) override;
    void DrawTrianglesTexStrip(const TriVertex* vertices, int triangleCount, const Rect* clip, const Color& color,
                               int drawMode, MemoryImage* texture, float x, float y, bool linearFilter) override;
    void FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int x,
                  int y) override;

    // Device operations a back end supplies.
    // Cleanup's last step: frees the device's own objects.
    virtual void DeviceCleanup() = 0;
    // The palette object of an 8-bit texture for the image, or null when 8-bit textures are unsupported.
    virtual RefCount* CreateTexturePalette(MemoryImage* image);
    // Brackets every upload of an image (with RestorePalette).
    virtual void ConvertPaletteForUpload(MemoryImage* image);
    // A new, empty texture piece of the device's kind.
    virtual X3DTextureDataPiece* CreateTexturePiece() = 0;
    virtual void RestorePalette(MemoryImage* image);
    // Init: starts the device (limits, formats, state); false when it cannot be used.
    virtual bool InitDevice() = 0;
    // The first drawing of a frame: false when the device cannot draw.
    virtual bool BeginFrame() = 0;
    // EndScene: finishes the frame.
    virtual void EndFrame() = 0;
    // Draws count vertices as type with the bound piece (texture coordinates only when one is bound), in
    // per-vertex colours while mPerVertexColour is set, otherwise all in the first vertex's colour.
    virtual void DrawPrimitives(PrimitiveType type, X3DVertex* vertices, int count) = 0;
    // 0 source-alpha over, 1 additive.
    virtual void SetBlendMode(int mode) = 0;
    // The filter of textured drawing from now on (false nearest); may apply lazily.
    virtual void SetTextureFilter(bool linear) = 0;
    // Binds a piece's texture, or none for untextured drawing.
    virtual void BindTexture(X3DTextureDataPiece* piece) = 0;
    // Texture addressing per axis; no drawing of this system depends on it.
    virtual void SetTextureAddressing(int u, int v) = 0;
    // With a transform on the stack a stretched draw of the logical area, else the texture data's scaled blit.
    void DrawImageScaled(MemoryImage* image, const RectD& dest, const Rect& src, const Color& color, int drawMode,
                         bool linearFilter) override;

    // Application (pre-upload), the drawing operations and the render to texture: makes sure the image has
    // up-to-date texture data; false when it has none that can be drawn.
    bool PrepareImageTexture(MemoryImage* image);
    // Application debug keys: lets small images share textures (or stops it), dropping their texture data.
    void SetSharedTextures(bool on);

    // The batching steps; texture data calls them while it draws.
    // Opens the frame on first use; false when nothing can be drawn (window not drawable, device error).
    bool BeginScene();
    // Binds the piece (flushing the batch first) when it differs from the bound one.
    void SetTexture(X3DTextureDataPiece* piece);
    // Hands the pending batch to the device as one draw call.
    void FlushBatch();
    // The one entry for every primitive: merges it into the batch or flushes first.
    void AddPrimitives(PrimitiveType type, X3DTextureDataPiece* piece, const X3DVertex* vertices, int count,
                       bool checkColours);
    void SetDrawMode(int mode);
    void SetLinearFilter(bool on);
    // An image blit's filter: SetLinearFilter while X3DBlitFilterSwitch is on, nothing while it is off.
    void SetBlitFilter(bool on);
    // Cuts a convex polygon to the clip and draws what remains as a fan with the piece.
    void ClipPolygon(const X3DVertex* vertices, int count, const Rect& clip, X3DTextureDataPiece* piece);

    // The shared-texture switch, process-wide: true at start; the game turns it off before any display exists.
    static bool sSharedTexturesEnabled;

    int mScreenWidth = 0;
    int mScreenHeight = 0;
    bool mSceneOpen = false;
    X3DTextureDataPiece* mCurrentPiece = nullptr;
    // The pending batch has vertices of different colours.
    bool mPerVertexColour = false;
    // When false the device is never told to use per-vertex colours.
    bool mDetectVertexColours = false;
    // When false every primitive goes to the device at once (the debug keys' "DrawPrimAccum").
    bool mBatching = true;
    std::vector<X3DVertex> mBatch;
    std::vector<X3DVertex> mSpareBatch;
    PrimitiveType mBatchType = PRIM_POINT_LIST;
    bool mSharedTexturesActive = false;
    std::set<MemoryImage*> mTextureImages;

protected:
    // The clip to use: null for none, or for one that covers the whole drawing surface.
    const Rect* EffectiveClip(const Rect* clip) const;
    // Packs a colour without clamping.
    static uint32_t Pack(const Color& c);

private:
    void AppendConverted(std::vector<X3DVertex>& out, PrimitiveType type, const X3DVertex* vertices, int count);
    // Textured triangles with a texture prepared (texture null: untextured triangles).
    void TrianglesWithTexture(const TriVertex (*vertices)[3], int count, const Rect* clip, const Color& color,
                              int drawMode, MemoryImage* texture, float x, float y, bool linearFilter);
};

} // namespace Lumo
