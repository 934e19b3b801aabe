// The game started in the process on its built data and driven to its main menu, with the helpers the screens'
// tests share: the screens by their types, the current player's story progress, a fresh main menu, updates.
#pragma once

#include "GameHarness.h"

#include "MountedArchive.h"
#include "app/LumoAppBase.h"
#include "game/data/MervaleProfile.h"
#include "game/screens/MainMenu.h"
#include "game/screens/ModeScreen.h"
#include "widget/Dialog.h"

#include <gtest/gtest.h>
#include <string>

namespace GameTest {

class ScreenRun {
public:
    // Starts the game and runs it to the main menu; false (with a failure) when it did not get there.
    bool Start() {
        if (!run.Start())
            return false;
        return run.RunUntil("the main menu", [&] { return run.App().mMainMenu != nullptr; });
    }
    Mervale::MyApp& App() { return run.App(); }
    Mervale::MainMenu* Menu() { return dynamic_cast<Mervale::MainMenu*>(App().mMainMenu); }
    Mervale::ModeScreen* Mode() { return dynamic_cast<Mervale::ModeScreen*>(App().mModeScreen); }
    Mervale::MervaleProfile* Player() { return App().GetCurrentProfile(); }

    // The story campaign at that highest (and current) level; complete from level 80 on.
    void SetStory(int highest) {
        Mervale::CampaignProgress& story = Player()->campaigns[0];
        story.highestLevel = highest;
        story.currentLevel = highest;
        story.completed = highest >= 80;
    }
    // Every dialog closed, then a new main menu as the game builds it (with its welcome).
    void NewMenu() {
        CloseDialogs();
        App().QuitToMainMenu();
    }
    void CloseDialogs() {
        while (App().GetDialogCount() > 0)
            App().KillDialog(App().mDialogList.back());
    }
    // Application updates: loop steps until the update count has grown by count (a step may only pump events).
    void Updates(int count) {
        const int target = App().mUpdateCount + count;
        for (int steps = 0; App().mUpdateCount < target && steps < 20 * count + 100; ++steps)
            if (!run.Step())
                break;
    }
    // The header and text of an open dialog, "" when it is not open.
    std::string DialogText(int id) {
        Lumo::Dialog* dialog = App().GetDialog(id);
        return dialog != nullptr ? dialog->header.ToUtf8() + "|" + dialog->lines.ToUtf8() : "";
    }

    GameRun run;
};

} // namespace GameTest
