/*
 * Turns every drawing call into vertices for one pending batch that the back end draws in a single
 * call. Each call opens the frame with BeginScene and prepares the image's texture data with
 * PrepareImageTexture. It then sets blend mode, filter and bound piece, and each of these flushes
 * the batch when it changes. Finally it feeds vertices to AddPrimitives, which merges compatible
 * primitives into mBatch until FlushBatch passes them to DrawPrimitives. Clipping cuts polygons
 * edge by edge through VertexArray::ClipEdge. mTextureImages records every image given texture
 * data, so that Cleanup and SetSharedTextures can delete it.
 */
#include "graphics/X3DInterfaceImpl.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryImage.h"
#include "graphics/NativeImage.h"
#include "graphics/TextureData.h"
#include "graphics/X3DSharedTexture.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace Lumo {

// Read by Init and SetSharedTextures; SetSharedTextures also writes it, so the choice outlives one
// display.
bool X3DInterfaceImpl::sSharedTexturesEnabled = true;

namespace {

// A pure translation, composed on either side of a blit matrix in DrawImageTransformed.
Matrix3 Translation(float x, float y) {
    TransformMatrix m;
    m.Translate(x, y);
    return m;
}

// Applies the top of the transform stack, if any, and gives an untextured vertex with z and
// texture coordinates 0; with no transform (3, 4) stays (3, 4).
X3DVertex Mapped(const X3DInterface& device, float x, float y, uint32_t color) {
    if (device.HasTransform()) {
        const Vector2 p = device.TopTransform() * Vector2(x, y);
        x = p.x;
        y = p.y;
    }
    return X3DVertex{x, y, 0.0f, color, 0.0f, 0.0f};
}

// Any axis other than 0, 1 or 2 reads v, so ClipEdge's axis 3 and any larger value both clip on v.
float Coordinate(const X3DVertex& v, int axis) {
    switch (axis) {
    case 0:
        return v.x;
    case 1:
        return v.y;
    case 2:
        return v.u;
    default:
        return v.v;
    }
}

// The point where the edge from a to b crosses the bound: position and texture coordinates linear, z kept,
// colours mixed per channel by the integer part of t x 256.
X3DVertex Intersect(const X3DVertex& a, const X3DVertex& b, int axis, float bound) {
    // The divisor is never zero here: ClipEdge calls this only when one end is inside and one
    // outside, so ca and cb differ. Example: a.x 0, b.x 10, bound 4 gives t 0.4.
    const float ca = Coordinate(a, axis), cb = Coordinate(b, axis);
    const float t = (bound - ca) / (cb - ca);
    X3DVertex v = a;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    if (a.color != b.color) {
        // Example: t 0.4 gives k 102; a channel going from 0 to 255 becomes (255 x 102 + 0 x 154)
        // >> 8 = 101.
        const uint32_t k = uint32_t(std::clamp(int(t * 256), 0, 256));
        uint32_t color = 0;
        // Visits the four bytes at shifts 0, 8, 16 and 24; each mixed channel is at most 255 x 256
        // before the shift back, so no channel spills into the next.
        for (int s = 0; s < 32; s += 8)
            color |= ((((b.color >> s) & 0xFF) * k + ((a.color >> s) & 0xFF) * (256 - k)) >> 8) << s;
        v.color = color;
    }
    return v;
}

// A vertex exactly on the bound counts as inside when keepAbove is set and outside otherwise, so a
// clip rectangle keeps its left and top edges and drops its right and bottom ones.
bool Inside(const X3DVertex& v, int axis, float bound, bool keepAbove) {
    const float c = Coordinate(v, axis);
    return keepAbove ? c >= bound : c < bound;
}

} // namespace

// Only a buffer made by Grow is heap memory; the inline array must not be deleted.
VertexArray::~VertexArray() {
    if (mData != mInline)
        delete[] mData;
}

// Capacity goes 100, 200, 400 and so on. Only the mLength used vertices are copied, and the inline
// array is left in place rather than freed.
void VertexArray::Grow() {
    const int capacity = mCapacity * 2;
    X3DVertex* data = new X3DVertex[size_t(capacity)];
    std::memcpy(data, mData, size_t(mLength) * sizeof(X3DVertex));
    if (mData != mInline)
        delete[] mData;
    mData = data;
    mCapacity = capacity;
}

