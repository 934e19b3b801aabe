/*
 * Implements the 3-D device over fixed-function OpenGL. Each GL3DTextureDataPiece owns a GL
 * texture name and stages pixels in a heap buffer between lock and unlock, or between read-back
 * and its end, swapping red and blue when the detected formats need it. InitDevice reads the
 * extension list to choose upload and read formats, edge clamping, framebuffer objects and texture
 * limits. For a scaled display it makes a scale target: BeginFrame redirects drawing into that
 * texture and EndFrame draws it as one quad into the presentation rectangle. Render to texture
 * shares the framebuffer entry points, visits the target's pieces in order and is counted so
 * nested framebuffer use restores the outer binding only once.
 */
#include "platform/sdl/GL3DInterface.h"
#include "app/LumoAppBase.h"
#include "base/DebugTrace.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DImage.h"
#include "graphics/X3DSharedTexture.h"
#include "platform/NativeDisplay.h"
#include <SDL.h>
#include <cctype>
#include <cstring>
#include <new>

namespace Lumo {

namespace {

// The framebuffer-object entry points, loaded through SDL once a context exists.
PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffersEXT_ = nullptr;
PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT_ = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DEXTPROC glFramebufferTexture2DEXT_ = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC glCheckFramebufferStatusEXT_ = nullptr;
PFNGLDELETEFRAMEBUFFERSEXTPROC glDeleteFramebuffersEXT_ = nullptr;

// Exchanges bytes 0 and 2 and keeps bytes 1 and 3. Example: 0x11223344 becomes 0x11443322.
uint32_t SwapRedBlue(uint32_t c) {
    return ((c >> 16) & 0xFF) | (c & 0xFF00FF00) | ((c << 16) & 0xFF0000);
}

// The device must be a GL3DInterface; nothing checks it.
GL3DInterface* GL(X3DInterfaceImpl* device) {
    return static_cast<GL3DInterface*>(device);
}

} // namespace

GL3DTextureDataPiece::~GL3DTextureDataPiece() {
    if (mTextureName)
        glDeleteTextures(1, &mTextureName);
    FreeBuffer();
}

void GL3DTextureDataPiece::FreeBuffer() {
    delete[] mBuffer;
    mBuffer = nullptr;
}

// A second call on the same piece first unbinds through the device, then deletes the old name. The
// texture's storage is allocated without data, so its contents are undefined until an upload. The
// piece's own filter state picks the first filter; wrapping is fixed here and never changed later.
bool GL3DTextureDataPiece::CreateTexture(X3DInterfaceImpl* device, int width, int height, int, RefCount*, bool) {
    GL3DInterface* gl = GL(device);
    if (mTextureName) {
        device->SetTexture(nullptr);
        glDeleteTextures(1, &mTextureName);
        mTextureName = 0;
    }
    mWidth = width;
    mHeight = height;
    const GLint wrap = gl->mEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    glGenTextures(1, &mTextureName);
    // Binding through the device flushes what it has batched with the texture bound before.
    device->SetTexture(this);
    glBindTexture(GL_TEXTURE_2D, mTextureName);
    const GLint filter = mFilterState ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexImage2D(GL_TEXTURE_2D, 0, gl->mInternalFormat, width, height, 0, gl->mUploadFormat, GL_UNSIGNED_BYTE, nullptr);
    return true;
}

// Only one staged buffer at a time: this returns null while a buffer exists (also between ReadBack
// and EndReadBack), for an empty rectangle or when allocation fails. Rows are packed at 4 bytes
// per texel, so a 10 x 3 rectangle gets 120 zeroed bytes and a pitch of 40.
uint8_t* GL3DTextureDataPiece::LockForWrite(X3DInterfaceImpl*, int& pitch, const Rect& rect, int) {
    if (mBuffer || rect.width <= 0 || rect.height <= 0)
        return nullptr;
    mBuffer = new (std::nothrow) uint8_t[size_t(rect.width) * size_t(rect.height) * 4]();
    pitch = rect.width * 4;
    return mBuffer;
}

// The rectangle must be the one given to LockForWrite, since the buffer was sized from it. The
// buffer is freed afterwards, so every successful lock needs exactly one unlock.
void GL3DTextureDataPiece::UnlockAndUpdate(X3DInterfaceImpl* device, const Rect& rect, int) {
    if (!mBuffer)
        return;
    GL3DInterface* gl = GL(device);
    device->SetTexture(this);
    glBindTexture(GL_TEXTURE_2D, mTextureName);
    // While a converted palette is in place its entries are already in upload order, so the texels
    // are not swapped again.
    if (!gl->mSavedPalette && gl->mUploadFormat != GL_BGRA) {
        uint32_t* texels = reinterpret_cast<uint32_t*>(mBuffer);
        const size_t n = size_t(rect.width) * size_t(rect.height);
        for (size_t i = 0; i < n; ++i)
            texels[i] = SwapRedBlue(texels[i]);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, gl->mUploadFormat, GL_UNSIGNED_BYTE,
                    mBuffer);
    FreeBuffer();
}

// Reads the whole level 0, dropping any staged write buffer first. The result stays owned by the
// piece until EndReadBack frees it.
uint8_t* GL3DTextureDataPiece::ReadBack(X3DInterfaceImpl* device, int& pitch) {
    if (!mTextureName || mWidth <= 0 || mHeight <= 0)
        return nullptr;
    GL3DInterface* gl = GL(device);
    device->SetTexture(this);
    glBindTexture(GL_TEXTURE_2D, mTextureName);
    FreeBuffer();
    mBuffer = new (std::nothrow) uint8_t[size_t(mWidth) * size_t(mHeight) * 4]();
    if (!mBuffer)
        return nullptr;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, gl->mReadFormat, GL_UNSIGNED_BYTE, mBuffer);
    if (gl->mReadFormat != GL_BGRA) {
        uint32_t* texels = reinterpret_cast<uint32_t*>(mBuffer);
        const size_t n = size_t(mWidth) * size_t(mHeight);
        for (size_t i = 0; i < n; ++i)
            texels[i] = SwapRedBlue(texels[i]);
    }
    pitch = mWidth * 4;
    return mBuffer;
}

