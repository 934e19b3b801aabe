// Stand-ins for the screens and dialogs that are not built yet, each made and opened where the real one will be:
// a plain full-screen widget that draws its name, or a plain message dialog. Each is replaced here, one at a
// time, by including the real class in place of its stand-in.
#pragma once

#include "game/screens/MainMenu.h"
#include "game/screens/ModeScreen.h"
#include "widget/SimpleDialog.h"
#include "widget/Widget.h"

#include <string>
#include <vector>

namespace Mervale {

class GameApp;
class MyApp;

namespace StandIns {

// A full-screen widget that fills itself and writes its name in the middle.
class NamedScreen : public Lumo::Widget {
public:
    explicit NamedScreen(const std::string& name);
    void Draw(Lumo::Graphics* g) override;

    std::string name;
};

// The play field of a level; it writes down what the application asks of it.
class Board : public NamedScreen {
public:
    explicit Board(GameApp* app);
    void StartLevel();
    void TrackLevelEvent(const std::string& action, int value);
    void OnAppDeactivated();
    void RefreshAfterReload();
    void OnAppSuspend() {}

    GameApp* app;
    int levelStarts = 0;
    std::vector<std::string> levelEvents;
};
// Deletes the board's saved challenge when the board marked it for deletion; the stand-in has none.
void DeletePendingChallengeSave(Board* board);

} // namespace StandIns

using StandIns::Board;
using StandIns::DeletePendingChallengeSave;

} // namespace Mervale
