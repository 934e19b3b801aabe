/*
 * Captures the game's screen as drawn through OpenGL and compares it with a golden PNG.
 * DrawScreenByGL clears the screen image, draws the widgets, ends the 3-D scene and reads the
 * framebuffer back as top-down opaque ARGB pixels. CompareWithGolden measures each pixel's worst
 * colour-channel difference from the golden picture, with a separate bound inside the given text
 * areas, and writes the frame out as a picture when any pixel exceeds its bound.
 * WorstChannelDifference gives the same measure over one rectangle.
 */
#include "GLScreenFrame.h"

#include "GameDemoDriver.h"
#include "GoldenPicture.h"
#include "TestUtil.h"
#include "game/app/MyApp.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/X3DInterface.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImageLoadRequest.h"
#include "imagelib/ImagePNG.h"
#include "platform/NativeDisplay.h"
#include "widget/Widget.h"
#include "widget/WidgetManager.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace GameTest {

namespace {

using ReadPixelsFn = void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
using PixelStoreFn = void(APIENTRY*)(GLenum, GLint);

// Only the blue, green and red bytes count; alpha is ignored. For 0xFF102030 against 0x00102A30
// only green differs, by 10, so the result is 10.
int ChannelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// Each rectangle is half-open: a pixel at x == r.x + r.width lies outside it.
bool Inside(const std::vector<Lumo::Rect>& areas, int x, int y) {
    for (const Lumo::Rect& r : areas) {
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height)
            return true;
    }
    return false;
}

} // namespace

// An empty vector means no OpenGL frame could be taken: the display is not 3-D, has no 3-D
// interface, or a GL function was not found.
std::vector<uint32_t> DrawScreenByGL(Mervale::MyApp& app) {
    Lumo::NativeDisplay* display = app.mDisplay;
    if (display == nullptr || !display->mIs3D || display->mX3DInterface == nullptr)
        return {};
    const auto readPixels = reinterpret_cast<ReadPixelsFn>(SDL_GL_GetProcAddress("glReadPixels"));
    const auto pixelStore = reinterpret_cast<PixelStoreFn>(SDL_GL_GetProcAddress("glPixelStorei"));
    if (readPixels == nullptr || pixelStore == nullptr)
        return {};
    const int width = app.mWidth;
    const int height = app.mHeight;
    Lumo::Image* screen = display->GetScreenImage();
    screen->FillRect(Lumo::Rect(0, 0, width, height), Lumo::Color(0, 0, 0), Lumo::DRAWMODE_NORMAL);
    Lumo::Graphics g(screen);
    DrawWidgets(app, g);
    // The scene is ended before reading back, so the read sees what the widgets just drew.
    display->mX3DInterface->EndScene();
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    // With alignment 1, rows are packed at width * 3 bytes. At the default of 4, a width of 801
    // would pad each row from 2403 to 2404 bytes, and the buffer sized below would be too small.
    pixelStore(GL_PACK_ALIGNMENT, 1);
    readPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::vector<uint32_t> out(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // OpenGL returns the bottom row first, so output row y is read from row height - 1 -
            // y.
            const uint8_t* p = &rgb[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3];
            out[size_t(y) * size_t(width) + size_t(x)] =
                0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
        }
    }
    // The next frame the game presents is drawn whole (the 3-D screen keeps nothing between frames).
    app.mWidgetManager->MarkAllDirty();
    return out;
}

// No bounds are checked: the area must lie inside both pictures, and both must be width pixels
// wide.
int WorstChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                           const Lumo::Rect& area) {
    int worst = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            worst = std::max(worst, ChannelDifference(a[i], b[i]));
        }
    }
    return worst;
}

GLComparison CompareWithGolden(const std::vector<uint32_t>& frame, int width, int height, const std::string& name,
                               const std::vector<Lumo::Rect>& textAreas, int blendBound, int textBound) {
    GLComparison result;
    std::ostringstream message;
    const std::string path = TestUtil::FixturePath(name);
    Lumo::ImageLoadRequest request(path, false);
    std::unique_ptr<Lumo::ImageLib::Image> golden(Lumo::ImageLib::ReadPNG(path, request));
    // A missing golden picture, or any size mismatch, returns at once with only the message set.
    if (!golden || golden->mWidth != width || golden->mHeight != height ||
        frame.size() != size_t(width) * size_t(height)) {
        result.message = path + ": no golden picture of the frame's size, or no frame drawn through OpenGL";
        return result;
    }
    const std::vector<uint32_t> want(golden->GetBits(), golden->GetBits() + size_t(width) * size_t(height));
    int firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const int d = ChannelDifference(frame[i], want[i]);
            result.worst = std::max(result.worst, d);
            const bool text = Inside(textAreas, x, y);
            if (!text)
                result.worstOutsideText = std::max(result.worstOutsideText, d);
            // The post-increment counts every pixel over its bound but reads zero only for the
            // first, so firstX and firstY record the first failing pixel in row order.
            if (d > (text ? textBound : blendBound) && result.pixelsOverBlendBound++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    result.within = result.pixelsOverBlendBound == 0;
    if (!result.within) {
        // The frame is written only when some pixel fails, under the golden output stem with ".gl"
        // added.
        const std::string stem = TestUtil::GoldenOutputStem(name) + ".gl";
        WriteScreenPicture(frame, width, height, stem + ".png");
        message << name << ": the OpenGL frame differs from the golden picture by more than " << blendBound << " ("
                << textBound << " in text) at " << result.pixelsOverBlendBound << " pixels, first at (" << firstX
                << ", " << firstY << "); worst " << result.worst << ", outside text " << result.worstOutsideText
                << "; drawn: " << stem << ".png";
        result.message = message.str();
    }
    return result;
}

} // namespace GameTest