void GL3DTextureDataPiece::EndReadBack(X3DInterfaceImpl*) {
    FreeBuffer();
}

GL3DInterface::GL3DInterface(NativeDisplay* display) : X3DInterfaceImpl(display) {
    mName = "GL";
    mFinishEachFrame = false;
    mDetectVertexColours = true;
}

// mScaleTarget is a counted pointer: assigning null releases this device's reference.
GL3DInterface::~GL3DInterface() {
    GL3DInterface::Cleanup();
    mScaleTarget = nullptr;
}

// Matches whole names only. A hit must start the list or follow white space, and be followed by
// white space or the end, so "GL_EXT_bgra" does not match inside a longer name; the search resumes
// one character past each rejected hit.
bool GL3DInterface::HasExtension(const char* extensions, const char* name) {
    if (!extensions || !name || !*name)
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + 1, name)) {
        const bool startOk = p == extensions || std::isspace(static_cast<unsigned char>(p[-1]));
        const char after = p[length];
        if (startOk && (after == '\0' || std::isspace(static_cast<unsigned char>(after))))
            return true;
    }
    return false;
}

// Framebuffer objects count as usable only when all five entry points resolve.
bool GL3DInterface::LoadFramebufferFunctions() {
    glGenFramebuffersEXT_ =
        reinterpret_cast<PFNGLGENFRAMEBUFFERSEXTPROC>(SDL_GL_GetProcAddress("glGenFramebuffersEXT"));
    glBindFramebufferEXT_ =
        reinterpret_cast<PFNGLBINDFRAMEBUFFEREXTPROC>(SDL_GL_GetProcAddress("glBindFramebufferEXT"));
    glFramebufferTexture2DEXT_ =
        reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DEXTPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2DEXT"));
    glCheckFramebufferStatusEXT_ =
        reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>(SDL_GL_GetProcAddress("glCheckFramebufferStatusEXT"));
    glDeleteFramebuffersEXT_ =
        reinterpret_cast<PFNGLDELETEFRAMEBUFFERSEXTPROC>(SDL_GL_GetProcAddress("glDeleteFramebuffersEXT"));
    return glGenFramebuffersEXT_ && glBindFramebufferEXT_ && glFramebufferTexture2DEXT_ &&
           glCheckFramebufferStatusEXT_ && glDeleteFramebuffersEXT_;
}

