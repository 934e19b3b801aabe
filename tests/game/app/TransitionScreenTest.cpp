// The screen transition of touch editions: the buns' timeline, the builder run at the switch point, dialogs
// closed meanwhile removed at that point, and adverts holding the animation.
#include "game/app/TransitionScreen.h"
#include "game/data/MyProfileMgr.h"

#include "../GameTestSupport.h"
#include "GameHarness.h"
#include "game/model/ResourceIds.h"
#include "widget/DialogSkin.h"
#include "widget/ProfileMgr.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Mervale;

namespace {

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override { Lumo::InstallDefaultDialogSkin(); }
    void TearDown() override { Lumo::ReleaseDialogSkin(); }
    // A transition run by the application, as a touch edition's switch starts it.
    TransitionScreen_Buns* Begin(MyApp::ScreenBuilder builder) {
        auto* transition = new TransitionScreen_Buns(&App(), builder, true);
        // Registering the transition in mTransition is what RunTo checks to tell whether the
        // application has ended it.
        App().mTransition = transition;
        transition->Resize(0, 0, 800, 600);
        App().mWidgetManager->AddWidget(transition);
        // Freezing leaves the current screen with FlagUpdate and FlagAllowMouse in its
        // flagsRemove, as the first test checks for the main menu.
        App().SetScreensFrozen();
        return transition;
    }
    // Updates until updateCount reaches count, stopping early once the application no longer holds
    // this transition, so a finished transition is not updated further; a count already reached
    // updates nothing.
    void RunTo(TransitionScreen& transition, int count) {
        while (transition.updateCount < count && App().mTransition == &transition)
            transition.Update();
    }
    // Opens a dialog with the text "D" under id and registers it, so CloseDialog and GetDialog
    // find it by that id.
    Lumo::Dialog* OpenDialog(int id) {
        Lumo::Dialog* dialog =
            App().NewDialog(id, false, Lumo::UniString("D"), Lumo::UniString(), Lumo::UniString(), 0);
        App().AddDialog(id, dialog);
        return dialog;
    }
    MyApp& App() { return fixture.App(); }

    GameTest::AppFixture fixture;
    // The bun pictures are 800 by 320 and 800 by 300, together 620 rows, 20 more than the 600-row
    // transition, so the shut buns overlap by 20 rows.
    GameTest::ScopedPicture top{IMAGE_SW_GIANTBUN_TOP_ID, 800, 320};
    GameTest::ScopedPicture bottom{IMAGE_SW_GIANTBUN_BOTTOM_ID, 800, 300};
};

TEST_F(TransitionTest, DialogsClosedBeforeTheSwitchGoAtTheSwitchAndLaterOnesAtOnce) {
    App().mProfileMgr->SetCurrentProfile(CreateMervaleProfile());
    App().ShowMainMenu();
    TransitionScreen_Buns* transition = Begin(&MyApp::ShowFame);
    EXPECT_EQ(App().mMainMenu->flagsRemove, unsigned(Lumo::FlagUpdate | Lumo::FlagAllowMouse)) << "frozen";
    OpenDialog(30);
    OpenDialog(31);
    // The switch comes on the update that takes updateCount from 30 to 31: at 30 the old screen is
    // still up, at 31 the fame screen exists.
    RunTo(*transition, 30);
    App().CloseDialog(30);
    EXPECT_NE(App().GetDialog(30), nullptr) << "kept until the screen is covered";
    EXPECT_EQ(App().mFameScreen, nullptr);
    RunTo(*transition, 31);
    EXPECT_EQ(App().GetDialog(30), nullptr);
    EXPECT_NE(App().mFameScreen, nullptr) << "built at the switch";
    EXPECT_EQ(App().mMainMenu, nullptr);
    EXPECT_EQ(App().mFameScreen->flagsRemove, unsigned(Lumo::FlagUpdate | Lumo::FlagAllowMouse));
    App().CloseDialog(31);
    EXPECT_EQ(App().GetDialog(31), nullptr) << "after the switch: at once";
    RunTo(*transition, 50);
    EXPECT_EQ(App().mTransition, nullptr) << "removed at its end";
    EXPECT_EQ(App().mFameScreen->flagsRemove, 0u);
}

TEST_F(TransitionTest, TheBunsCloseMeetAndOpenAgain) {
    TransitionScreen_Buns* transition = Begin(nullptr);
    const struct {
        int count;
        int top;
        int bottom;
    } frames[] = {{0, -320, 600}, {1, -303, 584}, {19, 0, 300}, {31, 0, 300}, {32, -16, 315}, {49, -303, 584}};
    for (const auto& f : frames) {
        RunTo(*transition, f.count);
        EXPECT_EQ(transition->TopBunY(), f.top) << f.count;
        EXPECT_EQ(transition->BottomBunY(), f.bottom) << f.count;
    }
}

TEST_F(TransitionTest, AnAdvertHoldsTheAnimationUnlessTheGameIsPaused) {
    struct Case {
        bool paused;
        int held;
    };
    for (const Case& c : {Case{false, 100}, Case{true, 0}}) {
        TransitionScreen_Buns* transition = Begin(nullptr);
        RunTo(*transition, 10);
        App().mPaused = c.paused;
        Lumo::AppEventData data;
        transition->AppMessage(1, data);
        // Unpaused, message 1 holds the count at 10 for exactly 100 updates and the 101st advances
        // it; paused, the next update advances it at once.
        for (int i = 0; i < c.held; ++i)
            transition->Update();
        EXPECT_EQ(transition->updateCount, 10) << c.paused;
        transition->Update();
        EXPECT_EQ(transition->updateCount, 11);
        // Back from the background while the advert is still shown: 20 more updates on hold.
        App().mPaused = false;
        transition->AppMessage(27, data);
        EXPECT_EQ(transition->pauseCountdown, 20);
        transition->AppMessage(2, data);
        EXPECT_EQ(transition->pauseCountdown, 0);
        // Ends this case's transition before the next case begins its own.
        App().EndTransition();
    }
}

} // namespace
