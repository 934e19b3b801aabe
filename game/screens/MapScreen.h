// The campaign map: where the player of the story or the expert campaign chooses the level to play. One
// full-screen widget over the map picture, with a marker for every level the progress has reached, the regions
// and ambient animations of the stages that are open, the campaign's money and title, and the level dialog
// (MapDialog, DIALOG_MAP_LEVEL) beside the selected marker. One class in files by concern:
//   MapScreen.cpp           construction, markers, selection, input, the way from a marker to the board, update
//   MapScreenDraw.cpp       the map picture, scenery and its animations, markers and the info area
//   MapScreenDebugKeys.cpp  the cheat keys and the dump of the player's item choices
// Main thread only. The screen needs a current player.
#pragma once

#include "game/ui/AnimHelper.h"
#include "game/ui/FlickerTimer.h"
#include "widget/ButtonListener.h"
#include "widget/DialogListener.h"
#include "widget/Widget.h"

#include <vector>

namespace Lumo {
class DialogButton;
class ButtonWidget;
class SimpleDialog;
} // namespace Lumo

namespace Mervale {

class GameApp;
class LevelParser;
class MapDialog;
class MervaleProfile;
class SoundMgr;
struct LevelRecord;

// One level on the map.
struct MapMarker {
    // Where the marker picture is drawn.
    int x = 0;
    int y = 0;
    // x + 12, y + 7: the point hit tests measure from.
    int centerX = 0;
    int centerY = 0;
    // The catalogue's record (not owned).
    LevelRecord* level = nullptr;
    // Drawn and selectable: the progress has reached the level.
    bool shown = false;
};

// When 0 or more the info area shows this money instead of the campaign's; -1 off. Reset by every new map; the
// debug keys ',' and '.' walk it through the money titles.
extern int MapDebugMoney;
// The level dialog shows sample values (money 234, four stars). Cleared by every new map; debug key 'f'.
extern bool MapPreviewFlag;

// Makes the item-choice dialog (DIALOG_ITEM_CHOICE, modal) for the current player's selected level, or answers null
// when it would offer nothing. Installed by the code that builds that dialog; while null the map never offers a choice.
using ItemChoiceDialogMaker = Lumo::SimpleDialog* (*)();
extern ItemChoiceDialogMaker MakeItemChoiceDialog;

// What the screen works through. Taken at construction (MapScreen.cpp); the sound manager is the screen's own.
struct MapServices {
    GameApp* app = nullptr;             // the game's application, not owned; the constructor
    LevelParser* levelParser = nullptr; // the level catalogue, not owned; the constructor
    MervaleProfile* profile = nullptr;  // the current player, not owned; the constructor
    SoundMgr* sounds = nullptr;         // owned, the neon sign's flicker; the constructor, the destructor
};

// The markers and which of them the player points at. Built by the constructor and ShowStage (MapScreen.cpp); the
// selection moves with SelectLevel, StepSelection and the pointer (MapScreen.cpp, MapScreenDebugKeys.cpp).
struct MapSelection {
    std::vector<MapMarker> markers; // a campaign level on the map's stages 1..8 each; the constructor
    MapMarker* selected = nullptr;  // into markers, null before ShowStage; SelectLevel
    MapMarker* hovered = nullptr;   // into markers, under the pointer, or null; MouseMove, MouseLeave
    int levelOffset = 0;            // catalogue index of the campaign's level 0; the constructor
    int stageOffset = 0;            // catalogue stage of map stage 0: 0, 20 for experts; the constructor
    int stageReached = 1;           // map stage of the level shown, 1..8, 9 for experts; ShowStage
    int moneyOverride = -1;         // money shown after a restart, -1 the campaign's; OnDialogClick
    int choiceBeforeRepick = -1;    // item choice when the choice opened, -1 none yet; OpenItemChoice
};

// The screen's buttons and its level dialog. Built by BuildButtons and the constructor (MapScreen.cpp), rebuilt by
// Update after a language change; the dialog clears its own pointer when the application deletes it (MapDialog.cpp).
struct MapControls {
    Lumo::DialogButton* playButton = nullptr;   // owned child widget, shown at the current level; BuildButtons
    Lumo::DialogButton* replayButton = nullptr; // owned child widget, shown before the current level; BuildButtons
    Lumo::DialogButton* backButton = nullptr;   // owned child widget, back to the main menu; BuildButtons
    MapDialog* levelDialog = nullptr;           // owned unless the application deleted it first; the constructor
};

// The scenery's animations and the selection's blink. Set up and updated by MapScreenDraw.cpp (SetUpAnimations,
// UpdateAnimations, ShuffleCityLights); the blink and the sign by Update and ShowStage (MapScreen.cpp).
struct MapScenery {
    static constexpr int kCityLightCount = 32;