// With a scale target, y runs up from 0 (bottom 0, top height). EndFrame maps texture row 0 to the
// top edge, so the two flips cancel. Without one, y runs down from the top of the window.
void GL3DInterface::SetWindowProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (mScaleTarget) {
        glOrtho(0, mScaleTarget->mWidth, 0, mScaleTarget->mHeight, -1, 1);
    } else {
        const int w = mApp ? mApp->ComputeWindowWidth() : mScreenWidth;
        const int h = mApp ? mApp->ComputeWindowHeight() : mScreenHeight;
        glOrtho(0, w, h, 0, -1, 1);
    }
    glMatrixMode(GL_MODELVIEW);
}

// An unpack alignment of 1 lets rows of any width upload without padding.
void GL3DInterface::InitDeviceState() {
    SetWindowProjection();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void GL3DInterface::AfterDeviceState() {}

void GL3DInterface::SetViewport(int width, int height) {
    glViewport(0, 0, width, height);
}

// Called once a context exists: a missing extension string is taken to mean there is none.
bool GL3DInterface::InitDevice() {
    mScaleU = mScaleV = 1.0f;
    mClearFrames = 0;
    InitDeviceState();
    AfterDeviceState();

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions) {
        X3DLastErrorText() = "no OpenGL context";
        return false;
    }
    // Three cases: GL_EXT_bgra makes both directions BGRA with no swaps. A BGRA8888 texture format
    // makes only uploads BGRA, and reads too with GL_EXT_read_format_bgra. Otherwise every
    // transfer is swapped in software. The internal format stays RGBA throughout.
    mInternalFormat = GL_RGBA;
    mUploadFormat = mReadFormat = GL_RGBA;
    if (HasExtension(extensions, "GL_EXT_bgra")) {
        mUploadFormat = mReadFormat = GL_BGRA;
    } else if (HasExtension(extensions, "GL_APPLE_texture_format_BGRA8888") ||
               HasExtension(extensions, "GL_IMG_texture_format_BGRA8888")) {
        mUploadFormat = GL_BGRA;
        if (HasExtension(extensions, "GL_EXT_read_format_bgra"))
            mReadFormat = GL_BGRA;
    }
    mEdgeClamp =
        HasExtension(extensions, "GL_EXT_texture_edge_clamp") || HasExtension(extensions, "GL_SGIS_texture_edge_clamp");
    mFramebufferObjects = HasExtension(extensions, "GL_EXT_framebuffer_object") && LoadFramebufferFunctions();

    TextureLimits& limits = GetTextureLimits();
    limits.powerOfTwoRequired = !(HasExtension(extensions, "GL_ARB_texture_non_power_of_two") ||
                                  HasExtension(extensions, "GL_APPLE_texture_2D_limited_npot"));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Without a reported maximum, textures are fixed at 64 x 64.
    if (maxSize > 0) {
        limits.minWidth = limits.minHeight = 1;
        limits.maxWidth = limits.maxHeight = maxSize;
        limits.maxAspect = 65536;
    } else {
        limits.minWidth = limits.minHeight = 64;
        limits.maxWidth = limits.maxHeight = 64;
        limits.maxAspect = 1;
    }
    ClampTextureLimits();
    limits.capabilities = TEXTURE_ARGB8888;
    mDeviceReady = true;

    // The back buffer is not kept between frames: a redraw repaints every widget.
    if (mApp)
        mApp->m3DInterfaceInUse = true;

    // A scaled display cannot present without the scale target, so failing to make it fails the
    // whole device.
    if (mDisplay && mDisplay->mScaled) {
        if (!MakeScaleTarget()) {
            mRenderTargetSupport = false;
            mErrorCode = RESULT_DISPLAY_SCALE_FAIL;
            X3DLastErrorText() = "the scaled presentation target cannot be made";
            return false;
        }
        // The next 10 BeginFrame calls clear the whole window to opaque black.
        if (!mDisplay->PresentationFillsScreen())
            mClearFrames = 10;
    }
    return true;
}