// Grows only when full, so the first 100 appends never allocate.
void VertexArray::Append(const X3DVertex& v) {
    if (mLength == mCapacity)
        Grow();
    mData[mLength++] = v;
}

// One Sutherland-Hodgman pass. For each edge prev to cur: both inside adds cur; outside to inside
// adds the crossing and then cur; inside to outside adds only the crossing; both outside adds
// nothing. A triangle with one vertex outside becomes a quadrilateral. in and out must be
// different arrays because out is cleared first. Empty input leaves out empty.
void VertexArray::ClipEdge(VertexArray& in, VertexArray& out, int axis, float bound, bool keepAbove) {
    out.Clear();
    const int n = in.Length();
    if (n == 0)
        return;
    // Starting prev at the last vertex makes the first edge the closing edge from last to first.
    const X3DVertex* prev = &in[n - 1];
    for (int i = 0; i < n; ++i) {
        const X3DVertex& cur = in[i];
        const bool prevIn = Inside(*prev, axis, bound, keepAbove), curIn = Inside(cur, axis, bound, keepAbove);
        if (curIn) {
            if (!prevIn)
                out.Append(Intersect(*prev, cur, axis, bound));
            out.Append(cur);
        } else if (prevIn) {
            out.Append(Intersect(*prev, cur, axis, bound));
        }
        prev = &cur;
    }
}

X3DInterfaceImpl::X3DInterfaceImpl(NativeDisplay* display) : X3DInterface(display) {}

X3DInterfaceImpl::~X3DInterfaceImpl() = default;

// Gives ARGB with alpha in the top byte: alpha 255, red 16, green 32, blue 48 gives 0xFF102030.
uint32_t X3DInterfaceImpl::Pack(const Color& c) {
    return uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | uint32_t(c.blue);
}

// The right and bottom edges are summed in 64 bits so that a huge width cannot overflow. On an 800
// x 600 surface, a clip {0, 0, 800, 600} or any larger one gives null and callers skip clipping;
// {10, 0, 800, 600} is kept.
const Rect* X3DInterfaceImpl::EffectiveClip(const Rect* clip) const {
    if (!clip)
        return nullptr;
    const int64_t right = int64_t(clip->x) + clip->width, bottom = int64_t(clip->y) + clip->height;
    if (clip->x <= 0 && clip->y <= 0 && right >= mScreenWidth && bottom >= mScreenHeight)
        return nullptr;
    return clip;
}

// Shared textures stay off when InitDevice fails. Otherwise they turn on only when both the static
// switch and ConfigureSharedTextures allow them.
bool X3DInterfaceImpl::Init() {
    X3DLastErrorText().clear();
    mSharedTexturesActive = false;
    mErrorCode = 0;
    if (mApp) {
        mScreenWidth = mApp->ComputeWindowWidth();
        mScreenHeight = mApp->ComputeWindowHeight();
    }
    if (!InitDevice())
        return false;
    if (sSharedTexturesEnabled && ConfigureSharedTextures())
        mSharedTexturesActive = true;
    return true;
}

// The hidden-window test comes before the open-scene test, so drawing stops even inside an open
// frame. After a successful BeginFrame the cached filter and draw mode are reset and sent straight
// to the device, which keeps the later change checks of SetDrawMode and SetLinearFilter in step
// with it.
bool X3DInterfaceImpl::BeginScene() {
    if (mApp && mApp->mWindowHidden)
        return false;
    if (mSceneOpen)
        return true;
    if (!BeginFrame())
        return false;
    mSceneOpen = true;
    mLinearFilter = false;
    mPerVertexColour = false;
    mDrawCount = 0;
    mDrawMode = 0;
    mBatch.clear();
    mBatchType = PRIM_POINT_LIST;
    SetTextureFilter(false);
    SetBlendMode(0);
    return true;
}

// Flushing comes before unbinding so that pending vertices are drawn with the texture they were
// added under. The scene flag is cleared last, so the next draw opens a new frame.
void X3DInterfaceImpl::EndScene() {
    if (!mSceneOpen)
        return;
    FlushBatch();
    SetTexture(nullptr);
    EndFrame();
    mSceneOpen = false;
    X3DLastErrorText().clear();
}

// The pending batch belongs to the old piece, so it must be drawn before the new bind.
void X3DInterfaceImpl::SetTexture(X3DTextureDataPiece* piece) {
    if (piece == mCurrentPiece)
        return;
    FlushBatch();
    mCurrentPiece = piece;
    BindTexture(piece);
}

