// The developer keys (profiler, overlays, frame stepping and slow motion, 3-D switches), the on-screen overlays
// (frame rate, pointer, memory, 3-D counter, a demo's remaining time) and the image memory report "_pal.txt".
#include "app/LumoAppBase.h"
#include "base/DebugTrace.h"
#include "base/Profiler.h"
#include "base/StringUtils.h"
#include "base/SystemServices.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/NativeImage.h"
#include "graphics/TextureData.h"
#include "graphics/X3DInterfaceImpl.h"
#include "platform/NativeDisplay.h"
#include "platform/Platform.h"
#include "widget/WidgetManager.h"
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace Lumo {

namespace {

// Virtual key codes. The three modifier codes index the widget manager's held-key array, and the
// others are matched against the key that DebugKeyDown receives.
constexpr int kKeyShift = 16;
constexpr int kKeyCtrl = 17;
constexpr int kKeyAlt = 18;
constexpr int kKeyR = 82;
constexpr int kKeyF2 = 113;
constexpr int kKeyF3 = 114;
constexpr int kKeyF8 = 119;
constexpr int kKeyF9 = 120;
constexpr int kKeyF11 = 122;

// There are four overlay kinds: 0 is the frame rate, 1 the pointer position, 2 memory and 3 the
// draw counter. SetOverlayMode turns any larger kind into 0, and Shift+F3 steps through them
// modulo this count.
constexpr int kOverlayKinds = 4;
// The frame rate and memory figures are measured over this many milliseconds.
constexpr double kMeasureMs = 1000.0;
// Bytes in a megabyte, 1024 × 1024, as the divisor of the memory overlay.
constexpr float kMegabyte = 1048576.0f;

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

// Megabytes as "whole . hundredths", both truncated.
std::string FormatMegabytes(float megabytes) {
    // Example: 3.456 gives whole 3 and hundredths int(45.6) = 45, so the text is "3 . 45".
    const int whole = int(megabytes);
    const int hundredths = int((megabytes - float(whole)) * 100.0f);
    return FormatStd("%d . %02d", whole, hundredths);
}

// Milliseconds as hours, minutes and seconds.
std::string FormatRemainingTime(int64_t ms) {
    // Example: 3,725,000 ms gives 1 hour, 62 % 60 = 2 minutes and 3725 % 60 = 5 seconds, so
    // "01:02:05". Hours do not wrap, so 100 hours prints as "100".
    return FormatStd("%02d:%02d:%02d", int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60));
}

// The display's 3-D interface as the debug keys see it; null without one.
X3DInterfaceImpl* DebugInterface(LumoAppBase& app) {
    // dynamic_cast yields null when the display's interface is of another type, so each toggle
    // below then returns false and no message box appears.
    return app.mDisplay ? dynamic_cast<X3DInterfaceImpl*>(app.mDisplay->mX3DInterface) : nullptr;
}

// The switches of the 3-D interface that the debug keys toggle: each answers false without an interface, and
// otherwise gives the new state.
bool ToggleBatching(LumoAppBase& app, bool& on) {
    X3DInterfaceImpl* device = DebugInterface(app);
    if (!device)
        return false;
    // Drawing already queued is flushed before batching flips, so it is drawn under the mode it
    // was queued in.
    device->FlushBatch();
    device->mBatching = !device->mBatching;
    on = device->mBatching;
    return true;
}

bool ToggleSharedTextures(LumoAppBase& app, bool& on) {
    X3DInterfaceImpl* device = DebugInterface(app);
    if (!device)
        return false;
    // The state goes through SetSharedTextures and is then read back from mSharedTexturesActive,
    // so the reported value is whatever the device settled on, not simply the requested one.
    device->SetSharedTextures(!device->mSharedTexturesActive);
    on = device->mSharedTexturesActive;
    return true;
}

// Lag prevention is the device waiting for its drawing to finish at the end of every frame.
bool ToggleLagPrevention(LumoAppBase& app, bool& on) {
    X3DInterfaceImpl* device = DebugInterface(app);
    if (!device)
        return false;
    device->mFinishEachFrame = !device->mFinishEachFrame;
    on = device->mFinishEachFrame;
    return true;
}

// The process-wide switch of textures whose sides are not powers of two; the new state.
bool ToggleNonPow2Textures() {
    // This is one process-wide setting, not one per device. DebugKeyDown follows it with
    // DropImageDeviceData.
    TextureLimits& limits = GetTextureLimits();
    limits.allowNonPowerOfTwo = !limits.allowNonPowerOfTwo;
    return limits.allowNonPowerOfTwo;
}

// The device's draw calls of the current scene.
int InterfaceCounter(LumoAppBase& app) {
    // This gives 0 when there is no display or no interface. mDrawCount is on the base interface,
    // so no cast is needed here, unlike the toggles.
    X3DInterface* device = app.mDisplay ? app.mDisplay->mX3DInterface : nullptr;
    return device ? device->mDrawCount : 0;
}

} // namespace