// Needs framebuffer objects and a positive window size; on failure no target is kept.
bool GL3DInterface::MakeScaleTarget() {
    if (!mFramebufferObjects)
        return false;
    int w = mApp ? mApp->ComputeWindowWidth() : mScreenWidth;
    int h = mApp ? mApp->ComputeWindowHeight() : mScreenHeight;
    if (w <= 0 || h <= 0)
        return false;
    mScaleU = mScaleV = 1.0f;
    // When power-of-two sizes are required, the texture is padded and mScaleU and mScaleV keep the
    // used fraction. If NextPowerOfTwo gives 1024 for both 800 and 600, they become 0.78125 and
    // 0.5859375.
    if (GetTextureLimits().powerOfTwoRequired) {
        const int pw = NextPowerOfTwo(w), ph = NextPowerOfTwo(h);
        mScaleU = float(w) / float(pw);
        mScaleV = float(h) / float(ph);
        w = pw;
        h = ph;
    }
    mScaleTarget = new GL3DTextureDataPiece();
    mScaleTarget->CreateTexture(this, w, h, TEXTURE_ARGB8888, nullptr, false);
    // CreateTexture left the target bound through the device, so it is unbound the same way.
    SetTexture(nullptr);
    // Drains older errors so the check after glGenFramebuffersEXT_ sees only its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenFramebuffersEXT_(1, &mScaleFramebuffer);
    if (glGetError() != GL_NO_ERROR || mScaleFramebuffer == 0) {
        mScaleTarget = nullptr;
        mScaleFramebuffer = 0;
        return false;
    }
    SetWindowProjection();
    return true;
}

// Flushes first, because batched vertices were meant for the old matrix. The model-view matrix is
// only ever reset to identity.
void GL3DInterface::ApplyTransform() {
    FlushBatch();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool GL3DInterface::GetRenderTargetSupport() {
    return mRenderTargetSupport;
}

// Shows nothing itself: it only reports whether an error code was recorded.
bool GL3DInterface::Present() {
    return mErrorCode == 0;
}

// Draws the plain line; there is no separate antialiased path.
void GL3DInterface::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    DrawLine(x1, y1, x2, y2, color, drawMode);
}

// Returns false once an error is recorded or before InitDevice succeeded. The clears run before
// the scale target is bound, so they reach the window's framebuffer. The previous binding and
// viewport are saved for EndFrame to restore.
bool GL3DInterface::BeginFrame() {
    if (mErrorCode != 0 || !mDeviceReady)
        return false;
    glEnable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_CULL_FACE);
    // While a render to texture runs, its own framebuffer is bound: the screen's clears and scale target wait.
    if (mRttNesting > 0)
        return true;
    if (mClearFrames > 0) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        --mClearFrames;
    }
    if (mScaleTarget) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &mScaleSavedBinding);
        glBindFramebufferEXT_(GL_FRAMEBUFFER_EXT, mScaleFramebuffer);
        glGetIntegerv(GL_VIEWPORT, mFrameViewport);
        glFramebufferTexture2DEXT_(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                   mScaleTarget->mTextureName, 0);
        const GLenum status = glCheckFramebufferStatusEXT_(GL_FRAMEBUFFER_EXT);
        // An incomplete scale framebuffer disables render targets, records the error and restores
        // the old binding, so every later frame fails.
        if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
            mRenderTargetSupport = false;
            mErrorCode = RESULT_DISPLAY_SCALE_FAIL;
            DebugLog("glCheckFramebufferStatus - %d", int(status));
            glBindFramebufferEXT_(GL_FRAMEBUFFER_EXT, GLuint(mScaleSavedBinding));
            return false;
        }
        glViewport(0, 0, mScaleTarget->mWidth, mScaleTarget->mHeight);
    }
    return true;
}

