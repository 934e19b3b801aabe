// A screen switch played as a short animation: the screen is covered, the new screen is built while it is
// covered, and it is uncovered again. TransitionScreen_Buns covers it with two giant bun halves. Only touch
// editions switch screens this way; dialogs closed meanwhile disappear at the switch point.
#pragma once

#include "game/app/MyApp.h"
#include "widget/Widget.h"

#include <list>

namespace Lumo {
class Dialog;
} // namespace Lumo

namespace Mervale {

class TransitionScreen : public Lumo::Widget {
public:
    static constexpr int kCloseLength = 19;
    static constexpr int kSwitchUpdate = 31;
    static constexpr int kEndUpdate = 50;

    // builder may be null (the animation alone).
    TransitionScreen(MyApp* app, MyApp::ScreenBuilder builder, bool playSound);
    ~TransitionScreen() override;

    void DetachFromManager(Lumo::WidgetManager* widgetManager) override;
    void Update() override;
    void AppMessage(int type, Lumo::AppEventData& data) override;

    // Before the switch update the dialog is kept for the switch; from it on it is removed at once.
    void DeferDialogRemoval(Lumo::Dialog* dialog);
    void FlushDeferredRemovals();

    MyApp* app;                                // the application; not owned
    MyApp::ScreenBuilder builder;              // builds the new screen at the switch update; null for none
    bool advertShown = false;                  // an advert is on screen (application messages 1 and 2 set it)
    std::list<Lumo::Dialog*> deferredRemovals; // dialogs closed before the switch, killed at it
    int closeLength = kCloseLength;            // updates the buns take to close
    int switchUpdate = kSwitchUpdate;          // the update at which the screens are switched
    int pauseCountdown = 0;                    // updates the animation stands still (while an advert is shown)
    bool playSound;                            // the start sound plays at update 1
    int endUpdate = kEndUpdate;                // the update at which the transition ends and removes itself
};

class TransitionScreen_Buns : public TransitionScreen {
public:
    using TransitionScreen::TransitionScreen;
    void Draw(Lumo::Graphics* g) override;
    // Where the two halves stand at the current update.
    int TopBunY() const;
    int BottomBunY() const;
};

} // namespace Mervale