// The per-vertex flag describes only the batch just drawn, so it is reset together with the batch.
void X3DInterfaceImpl::FlushBatch() {
    if (mBatch.empty())
        return;
    DrawPrimitives(mBatchType, mBatch.data(), int(mBatch.size()));
    mPerVertexColour = false;
    ++mDrawCount;
    mBatch.clear();
}

// Flushing first keeps already batched vertices in the old blend mode.
void X3DInterfaceImpl::SetDrawMode(int mode) {
    if (mode == mDrawMode)
        return;
    FlushBatch();
    mDrawMode = mode;
    SetBlendMode(mode);
}

// Same flush-then-change rule as SetDrawMode, applied to the texture filter.
void X3DInterfaceImpl::SetLinearFilter(bool on) {
    if (on == mLinearFilter)
        return;
    FlushBatch();
    mLinearFilter = on;
    SetTextureFilter(on);
}

void X3DInterfaceImpl::SetBlitFilter(bool on) {
    if (X3DBlitFilterSwitch)
        SetLinearFilter(on);
}

namespace {

// Two types can share a batch when both reduce to the same list type: lines with lines, or any
// types valued from PRIM_TRIANGLE_LIST to PRIM_TRIANGLE_FAN with each other. Points only join the
// same type.
bool Compatible(PrimitiveType a, PrimitiveType b) {
    if (a == b)
        return true;
    const auto lines = [](PrimitiveType t) { return t == PRIM_LINE_LIST || t == PRIM_LINE_STRIP; };
    const auto triangles = [](PrimitiveType t) { return t >= PRIM_TRIANGLE_LIST && t <= PRIM_TRIANGLE_FAN; };
    return (lines(a) && lines(b)) || (triangles(a) && triangles(b));
}

// The list type a strip or fan becomes once a second primitive is merged into the batch.
PrimitiveType ListTypeOf(PrimitiveType t) {
    if (t == PRIM_LINE_STRIP)
        return PRIM_LINE_LIST;
    if (t == PRIM_TRIANGLE_STRIP || t == PRIM_TRIANGLE_FAN)
        return PRIM_TRIANGLE_LIST;
    return t;
}

} // namespace

// Expands strips and fans into independent primitives. A triangle strip of 4 vertices gives
// (0,1,2)(1,2,3), which is 6 vertices. A fan of 5 gives (0,1,2)(0,2,3)(0,3,4), which is 9. A line
// strip of 3 gives 4. Strips too short for one primitive add nothing; list types are copied as
// they are.
void X3DInterfaceImpl::AppendConverted(std::vector<X3DVertex>& out, PrimitiveType type, const X3DVertex* v, int count) {
    switch (type) {
    case PRIM_LINE_STRIP:
        for (int i = 0; i + 1 < count; ++i) {
            out.push_back(v[i]);
            out.push_back(v[i + 1]);
        }
        break;
    case PRIM_TRIANGLE_STRIP:
        for (int i = 0; i + 2 < count; ++i) {
            out.push_back(v[i]);
            out.push_back(v[i + 1]);
            out.push_back(v[i + 2]);
        }
        break;
    case PRIM_TRIANGLE_FAN:
        for (int i = 0; i + 2 < count; ++i) {
            out.push_back(v[0]);
            out.push_back(v[i + 1]);
            out.push_back(v[i + 2]);
        }
        break;
    default:
        out.insert(out.end(), v, v + count);
        break;
    }
}