// Any kind of 4 or more becomes 0. Turning the overlay on restarts the measurement, and
// mOverlayFirstMeasure makes the next RenderOverlays draw at once, showing 0 for the frame rate
// because counting has only just begun.
void LumoAppBase::SetOverlayMode(bool on, unsigned int kind, bool memoryFlag) {
    mOverlayOn = on;
    mOverlayKind = kind < unsigned(kOverlayKinds) ? int32_t(kind) : 0;
    mOverlayMemoryFlag = memoryFlag;
    if (on) {
        mOverlayTimer.Start();
        mOverlayFrameCount = 0;
        mOverlayFrameRate = 0;
        mOverlayFirstMeasure = true;
    }
}

void LumoAppBase::SetOverlayFont(Font* font) {
    // The overlay images are made from the overlay font, so they are deleted with the old one and
    // rebuilt on the next render. The app keeps the Duplicate result, never the caller's font, and
    // deletes it in DeleteOverlays.
    DeleteOverlays();
    mOverlayFont = font ? font->Duplicate() : nullptr;
}

Font* LumoAppBase::GetOverlayFont() {
    return mOverlayFont;
}

void LumoAppBase::DeleteOverlays() {
    // The app owns both images and the font. Pointers are nulled so later calls see them as
    // absent: PutOverlayText makes a new image when its pointer is null.
    delete mOverlayLowerImage;
    mOverlayLowerImage = nullptr;
    delete mOverlayUpperImage;
    mOverlayUpperImage = nullptr;
    delete mOverlayFont;
    mOverlayFont = nullptr;
}

namespace {

// Opaque black with the text in white at x 2 on the font's ascent; the image is made on first use.
void PutOverlayText(LumoAppBase& app, NativeImage*& image, Font* font, const std::string& text) {
    if (!image)
        image = app.MakeOverlayImage(font);
    // The whole image is refilled before the text, so a shorter string leaves no trace of the
    // longer one it replaces.
    Graphics g(image);
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, image->GetWidth(), image->GetHeight());
    g.SetColor(Color(255, 255, 255, 255));
    g.SetFont(font);
    g.DrawString(UniString(text), 2, font->GetAscent());
}

} // namespace

