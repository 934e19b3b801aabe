// The game started once per test process on the built data, up to its main menu with a player, for the screens'
// tests: they open their screen with the application's launchers, step the loop, click and draw.
#pragma once

#include "GameHarness.h"
#include "app/LumoAppBase.h"
#include "game/data/MervaleProfile.h"
#include "game/data/MyProfileMgr.h"
#include "widget/ButtonWidget.h"
#include "widget/ProfileMgr.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace GameTest {

class ScreenRunTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        sRun = new GameRun();
        ASSERT_TRUE(sRun->Start());
        ASSERT_TRUE(sRun->RunUntil("the main menu", [] { return sRun->App().mMainMenu != nullptr; }));
    }
    static void TearDownTestSuite() {
        delete sRun;
        sRun = nullptr;
    }

protected:
    void SetUp() override {
        ASSERT_NE(sRun, nullptr);
        Mervale::MyApp& app = App();
        // A fresh player for every case, and no dialog left open by the one before.
        std::vector<int> open;
        for (const auto& entry : app.mDialogMap)
            open.push_back(entry.first);
        for (int id : open)
            app.KillDialog(id);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string(test->test_suite_name()) + "." + test->name();
        app.mProfileMgr->SetCurrentProfile(app.mProfileMgr->AddProfile(Lumo::UniString(name), false));
        app.mHasFocus = true;
        app.QuitToMainMenu();
        Steps(2);
    }

    static Mervale::MyApp& App() { return sRun->App(); }
    static Mervale::MervaleProfile& Profile() { return *App().GetCurrentProfile(); }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i)
            sRun->Step();
    }
    // A left click at a point of the screen, as the pointer gives it.
    static void ClickAt(int x, int y) {
        Lumo::WidgetManager* manager = App().mWidgetManager;
        manager->MouseMove(x, y);
        manager->MouseDown(x, y, 1);
        manager->MouseUp(x, y, 1);
    }
    static void Click(Lumo::Widget* button) {
        ASSERT_NE(button, nullptr);
        ClickAt(button->x + button->width / 2, button->y + button->height / 2);
    }

    static GameRun* sRun;
};

inline GameRun* ScreenRunTest::sRun = nullptr;

} // namespace GameTest
