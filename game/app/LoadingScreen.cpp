/*
 * Runs the app's partner splash screens in turn and then a loading view with a filling soda glass,
 * bubbles and a moving conveyor of food items, until the app reports loading complete. Update and
 * Draw each try the splash path first and fall back to the loading view once splashDuration is
 * zero. NextSplash reads entries "Partner1", "Partner2" and so on, and an empty or missing entry
 * leaves splashDuration at zero, which switches both paths over. While a picture animates, the
 * splash code clears app->mLoadingThreadRunning to hold the loading thread, and it sets the flag
 * again while the picture stands still.
 */
#include "game/app/LoadingScreen.h"

#include "base/StringUtils.h"
#include "game/app/MyApp.h"
#include "game/model/BubbleSystem.h"
#include "game/model/Interpolation.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLoadRequest.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Mervale {

namespace {

// The images are held as addresses of the image pointers, so they are read only when an item is
// drawn; lightX and lightY offset the light overlay from the item's top left.
struct ConveyorLook {
    Lumo::Image* const* item;
    Lumo::Image* const* light;
    int lightX;
    int lightY;
};

// Indexed by ConveyorItem::kind, which stays 0 to 2 because a counter value of 3 is drawn as kind
// 1.
const ConveyorLook kLooks[3] = {
    {&IMAGE_LOADING_FRIES, &IMAGE_LOADING_FRIES_LIGHTTOP, 17, 10},
    {&IMAGE_LOADING_BURGER, &IMAGE_LOADING_BURGER_LIGHTTOP, 10, 0},
    {&IMAGE_LOADING_ORINGS, &IMAGE_LOADING_ORINGS_LIGHTTOP, 17, 0},
};

int ClampByte(int value) {
    return std::min(255, std::max(0, value));
}

float Clamp01(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

} // namespace

// Rejects empty names, any slash or backslash, and "..", so the name can only reach a file
// directly inside "properties/".
bool IsPlainSplashName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

LoadingScreen::LoadingScreen(MyApp* application) : app(application) {
    overlayPriority = 1;
    // Seeds five items 100 apart; the one at 600 is removed on the first loading update, once it
    // has moved to 600.3.
    for (int start : {600, 500, 400, 300, 200}) {
        conveyor.push_back({kindCounter == 3 ? 1 : kindCounter, float(start)});
        kindCounter = (kindCounter + 1) % 4;
    }
    NextSplash();
    Lumo::Image* mask = IMAGE_LOADING_LOADING_MASK_3;
    const int maskWidth = mask != nullptr ? mask->GetWidth() : 4;
    const int maskHeight = mask != nullptr ? mask->GetHeight() : 4;
    // With no mask image, the fallback size of 4 gives a bubble area of 0 by 0.
    bubbles = std::make_unique<BubbleSystem>(270, 85, maskWidth - 4, maskHeight - 4, 100, 100, 0.2f, 0.1f, 50, 50);
    app->ResetUpdateTimer(false);
}

LoadingScreen::~LoadingScreen() {
    RemoveAllWidgets(true, true);
    bubbles.reset();
    splashImage.reset();
    app->mResourceManager->DeleteResources("Wexal");
    app->mResourceManager->DeleteResources("LoadingScreen");
}

void LoadingScreen::KeyChar(int) {}

void LoadingScreen::MouseDown(int, int, int) {}

// The entry is "name,ticks": "_wexal,120" shows the maker logo for 120 ticks, while "logo.png" or
// "logo.png,0" shows the picture for 200 ticks. Returns false when no entry is found, leaving
// splashDuration at 0.
bool LoadingScreen::NextSplash() {
    splashImage.reset();
    splashDuration = 0;
    splashCount = 0;
    makerLogo = false;
    ++splashNumber;
    const std::string value = app->GetNarrowString("Partner" + std::to_string(splashNumber), "");
    if (value.empty())
        return false;
    const size_t comma = value.find(',');
    const std::string name = value.substr(0, comma);
    // atoi gives 0 for text that isn't a number, which falls back to 200.
    const int ticks = comma == std::string::npos ? 0 : std::atoi(value.c_str() + comma + 1);
    splashDuration = ticks >= 1 ? ticks : 200;
    if (Lumo::CompareNoCase(name.c_str(), "_wexal") == 0) {
        makerLogo = true;
        app->OnMakerLogoShown();
    } else if (IsPlainSplashName(name)) {
        // The one picture that may lie loose beside the archive.
        Lumo::ImageLoadRequest request("properties/" + name, true);
        request.mLooseFileAllowed = true;
        // Other names load no picture, and DrawPartnerSplash then fills the screen with black.
        splashImage.reset(app->GetImage(request, true, true));
    }
    MarkDirty();
    app->ResetUpdateTimer(false);
    return true;
}

void LoadingScreen::Update() {
    Widget::Update();
    if (!UpdateSplash())
        UpdateLoadingView();
}

// Returns true while a splash owns the frame. After the last splash, NextSplash has already set
// splashDuration to 0, so later updates go to UpdateLoadingView.
bool LoadingScreen::UpdateSplash() {
    if (splashDuration <= 0)
        return false;
    ++splashCount;
    if (makerLogo)
        UpdateMakerLogo();
    else
        UpdatePartnerSplash();
    if (splashCount < splashDuration)
        return true;
    if (NextSplash())
        return true;
    // Starts the clip-width cycle in DotsClipWidth from this update.
    viewStart = updateCount;
    if (app->mLoadingCompletionNoticed) {
        app->FinishLoading();
    } else {
        app->PlayMusicTrack(0);
        app->mLoadingThreadRunning = true;
    }
    return true;
}

void LoadingScreen::UpdateMakerLogo() {
    // Holds the loading thread from the logo's first tick for the rest of its duration.
    if (splashCount == 1)
        app->mLoadingThreadRunning = false;
    MarkDirty();
    if (splashCount == 10 || splashCount == 40)
        app->PlaySample(SOUND_RIGHTCLICK_COMPLETE);
    else if (splashCount == 60)
        app->PlaySample(SOUND_WEXAL_BOING);
}

void LoadingScreen::UpdatePartnerSplash() {
    // With a duration of 200, ticks 1 to 25 and 180 to 200 fade and redraw with the thread held;
    // ticks 26 to 179 leave the picture still.
    if (splashCount < 26 || splashCount >= splashDuration - 20) {
        app->mLoadingThreadRunning = false;
        MarkDirty();
    } else if (!app->mLoadingCompletionNoticed) {
        // The picture stands still: the loading thread gets the processor.
        app->mLoadingThreadRunning = true;
    }
}

void LoadingScreen::UpdateLoadingView() {
    if (app->mLoadingCompletionNoticed) {
        app->FinishLoading();
        return;
    }
    bubbles->Update();
    for (ConveyorItem& item : conveyor)
        item.x += 0.3f;
    // An item moves 0.3 pixels per update, so it takes about 1667 updates to cross from 100 to
    // 600.
    conveyor.remove_if([](const ConveyorItem& item) { return item.x >= 600; });
    // A new item enters at 100 once the newest has reached 200, which is every 334 updates.
    if (conveyor.empty() || conveyor.back().x - 100 >= 100) {
        conveyor.push_back({kindCounter == 3 ? 1 : kindCounter, 100.0f});
        kindCounter = (kindCounter + 1) % 4;
    }
    MarkDirty();
}

void LoadingScreen::Draw(Lumo::Graphics* g) {
    if (!DrawSplash(g))
        DrawLoadingView(g);
}

bool LoadingScreen::DrawSplash(Lumo::Graphics* g) {
    if (splashDuration <= 0)
        return false;
    if (makerLogo)
        DrawMakerLogo(g);
    else
        DrawPartnerSplash(g);
    return true;
}

// Ramps from 0 to 242 over ticks 0 to 19, then fades over the last 20 ticks: with a duration of
// 200, tick 190 gives 127. ClampByte keeps ticks past the duration at 0.
int LoadingScreen::PartnerOpacity() const {
    if (splashCount <= 19)
        return ClampByte(splashCount * 255 / 20);
    if (splashCount > splashDuration - 20)
        return ClampByte((splashDuration - splashCount) * 255 / 20);
    return 255;
}

void LoadingScreen::DrawPartnerSplash(Lumo::Graphics* g) {
    if (!splashImage) {
        g->SetColor(Lumo::Color(0, 0, 0));
        g->FillRect(0, 0, width, height);
        return;
    }
    const int alpha = PartnerOpacity();
    if (alpha > 0)
        g->DrawImage(splashImage.get(), 0, 0);
    if (alpha <= 254) {
        // The fade is a black veil over the picture.
        g->SetColor(Lumo::Color(0, 0, 0, 255 - alpha));
        g->FillRect(0, 0, width, height);
    }
}

// Fades out over the last 10 ticks: tick d-10 gives 229, d-1 gives 0, and the max holds later
// ticks at 0.
int LoadingScreen::MakerLogoBackground() const {
    if (splashCount <= 19)
        return splashCount * 255 / 20;
    if (splashCount > splashDuration - 11)
        return std::max(0, (splashDuration - splashCount - 1) * 255 / 10);
    return 255;
}

void LoadingScreen::DrawMakerLogo(Lumo::Graphics* g) {
    const int c = splashCount;
    const int d = splashDuration;
    const int grey = MakerLogoBackground();
    g->SetColor(Lumo::Color(grey, grey, grey));
    g->FillRect(0, 0, width, height);

    Lumo::Image* word = IMAGE_LOADING_WEXAL_WEXAL;
    Lumo::Image* games = IMAGE_LOADING_WEXAL_GAMES;
    Lumo::Image* person = IMAGE_LOADING_WEXAL_PERSON;
    if (word == nullptr || games == nullptr || person == nullptr)
        return;
    // h slides the word from -gw to x 144 over ticks 0 to 15, m slides the second image in from
    // the right edge to 394 over ticks 30 to 45, and t drops the person onto the word over ticks
    // 50 to 60.
    const float h = Clamp01(c / 15.0f);
    const float m = Clamp01((c - 30) / 15.0f);
    const float t = Clamp01((c - 50) / 10.0f);
    const int bounce = LerpTwoSegments(c - 60, 0, 25, 0, 8, 8);
    const int tilt = LerpTwoSegments(c - 60, 0, -20, 0, 10, 10);
    const int gw = word->GetWidth();
    const int gh = word->GetHeight();
    const int ph = person->GetHeight();
    // Over the last 20 ticks the images are tinted to alpha q/10: tick d-19 gives 229 and d-11
    // gives 25. From d-10 on, nothing is drawn, and the return comes before colorizing is switched
    // on.
    if (c > d - 20) {
        const int q = (d - 10 - c) * 255;
        if (q < 10)
            return;
        g->SetColorizeImages(true);
        g->SetColor(Lumo::Color(255, 255, 255, q / 10));
    }
    g->DrawImage(word, int(h * 144 + (1 - h) * float(-gw)), 186);
    const int mx = int(m * 394 + (1 - m) * float(width));
    const int my = gh + 181;
    if (tilt != 0)
        g->DrawImageRotated(games, mx, my, tilt * M_PI / 180.0);
    else
        g->DrawImage(games, mx, my);
    g->DrawImage(person, gw + 134, int(t * float(gh + 180 - ph) + (1 - t) * float(-ph) + float(bounce)));
    g->SetColorizeImages(false);
}

// n updates since viewStart pick the clip: 0 to 49 gives 523, 50 to 99 gives 541, 100 to 149 gives
// 10000 (no clip), 150 to 199 gives 507, and then the cycle repeats.
int LoadingScreen::DotsClipWidth() const {
    static const int kWidths[4] = {507, 523, 541, 10000};
    return kWidths[((updateCount - viewStart) / 50 + 1) % 4];
}

void LoadingScreen::DrawLoadingView(Lumo::Graphics* g) {
    g->SetColor(Lumo::Color(0, 0, 0));
    g->FillRect(0, 0, width, height);
    Lumo::Image* soda = IMAGE_LOADING_LOADING_ORANGESODA_2;
    if (soda == nullptr)
        return;
    g->PushState();
    g->ClipRect(0, 0, DotsClipWidth(), height);
    g->DrawImage(IMAGE_LOADING_LOADINGBACK_1, 269, 82);
    const double progress = app->GetLoadingThreadProgress();
    const int sodaWidth = soda->GetWidth();
    const int sodaHeight = soda->GetHeight();
    // Only the bottom rows are drawn, so the level rises from below. With a height of 100 and
    // progress 0.25, source rows 75 to 99 land at y 159.
    const int filled = int(sodaHeight * progress);
    g->DrawImage(soda, 271, sodaHeight - filled + 84, Lumo::Rect(0, sodaHeight - filled, sodaWidth, filled));
    {
        // Bubbles show only inside the soda.
        Lumo::Graphics inside(*g);
        // Starts one row above the soda's top so bubbles stay inside the liquid.
        inside.ClipRect(0, sodaHeight - filled + 83, 10000, filled);
        bubbles->Draw(inside);
    }
    g->DrawImage(IMAGE_LOADING_LOADING_MASK_3, 270, 83);
    g->DrawImage(IMAGE_LOADING_LOADINGFRONT_4, 269, 82);
    g->PopState();

    Lumo::Image* circle = IMAGE_LOADING_VIEWCIRCLE;
    g->DrawImage(IMAGE_LOADING_CONVEYOR_BACKGROUND, 188, 199);
    g->PushState();
    g->ClipRect(188, 199, circle->GetWidth(), circle->GetHeight());
    for (const ConveyorItem& item : conveyor)
        DrawConveyorItem(g, item);
    g->PopState();
    g->DrawImage(circle, 188, 199);
    g->DrawImage(IMAGE_LOADING_LIGHT, 309, 165);
}

void LoadingScreen::DrawConveyorItem(Lumo::Graphics* g, const ConveyorItem& item) {
    const ConveyorLook& look = kLooks[item.kind];
    Lumo::Image* image = *look.item;
    const int itemHeight = image->GetHeight();
    const int itemWidth = image->GetWidth();
    g->DrawImageF(image, item.x, float(350 - itemHeight));
    // Full light at an item centre of x 400, falling to nothing 75 pixels away. With a width of 40
    // at x 340, the centre is at 360, so light is 0.467 and alpha is 119; the distance is
    // truncated to a whole number first.
    const float light = 1.0f - float(int(std::fabs(400.0f - (item.x + float(itemWidth / 2))))) / 75.0f;
    if (light <= 0)
        return;
    const int alpha = light >= 1 ? 255 : int(255 * light);
    g->SetColorizeImages(true);
    g->SetColor(Lumo::Color(255, 255, 255, alpha));
    g->DrawImageF(*look.light, item.x + float(look.lightX), float(350 - itemHeight + look.lightY));
    g->SetColorizeImages(false);
}

} // namespace Mervale
