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

class MapScreen : public NamedScreen {
public:
    explicit MapScreen(MyApp* app);
};

class FameScreen : public NamedScreen {
public:
    explicit FameScreen(MyApp* app);
};

// The help dialog (id 10) and the audio output dialog (id 26): a message with one button.
class HelpDialog : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = 10;
    HelpDialog();
};

class AudioConfigDialog : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = 26;
    AudioConfigDialog();
};

// The results of a level (id 1): a message with one button.
class EndLevelDialog : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = 1;
    explicit EndLevelDialog(bool won);
};

} // namespace StandIns

using StandIns::AudioConfigDialog;
using StandIns::EndLevelDialog;
using StandIns::FameScreen;
using StandIns::HelpDialog;
using StandIns::MapScreen;

} // namespace Mervale
