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

    static constexpr int kCityLightCount = 32;

    GameApp* app;
    bool blinkOn = false;
    int blinkCounter = 0;
    AnimHelper fishAnim;
    int cityLightCounter = 0;
    bool cityLights[kCityLightCount] = {};
    MapMarker* selected = nullptr;
    AnimHelper dinerWavesAnim;
    FlickerTimer signFlicker[2];
    int levelOffset = 0;
    LevelParser* levelParser = nullptr;
    MapDialog* levelDialog = nullptr;
    Lumo::DialogButton* backButton = nullptr;
    int moneyOverride = -1;
    AnimHelper mothershipAnim;
    int choiceBeforeRepick = -1;
    Lumo::ButtonWidget* nextPageButton = nullptr;
    MapMarker* hovered = nullptr;
    AnimHelper lanternsAnim;
    AnimHelper pagodaWavesAnim;
    Lumo::DialogButton* playButton = nullptr;
    std::vector<MapMarker> markers;
    Lumo::ButtonWidget* previousPageButton = nullptr;
    MervaleProfile* profile = nullptr;
    Lumo::DialogButton* replayButton = nullptr;
    SoundMgr* sounds = nullptr;
    AnimHelper flagAnim;
    int stageReached = 1;
    int stageOffset = 0;
    AnimHelper torchAnim;
    AnimHelper tikiWavesAnim;
    AnimHelper tumbleweedAnim;
    AnimHelper saucerLightAnim;
};

} // namespace Mervale