// Restores the window framebuffer and viewport, then draws the target's used area into the
// presentation rectangle. It uses linear filtering and ONE/ZERO blending, so the target's alpha
// replaces rather than blends. Batching is off around the quad and restored afterwards, and the
// blend mode returns to mDrawMode.
void GL3DInterface::EndFrame() {
    if (mScaleTarget && mRttNesting == 0) {
        glViewport(mFrameViewport[0], mFrameViewport[1], mFrameViewport[2], mFrameViewport[3]);
        glFramebufferTexture2DEXT_(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
        glBindFramebufferEXT_(GL_FRAMEBUFFER_EXT, GLuint(mScaleSavedBinding));
        const int outW = mDisplay ? mDisplay->mOutputWidth : mScreenWidth;
        const int outH = mDisplay ? mDisplay->mOutputHeight : mScreenHeight;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, outW, outH, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        const bool batching = mBatching;
        mBatching = false;
        SetLinearFilter(true);
        glBlendFunc(GL_ONE, GL_ZERO);
        const Rect r = mDisplay ? mDisplay->GetPresentationRect() : Rect(0, 0, outW, outH);
        const float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.width), y1 = float(r.y + r.height);
        // Strip order is top-left, bottom-left, top-right, bottom-right, with v = 0 on the top
        // edge.
        const X3DVertex quad[4] = {{x0, y0, 0, 0xFFFFFFFF, 0, 0},
                                   {x0, y1, 0, 0xFFFFFFFF, 0, mScaleV},
                                   {x1, y0, 0, 0xFFFFFFFF, mScaleU, 0},
                                   {x1, y1, 0, 0xFFFFFFFF, mScaleU, mScaleV}};
        AddPrimitives(PRIM_TRIANGLE_STRIP, mScaleTarget.Get(), quad, 4, false);
        SetBlendMode(mDrawMode);
        SetTexture(nullptr);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        mBatching = batching;
    }
    if (mFinishEachFrame)
        glFinish();
}

// Draws one batch from client arrays. The current piece must already be bound, because its filter
// is changed in place only when it differs from the wanted one.
void GL3DInterface::DrawPrimitives(PrimitiveType type, X3DVertex* vertices, int count) {
    if (!vertices || count <= 0)
        return;
    GL3DTextureDataPiece* piece = static_cast<GL3DTextureDataPiece*>(mCurrentPiece);
    if (piece && piece->mFilterState != mLinearFilter) {
        const GLint filter = mLinearFilter ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        piece->mFilterState = mLinearFilter;
    }
    GLenum mode = GL_TRIANGLES;
    switch (type) {
    case PRIM_POINT_LIST:
        mode = GL_POINTS;
        break;
    case PRIM_LINE_LIST:
        mode = GL_LINES;
        break;
    case PRIM_LINE_STRIP:
        mode = GL_LINE_STRIP;
        break;
    case PRIM_TRIANGLE_STRIP:
        mode = GL_TRIANGLE_STRIP;
        break;
    case PRIM_TRIANGLE_FAN:
        mode = GL_TRIANGLE_FAN;
        break;
    default:
        mode = GL_TRIANGLES;
        break;
    }
    const GLsizei stride = sizeof(X3DVertex);
    if (piece) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, &vertices[0].u);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // The swap writes into the caller's array, so these vertices stay in byte order after the
    // call.
    if (mPerVertexColour) {
        // 0xAARRGGBB becomes the bytes red, green, blue, alpha in place.
        for (int i = 0; i < count; ++i)
            vertices[i].color = SwapRedBlue(vertices[i].color);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, &vertices[0].color);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        // Without per-vertex colour, vertex 0's 0xAARRGGBB colour tints the whole batch.
        const uint32_t c = vertices[0].color;
        glColor4ub(GLubyte(c >> 16), GLubyte(c >> 8), GLubyte(c), GLubyte(c >> 24));
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, stride, &vertices[0].x);
    glDrawArrays(mode, 0, count);
}

