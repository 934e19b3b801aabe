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

    MyApp* app;
    MyApp::ScreenBuilder builder;
    bool advertShown = false;
    std::list<Lumo::Dialog*> deferredRemovals;
    int closeLength = kCloseLength;
    int switchUpdate = kSwitchUpdate;
    // Updates the animation stands still (while an advert is shown).
    int pauseCountdown = 0;
    bool playSound;
    int endUpdate = kEndUpdate;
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
