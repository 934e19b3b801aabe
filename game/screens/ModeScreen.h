// The choice of a challenge or relax level: a flickering neon sign naming the mode over eight restaurant panels in
// two rows, each open once the story has reached its stage, showing the player's result on that level and the
// medal it earned or the money the bronze medal needs. A panel starts its level; a back button leads to the menu.
// Debug keys (cheat mode) live in ModeScreenDebugKeys.cpp.
#pragma once

#include "game/model/GameIds.h"
#include "game/ui/FlickerTimer.h"
#include "widget/ButtonListener.h"
#include "widget/DialogListener.h"
#include "widget/Widget.h"

namespace Lumo {
class ButtonWidget;
class Graphics;
} // namespace Lumo

namespace Mervale {

class GameApp;
class MervaleProfile;
class SoundMgr;
struct LevelRecord;

class ModeScreen : public Lumo::Widget, public Lumo::ButtonListener, public Lumo::DialogListener {
public:
    static constexpr int kSlots = 8;
    static constexpr int kBackButton = BUTTON_MODE_BACK;
    static constexpr int kPanelWidth = 168;
    static constexpr int kPanelHeight = 184;
    // The catalogue stages of the two modes.
    static constexpr int kChallengeStage = 10;
    static constexpr int kRelaxStage = 11;

    // Needs a current player; loads the "Mode" pictures (a failure ends the game through the application).
    ModeScreen(GameApp* app, bool challenge);
    ~ModeScreen() override;

    void DetachFromManager(Lumo::WidgetManager* widgetManager) override;
    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    void KeyChar(int character) override;
    void KeyDown(int key) override;
    void OnClick(int id) override;
    void OnDialogClick(int dialogId, int buttonId) override;

    void BuildButtons();
    // Selects the slot's level for the board and switches to it.
    void ChooseLevel(int slot);
    void DrawRelaxHeader(Lumo::Graphics* g);
    void DrawLevelPanel(Lumo::Graphics* g, int slot);
    // Debug: the result of the panel under the pointer becomes a medal's threshold ('b', 's', 'g'), just below
    // bronze ('n'), zero ('z') or a top score ('t').
    void SetDebugScore(char kind);

    // The panel's top-left corner.
    static int PanelX(int slot);
    static int PanelY(int slot);
    // The stage of the mode's levels.
    int ModeStage() const { return challenge ? kChallengeStage : kRelaxStage; }

    // Fields, in the order of the game's design.
    GameApp* app;
    bool challenge;
    FlickerTimer signTimers[2];
    // The mode's levels in slot order; null where the catalogue has none (not owned).
    LevelRecord* levels[kSlots] = {};
    // Panels 0 to this are open; -1 none.
    int highestUnlockedSlot = -1;
    Lumo::ButtonWidget* levelButtons[kSlots] = {};
    // The catalogue index of the level chosen last.
    int chosenLevel = 0;
    MervaleProfile* profile = nullptr;
    SoundMgr* sounds = nullptr;
};

} // namespace Mervale