// Mode 0 is normal alpha blending and mode 1 is additive; any other value leaves the blend
// function unchanged.
void GL3DInterface::SetBlendMode(int mode) {
    if (mode == 0)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else if (mode == 1)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

// Filtering is set per piece in DrawPrimitives instead.
void GL3DInterface::SetTextureFilter(bool) {}

void GL3DInterface::BindTexture(X3DTextureDataPiece* piece) {
    if (piece) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GL3DTextureDataPiece*>(piece)->mTextureName);
    } else {
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// Wrapping is set once in CreateTexture.
void GL3DInterface::SetTextureAddressing(int, int) {}

X3DTextureDataPiece* GL3DInterface::CreateTexturePiece() {
    return new GL3DTextureDataPiece();
}

// Points the image at a 256-entry copy already in upload order. A non-null mSavedPalette both
// holds the original and tells UnlockAndUpdate to skip its swap. A second call before
// RestorePalette does nothing.
void GL3DInterface::ConvertPaletteForUpload(MemoryImage* image) {
    if (!image || !image->mPalette || mSavedPalette)
        return;
    mSavedPalette = image->mPalette;
    for (int i = 0; i < 256; ++i)
        mPaletteCopy[i] = mUploadFormat == GL_BGRA ? mSavedPalette[i] : SwapRedBlue(mSavedPalette[i]);
    image->mPalette = mPaletteCopy;
}

// The image gets its original palette back only if it still points at the copy; the saved pointer
// is cleared either way.
void GL3DInterface::RestorePalette(MemoryImage* image) {
    if (!mSavedPalette)
        return;
    if (image && image->mPalette == mPaletteCopy)
        image->mPalette = mSavedPalette;
    mSavedPalette = nullptr;
}

// Does nothing unless InitDevice succeeded. Framebuffers are deleted only if their entry point was
// loaded, and every render-to-texture field returns to its idle value.
void GL3DInterface::DeviceCleanup() {
    if (!mDeviceReady)
        return;
    mScaleTarget = nullptr;
    if (mScaleFramebuffer && glDeleteFramebuffersEXT_)
        glDeleteFramebuffersEXT_(1, &mScaleFramebuffer);
    mScaleFramebuffer = 0;
    delete mRttImage;
    mRttImage = nullptr;
    if (mRttFramebuffer && glDeleteFramebuffersEXT_)
        glDeleteFramebuffersEXT_(1, &mRttFramebuffer);
    mRttFramebuffer = 0;
    mRttNesting = 0;
    mRttAttached = 0;
    mRttPieceIndex = -1;
    mRttTarget = nullptr;
    mDeviceReady = false;
}

// Only the outermost call ends the scene, makes the framebuffer once and saves the current
// binding; nested calls just count.
void GL3DInterface::BeginFramebufferUse() {
    if (mRttNesting == 0) {
        EndScene();
        if (!mRttFramebuffer)
            glGenFramebuffersEXT_(1, &mRttFramebuffer);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &mRttSavedBinding);
        glBindFramebufferEXT_(GL_FRAMEBUFFER_EXT, mRttFramebuffer);
    }
    ++mRttNesting;
}

