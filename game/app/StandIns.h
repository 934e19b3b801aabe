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

// The results of a level (id 1) as the board opens them: a message with one button.
class ResultsMessage : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = 1;
    explicit ResultsMessage(bool won);
};

} // namespace StandIns

} // namespace Mervale
