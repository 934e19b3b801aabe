// The first screen of the game: the splash screens named by the parameters "Partner1", "Partner2", ... (still
// pictures that fade in and out, or the maker's animated logo), then the loading view (a cup filling with soda
// as loading progresses, rising bubbles, dots that appear one by one, food passing a round window) until the
// loading thread has finished and the main menu takes over.
#pragma once

#include "widget/Widget.h"

#include <list>
#include <memory>

namespace Lumo {
class Image;
} // namespace Lumo

namespace Mervale {

class BubbleSystem;
class MyApp;

class LoadingScreen : public Lumo::Widget {
public:
    // One food item on the conveyor: kind 0 fries, 1 burger, 2 onion rings; x its left edge.
    struct ConveyorItem {
        int kind;
        float x;
    };

    explicit LoadingScreen(MyApp* app);
    ~LoadingScreen() override;

    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    // Neither a key nor a click skips a splash.
    void KeyChar(int character) override;
    void MouseDown(int localX, int localY, int clickCode) override;

    // Prepares the next "Partner%d" splash; false when there is none (the loading view follows).
    bool NextSplash();
    // One update of the splash; false when no splash is active.
    bool UpdateSplash();
    void UpdateMakerLogo();
    void UpdatePartnerSplash();
    void UpdateLoadingView();
    // Draws the splash; false when no splash is active.
    bool DrawSplash(Lumo::Graphics* g);
    void DrawPartnerSplash(Lumo::Graphics* g);
    void DrawMakerLogo(Lumo::Graphics* g);
    void DrawLoadingView(Lumo::Graphics* g);
    void DrawConveyorItem(Lumo::Graphics* g, const ConveyorItem& item);
    // The opacity of a partner picture at the splash's update count: fades over the first and last 20 updates.
    int PartnerOpacity() const;
    // The grey level of the maker logo's page at the splash's update count: black to white over the first 20
    // updates and, once the figures have faded out, back to black over the last 10.
    int MakerLogoBackground() const;
    // The width of the loading view's clip, which reveals the trailing dots one step every 50 updates.
    int DotsClipWidth() const;

    MyApp* app;
    std::unique_ptr<BubbleSystem> bubbles;
    // The update count at which the last splash ended; 0 when there was none.
    int viewStart = 0;
    // Right to left: the newest item is the last.
    std::list<ConveyorItem> conveyor;
    // Chooses the next item's kind: 0, 1, 2, 1, ...
    int kindCounter = 0;
    bool makerLogo = false;
    std::unique_ptr<Lumo::Image> splashImage;
    int splashCount = 0;
    int splashNumber = 0;
    // Updates the current splash lasts; 0 or less when the loading view is shown.
    int splashDuration = 0;
};

// Whether a "Partner%d" picture name may be loaded: a plain file name inside "properties/", without a folder
// separator or "..".
bool IsPlainSplashName(const std::string& name);

} // namespace Mervale