// Null or empty input is ignored. checkColours lets callers whose vertices all share one colour
// skip the scan.
void X3DInterfaceImpl::AddPrimitives(PrimitiveType type, X3DTextureDataPiece* piece, const X3DVertex* vertices,
                                     int count, bool checkColours) {
    if (!vertices || count <= 0)
        return;
    // Scans only while detection is on, the caller asks for it and the flag is not already set; it
    // stops at the first vertex whose colour differs from vertex 0.
    const auto scanColours = [&] {
        if (mDetectVertexColours && checkColours && !mPerVertexColour) {
            for (int i = 1; i < count; ++i)
                if (vertices[i].color != vertices[0].color) {
                    mPerVertexColour = true;
                    break;
                }
        }
    };
    // Unbatched path: draws at once through mSpareBatch, a copy, because DrawPrimitives takes
    // writable vertices.
    if (!mBatching) {
        scanColours();
        SetTexture(piece);
        mSpareBatch.assign(vertices, vertices + count);
        DrawPrimitives(type, mSpareBatch.data(), count);
        mPerVertexColour = false;
        ++mDrawCount;
        return;
    }
    // The 1000-vertex test runs before the append, so a batch can exceed 1000 by one call's count.
    // A different piece, a type that cannot merge, or a full batch each start a new batch.
    if (!mBatch.empty() && (piece != mCurrentPiece || !Compatible(mBatchType, type) || mBatch.size() > 1000))
        FlushBatch();
    SetTexture(piece);
    scanColours();
    // The first primitive keeps its own type, so a lone strip or fan reaches the device
    // unexpanded.
    if (mBatch.empty()) {
        mBatchType = type;
        mBatch.assign(vertices, vertices + count);
        return;
    }
    // The device uses the first vertex's colour for the whole batch unless the flag is set, so a
    // colour change between primitives must set it too.
    if (mDetectVertexColours && !mPerVertexColour && mBatch[0].color != vertices[0].color)
        mPerVertexColour = true;
    // The batch is converted to list form only once: after the swap mBatchType is a list type, and
    // later merges only convert the incoming vertices.
    const PrimitiveType listType = ListTypeOf(mBatchType);
    if (listType != mBatchType) {
        mSpareBatch.clear();
        AppendConverted(mSpareBatch, mBatchType, mBatch.data(), int(mBatch.size()));
        mBatch.swap(mSpareBatch);
        mBatchType = listType;
    }
    AppendConverted(mBatch, type, vertices, count);
}

// Clips against the left, top, right and bottom edges in turn, passing the polygon back and forth
// between a and b so the result ends in a. A clip {10, 20, 100, 50} keeps x in [10, 110) and y in
// [20, 70). Fewer than three vertices left means nothing is drawn.
void X3DInterfaceImpl::ClipPolygon(const X3DVertex* vertices, int count, const Rect& clip, X3DTextureDataPiece* piece) {
    VertexArray a, b;
    for (int i = 0; i < count; ++i)
        a.Append(vertices[i]);
    VertexArray::ClipEdge(a, b, 0, float(clip.x), true);
    VertexArray::ClipEdge(b, a, 1, float(clip.y), true);
    VertexArray::ClipEdge(a, b, 0, float(clip.x) + float(clip.width), false);
    VertexArray::ClipEdge(b, a, 1, float(clip.y) + float(clip.height), false);
    if (a.Length() > 2)
        AddPrimitives(PRIM_TRIANGLE_FAN, piece, a.Data(), a.Length(), true);
}

// Default back-end hooks: no palette object, and nothing to do around an upload.
RefCount* X3DInterfaceImpl::CreateTexturePalette(MemoryImage*) {
    return nullptr;
}
void X3DInterfaceImpl::ConvertPaletteForUpload(MemoryImage*) {}
void X3DInterfaceImpl::RestorePalette(MemoryImage*) {}

// Stamps the image with gFrameNumber on every call. Existing data must be X3DTextureData to be
// refreshed. For an image with no buffer, no native surface and no render-target flag, purged
// pixels are reloaded, and deferred options are applied unless a purge is pending. The image is
// registered before Refresh. The purge flag is read before the upload, and the bits are purged
// only after it, so the texture keeps the only copy.
bool X3DInterfaceImpl::PrepareImageTexture(MemoryImage* image) {
    if (!image)
        return false;
    image->mUseStamp = gFrameNumber;
    if (image->mTextureData) {
        X3DTextureData* data = dynamic_cast<X3DTextureData*>(image->mTextureData);
        if (!data)
            return false;
        data->Refresh(this, image);
        return data->mFormat != TEXTURE_NONE;
    }
    const bool renderTarget = (image->mTextureFlags & kTextureRenderTarget) != 0;
    NativeImage* native = dynamic_cast<NativeImage*>(image);
    const bool surface = native && native->HasSurface();
    if (!image->HasAnyBuffer() && !surface && !renderTarget) {
        image->ReloadIfPurged(false);
        if (!image->mPurgeRequested)
            image->ApplyDeferredOptions();
    }
    X3DTextureData* data =
        image->mTextureShareMode > 0 && mSharedTexturesActive ? new X3DSharedTextureData() : new X3DTextureData();
    image->mTextureData = data;
    const bool purge = image->mPurgeRequested;
    mTextureImages.insert(image);
    data->Refresh(this, image);
    if (purge)
        image->PurgeBits();
    return data->mFormat != TEXTURE_NONE;
}