    int blinkCounter = 0;        // updates since the selection last moved, from 0; Update, SelectLevel, ShowStage
    bool blinkOn = false;        // the selected marker's lit cel: off 30 updates, then on 30; Update
    FlickerTimer signFlicker[2]; // the neon sign's two words (Mervale, Vesk); Update
    int cityLightCounter = 0;    // updates since the city lights last changed, 0..150; UpdateAnimations
    bool cityLights[kCityLightCount] = {}; // lit lights, 20 of 32 at a time; ShuffleCityLights
    AnimHelper dinerWavesAnim;             // from stage 1; SetUpAnimations, UpdateAnimations
    AnimHelper tikiWavesAnim;              // from stage 1; the same
    AnimHelper pagodaWavesAnim;            // from stage 1; the same
    AnimHelper tumbleweedAnim;             // from stage 2; the same
    AnimHelper fishAnim;                   // from stage 4; the same
    AnimHelper flagAnim;                   // from stage 5; the same
    AnimHelper torchAnim;                  // from stage 6; the same
    AnimHelper lanternsAnim;               // from stage 7; the same
    AnimHelper saucerLightAnim;            // from stage 8; the same
    AnimHelper mothershipAnim;             // from stage 9 (the expert campaign); the same
};

class MapScreen : public Lumo::Widget, public Lumo::ButtonListener, public Lumo::DialogListener {
public:
    // Reaches the application through the game's hook (GetGameApp) and the framework's application.
    explicit MapScreen(GameApp* app);
    ~MapScreen() override;
    MapScreen(const MapScreen&) = delete;
    MapScreen& operator=(const MapScreen&) = delete;

    // The level dialog joins the application's dialogs (DIALOG_MAP_LEVEL, not modal) while the screen is shown.
    void AttachToManager(Lumo::WidgetManager* manager) override;
    void DetachFromManager(Lumo::WidgetManager* manager) override;
    void TouchBegan(int touchId, int px, int py) override;
    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    // The cheat keys (MapScreenDebugKeys.cpp).
    void KeyChar(int character) override;
    void KeyDown(int key) override;
    void MouseLeave() override;
    void MouseMove(int localX, int localY) override;
    // Left, double and middle clicks select the marker under the pointer; right clicks nothing.
    void MouseDown(int localX, int localY, int clickCode) override;
    // 0 play or replay (the screen's and the dialog's), 1 back to the main menu.
    void OnClick(int id) override;
    // 6 item choice, 8 replay question, 9 restart question.
    void OnDialogClick(int dialogId, int buttonId) override;

    void BuildButtons();
    // The map as of a level of the active campaign; -1 the current level.
    void ShowStage(int level);
    void SelectLevel(MapMarker* marker);
    void SelectLevelAt(int px, int py);
    // The shown marker whose centre is nearest and less than 30 pixels away; the earlier one on a tie.
    MapMarker* FindMarkerAt(int px, int py);
    // Moves the selection by step markers; with force beyond the current level, which then follows.
    void StepSelection(int step, bool force);
    // Moves the level dialog to the place of the selected marker's stage.
    void PlaceDialog();
    // DIALOG_REPLAY: replay the earlier level, or go on to the restart question (DIALOG_RESTART).
    void OpenReplayQuestion();
    void OpenRestartQuestion();
    // The prologue for level 0, else the board with the selected level.
    void PlaySelectedLevel();
    // Opens the item-choice dialog when the selected level offers one; false when it did not open.
    bool OpenItemChoice(bool force);
    // The active campaign goes back to the selected level.
    void ResetProgress();
    // "_choices.txt" in the application-data folder: the names of the player's chosen menu items.
    void WriteChoicesFile();

    // The scenery (MapScreenDraw.cpp).
    void SetUpAnimations();
    void UpdateAnimations();
    void ShuffleCityLights();
    void DrawInfoText(Lumo::Graphics* g);
    void DrawStagePicture(Lumo::Graphics* g, int imageId, int px, int py);
    void DrawCityLights(Lumo::Graphics* g);
    void DrawMarkers(Lumo::Graphics* g);

    Lumo::DialogButton* CreateBlankButton(const Lumo::UniString& label, Lumo::ButtonListener* buttonListener);
    // The level of a marker within the active campaign.
    int CampaignLevelOf(const MapMarker& marker) const;
    // The marker's stage on the map, 1 to 8.
    int MapStageOf(const MapMarker& marker) const;
    // Whether the map stands still: without the focus, or with a dialog other than the level dialog in front.
    bool IsAnimated() const;

    static constexpr int kCityLightCount = MapScenery::kCityLightCount;

    // The screen's state by concern; each group says which files write it.
    MapServices services;
    MapSelection selection;
    MapControls controls;
    MapScenery scenery;
};

} // namespace Mervale
