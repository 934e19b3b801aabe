// The surface life cycle of native images, the software-or-native choice of their fills and lines, and the native
// fill, line and coverage primitives. The image blitters are in NativeImageBlit.cpp.
#include "graphics/NativeImage.h"
#include "app/LumoAppBase.h"
#include "graphics/PixelBlend.h"
#include "graphics/blit/Clipping.h"
#include "platform/NativeDisplay.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace Lumo {

namespace {

uint32_t Clamp255(int v) {
    return uint32_t(std::clamp(v, 0, 255));
}

// The colour's channels kept to 0-255, red, green, blue, alpha.
struct Rgba {
    // Each channel is clamped separately, so out-of-range colour values saturate instead of
    // wrapping in the unsigned products below.
    explicit Rgba(const Color& c) : v{Clamp255(c.red), Clamp255(c.green), Clamp255(c.blue)}, a(Clamp255(c.alpha)) {}
    uint32_t v[3];
    uint32_t a;
};

// The locked surface, addressed row by row in pixels of type T (uint32_t or uint16_t).
template <typename T> struct SurfaceRows {
    uint8_t* pixels;
    int pitch;
    int width;
    int height;
    // The offset is computed as ptrdiff_t, so y times pitch cannot overflow int on tall surfaces.
    T* Row(int y) const { return reinterpret_cast<T*>(pixels + ptrdiff_t(y) * pitch); }
    bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Calls f with the surface typed by the format's depth.
template <typename F> void WithRows(const NativePixelFormat& fmt, uint8_t* pixels, int pitch, int w, int h, F f) {
    // Any depth other than 16 is addressed as 32-bit pixels.
    if (fmt.bitsPerPixel == 16)
        f(SurfaceRows<uint16_t>{pixels, pitch, w, h});
    else
        f(SurfaceRows<uint32_t>{pixels, pitch, w, h});
}

// The walk of the aliased native line. plot(x, y) writes one pixel; the walk stops as soon as it leaves the
// pixel box of the two end points.
template <typename Plot>
void BresenhamWalk(double x1, double y1, double x2, double y2, bool decideOnDoubles, Plot plot) {
    const double dxAll = x2 - x1, dyAll = y2 - y1;
    // The box ends are truncated like the walked coordinates, so the end pixels themselves lie
    // inside it.
    const int64_t boxLeft = TruncSat<int64_t>(std::min(x1, x2)), boxRight = TruncSat<int64_t>(std::max(x1, x2));
    const int64_t boxTop = TruncSat<int64_t>(std::min(y1, y2)), boxBottom = TruncSat<int64_t>(std::max(y1, y2));
    const auto inBox = [&](int64_t x, int64_t y) {
        return x >= boxLeft && x <= boxRight && y >= boxTop && y <= boxBottom;
    };
    // With decideOnDoubles the exact deltas pick the axis; otherwise the truncated deltas do, and
    // a tie goes to the y axis. For dx=2.6 and dy=2.2 the first rule walks along x, while the
    // second compares 2 with 2 and walks along y.
    const bool xMajor = decideOnDoubles ? std::fabs(dxAll) > std::fabs(dyAll)
                                        : std::llabs(TruncSat<int64_t>(dyAll)) < std::llabs(TruncSat<int64_t>(dxAll));
    // The walk runs along the major axis (a) with the minor axis (b) stepping by bStep.
    double aStart, bStart, aEnd, da, db;
    if (xMajor) {
        // The end points are swapped when needed, so the walk always advances in the positive
        // direction of the major axis.
        const bool swap = dxAll < 0;
        aStart = swap ? x2 : x1;
        bStart = swap ? y2 : y1;
        aEnd = swap ? x1 : x2;
        da = swap ? -dxAll : dxAll;
        db = swap ? -dyAll : dyAll;
    } else {
        const bool swap = dyAll < 0;
        aStart = swap ? y2 : y1;
        bStart = swap ? x2 : x1;
        aEnd = swap ? y1 : y2;
        da = swap ? -dyAll : dyAll;
        db = swap ? -dxAll : dxAll;
    }
    // The sign of the minor delta becomes the step direction, and the magnitude stays for the
    // error term.
    const int64_t bStep = db < 0 ? -1 : 1;
    db = std::fabs(db);
    int64_t a = TruncSat<int64_t>(aStart);
    int64_t b = TruncSat<int64_t>(bStart);
    const auto put = [&](int64_t pa, int64_t pb) {
        if (xMajor)
            plot(pa, pb);
        else
            plot(pb, pa);
    };
    put(a, b);
    const int64_t twoDb = TruncSat<int64_t>(2 * db);
    const int64_t stepBoth = TruncSat<int64_t>(2 * (db - da));
    // The usual starting error 2db-da is corrected by the fractional part of the minor start,
    // scaled by 2db. For da=4, db=2 and bStart=1.5, that is 0 plus 4 times 0.5, giving e=2, so the
    // first step already moves b.
    int64_t e = TruncSat<int64_t>(double(TruncSat<int64_t>(2 * db - da)) +
                                  double(twoDb) * (bStart - double(TruncSat<int64_t>(bStart))));
    // The loop begins one past the truncated start: for aStart=2.7 it starts at 3 and runs while a
    // does not pass aEnd.
    for (a = TruncSat<int64_t>(aStart + 1); double(a) <= aEnd; ++a) {
        if (e > 0) {
            b += bStep;
            e += stepBoth;
        } else {
            e += twoDb;
        }
        // A minor-axis overshoot that leaves the end points' box ends the line there instead of
        // plotting beyond it.
        if (!(xMajor ? inBox(a, b) : inBox(b, a)))
            return;
        put(a, b);
    }
}

// The 16-bit pixel is copied into both halves and masked, so each channel sits with zero bits of
// headroom above it. For 565 (pattern 0x7E0F81F) green moves to the upper half while red and blue
// stay in the lower half. A multiply by a weight of at most 32 then cannot carry one channel into
// another.
uint32_t Spread(uint32_t p, uint32_t pattern) {
    return ((p << 16) | p) & pattern;
}

// Fold adds the two halves back into one 16-bit pixel after the weighted channels have been
// shifted and masked.
uint32_t Fold(uint32_t q) {
    return ((q >> 16) | q) & 0xFFFF;
}

} // namespace

// An image without a display takes the global application.
NativeImage::NativeImage(NativeDisplay* display) : MemoryImage(display ? display->mApp : gApp), mDisplay(display) {}

NativeImage::~NativeImage() = default;

bool NativeImage::Is3D() const {
    // The application's 3D state wins over the display's flag whenever there is an application.
    if (mApp)
        return mApp->Is3DActive();
    return mDisplay && mDisplay->mIs3D;
}

bool NativeImage::DrawsInSoftware() {
    // A pending scan is committed first, so the alpha and transparency flags tested next are
    // current.
    if (mNeedsScan)
        CommitBits();
    // Surfaces hold no alpha, so images with alpha or transparency are drawn in software, and so
    // are 3D images that have no surface yet.
    return mHasAlpha || mHasTransparency || (Is3D() && !HasSurface());
}

int NativeImage::CopyWidth() const {
    // Copies touch only the part the logical size and the buffer share.
    return std::min(mWidth, GetBufferWidth());
}

int NativeImage::CopyHeight() const {
    return std::min(mHeight, GetBufferHeight());
}

int NativeImage::GetNativeFormatCode() const {
    return DisplayPixelFormat(mDisplay).FormatCode();
}

int NativeImage::RasterFormatCode() const {
    const NativePixelFormat fmt = DisplayPixelFormat(mDisplay);
    // Any 16-bit layout other than the two usual ones has the code 0x888, which the rasteriser reads as 32-bit
    // pixels; it draws 16-bit layouts by the display's masks under any 16-bit code.
    if (fmt.bitsPerPixel == 16 && fmt.FormatCode() == 0x888)
        return 0x565;
    return fmt.FormatCode();
}

bool NativeImage::Lock() {
    // Nested locks only count; only the outermost lock reaches LockSurface, and a failed surface
    // lock leaves the count at zero.
    if (mLockCount > 0) {
        ++mLockCount;
        return true;
    }
    if (!LockSurface())
        return false;
    mLockCount = 1;
    return true;
}

bool NativeImage::Unlock() {
    // An unlock without a lock would drive the count below zero and unbalance every later pair.
    if (mLockCount <= 0)
        return true;
    if (--mLockCount == 0)
        UnlockSurface();
    return true;
}

bool NativeImage::UploadToSurface() {
    if (HasSurface())
        return true;
    // The scan runs before the alpha test, so the flags reflect the current pixels; images with
    // alpha or transparency never get a surface.
    CommitBits();
    if (mHasAlpha || mHasTransparency)
        return false;
    mNativeResident = true;
    if (mPalette)
        GetBits();
    // Creation comes before Lock because Lock needs the surface to publish mPixels and mPitch.
    if (!CreateSurface())
        return false;
    if (!Lock())
        return false;
    // Each ARGB pixel is converted to the display format row by row; with no software pixels the
    // surface keeps its zero fill.
    if (mBits) {
        const NativePixelFormat fmt = DisplayPixelFormat(mDisplay);
        const int w = CopyWidth(), h = CopyHeight(), pitch = GetBufferWidth();
        WithRows(fmt, mPixels, mPitch, mWidth, mHeight, [&](auto rows) {
            using T = std::remove_reference_t<decltype(*rows.Row(0))>;
            for (int y = 0; y < h; ++y) {
                const uint32_t* in = mBits + size_t(y) * size_t(pitch);
                T* out = rows.Row(y);
                for (int x = 0; x < w; ++x)
                    out[x] = T(fmt.FromArgb(in[x]));
            }
        });
    }
    Unlock();
    return true;
}

void NativeImage::SetSurfaceOption(bool on) {
    if (on == mSurfaceOption)
        return;
    mSurfaceOption = on;
    // The pixels are read back from the surface before it is dropped, so switching the option
    // loses no drawing.
    GetBits();
    DropSurface();
}

void NativeImage::Reserved() {}

void NativeImage::DropSurface() {
    if (!HasSurface())
        return;
    // The surface is read back only when no software form of the pixels remains, so freeing it
    // never leaves the image empty.
    if (!mBits && !mPalette && !mTextureData)
        GetBits();
    FreeSurface();
}

void NativeImage::DropSoftwareCopy() {
    // Most calls find nothing left to free (the first draw into the surface freed it): the frees are skipped then.
    if (!mBits && !mNativeAlphaData && !mRunLengthAlpha && !mRunLengthAdditive && !mPalette && !mIndices &&
        mOwnsIndices)
        return;
    FreeBits();
    FreeNativeAlphaData();
    FreeRunLengthTables();
    FreePalettised();
}

void NativeImage::NativeDrawn() {
    if (!HasSurface())
        return;
    // The software copy is now older than the surface, so it is dropped, and the surface becomes
    // the only copy.
    DropSoftwareCopy();
    // The surface changed: textures made from the old pixels are stale, and the file no longer holds them.
    ++mChangeCount;
    mUseStamp = gFrameNumber;
    if (mLoadRequest)
        FreeLoadRequest();
}

void NativeImage::CommitBits() {
    // While a surface exists it holds the newest pixels, so the software commit is skipped.
    if (HasSurface())
        return;
    MemoryImage::CommitBits();
}

void NativeImage::BitsChanged() {
    MemoryImage::BitsChanged();
    // Changed software pixels make the surface stale, so it is freed and rebuilt on the next
    // upload.
    FreeSurface();
}

void NativeImage::Create(int width, int height) {
    // The in-memory step drops the pixels and calls BitsChanged, which frees the stale surface.
    MemoryImage::Create(width, height);
}

uint32_t* NativeImage::GetBits() {
    if (mBits)
        return mBits;
    if (!HasSurface())
        return MemoryImage::GetBits();
    if (!Lock())
        return nullptr;
    const int bw = GetBufferWidth(), bh = GetBufferHeight();
    // An empty buffer gives n=0, and only the guard word is allocated.
    const size_t n = bw > 0 && bh > 0 ? size_t(bw) * size_t(bh) : 0;
    uint32_t* bits = new uint32_t[n + 1]();
    // The extra word past the pixels holds a guard value; pixels outside the copy area stay zero.
    bits[n] = kBitsGuardWord;
    const NativePixelFormat fmt = DisplayPixelFormat(mDisplay);
    const int w = CopyWidth(), h = CopyHeight();
    WithRows(fmt, mPixels, mPitch, mWidth, mHeight, [&](auto rows) {
        for (int y = 0; y < h; ++y) {
            const auto* in = rows.Row(y);
            uint32_t* out = bits + size_t(y) * size_t(bw);
            for (int x = 0; x < w; ++x)
                out[x] = fmt.ToArgb(in[x]);
        }
    });
    // Unlocking before mBits is set pairs with the Lock above even when the copy is empty.
    Unlock();
    mBits = bits;
    return mBits;
}

bool NativeImage::Palettise() {
    if (!MemoryImage::Palettise())
        return false;
    // The surface is dropped once the image is palettised.
    DropSurface();
    return true;
}

void NativeImage::PurgeBits() {
    if (mNotOwned || !mPurgeAllowed)
        return;
    mPurgeRequested = true;
    CommitBits();
    // In 3D the surface is read back and dropped, and the base purge then works on the software
    // pixels.
    if (Is3D()) {
        if (HasSurface()) {
            GetBits();
            DropSurface();
        }
    } else if (mNativeResident && UploadToSurface()) {
        FreeBits();
        FreePalettised();
        return;
    }
    MemoryImage::PurgeBits();
}

void NativeImage::ApplyDeferredOptions() {
    MemoryImage::ApplyDeferredOptions();
    // After options change, a resident image outside 3D is uploaded again.
    if (mNativeResident && !Is3D())
        UploadToSurface();
}

int NativeImage::GetMemorySize() {
    int64_t size = MemoryImage::GetMemorySize();
    if (mCounted && HasSurface()) {
        const int bytes = DisplayPixelFormat(mDisplay).bitsPerPixel / 8;
        // Only a counted image that has a surface adds its size: buffer area times bytes per
        // pixel, with negative sizes read as zero.
        size += int64_t(std::max(GetBufferWidth(), 0)) * int64_t(std::max(GetBufferHeight(), 0)) * bytes;
    }
    // The 64-bit sum is capped at INT_MAX before narrowing.
    return int(std::min<int64_t>(size, INT_MAX));
}

void NativeImage::DeleteNativeData() {
    // An image that does not own its data keeps both the data and its surface.
    if (mNotOwned)
        return;
    MemoryImage::DeleteNativeData();
    DropSurface();
}

void NativeImage::DeleteExtraData() {
    if (mNotOwned)
        return;
    MemoryImage::DeleteExtraData();
    DropSurface();
}

void NativeImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
    if (DrawsInSoftware()) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    // Only the additive mode has its own native fill; every other mode uses the plain one.
    if (drawMode == DRAWMODE_ADDITIVE)
        NativeFillRectAdditive(rect, color);
    else
        NativeFillRect(rect, color);
    // NativeDrawn runs after either fill, so the software copy never outlives a native draw.
    NativeDrawn();
}

void NativeImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    DrawAnyLine(x1, y1, x2, y2, color, drawMode, false);
}

void NativeImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    DrawAnyLine(x1, y1, x2, y2, color, drawMode, true);
}

void NativeImage::DrawAnyLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                              bool antiAliased) {
    if (DrawsInSoftware()) {
        if (antiAliased)
            MemoryImage::DrawLineAA(x1, y1, x2, y2, color, drawMode);
        else
            MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (!LineDrawable(x1, y1, x2, y2))
        return;
    Rect rect;
    // When StraightLineRect yields a rectangle, the line is drawn through FillRect, which repeats
    // the software choice and calls NativeDrawn itself.
    if (StraightLineRect(x1, y1, x2, y2, rect)) {
        FillRect(rect, color, drawMode);
        return;
    }
    // Pending software changes are committed before the native primitives upload the image and
    // draw on it.
    CommitBits();
    const bool additive = drawMode == DRAWMODE_ADDITIVE;
    if (antiAliased && additive)
        NativeDrawLineAAAdditive(x1, y1, x2, y2, color);
    else if (antiAliased)
        NativeDrawLineAA(x1, y1, x2, y2, color);
    else if (additive)
        NativeDrawLineAdditive(x1, y1, x2, y2, color);
    else
        NativeDrawLine(x1, y1, x2, y2, color);
    NativeDrawn();
}

void NativeImage::NativeFillRect(const Rect& rect, const Color& color) {
    if (!UploadToSurface() || !Lock())
        return;
    const Rect r = Rect::Intersection(rect, SurfaceRect());
    const NativePixelFormat fmt = DisplayPixelFormat(mDisplay);
    const Rgba c(color);
    const bool wide = fmt.bitsPerPixel == 32;
    // The colour part, and for translucent colours the weight left to the old pixel.
    uint32_t part = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = fmt.mask[i], v = c.v[i];
        // Opaque 16-bit colours add the mask before the shift, so full intensity fills the mask:
        // red 255 with mask 0xF800 gives (0xF800*255+0xF800)>>8 = 0xF800.
        if (c.a == 255)
            part += (wide ? (m * v) >> 8 : (m * v + m) >> 8) & m;
        else
            part += ((m + m * ((v * c.a + (wide ? 127 : 128)) >> 8)) >> 8) & m;
    }
    // The old pixel keeps the weight alpha leaves free: alpha 192 leaves 64 of 256.
    const uint32_t keep = 256 - c.a;
    WithRows(fmt, mPixels, mPitch, mWidth, mHeight, [&](auto rows) {
        using T = std::remove_reference_t<decltype(*rows.Row(0))>;
        for (int y = r.y; y < r.y + r.height; ++y) {
            T* row = rows.Row(y);
            for (int x = r.x; x < r.x + r.width; ++x) {
                if (c.a == 255) {
                    row[x] = T(part);
                    continue;
                }
                const uint32_t old = row[x];
                uint32_t pixel = part;
                for (int i = 0; i < 3; ++i) {
                    const uint32_t m = fmt.mask[i];
                    // Each old channel is scaled by keep and added to the colour part; the masks
                    // keep the channels apart.
                    pixel += (wide ? ((old & m) * keep) >> 8 : (m + (old & m) * keep) >> 8) & m;
                }
                row[x] = T(pixel);
            }
        }
    });
    Unlock();
}