// If any of the data's pieces, or its shared texture's device piece, is bound, it is unbound
// first; this flushes batched vertices that refer to it before the delete. Data of another kind is
// still deleted and unregistered.
void X3DInterfaceImpl::ReleaseImageTexture(MemoryImage* image) {
    if (!image || !image->mTextureData)
        return;
    if (X3DTextureData* data = dynamic_cast<X3DTextureData*>(image->mTextureData)) {
        bool bound = false;
        for (const auto& piece : data->mPieces)
            bound = bound || piece.Get() == mCurrentPiece;
        // A shared texture may go with the last image that holds it.
        X3DSharedTextureData* shared = dynamic_cast<X3DSharedTextureData*>(data);
        if (shared && shared->mSharedTexture)
            bound = bound || shared->mSharedTexture->mDevicePiece.Get() == mCurrentPiece;
        if (bound)
            SetTexture(nullptr);
    }
    delete image->mTextureData;
    image->mTextureData = nullptr;
    mTextureImages.erase(image);
}

// Works only when the texture matches the image's change count, has pieces, and the image has a
// bits buffer. An 8-bit texture also needs the first piece's palette.
bool X3DInterfaceImpl::ReadBackImageTexture(MemoryImage* image) {
    X3DTextureData* data = image ? dynamic_cast<X3DTextureData*>(image->mTextureData) : nullptr;
    if (!data || data->mChangeCount != image->mChangeCount || data->mPieces.empty() || !image->mBits)
        return false;
    const uint32_t* palette = nullptr;
    if (data->mFormat == TEXTURE_PALETTE8) {
        palette = data->mPieces[0]->GetPalette(data->mPalette);
        if (!palette)
            return false;
    }
    // Texels are read within the smaller of the size the pieces were made for and the image's buffer.
    const int storedWidth = std::min(data->mStoredWidth, image->GetBufferWidth());
    const int storedHeight = std::min(data->mStoredHeight, image->GetBufferHeight());
    const int bufferWidth = image->GetBufferWidth();
    const int bytes = BytesPerTexel(data->mFormat);
    for (const auto& piecePtr : data->mPieces) {
        X3DTextureDataPiece* piece = piecePtr.Get();
        int pitch = 0;
        // A failed piece read returns false, and pieces copied before it stay written into mBits.
        const uint8_t* texels = piece->ReadBack(this, pitch);
        if (!texels)
            return false;
        // Example: stored width 300 and a piece at x 256 of width 256 give w = min(256, 44) = 44.
        // A piece wholly outside the stored area gives w of 0 or less, and its rows copy nothing.
        const int w = std::min(piece->mWidth, storedWidth - piece->mX);
        const int h = std::min(piece->mHeight, storedHeight - piece->mY);
        for (int r = 0; r < h; ++r) {
            const uint8_t* in = texels + size_t(r) * size_t(pitch);
            uint32_t* out = image->mBits + size_t(piece->mY + r) * size_t(bufferWidth) + size_t(piece->mX);
            for (int c = 0; c < w; ++c) {
                out[c] = TexelToArgb(in + size_t(c) * size_t(bytes), data->mFormat, palette);
            }
        }
        piece->EndReadBack(this);
    }
    return true;
}

// The batch is cleared before EndScene, so pending vertices are dropped rather than drawn. Texture
// data is deleted before the device objects, and DeviceCleanup comes last.
void X3DInterfaceImpl::Cleanup() {
    mBatch.clear();
    EndScene();
    for (MemoryImage* image : mTextureImages) {
        delete image->mTextureData;
        image->mTextureData = nullptr;
    }
    mTextureImages.clear();
    mCurrentPiece = nullptr;
    ForgetSharedTextures(-1);
    DeviceCleanup();
}

