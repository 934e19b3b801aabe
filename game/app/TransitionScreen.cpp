/*
 * Runs the covered screen switch update by update. Update plays the start sound at update 1,
 * builds the new screen through the member-function pointer at switchUpdate, and asks the
 * application to end the transition at endUpdate. Advert and system-pause messages set
 * pauseCountdown, which holds the count still. Dialog removals requested before the switch are
 * queued and carried out at the switch, or when the screen leaves its manager. The bun variant
 * only maps the current update to the two halves' positions.
 */
#include "game/app/TransitionScreen.h"

#include "audio/MusicInterface.h"
#include "base/DebugTrace.h"
#include "game/model/Interpolation.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widget/Dialog.h"

namespace Mervale {

namespace {

int HeightOf(Lumo::Image* image) {
    return image != nullptr ? image->GetHeight() : 0;
}

} // namespace

TransitionScreen::TransitionScreen(MyApp* application, MyApp::ScreenBuilder screenBuilder, bool sound)
    : app(application), builder(screenBuilder), playSound(sound) {
    hasTransparencies = true;
    zOrder = 1000;
    overlayPriority = 100;
    // Both halves are precached before the first frame draws them; a missing image is skipped.
    for (Lumo::Image* bun : {IMAGE_SW_GIANTBUN_TOP, IMAGE_SW_GIANTBUN_BOTTOM}) {
        if (bun != nullptr)
            bun->Precache(true);
    }
}

TransitionScreen::~TransitionScreen() = default;

void TransitionScreen::DetachFromManager(Lumo::WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    // Dialogs still waiting for the switch are killed here, so none stays pending once the
    // transition is gone.
    FlushDeferredRemovals();
}

void TransitionScreen::DeferDialogRemoval(Lumo::Dialog* dialog) {
    if (dialog == nullptr)
        return;
    if (updateCount < switchUpdate)
        deferredRemovals.push_back(dialog);
    else
        app->KillDialog(dialog);
}

void TransitionScreen::FlushDeferredRemovals() {
    std::list<Lumo::Dialog*> dialogs;
    // Dialogs added while killing land in the emptied member, not in the list being walked.
    dialogs.swap(deferredRemovals);
    for (Lumo::Dialog* dialog : dialogs)
        app->KillDialog(dialog);
}

void TransitionScreen::Update() {
    Widget::Update();
    MarkDirty();
    if (pauseCountdown > 0) {
        --pauseCountdown;
        // Stepping updateCount back keeps the animation on its frame while the countdown runs.
        --updateCount;
        return;
    }
    if (updateCount == 1 && playSound)
        PlaySound(SOUND_TRANSITION_START);
    if (updateCount == switchUpdate) {
        // Closed dialogs vanish first, then the builder makes the new screen while the halves
        // cover it.
        FlushDeferredRemovals();
        if (builder != nullptr) {
            app->Redraw(false);
            // The music interface updates itself only while the builder runs. The update timer is
            // reset after the build and again one update later.
            if (app->mMusicInterface != nullptr)
                app->mMusicInterface->SetAutoUpdate(true);
            (app->*builder)();
            if (app->mMusicInterface != nullptr)
                app->mMusicInterface->SetAutoUpdate(false);
            app->Redraw(false);
            app->ResetUpdateTimer(false);
            app->SetScreensFrozen();
        }
    } else if (updateCount == switchUpdate + 1) {
        app->ResetUpdateTimer(false);
    }
    if (updateCount >= endUpdate)
        app->EndTransition();
}

void TransitionScreen::AppMessage(int type, Lumo::AppEventData& data) {
    Widget::AppMessage(type, data);
    switch (type) {
    case 1:
        advertShown = true;
        // While the application is paused or in the background, an advert does not hold the
        // animation; otherwise it stands still for 100 updates.
        pauseCountdown = app->mPaused || app->mInBackground ? 0 : 100;
        Lumo::DebugLog("TransitionScreen: AdDisplayed PauseCountdown = %d", pauseCountdown);
        break;
    case 2:
        advertShown = false;
        pauseCountdown = 0;
        Lumo::DebugLog("TransitionScreen: AdFinished PauseCountdown = %d", pauseCountdown);
        break;
    case 26:
        pauseCountdown = 0;
        Lumo::DebugLog("TransitionScreen: SystemPause PauseCountdown = %d", pauseCountdown);
        break;
    case 27:
        if (advertShown && !app->mPaused)
            pauseCountdown = 20;
        Lumo::DebugLog("TransitionScreen: SystemUnpause PauseCountdown = %d", pauseCountdown);
        break;
    default:
        break;
    }
}

int TransitionScreen_Buns::TopBunY() const {
    const int th = HeightOf(IMAGE_SW_GIANTBUN_TOP);
    // Closing, the top half slides from -th to 0 over closeLength updates; with th 300 it starts
    // at -300. Opening, it slides back to -th over endUpdate - switchUpdate updates (19 with the
    // defaults), so update 40 is step 9 of those 19.
    if (updateCount <= switchUpdate)
        return LerpInt(updateCount, -th, 0, closeLength);
    return LerpInt(updateCount - switchUpdate, 0, -th, endUpdate - switchUpdate);
}

int TransitionScreen_Buns::BottomBunY() const {
    const int bh = HeightOf(IMAGE_SW_GIANTBUN_BOTTOM);
    if (updateCount <= switchUpdate)
        return LerpInt(updateCount, height, height - bh, closeLength);
    return LerpInt(updateCount - switchUpdate, height - bh, height, endUpdate - switchUpdate);
}

void TransitionScreen_Buns::Draw(Lumo::Graphics* g) {
    if (IMAGE_SW_GIANTBUN_TOP != nullptr)
        g->DrawImage(IMAGE_SW_GIANTBUN_TOP, 0, TopBunY());
    if (IMAGE_SW_GIANTBUN_BOTTOM != nullptr)
        g->DrawImage(IMAGE_SW_GIANTBUN_BOTTOM, 0, BottomBunY());
}

} // namespace Mervale