void LumoAppBase::RenderOverlays() {
    // Nothing is drawn unless an overlay is on or a demo is playing, because the demo's remaining
    // time uses the same images and font.
    if (!mOverlayOn && !mPlaying)
        return;
    // Nothing is drawn until the overlay font exists.
    if (!MakeOverlayFont(mOverlayFont))
        return;

    if (mOverlayOn) {
        // Kinds 0 and 2 refresh their text only once a second, or on the first frame after
        // SetOverlayMode. Kinds 1 and 3 redraw every frame.
        const bool measureDue = mOverlayTimer.GetElapsed() >= kMeasureMs || mOverlayFirstMeasure;
        switch (mOverlayKind) {
        case 0:
            ++mOverlayFrameCount;
            if (measureDue) {
                const uint32_t elapsed = mOverlayTimer.Stop();
                // A zero elapsed time would divide by zero, so it shows 0 like the first
                // measurement. Example: 57 frames over 1003 ms give 57 × 1000 / 1003 + 0.5 =
                // 57.33, rounded to 57.
                if (mOverlayFirstMeasure || elapsed == 0) {
                    mOverlayFrameRate = 0;
                    mOverlayFirstMeasure = false;
                } else {
                    mOverlayFrameRate = int32_t(double(mOverlayFrameCount) * 1000.0 / double(elapsed) + 0.5);
                }
                mOverlayTimer.Start();
                mOverlayFrameCount = 0;
                PutOverlayText(*this, mOverlayLowerImage, mOverlayFont, FormatStd("FPS: %d", mOverlayFrameRate));
            }
            break;
        case 1: {
            const Point position = mPlatform->GetMousePosition();
            PutOverlayText(*this, mOverlayLowerImage, mOverlayFont, FormatStd("%d,%d", position.x, position.y));
            break;
        }
        // The upper image shows mMemoryUsed. The lower one shows either the memory used from the
        // current frame on (the flag, flipped with Ctrl+F3) or the platform's extra usage.
        case 2:
            if (measureDue) {
                mOverlayTimer.Stop();
                mOverlayFirstMeasure = false;
                const float used = float(mMemoryUsed) / kMegabyte;
                const float second = float(mOverlayMemoryFlag ? GetMemoryUsedBetween(gFrameNumber, INT_MAX)
                                                              : mPlatform->GetExtraMemoryUsage()) /
                                     kMegabyte;
                PutOverlayText(*this, mOverlayUpperImage, mOverlayFont, FormatMegabytes(used));
                PutOverlayText(*this, mOverlayLowerImage, mOverlayFont, FormatMegabytes(second));
                mOverlayTimer.Start();
            }
            break;
        case 3:
            PutOverlayText(*this, mOverlayLowerImage, mOverlayFont, FormatStd("P: %d", InterfaceCounter(*this)));
            break;
        default:
            break;
        }
    }

    // The remaining time is refreshed once per 1000 / mUpdateMultiplier ms, so every 500 ms at
    // double speed. Example: 600 updates left at a 10 ms frame time give 6000 ms, shown as
    // "00:00:06". It writes the upper image that kind 2 also uses.
    if (mPlaying && mUpdateMultiplier > 0) {
        const uint32_t now = GetTimerMs();
        if (double(now - mLastRemainingTimeOverlay) >= 1000.0 / mUpdateMultiplier) {
            mLastRemainingTimeOverlay = now;
            const int64_t remaining = int64_t(mDemoFinalUpdate - mUpdateCount) * mFrameTime;
            PutOverlayText(*this, mOverlayUpperImage, mOverlayFont, FormatRemainingTime(remaining));
        }
    }
}

void LumoAppBase::DrawOverlays() {
    // The overlays sit in the bottom-right corner. Example: in an 800×600 window, a 60×20 lower
    // image goes at (730, 570). The upper image stacks above it, 15 px higher while a demo plays
    // and 10 px higher for the memory overlay.
    if (!mOverlayLowerImage || !mDisplay || !mDisplay->GetScreenImage())
        return;
    mPlatform->OnOverlayDraw();
    Graphics g(mDisplay->GetScreenImage());
    const int w = ComputeWindowWidth();
    const int h = ComputeWindowHeight();
    const int h1 = mOverlayLowerImage->GetHeight();
    g.DrawImage(mOverlayLowerImage, w - 10 - mOverlayLowerImage->GetWidth(), h - h1 - 10);
    if (!mOverlayUpperImage)
        return;
    const int x2 = w - 10 - mOverlayUpperImage->GetWidth();
    const int h2 = mOverlayUpperImage->GetHeight();
    if (mPlaying)
        g.DrawImage(mOverlayUpperImage, x2, h - h1 - h2 - 15);
    else if (mOverlayKind == 2)
        g.DrawImage(mOverlayUpperImage, x2, h - h1 - h2 - 10);
}