// Unbinding first ensures no bound piece is among the data deleted below. Only images with share
// mode above 0 lose their data; the next PrepareImageTexture makes data of the new kind.
void X3DInterfaceImpl::SetSharedTextures(bool on) {
    if (on == mSharedTexturesActive)
        return;
    SetTexture(nullptr);
    for (auto it = mTextureImages.begin(); it != mTextureImages.end();) {
        MemoryImage* image = *it;
        if (image->mTextureShareMode <= 0) {
            ++it;
            continue;
        }
        // A purged image whose texture is the only copy gets its pixels back first.
        if (!image->mBits && !image->mIndices)
            image->GetBits();
        delete image->mTextureData;
        image->mTextureData = nullptr;
        it = mTextureImages.erase(it);
    }
    ForgetSharedTextures(-1);
    mSharedTexturesActive = false;
    sSharedTexturesEnabled = on;
    if (on && ConfigureSharedTextures())
        mSharedTexturesActive = true;
}

// With a transform on the stack the draw goes through DrawImageF and the matrix path, which
// ignores linearFilter; without one it is a direct blit.
void X3DInterfaceImpl::DrawImage(MemoryImage* image, float x, float y, const Rect& src, const Color& color,
                                 int drawMode, bool linearFilter) {
    if (!BeginScene() || !PrepareImageTexture(image))
        return;
    if (HasTransform()) {
        DrawImageF(image, x, y, src, nullptr, color, drawMode);
        return;
    }
    SetDrawMode(drawMode);
    SetBlitFilter(linearFilter);
    static_cast<X3DTextureData*>(image->mTextureData)->Blit(this, x, y, src, Pack(color));
}

// An identity matrix with the position passed as the offset, linear filtering requested and no
// centring.
void X3DInterfaceImpl::DrawImageF(MemoryImage* image, float x, float y, const Rect& src, const Rect* clip,
                                  const Color& color, int drawMode) {
    TransformMatrix identity;
    DrawImageTransformed(image, clip, color, drawMode, src, identity, true, x, y, false);
}

// Builds a horizontal flip and a shift by the source width, then places the result at x, y. Unlike
// DrawImage's transform path, this passes linearFilter through.
void X3DInterfaceImpl::DrawImageMirror(MemoryImage* image, float x, float y, const Rect& src, const Color& color,
                                       int drawMode, bool linearFilter) {
    TransformMatrix m;
    m.Translate(-float(src.width), 0);
    m.Scale(-1, 1);
    m.Translate(x, y);
    DrawImageTransformed(image, nullptr, color, drawMode, src, m, linearFilter, 0, 0, false);
}

// An empty source returns early, which also keeps the scale divisions finite. Dest width 200 over
// source width 100 gives sx 2. fastStretch becomes linearFilter false.
void X3DInterfaceImpl::DrawImageStretched(MemoryImage* image, const Rect& dest, const Rect& src, const Rect* clip,
                                          const Color& color, int drawMode, bool fastStretch, bool mirror) {
    if (src.width <= 0 || src.height <= 0)
        return;
    const float sx = float(dest.width) / float(src.width), sy = float(dest.height) / float(src.height);
    TransformMatrix m;
    if (mirror) {
        m.Translate(-float(src.width), 0);
        m.Scale(-sx, sy);
    } else {
        m.Scale(sx, sy);
    }
    m.Translate(float(dest.x), float(dest.y));
    DrawImageTransformed(image, clip, color, drawMode, src, m, !fastStretch, 0, 0, false);
}

// Rotates about (centerX, centerY) in image space, then places the image so that point lands at (x
// + centerX, y + centerY); the filter is always linear.
void X3DInterfaceImpl::DrawImageRotated(MemoryImage* image, float x, float y, const Rect* clip, const Color& color,
                                        int drawMode, double angle, float centerX, float centerY, const Rect& src) {
    TransformMatrix m;
    m.Translate(-centerX, -centerY);
    m.Rotate(float(angle));
    m.Translate(x + centerX, y + centerY);
    DrawImageTransformed(image, clip, color, drawMode, src, m, true, 0, 0, false);
}