void NativeImage::NativeFillRectAdditive(const Rect& rect, const Color& color) {
    if (!UploadToSurface() || !Lock())
        return;
    const Rect r = Rect::Intersection(rect, SurfaceRect());
    const NativePixelFormat fmt = DisplayPixelFormat(mDisplay);
    const Rgba c(color);
    uint32_t add[3];
    for (int i = 0; i < 3; ++i)
        add[i] = ShiftDown((c.v[i] * c.a) / 255, 8 - fmt.bits[i]);
    WithRows(fmt, mPixels, mPitch, mWidth, mHeight, [&](auto rows) {
        using T = std::remove_reference_t<decltype(*rows.Row(0))>;
        for (int y = r.y; y < r.y + r.height; ++y) {
            T* row = rows.Row(y);
            for (int x = r.x; x < r.x + r.width; ++x) {
                const uint32_t old = row[x];
                uint32_t pixel = 0;
                for (int i = 0; i < 3; ++i)
                    pixel |= ShiftUp(uint32_t(fmt.table[i][add[i] + ShiftDown(old & fmt.mask[i], fmt.shift[i])]),
                                     fmt.shift[i]);
                row[x] = T(pixel);
            }
        }
    });
    Unlock();
}

void NativeImage::NativeDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
    if (!LineDrawable(x1, y1, x2, y2) || !UploadToSurface() || !Lock())
        return;
    const NativePixelFormat fmt = DisplayPixelFormat(mDisplay);
    const Rgba c(color);
    uint32_t part = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = fmt.mask[i];
        // Translucent channels are premultiplied with rounding, then scaled into the mask with
        // half a step of rounding.
        const uint32_t v = c.a == 255 ? c.v[i] : (c.v[i] * c.a + 128) >> 8;
        part += ((v * m + m / 2) >> 8) & m;
    }
    const uint32_t keep = 256 - c.a;
    WithRows(fmt, mPixels, mPitch, mWidth, mHeight, [&](auto rows) {
        using T = std::remove_reference_t<decltype(*rows.Row(0))>;
        const auto plot = [&](int64_t x, int64_t y) {
            if (!rows.Inside(x, y))
                return;
            T& d = rows.Row(int(y))[x];
            if (c.a == 255) {
                d = T(part);
                return;
            }
            uint32_t pixel = part;
            for (int i = 0; i < 3; ++i) {
                const uint32_t m = fmt.mask[i];
                pixel += (((uint32_t(d) & m) * keep + m / 2) >> 8) & m;
            }
            d = T(pixel);
        };
        // Exact deltas pick the walk axis only for opaque 16-bit lines; every other case compares
        // truncated deltas.
        BresenhamWalk(x1, y1, x2, y2, fmt.bitsPerPixel == 16 && c.a == 255, plot);
    });
    Unlock();
}