// Modifiers are read from the widget manager's held keys. The result is true for F8, F9 and the
// F11 combinations handled, and false otherwise, even where R, F2 or F3 acted.
bool LumoAppBase::DebugKeyDown(int key) {
    const bool* held = mWidgetManager->keyDown;
    const bool shift = held[kKeyShift];
    const bool ctrl = held[kKeyCtrl];
    const bool alt = held[kKeyAlt];

    switch (key) {
    // Only Alt+R acts: it clears all held-key states. The key still returns false.
    case kKeyR:
        if (alt)
            ClearKeyStates();
        return false;

    case kKeyF2:
        if (ProfilerIsActive()) {
            ProfilerStop();
            MsgBox(UniString(ProfilerReport()), UniString("Perf Results"), 0);
            ResetUpdateTimer(false);
        } else {
            ResetUpdateTimer(false);
            ProfilerStart(false);
        }
        return false;

    // Shift cycles the kind (3 wraps to 0) and Ctrl flips the memory flag, both turning the
    // overlay on. Plain F3 toggles it, and Alt+F3 does nothing. The trace file is closed first in
    // each acting case.
    case kKeyF3:
        if (shift) {
            CloseTraceFile();
            SetOverlayMode(true, unsigned(mOverlayKind + 1) % kOverlayKinds, mOverlayMemoryFlag);
        } else if (ctrl) {
            CloseTraceFile();
            SetOverlayMode(true, unsigned(mOverlayKind), !mOverlayMemoryFlag);
        } else if (!alt) {
            CloseTraceFile();
            SetOverlayMode(!mOverlayOn, unsigned(mOverlayKind), mOverlayMemoryFlag);
        }
        return false;

    case kKeyF8:
        if (ctrl && alt) {
            if (!shift) {
                bool preventLag = false;
                if (ToggleLagPrevention(*this, preventLag))
                    MsgBox(UniString(FormatStd("Prevent Lag: %s", OnOff(preventLag))), UniString("Prevent Lag"), 0);
            } else {
                const bool nonPow2 = ToggleNonPow2Textures();
                MsgBox(UniString(FormatStd("NonPow2: %s", OnOff(nonPow2))), UniString("Message"), 0);
                // Image data held by the device is dropped after the switch, so none made under
                // the old texture rule is kept.
                DropImageDeviceData();
            }
        } else if (alt) {
            if (shift) {
                bool shared = false;
                if (ToggleSharedTextures(*this, shared))
                    MsgBox(UniString(FormatStd("SharedTextures: %s", OnOff(shared))), UniString("SharedTextures"), 0);
            } else {
                bool batching = false;
                if (ToggleBatching(*this, batching))
                    MsgBox(UniString(FormatStd("DrawPrimAccum: %s", OnOff(batching))), UniString("DrawPrimAccum"), 0);
            }
        } else if (ctrl) {
            mPlatform->DebugKeyHook4(shift ? -1 : 1);
        } else if (shift) {
            // Shift+F8 flips 3-D mode: it clears m3DWanted when 3-D is on and requests 3-D when
            // off. It redraws in step mode so the switch is seen without stepping. The message
            // reads mIs3D afterwards, so it reports the actual result.
            if (mDisplay) {
                const bool was3D = mDisplay->mIs3D;
                if (was3D)
                    mDisplay->m3DWanted = false;
                else
                    mDisplay->Request3D();
                Set3DMode(!was3D, true);
                if (mDebugStepMode != 0)
                    Redraw(false);
                MsgBox(UniString(std::string("3D-Mode: ") + (mDisplay->mIs3D ? "ON" : "OFF")), UniString("Mode Switch"),
                       0);
            }
        } else {
            mPlatform->DebugKeyHook3();
        }
        return true;

    case kKeyF9:
        // During playback, Shift pauses or resumes, F9 while paused steps one update with a
        // redraw, and F9 while running pauses. Outside playback, Ctrl toggles quarter speed, Shift
        // leaves step mode, Alt redraws and plain F9 enters step mode.
        if (mPlaying) {
            if (mShiftDown) {
                mDemoPaused = !mDemoPaused;
                ResetUpdateTimer(false);
            } else if (mDemoPaused) {
                mSkipTarget = mUpdateCount + 1;
                mRedrawDuringSkip = true;
            } else {
                mDemoPaused = true;
                ResetUpdateTimer(false);
            }
        } else if (ctrl) {
            // Any multiplier other than exactly 0.25 becomes 0.25. For example, 1.5 after a demo
            // "+" key becomes 0.25, and a second press gives 1.0.
            mUpdateMultiplier = mUpdateMultiplier == 0.25 ? 1.0 : 0.25;
        } else if (shift) {
            mDebugStepMode = 0;
            ResetUpdateTimer(false);
        } else if (alt) {
            Redraw(true);
        } else {
            mDebugStepMode = 1;
        }
        return true;

    case kKeyF11:
        // Ctrl+Shift writes the image report, Shift alone calls hook 2, and Ctrl (with or without
        // Alt) or no modifier calls hook 1. Alt alone returns false.
        if (ctrl && shift)
            DumpProgramInfo();
        else if (shift)
            mPlatform->DebugKeyHook2();
        else if (ctrl || !alt)
            mPlatform->DebugKeyHook1();
        else
            return false;
        return true;

    default:
        return false;
    }
}