// Without a stack transform, the texture data applies the matrix, offset and centring itself. With
// a stack transform, linear filtering is forced, and the offset and centring are folded into one
// matrix because BlitTransformed then gets offset 0 and no centring. A 64 x 32 source centres by
// (-32, -16).
void X3DInterfaceImpl::DrawImageTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode,
                                            const Rect& src, const Matrix3& matrix, bool linearFilter, float x, float y,
                                            bool centre) {
    if (!BeginScene() || !PrepareImageTexture(image))
        return;
    clip = EffectiveClip(clip);
    X3DTextureData* data = static_cast<X3DTextureData*>(image->mTextureData);
    SetDrawMode(drawMode);
    if (!HasTransform()) {
        SetBlitFilter(linearFilter);
        data->BlitTransformed(this, matrix, x, y, centre, src, Pack(color), clip);
        return;
    }
    SetBlitFilter(true);
    if (x != 0 || y != 0) {
        Matrix3 m = TopTransform() * Translation(x, y) * matrix;
        if (centre)
            m = m * Translation(-float(src.width) / 2, -float(src.height) / 2);
        data->BlitTransformed(this, m, 0, 0, false, src, Pack(color), clip);
    } else {
        data->BlitTransformed(this, TopTransform() * matrix, 0, 0, centre, src, Pack(color), clip);
    }
}

// On the transform path dest is truncated to whole pixels, and src is converted by
// StoredToLogicalRect before the stretched draw.
void X3DInterfaceImpl::DrawImageScaled(MemoryImage* image, const RectD& dest, const Rect& src, const Color& color,
                                       int drawMode, bool linearFilter) {
    if (!BeginScene() || !PrepareImageTexture(image))
        return;
    if (HasTransform()) {
        const Rect destRect(int(dest.x), int(dest.y), int(dest.width), int(dest.height));
        DrawImageStretched(image, destRect, image->StoredToLogicalRect(src), nullptr, color, drawMode, !linearFilter,
                           false);
        return;
    }
    SetDrawMode(drawMode);
    SetBlitFilter(linearFilter);
    static_cast<X3DTextureData*>(image->mTextureData)->BlitScaled(this, dest, src, Pack(color));
}

// Vertex colour rule: colour 0 takes the tint, an opaque white tint keeps the vertex colour,
// otherwise TintVertexColor combines them. Without a texture, each triangle is mapped, then
// clipped or batched on its own. With a stack transform, each textured triangle has its offset and
// transform applied here and is drawn singly with offset 0.
void X3DInterfaceImpl::TrianglesWithTexture(const TriVertex (*vertices)[3], int count, const Rect* clip,
                                            const Color& color, int drawMode, MemoryImage* texture, float x, float y,
                                            bool linearFilter) {
    SetDrawMode(drawMode);
    SetLinearFilter(linearFilter);
    const uint32_t tint = Pack(color);
    if (!texture) {
        // Untextured triangles: vertex colours as for textured ones.
        for (int t = 0; t < count; ++t) {
            X3DVertex tri[3];
            for (int i = 0; i < 3; ++i) {
                const TriVertex& in = vertices[t][i];
                const uint32_t c = in.color == 0        ? tint
                                   : tint == 0xFFFFFFFF ? in.color
                                                        : TintVertexColor(in.color, tint);
                tri[i] = Mapped(*this, in.x + x, in.y + y, c);
            }
            if (clip)
                ClipPolygon(tri, 3, *clip, nullptr);
            else
                AddPrimitives(PRIM_TRIANGLE_LIST, nullptr, tri, 3, true);
        }
        return;
    }
    X3DTextureData* data = static_cast<X3DTextureData*>(texture->mTextureData);
    if (!HasTransform()) {
        data->DrawTriangles(this, vertices, count, x, y, tint, clip);
        return;
    }
    for (int t = 0; t < count; ++t) {
        TriVertex tri[1][3];
        for (int i = 0; i < 3; ++i) {
            tri[0][i] = vertices[t][i];
            const Vector2 p = TopTransform() * Vector2(vertices[t][i].x + x, vertices[t][i].y + y);
            tri[0][i].x = p.x;
            tri[0][i].y = p.y;
        }
        data->DrawTriangles(this, tri, 1, 0, 0, tint, clip);
    }
}

// Nothing is drawn when a given texture cannot be prepared. A null texture means untextured
// triangles.
void X3DInterfaceImpl::DrawTrianglesTex(const TriVertex (*vertices)[3], int count, const Rect* clip, const Color& color,
                                        int drawMode, MemoryImage* texture, float x, float y, bool linearFilter) {
    if (!vertices || count <= 0 || !BeginScene())
        return;
    if (texture && !PrepareImageTexture(texture))
        return;
    TrianglesWithTexture(vertices, count, EffectiveClip(clip), color, drawMode, texture, x, y, linearFilter);
}