void NativeImage::NativeDrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color) {
    if (!LineDrawable(x1, y1, x2, y2) || !UploadToSurface() || !Lock())
        return;
    const NativePixelFormat fmt = DisplayPixelFormat(mDisplay);
    const Rgba c(color);
    uint32_t add[3];
    for (int i = 0; i < 3; ++i)
        add[i] = ShiftDown((c.v[i] * c.a) / 255, 8 - fmt.bits[i]);
    WithRows(fmt, mPixels, mPitch, mWidth, mHeight, [&](auto rows) {
        using T = std::remove_reference_t<decltype(*rows.Row(0))>;
        const auto plot = [&](int64_t x, int64_t y) {
            if (!rows.Inside(x, y))
                return;
            T& d = rows.Row(int(y))[x];
            uint32_t pixel = 0;
            for (int i = 0; i < 3; ++i)
                pixel |= ShiftUp(uint32_t(fmt.table[i][add[i] + ShiftDown(uint32_t(d) & fmt.mask[i], fmt.shift[i])]),
                                 fmt.shift[i]);
            d = T(pixel);
        };
        BresenhamWalk(x1, y1, x2, y2, false, plot);
    });
    Unlock();
}

void NativeImage::NativeDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
    if (!LineDrawable(x1, y1, x2, y2) || !UploadToSurface() || !Lock())
        return;
    const NativePixelFormat fmt = DisplayPixelFormat(mDisplay);
    const Rgba c(color);
    uint32_t colour = 0;
    for (int i = 0; i < 3; ++i)
        colour |= ((c.v[i] * fmt.mask[i]) >> 8) & fmt.mask[i];
    // A green mask of 0x7E0 means 565 and gets its spread pattern; any other 16-bit layout gets
    // the 555 pattern, but packed16 allows the packed path only for those two.
    const uint32_t pattern = fmt.mask[1] == 0x7E0 ? 0x7E0F81F : 0x3E07C1F;
    const bool packed16 = fmt.bitsPerPixel == 16 && (fmt.mask[1] == 0x7E0 || fmt.mask[1] == 0x3E0);

    // The first point is the one with the smaller row (the first given on a tie).
    if (TruncSat<int64_t>(y2) < TruncSat<int64_t>(y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t x0 = TruncSat<int64_t>(x1), y0 = TruncSat<int64_t>(y1);
    const int64_t xEnd = TruncSat<int64_t>(x2), yEnd = TruncSat<int64_t>(y2);
    // The column direction follows the truncated ends, and dx is made non-negative along that
    // direction.
    const int64_t xDir = xEnd < x0 ? -1 : 1;
    const double dx = (x2 - x1) * double(xDir), dy = y2 - y1;
    const int64_t w = std::llabs(xEnd - x0), h = yEnd - y0;

    WithRows(fmt, mPixels, mPitch, mWidth, mHeight, [&](auto rows) {
        using T = std::remove_reference_t<decltype(*rows.Row(0))>;
        const auto blend = [&](int64_t x, int64_t y, uint32_t weight) {
            if (!rows.Inside(x, y))
                return;
            // Translucent colours scale the weight: alpha 127 turns a weight of 200 into 100.
            if (c.a < 255)
                weight = (weight * (c.a + 1)) >> 8;
            T& d = rows.Row(int(y))[x];
            const uint32_t old = d;
            uint32_t pixel = 0;
            if (fmt.bitsPerPixel == 32) {
                // Red and blue blend in one multiply and green in another; weights of at most 256
                // keep each product inside 32 bits.
                pixel = (((colour & 0xFF00FF) * weight + (old & 0xFF00FF) * (256 - weight)) >> 8) & 0xFF00FF;
                pixel |= (((colour & 0xFF00) * weight + (old & 0xFF00) * (256 - weight)) >> 8) & 0xFF00;
            } else if (packed16) {
                // The weights are cut to 5 bits (0 to 32), matching the headroom Spread leaves
                // above each channel.
                pixel = Fold((((weight >> 3) * Spread(colour, pattern)) >> 5) & pattern) +
                        Fold(((((256 - weight) >> 3) * Spread(old, pattern)) >> 5) & pattern);
            } else {
                for (int i = 0; i < 3; ++i) {
                    const uint32_t m = fmt.mask[i];
                    pixel |= (((colour & m) * weight + (old & m) * (256 - weight)) >> 8) & m;
                }
            }
            d = T(pixel);
        };
        // f is a 16.16 fraction of the minor-axis position, seeded from the start point's
        // fractional offsets. k is its high fraction byte: the neighbour gets k and the main pixel
        // 255-k, so f=0x8000 gives 128 and 127.
        int64_t f = TruncSat<int64_t>(std::fabs(x1 - double(x0)) * std::fabs(y1 - double(y0)) * 65536);
        const auto k = [&f] { return uint32_t((f >> 8) & 0xFF); };
        blend(x0, y0, 255 - k());
        if (w == 0 && h == 0) {
            // Both ends in one pixel: that pixel, once.
            return;
        }
        int64_t x = x0, y = y0;
        if (w < h) {
            // Along y, each row adds dx/dy in 16.16. For dx=1 and dy=4 the step is 16384, and on
            // the fourth row f passes 0xFFFF, x moves one column and the fraction wraps.
            const int64_t step = TruncSat<int64_t>(dx / dy * 65536);
            // The walk covers h-1 inner rows; the end pixel is blended once after the loop.
            for (int64_t i = 0; i < h - 1; ++i) {
                f += step;
                if (f > 0xFFFF) {
                    x += xDir;
                    f &= 0xFFFF;
                }
                ++y;
                blend(x, y, 255 - k());
                // The neighbour only when it lies inside the row.
                if (x + xDir >= 0 && x + xDir < rows.width)
                    blend(x + xDir, y, k());
            }
        } else {
            const int64_t step = TruncSat<int64_t>(dy / dx * 65536);
            for (int64_t i = 0; i < w - 1; ++i) {
                f += step;
                if (f > 0xFFFF) {
                    ++y;
                    f &= 0xFFFF;
                }
                x += xDir;
                blend(x, y, 255 - k());
                // The neighbour below is skipped on the surface's last row.
                if (y < rows.height - 1)
                    blend(x, y + 1, k());
            }
        }
        // The end point is drawn with the weight left over from the walk.
        blend(xEnd, yEnd, 255 - k());
    });
    Unlock();
}

void NativeImage::NativeDrawLineAAAdditive(double, double, double, double, const Color&) {
    UploadToSurface();
}

void NativeImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                            const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                            int coverHeight) {
    if (count <= 0 || !spans)
        return;
    // An image with alpha has no surface to draw into; it is drawn in software like every other primitive.
    if (DrawsInSoftware()) {
        MemoryImage::FillScanLinesWithCoverage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth,
                                               coverHeight);
        return;
    }
    // Without a coverage mask nothing is drawn, and the image is not uploaded.
    if (!coverage || !UploadToSurface() || !Lock())
        return;
    const NativePixelFormat fmt = DisplayPixelFormat(mDisplay);
    const Rgba c(color);
    uint32_t colour = 0;
    for (int i = 0; i < 3; ++i)
        colour += ((fmt.mask[i] * c.v[i]) >> 8) & fmt.mask[i];
    WithRows(fmt, mPixels, mPitch, mWidth, mHeight, [&](auto rows) {
        using T = std::remove_reference_t<decltype(*rows.Row(0))>;
        for (int s = 0; s < count; ++s) {
            const Span& span = spans[s];
            const int64_t my = int64_t(span.y) - coverY;
            // Spans that are empty or whose row lies outside the mask or the surface are skipped
            // whole.
            if (span.width <= 0 || my < 0 || my >= coverHeight || span.y < 0 || span.y >= rows.height)
                continue;
            T* row = rows.Row(span.y);
            for (int64_t j = 0; j < span.width; ++j) {
                const int64_t x = int64_t(span.x) + j;
                const int64_t mx = x - coverX;
                // Pixels outside the surface or the mask are not written.
                if (x < 0 || x >= rows.width || mx < 0 || mx >= coverWidth)
                    continue;
                // Coverage is scaled by alpha: coverage 255 at alpha 255 gives (255*256)>>8 = 255,
                // and coverage 0 gives a weight of 0, leaving the old pixel.
                const uint32_t u = (c.a * (uint32_t(coverage[my * coverWidth + mx]) + 1)) >> 8;
                const uint32_t old = row[x];
                uint32_t pixel = 0;
                for (int i = 0; i < 3; ++i) {
                    const uint32_t m = fmt.mask[i];
                    // Each channel mixes the old pixel by 256-u and the colour by u, then is
                    // masked back into place.
                    pixel += (((old & m) * (256 - u) + (colour & m) * u) >> 8) & m;
                }
                row[x] = T(pixel);
            }
        }
    });
    Unlock();
    NativeDrawn();
}

} // namespace Lumo