void LumoAppBase::DumpProgramInfo() {
    // Sizes in bytes, largest first; images of one size in the order they were met.
    std::multimap<int64_t, MemoryImage*, std::greater<int64_t>> palettised;
    std::multimap<int64_t, MemoryImage*, std::greater<int64_t>> other;
    int64_t palettisedTotal = 0;
    int64_t otherTotal = 0;
    for (MemoryImage* image : mRegisteredImages) {
        const int64_t pixels = int64_t(image->GetWidth()) * image->GetHeight();
        if (image->mPalette) {
            palettisedTotal += pixels;
            palettised.emplace(pixels, image);
        } else {
            otherTotal += 4 * pixels;
            other.emplace(4 * pixels, image);
        }
    }

    // The report goes to "_pal.txt" in the current working directory, and any earlier report there
    // is overwritten.
    std::FILE* file = std::fopen("_pal.txt", "w");
    if (!file) {
        DebugLog("The image memory report \"_pal.txt\" could not be written");
        return;
    }
    const std::string hyphens(58, '-');
    std::fprintf(file, "Pal Mem: %s\n", GroupThousandsStd(int(palettisedTotal)).c_str());
    std::fprintf(file, "Not Pal Mem: %s\n", GroupThousandsStd(int(otherTotal)).c_str());
    std::fprintf(file, "Total Mem: %s\n\n", GroupThousandsStd(int(palettisedTotal + otherTotal)).c_str());
    std::fprintf(file, "%s\n\n", hyphens.c_str());
    for (const auto& entry : other) {
        const MemoryImage* image = entry.second;
        // Each line prints width × height × 3 for images without a palette, while their order and
        // the totals above use 4 bytes per pixel.
        std::fprintf(file, "%s\t%s\t\tdim=(%d %d)\n", image->mPath.c_str(),
                     GroupThousandsStd(image->GetWidth() * image->GetHeight() * 3).c_str(), image->GetWidth(),
                     image->GetHeight());
    }
    std::fprintf(file, "%s\n", hyphens.c_str());
    std::fprintf(file, "--------------------Already palletted---------------------\n");
    std::fprintf(file, "%s\n\n", hyphens.c_str());
    for (const auto& entry : palettised) {
        const MemoryImage* image = entry.second;
        std::fprintf(file, "%s\t%s\t\tdim=(%d %d)\n", image->mPath.c_str(),
                     GroupThousandsStd(image->GetWidth() * image->GetHeight()).c_str(), image->GetWidth(),
                     image->GetHeight());
    }
    std::fclose(file);
}

} // namespace Lumo