void X3DInterfaceImpl::DrawTriangleTex(const TriVertex& first, const TriVertex& second, const TriVertex& third,
                                       const Rect* clip, const Color& color, int drawMode, MemoryImage* texture,
                                       bool linearFilter) {
    const TriVertex tri[1][3] = {{first, second, third}};
    DrawTrianglesTex(tri, 1, clip, color, drawMode, texture, 0, 0, linearFilter);
}

void X3DInterfaceImpl::DrawTrianglesTexStrip(const TriVertex* vertices, int triangleCount, const Rect* clip,
                                             const Color& color, int drawMode, MemoryImage* texture, float x, float y,
                                             bool linearFilter) {
    if (!vertices || triangleCount <= 0)
        return;
    constexpr int kList = 100;
    TriVertex list[kList][3];
    // Triangle i uses vertices i, i+1 and i+2, so a strip of n triangles reads n + 2 vertices.
    // Triangles go out in groups of up to 100: 250 triangles give 100, 100 and 50.
    for (int start = 0; start < triangleCount; start += kList) {
        const int n = std::min(kList, triangleCount - start);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k)
                list[i][k] = vertices[start + i + k];
        DrawTrianglesTex(list, n, clip, color, drawMode, texture, x, y, linearFilter);
    }
}

// Corners in strip order top-left, bottom-left, top-right, bottom-right form two triangles. Each
// corner is mapped, so a transformed rectangle stays closed. One colour means no scan.
void X3DInterfaceImpl::FillRect(const Rect& rect, const Color& color, int drawMode) {
    if (!BeginScene())
        return;
    SetDrawMode(drawMode);
    const uint32_t c = Pack(color);
    const float x0 = float(rect.x), y0 = float(rect.y);
    const float x1 = float(rect.x) + float(rect.width), y1 = float(rect.y) + float(rect.height);
    const X3DVertex v[4] = {Mapped(*this, x0, y0, c), Mapped(*this, x0, y1, c), Mapped(*this, x1, y0, c),
                            Mapped(*this, x1, y1, c)};
    AddPrimitives(PRIM_TRIANGLE_STRIP, nullptr, v, 4, false);
}

// The third vertex adds a half-pixel diagonal stub after the mapped end point, so the strip
// becomes two line segments when merged.
void X3DInterfaceImpl::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    if (!BeginScene())
        return;
    SetDrawMode(drawMode);
    const uint32_t c = Pack(color);
    X3DVertex v[3] = {Mapped(*this, float(x1), float(y1), c), Mapped(*this, float(x2), float(y2), c), {}};
    v[2] = v[1];
    v[2].x += 0.5f;
    v[2].y += 0.5f;
    AddPrimitives(PRIM_LINE_STRIP, nullptr, v, 3, false);
}

// Positions go to the device as given, without Mapped. A three-vertex strip is one triangle.
void X3DInterfaceImpl::DrawTriangle(const TriVertex& first, const TriVertex& second, const TriVertex& third,
                                    const Color& color, int drawMode) {
    if (!BeginScene())
        return;
    SetDrawMode(drawMode);
    const uint32_t c = Pack(color);
    const TriVertex* in[3] = {&first, &second, &third};
    X3DVertex v[3];
    for (int i = 0; i < 3; ++i) {
        const uint32_t own = in[i]->color;
        const uint32_t vc = own == 0 ? c : c == 0xFFFFFFFF ? own : TintVertexColor(own, c);
        v[i] = X3DVertex{in[i]->x, in[i]->y, 0.0f, vc, 0.0f, 0.0f};
    }
    AddPrimitives(PRIM_TRIANGLE_STRIP, nullptr, v, 3, false);
}

// Fewer than three points draws nothing. Points are offset by (x, y), mapped, then clipped, or
// drawn as a fan from the first point.
void X3DInterfaceImpl::FillPoly(const Point* points, int count, const Rect* clip, const Color& color, int drawMode,
                                int x, int y) {
    if (!points || count <= 2 || !BeginScene())
        return;
    SetDrawMode(drawMode);
    const uint32_t c = Pack(color);
    VertexArray v;
    for (int i = 0; i < count; ++i)
        v.Append(Mapped(*this, float(points[i].x + x), float(points[i].y + y), c));
    clip = EffectiveClip(clip);
    if (clip)
        ClipPolygon(v.Data(), v.Length(), *clip, nullptr);
    else
        AddPrimitives(PRIM_TRIANGLE_FAN, nullptr, v.Data(), v.Length(), false);
}

} // namespace Lumo
