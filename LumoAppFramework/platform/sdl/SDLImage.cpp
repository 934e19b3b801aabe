/*
 * Backs a NativeImage with an SDL surface in the SDLDisplay's pixel format. A surface is made by
 * CreateSurface, or by UploadToSurface when GetSurface or a blit finds none. Locking it exposes
 * its pixels and pitch, and FreeSurface frees it only when this image owns it. AttachSurface wraps
 * a surface owned elsewhere, which is then only forgotten.
 */
#include "platform/sdl/SDLImage.h"
#include "app/LumoAppBase.h"
#include "platform/sdl/SDLDisplay.h"
#include <SDL.h>
#include <memory>

namespace Lumo {

SDLImage::SDLImage(SDLDisplay* display) : NativeImage(display), mSDLDisplay(display) {}

SDLImage::~SDLImage() {
    // Qualified so that this class's FreeSurface runs; an attached surface is left to its owner.
    SDLImage::FreeSurface();
}

bool SDLImage::IsHardwareTarget() {
    return mSDLDisplay && mSDLDisplay->mIs3D && mSDLDisplay->GetScreenImage() == this;
}

bool SDLImage::CreateSurface() {
    if (!mSDLDisplay)
        return false;
    std::unique_ptr<AutoLock> lock(mApp ? new AutoLock(mApp->mMutex) : nullptr);
    mSurface = SDL_CreateRGBSurface(0, mWidth, mHeight, mSDLDisplay->mBitsPerPixel, mSDLDisplay->mRedMask,
                                    mSDLDisplay->mGreenMask, mSDLDisplay->mBlueMask, 0);
    return mSurface != nullptr;
}

bool SDLImage::LockSurface() {
    // mPixels and mPitch change only after a successful lock; on failure they keep their earlier
    // values.
    if (!mSurface || SDL_LockSurface(mSurface) != 0)
        return false;
    mPixels = static_cast<uint8_t*>(mSurface->pixels);
    mPitch = mSurface->pitch;
    return true;
}

bool SDLImage::UnlockSurface() {
    if (!mSurface)
        return false;
    SDL_UnlockSurface(mSurface);
    return true;
}

bool SDLImage::HasSurface() {
    return mSurface != nullptr;
}

void SDLImage::FreeSurface() {
    if (!mNotOwned && mSurface)
        SDL_FreeSurface(mSurface);
    // Cleared in both cases, so HasSurface is false afterwards.
    mSurface = nullptr;
}

bool SDLImage::SurfaceBlit(Image* source, const Rect& srcRect, const Rect& destRect) {
    SDLImage* src = dynamic_cast<SDLImage*>(source);
    if (!src)
        return false;
    // Each side that lacks a surface gets one from its pixels first; the blit fails if either
    // upload leaves none.
    if (!src->mSurface)
        src->UploadToSurface();
    if (!mSurface)
        UploadToSurface();
    if (!src->mSurface || !mSurface)
        return false;
    SDL_Rect from = {int16_t(srcRect.x), int16_t(srcRect.y), uint16_t(srcRect.width), uint16_t(srcRect.height)};
    SDL_Rect to = {int16_t(destRect.x), int16_t(destRect.y), uint16_t(destRect.width), uint16_t(destRect.height)};
    // SDL_UpperBlit clips against both surfaces and can write the clipped destination back into
    // the 'to' rectangle.
    return SDL_UpperBlit(src->mSurface, &from, mSurface, &to) == 0;
}

SDL_Surface* SDLImage::GetSurface() {
    if (!mSurface)
        UploadToSurface();
    return mSurface;
}

void SDLImage::AttachSurface(SDL_Surface* surface) {
    mSurface = surface;
    mNotOwned = true;
    // A null surface leaves the size as it was.
    if (surface) {
        mWidth = surface->w;
        mHeight = surface->h;
    }
}

} // namespace Lumo