// Unmatched calls are ignored; the last matching one detaches the texture and restores the saved
// binding.
void GL3DInterface::EndFramebufferUse() {
    if (mRttNesting <= 0)
        return;
    if (--mRttNesting == 0) {
        glFramebufferTexture2DEXT_(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
        glBindFramebufferEXT_(GL_FRAMEBUFFER_EXT, GLuint(mRttSavedBinding));
        mRttAttached = 0;
    }
}

// Changing the attached texture ends the scene first, so batched drawing lands in the texture it
// was meant for.
bool GL3DInterface::AttachTexture(GLuint texture) {
    if (mRttAttached && mRttAttached != texture) {
        EndScene();
        mRttAttached = 0;
    }
    glFramebufferTexture2DEXT_(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatusEXT_(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        DebugLog("glCheckFramebufferStatus - %d", int(status));
        return false;
    }
    mRttAttached = texture;
    return true;
}

// Only one render to texture runs at a time, marked by mRttPieceIndex being 0 or above. An image
// with no texture data yet has each piece cleared before drawing. The same mRttImage object is
// handed out every time. If the first piece cannot be attached, everything set up here is undone
// and null is returned.
X3DImage* GL3DInterface::BeginRenderToTexture(MemoryImage* image, bool subdivide) {
    if (!image || !mDeviceReady || !mFramebufferObjects || mRttPieceIndex >= 0)
        return nullptr;
    BeginFramebufferUse();
    if (!mRttImage)
        mRttImage = new X3DImage(this, 0, 0);
    mRttClear = image->mTextureData == nullptr;
    image->mTextureFlags |= kTextureRenderTarget;
    if (!subdivide)
        image->mTextureFlags |= kTextureMinSubdivide;
    PrepareImageTexture(image);
    glGetIntegerv(GL_VIEWPORT, mRttViewport);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    mRttTarget = image;
    mRttImage->mWidth = image->GetWidth();
    mRttImage->mHeight = image->GetHeight();
    mRttPieceIndex = 0;
    if (NextRenderToTexturePiece())
        return mRttImage;
    EndRenderToTexture(mRttImage);
    return nullptr;
}

// Attaches the next piece and projects onto that piece's area of the image, divided by the
// texture's scale. Example: a piece at x 256, width 256 and scale 2 covers 128 to 256. Returns
// false once every piece was visited, or when attaching fails.
bool GL3DInterface::NextRenderToTexturePiece() {
    if (mRttPieceIndex < 0 || !mRttTarget)
        return false;
    X3DTextureData* data = dynamic_cast<X3DTextureData*>(mRttTarget->mTextureData);
    // Cells of a shared texture cannot be rendered into on their own.
    X3DSharedTextureData* shared = dynamic_cast<X3DSharedTextureData*>(data);
    if (!data || data->mFormat == TEXTURE_NONE || (shared && shared->mSharedTexture) ||
        size_t(mRttPieceIndex) >= data->mPieces.size())
        return false;
    GL3DTextureDataPiece* piece = static_cast<GL3DTextureDataPiece*>(data->mPieces[size_t(mRttPieceIndex)].Get());
    ++mRttPieceIndex;
    if (!AttachTexture(piece->mTextureName))
        return false;
    glViewport(0, 0, piece->mWidth, piece->mHeight);
    double left = piece->mX, right = piece->mX + piece->mWidth;
    double bottom = piece->mY, top = piece->mY + piece->mHeight;
    if (data->mScaled && data->mScaleX > 0 && data->mScaleY > 0) {
        left /= data->mScaleX;
        right /= data->mScaleX;
        bottom /= data->mScaleY;
        top /= data->mScaleY;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    if (mRttClear)
        glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

// Only the active target is accepted. Ending the scene first flushes batched drawing into the
// attached piece; the matrices pushed at the start are popped and the viewport restored before the
// framebuffer is released.
void GL3DInterface::EndRenderToTexture(X3DImage* target) {
    if (target != mRttImage || mRttPieceIndex < 0)
        return;
    mRttPieceIndex = -1;
    mRttTarget = nullptr;
    EndScene();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glViewport(mRttViewport[0], mRttViewport[1], mRttViewport[2], mRttViewport[3]);
    EndFramebufferUse();
}

} // namespace Lumo
