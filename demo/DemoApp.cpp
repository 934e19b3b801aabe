/*
 * Sets up the demo application and its one screen widget. InitHook loads the two fonts and the
 * picture, stopping with status 1 at the first that fails, then hands the font and picture to a
 * DemoScreen and registers it with the widget manager. After that each Update advances the
 * screen's tick count and marks it dirty. Draw derives the clock and the picture's path from that
 * count, and Redraw counts the frames the base class reports as presented.
 */
#include "DemoApp.h"

#include "base/StringUtils.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLoadRequest.h"
#include "widget/WidgetManager.h"
#include <cmath>

namespace LumoDemo {

using namespace Lumo;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kTwoPi = 6.283185307179586;
const char kFontPath[] = "fonts/TestFont.txt";
const char kPicturePath[] = "images/burger.png";
const char kOverlayFontPath[] = "fonts/OverlayFont.txt";

} // namespace

DemoScreen::DemoScreen(Font* font, Image* picture) : mFont(font), mPicture(picture) {}

void DemoScreen::Update() {
    ++mTicks;
    // The picture moves on every update, so every frame is new.
    MarkDirty();
}

void DemoScreen::Draw(Graphics* g) {
    g->SetColor(Color(36, 42, 64));
    g->FillRect(0, 0, width, height);
    g->SetColor(Color(58, 68, 102));
    g->FillRect(20, 20, width - 40, 150);
    g->SetColor(Color(230, 170, 60));
    g->FillRect(20, 168, width - 40, 4);

    // At 100 updates per second, 6150 ticks give 61 seconds, which Draw shows as "01:01".
    const int seconds = mTicks / 100;
    g->SetFont(mFont);
    g->SetColor(Color(255, 255, 255));
    g->DrawString(UniString("Lumo demo"), 40, 56);
    g->SetColor(Color(200, 210, 240));
    g->DrawString(UniString("Text in a bitmap font and a picture, 100 updates per second."), 40, 88);
    g->DrawString(UniString(FormatStd("Updates: %d    Time: %02d:%02d", mTicks, seconds / 60, seconds % 60)), 40, 120);
    g->SetColor(Color(255, 220, 120));
    g->DrawString(UniString("Close the window to end. The settings are saved."), 40, 152);

    // A looping path through the lower part of the screen, and a still copy in the corner.
    const double t = double(mTicks);
    const int w = mPicture->GetWidth();
    const int h = mPicture->GetHeight();
    // Horizontal swing of 280 pixels about the centred position, one cycle every 400 ticks (4 s).
    // (width - w) / 2 is integer division, done before the sine is added.
    const float px = float((width - w) / 2 + std::sin(t * kTwoPi / 400.0) * 280.0);
    // Vertical swing of 90 pixels about y 330, with a 250-tick period; the unequal periods trace a
    // loop rather than a line.
    const float py = float(330 + std::sin(t * kTwoPi / 250.0) * 90.0 - h / 2);
    g->DrawImageF(mPicture, px, py);
    g->DrawImage(mPicture, width - w - 40, 200);
}

DemoApp::DemoApp() {
    mCompanyName = "Lumo";
    mFullCompanyName = "Lumo";
    mProductName = "LumoDemo";
    mTitle = UniString("Lumo Demo");
    mRegKey = "Lumo\\Demo";
    mWidth = kWidth;
    mHeight = kHeight;
    mDefault3D = true;
}

DemoApp::~DemoApp() {
    // The screen is removed while it still exists, so the manager keeps no pointer to it once
    // mScreen frees it. mScreen is null when InitHook stopped early.
    if (mWidgetManager && mScreen)
        mWidgetManager->RemoveWidget(mScreen.get());
}

int DemoApp::InitHook() {
    auto* font = new ImageFont(this, kFontPath, false);
    // Owned before the check, so an early return still frees the font.
    mFont.reset(font);
    if (!font->fontData || !font->fontData->loaded) {
        Popup(std::string("The demo's font could not be read: ") + kFontPath, true);
        return 1;
    }
    // The overlay image is 50 pixels wide; the text font is too wide for "FPS: 100".
    ImageFont overlayFont(this, kOverlayFontPath, false);
    if (!overlayFont.fontData || !overlayFont.fontData->loaded) {
        Popup(std::string("The demo's overlay font could not be read: ") + kOverlayFontPath, true);
        return 1;
    }
    ImageLoadRequest request(kPicturePath);
    mPicture.reset(GetImage(request, true, false));
    if (!mPicture) {
        Popup(std::string("The demo's picture could not be read: ") + kPicturePath, true);
        return 1;
    }

    mScreen = std::make_unique<DemoScreen>(mFont.get(), mPicture.get());
    mScreen->Resize(0, 0, kWidth, kHeight);
    mWidgetManager->AddWidget(mScreen.get());
    mWidgetManager->SetFocus(mScreen.get());

    SetOverlayFont(&overlayFont);
    SetOverlayMode(true, 0, false);
    return 0;
}

bool DemoApp::Redraw(bool force) {
    // Only frames the base class reports as presented are counted.
    const bool presented = LumoAppBase::Redraw(force);
    if (presented)
        ++mFramesPresented;
    return presented;
}

} // namespace LumoDemo
