// MapScreen: construction, the markers, the selection, input, the way from a marker to the board, and the update.
#include "game/screens/MapScreen.h"

#include "app/LumoAppBase.h"
#include "game/data/GameApp.h"
#include "game/data/LevelParser.h"
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameAnalytics.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "game/screens/MapDialog.h"
#include "game/ui/WidgetBuilders.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Mervale {

// MapDebugMoney and MapPreviewFlag are reset each time a map screen is constructed; with the
// preview flag set, MapDialog shows sample money and rating.
int MapDebugMoney = -1;
bool MapPreviewFlag = false;
// With no maker set, OpenItemChoice returns false and play goes straight to the level.
ItemChoiceDialogMaker MakeItemChoiceDialog = nullptr;

namespace {

// The game's dialog ids this screen opens or answers.

struct MarkerPosition {
    int x;
    int y;
};

// Where the marker of level n (1-10) of map stage d (1-8) is drawn, before the shift of most stages.
constexpr MarkerPosition kMarkerPositions[8][10] = {
    {{540, 490},
     {562, 471},
     {548, 446},
     {534, 424},
     {540, 401},
     {576, 405},
     {609, 412},
     {647, 413},
     {679, 399},
     {690, 374}},
    {{581, 284},
     {581, 261},
     {618, 254},
     {659, 249},
     {696, 242},
     {727, 230},
     {731, 203},
     {703, 187},
     {677, 178},
     {639, 174}},
    {{486, 121},
     {456, 116},
     {422, 114},
     {389, 113},
     {357, 117},
     {326, 123},
     {299, 131},
     {277, 143},
     {260, 159},
     {248, 178}},
    {{287, 300},
     {317, 311},
     {354, 312},
     {383, 298},
     {387, 273},
     {377, 249},
     {366, 224},
     {360, 202},
     {381, 185},
     {416, 180}},
    {{477, 301},
     {466, 324},
     {447, 347},
     {423, 369},
     {398, 388},
     {369, 405},
     {337, 422},
     {307, 439},
     {275, 452},
     {244, 465}},
    {{138, 500}, {105, 504}, {69, 501}, {39, 486}, {23, 466}, {17, 444}, {15, 421}, {19, 398}, {32, 379}, {54, 363}},
    {{51, 276}, {50, 254}, {54, 230}, {83, 223}, {115, 231}, {150, 229}, {145, 204}, {105, 201}, {71, 193}, {55, 174}},
    {{73, 53}, {102, 42}, {133, 34}, {165, 29}, {197, 25}, {229, 23}, {261, 22}, {294, 23}, {328, 25}, {362, 27}},
};

// Where the level dialog stands for the selected marker's map stage 1-8 (other stages: 100, 100).
constexpr MarkerPosition kDialogPositions[8] = {{250, 227}, {250, 210}, {350, 240}, {40, 40},
                                                {40, 40},   {260, 100}, {400, 100}, {300, 200}};

// Formats up to two numbers into at most 63 characters; a format with one %d ignores b, and "Reset
// Level %d -> %d" with 3 and 5 gives "Reset Level 3 -> 5".
std::string LevelLabel(const char* format, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

MapScreen::MapScreen(GameApp* gameApp) {
    services.app = gameApp;
    services.profile = services.app->GetCurrentProfile();
    services.levelParser = services.app->GetLevelParser();
    services.profile->useTempItemChoices = false;
    // The sounds must exist before the sign flickers are given them.
    services.sounds = new SoundMgr();
    scenery.signFlicker[0].SetSound(services.sounds, 0);
    scenery.signFlicker[1].SetSound(services.sounds, 0);
    SetUpAnimations();

    MapDebugMoney = -1;
    MapPreviewFlag = false;
    if (services.profile->activeCampaign == 1) {
        // In campaign 1 the stage offset maps expert stages 21-28 onto map stages 1-8, and the
        // level offset makes the first expert level campaign level 0.
        selection.stageOffset = 20;
        // Without expert levels there is no offset (and no expert marker below).
        const int first = services.levelParser->GetFirstLevelOfStage(21);
        selection.levelOffset = first < 0 ? 0 : first;
    }
    // The screen's buttons must exist before ShowStage, since SelectLevel shows and hides them and
    // the dialog copies their visibility.
    BuildButtons();
    controls.levelDialog = new MapDialog(this);
    controls.levelDialog->draggable = true;

    // Markers follow the catalogue's order, and StepSelection takes a marker's index as its
    // campaign level.
    for (int i = 0; i < services.levelParser->GetLevelCount(); ++i) {
        LevelRecord* level = &services.levelParser->levels[static_cast<size_t>(i)];
        const int d = level->Stage - selection.stageOffset;
        const int n = level->NumberInStage;
        // Levels outside map stages 1-8 or numbers 1-10 get no marker.
        if (d < 1 || d > 8 || n < 1 || n > 10)
            continue;
        const MarkerPosition& p = kMarkerPositions[d - 1][n - 1];
        MapMarker marker;
        // Stages 3 and 4 keep the table's x; every other stage moves 6 pixels right, so stage 1
        // level 1 lands at 546, 490 with its centre at 558, 497.
        marker.x = (d == 3 || d == 4) ? p.x : p.x + 6;
        marker.y = p.y;
        marker.centerX = marker.x + 12;
        marker.centerY = marker.y + 7;
        // Markers point into the parser's level list rather than copying the records.
        marker.level = level;
        selection.markers.push_back(marker);
    }
    // Shows the stage of the profile's current level and selects a marker.
    ShowStage(-1);
}

MapScreen::~MapScreen() {
    RemoveAllWidgets(true, false);
    // The application may have deleted the level dialog already (it deletes the dialogs it holds when it shuts
    // down); the dialog then cleared this pointer. Otherwise it leaves the application's dialogs before it goes.
    if (MapDialog* dialog = controls.levelDialog) {
        controls.levelDialog = nullptr;
        // The dialog is killed only while the application still holds this very dialog.
        if (Lumo::gApp != nullptr && Lumo::gApp->GetDialog(DIALOG_MAP_LEVEL) == dialog)
            Lumo::gApp->KillDialog(DIALOG_MAP_LEVEL, true, false);
        // With the screen cleared, the dialog's destructor leaves this screen's fields alone.
        dialog->screen = nullptr;
        delete dialog;
    }
    delete services.sounds;
}

Lumo::DialogButton* MapScreen::CreateBlankButton(const Lumo::UniString& label, Lumo::ButtonListener* buttonListener) {
    Lumo::DialogButton* button =
        CreateLabelButton(label, BUTTON_MAP_PLAY, buttonListener, IMAGE_MAP_PLAY_BUTTON_BLANK, FONT_SMALL);
    button->labelOffsetY = 0;
    // The button is at least 35 pixels wider than its label: a label 90 wide on a 100 wide image
    // gives 125, placed at x 653 so it is centred on x 715.
    const int w = std::max(button->width, button->GetLabelWidth() + 35);
    button->Resize(715 - w / 2, 560, w, button->height);
    return button;
}

// Play and replay share the id BUTTON_MAP_PLAY and nearly the same place; SelectLevel shows only
// one of them.
void MapScreen::BuildButtons() {
    if (LocalizeSwitch) {
        controls.playButton = CreateBlankButton(GetGameString(STR_MAP_PLAY), this);
        controls.replayButton = CreateBlankButton(GetGameString(STR_MAP_REPLAY), this);
        controls.backButton = CreateSmallButton(BUTTON_MAP_BACK, this, 50, 560);
    } else {
        controls.playButton = CreateImageButton(BUTTON_MAP_PLAY, this, IMAGE_MAP_PLAY_BUTTON2);
        controls.playButton->Move(675, 560);
        controls.replayButton = CreateImageButton(BUTTON_MAP_PLAY, this, IMAGE_MAP_REPLAY_BUTTON2);
        controls.replayButton->Move(670, 560);
        controls.backButton = CreateImageButton(BUTTON_MAP_BACK, this, IMAGE_MAP_MENU_BUTTON);
        controls.backButton->Move(8, 560);
    }
    WidgetPaddingHook(controls.backButton, 20);
    AddWidget(controls.backButton);
    AddWidget(controls.playButton);
    AddWidget(controls.replayButton);
}

void MapScreen::AttachToManager(Lumo::WidgetManager* widgetManager) {
    Widget::AttachToManager(widgetManager);
    // The level dialog joins the application's dialogs for as long as the map is attached, and
    // leaves them in DetachFromManager.
    if (controls.levelDialog != nullptr)
        Lumo::gApp->AddDialog(DIALOG_MAP_LEVEL, controls.levelDialog);
}

void MapScreen::DetachFromManager(Lumo::WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    Lumo::gApp->KillDialog(DIALOG_MAP_LEVEL, true, false);
    MapShownHook(248, 284);
}

int MapScreen::CampaignLevelOf(const MapMarker& marker) const {
    // The catalogue index minus the level offset, so the first expert level is campaign level 0.
    return marker.level->Index - selection.levelOffset;
}

int MapScreen::MapStageOf(const MapMarker& marker) const {
    // Expert stage 23 becomes map stage 3.
    return marker.level->Stage - selection.stageOffset;
}

void MapScreen::ShowStage(int level) {
    const int c = level >= 0 ? level : services.profile->GetCurrentLevel();
    // A selection that is unset or beyond the level shown falls back to it: with level 12 shown, a
    // selected level of 15 becomes 12.
    if (services.profile->selectedLevel < 0 || services.profile->selectedLevel > c)
        services.profile->selectedLevel = c;

    // The campaign level's stage and number in the catalogue, as a stage of the map.
    int stage = 0;
    int number = 0;
    if (services.levelParser->GetStageAndNumber(c + selection.levelOffset, &stage, &number)) {
        stage -= selection.stageOffset;
        selection.stageReached = stage;
    } else {
        // Without a stage, no marker is shown and the reached stage is 1.
        stage = 0;
        number = 0;
        selection.stageReached = 1;
    }
    // Any campaign other than the story counts every stage as reached.
    if (services.profile->activeCampaign > 0)
        selection.stageReached = 9;

    for (MapMarker& marker : selection.markers) {
        const int d = MapStageOf(marker);
        // Shown are all markers of earlier stages plus those up to the level's number in its own
        // stage: for stage 2, number 4, all of stage 1 and levels 1-4 of stage 2.
        marker.shown = d < stage || (d == stage && marker.level->NumberInStage <= number);
    }
    selection.hovered = nullptr;
    selection.selected = nullptr;
    if (!selection.markers.empty()) {
        MapMarker* chosen = nullptr;
        if (services.profile->selectedLevel >= 0) {
            for (MapMarker& marker : selection.markers) {
                if (CampaignLevelOf(marker) == services.profile->selectedLevel) {
                    chosen = &marker;
                    break;
                }
            }
        }
        // Without a marker for the selected level, the last marker is selected.
        SelectLevel(chosen != nullptr ? chosen : &selection.markers.back());
    }
    scenery.blinkCounter = 0;
    MarkDirty();
}

void MapScreen::SelectLevel(MapMarker* marker) {
    scenery.blinkCounter = 0;
    selection.selected = marker;
    if (marker != nullptr && marker->level != nullptr) {
        // Selecting a marker also stores its level as the profile's selection and sets the music
        // by its map stage; a null marker stores -1.
        services.profile->selectedLevel = CampaignLevelOf(*marker);
        services.app->SetLevelMusic(MapStageOf(*marker));
    } else {
        services.profile->selectedLevel = -1;
    }
    if (controls.levelDialog != nullptr && !controls.levelDialog->visible)
        controls.levelDialog->SetVisible(true);
    // Play shows only for the profile's current level; any other selection offers replay.
    const bool atCurrent = services.profile->selectedLevel == services.profile->GetCurrentLevel();
    controls.playButton->SetVisible(atCurrent);
    controls.replayButton->SetVisible(!atCurrent);
    if (controls.levelDialog != nullptr)
        controls.levelDialog->SyncWithSelection();
    PlaceDialog();
    MarkDirty();
}

MapMarker* MapScreen::FindMarkerAt(int px, int py) {
    MapMarker* best = nullptr;
    // Only a shown marker whose centre lies within 30 pixels (squared distance below 900) is
    // found; on equal distance the earlier marker stays. A marker centred at 558, 497 and a click
    // at 570, 505 give 144 + 64 = 208.
    int bestDistance = 900;
    for (MapMarker& marker : selection.markers) {
        if (!marker.shown)
            continue;
        const float dx = static_cast<float>(marker.centerX - px);
        const float dy = static_cast<float>(marker.centerY - py);
        const int distance = static_cast<int>(dx * dx + dy * dy);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &marker;
        }
    }
    return best;
}

void MapScreen::SelectLevelAt(int px, int py) {
    MapMarker* marker = FindMarkerAt(px, py);
    if (marker == nullptr)
        return;
    SelectLevel(marker);
    // The click sounds only when a marker was hit.
    PlaySound(SOUND_BUTTON_CLICK);
}

void MapScreen::StepSelection(int step, bool force) {
    if (selection.selected == nullptr)
        return;
    const int count = static_cast<int>(selection.markers.size());
    int t = static_cast<int>(selection.selected - selection.markers.data()) + step;
    // The index is clamped to the markers, so stepping before the first or after the last stays
    // put.
    t = std::max(0, std::min(t, count - 1));
    // Beyond the current level the step is ignored unless forced; forcing moves the profile's
    // current level there and refreshes the shown markers first.
    if (t > services.profile->GetCurrentLevel()) {
        if (!force)
            return;
        services.profile->SetCurrentLevel(t);
        ShowStage(-1);
    }
    SelectLevel(&selection.markers[static_cast<size_t>(t)]);
}

void MapScreen::PlaceDialog() {
    if (controls.levelDialog == nullptr || selection.selected == nullptr || selection.selected->level == nullptr)
        return;
    const int d = MapStageOf(*selection.selected);
    // Stages outside 1-8 place the dialog at 100, 100.
    const MarkerPosition p = (d >= 1 && d <= 8) ? kDialogPositions[d - 1] : MarkerPosition{100, 100};
    controls.levelDialog->Move(p.x, p.y);
}

void MapScreen::TouchBegan(int, int px, int py) {
    SelectLevelAt(px, py);
}

void MapScreen::KeyDown(int key) {
    if (HasHardwareBackKey() && key == 1004)
        services.app->QuitToMainMenu();
}

void MapScreen::MouseLeave() {
    Widget::MouseLeave();
    selection.hovered = nullptr;
    Lumo::gApp->SetCursor(0);
    MarkDirty();
}

void MapScreen::MouseMove(int localX, int localY) {
    Widget::MouseMove(localX, localY);
    MapMarker* found = FindMarkerAt(localX, localY);
    if (found != selection.hovered) {
        selection.hovered = found;
        MarkDirty();
    }
}

void MapScreen::MouseDown(int localX, int localY, int clickCode) {
    Widget::MouseDown(localX, localY, clickCode);
    // Only a positive click code selects.
    if (clickCode > 0)
        SelectLevelAt(localX, localY);
}

void MapScreen::OnClick(int id) {
    if (id == BUTTON_MAP_NEXT_LEVEL) {
        StepSelection(+1, false);
    } else if (id == BUTTON_MAP_PREVIOUS_LEVEL) {
        StepSelection(-1, false);
    } else if (id == BUTTON_MAP_BACK) {
        services.app->QuitToMainMenu();
    } else if (id == BUTTON_MAP_PLAY) {
        // The replay question and the item choice apply only while the story campaign is
        // unfinished.
        const bool storyInProgress = !services.profile->IsCampaignComplete() && services.profile->activeCampaign == 0;
        const int level = services.profile->selectedLevel;
        // A level other than the current one that already has an item choice, or level 0, asks
        // whether to replay before playing.
        if (storyInProgress && level != services.profile->GetCurrentLevel() &&
            (services.profile->GetItemChoice(level) > 0 || level == 0)) {
            OpenReplayQuestion();
            return;
        }
        // The current level opens the item choice first when a dialog maker is set; otherwise play
        // starts at once.
        if (storyInProgress && OpenItemChoice(false))
            return;
        PlaySelectedLevel();
    }
}

void MapScreen::OpenReplayQuestion() {
    const int level = services.profile->selectedLevel;
    Lumo::Dialog* dialog =
        Lumo::gApp->DoDialog(DIALOG_REPLAY, true, GetGameString(STR_MAP_REPLAY_TITLE),
                             GetGameString(level > 0 ? STR_MAP_REPLAY_QUESTION : STR_MAP_REPLAY_FIRST_QUESTION),
                             Lumo::UniString(), Lumo::DIALOG_BUTTONS_OK_CANCEL);
    auto* simple = dynamic_cast<Lumo::SimpleDialog*>(dialog);
    if (simple != nullptr)
        simple->AddWideButton(GetGameString(STR_CANCEL), true);
    if (level == 0)
        dialog->Move(dialog->x, 20);
    Lumo::DialogButton* first = dialog->firstButton;
    Lumo::DialogButton* second = dialog->secondButton;
    if (first != nullptr)
        first->label = GetGameString(STR_MAP_REPLAY_BUTTON);
    if (second != nullptr) {
        second->label = GetGameString(level > 0 ? STR_MAP_CHANGE_MENU : STR_MAP_START_OVER);
        // When the second button is narrower than its label plus 50 pixels, the dialog widens by
        // twice the shortfall: a 120 wide button with a 90 wide label widens it by 40.
        const int spare = second->width - 50 - second->GetLabelWidth();
        if (spare < 0)
            dialog->width -= 2 * spare;
    }
    const int w = dialog->width;
    // The dialog is centred again and its height refitted to its new width.
    dialog->Resize((Lumo::gApp->mWidth - w) / 2, dialog->y, w, dialog->GetPreferredHeight(w));
    if (simple != nullptr)
        simple->SlideInFromTop();
    dialog->listener = this;
}

void MapScreen::OpenRestartQuestion() {
    const int level = services.profile->selectedLevel;
    Lumo::Dialog* dialog =
        Lumo::gApp->DoDialog(DIALOG_RESTART, true, GetGameString(STR_MAP_RESTART_TITLE),
                             GetGameString(level > 0 ? STR_MAP_RESTART_QUESTION : STR_MAP_START_OVER_QUESTION),
                             Lumo::UniString(), Lumo::DIALOG_BUTTONS_OK_CANCEL);
    if (dialog->firstButton != nullptr)
        dialog->firstButton->label = GetGameString(level > 0 ? STR_MAP_RESTART_BUTTON : STR_MAP_START_OVER);
    if (dialog->secondButton != nullptr)
        dialog->secondButton->label = GetGameString(STR_CANCEL);
    dialog->listener = this;
}

void MapScreen::OnDialogClick(int dialogId, int buttonId) {
    if (dialogId == DIALOG_REPLAY) {
        // Replay plays the level as it is; the second button asks about restarting, and that
        // question opens before this dialog closes.
        if (buttonId == Lumo::Dialog::kFirstButtonId)
            PlaySelectedLevel();
        else if (buttonId == Lumo::Dialog::kSecondButtonId)
            OpenRestartQuestion();
        services.app->CloseDialog(DIALOG_REPLAY);
    } else if (dialogId == DIALOG_RESTART) {
        if (buttonId == Lumo::Dialog::kFirstButtonId) {
            int c = services.profile->selectedLevel;
            // Starting over from level 0 rewinds progress first, which can change the selected
            // level.
            if (c == 0) {
                ResetProgress();
                c = services.profile->selectedLevel;
            }
            ShowStage(c);
            // The money shown before play becomes the total of the profile's best scores up to the
            // selected level.
            selection.moneyOverride = services.profile->SumBestScores(services.profile->selectedLevel);
            // The item choice is forced here, even for a level before the current one; without it
            // the level plays at once.
            if (!OpenItemChoice(true))
                PlaySelectedLevel();
        }
        services.app->CloseDialog(DIALOG_RESTART);
    } else if (dialogId == DIALOG_ITEM_CHOICE) {
        if (buttonId == Lumo::Dialog::kSecondButtonId) {
            // Cancelling the choice brings the map's dialog back and clears the money override.
            if (controls.levelDialog != nullptr && !controls.levelDialog->visible)
                controls.levelDialog->SetVisible(true);
            ShowStage(-1);
            selection.moneyOverride = -1;
        } else {
            // Progress goes back only on the restart path, when the chosen level lies before the current one: a
            // choice at the current level keeps the full tip meter carried into it.
            if (services.profile->selectedLevel < services.profile->GetCurrentLevel())
                ResetProgress();
            const int level = services.profile->selectedLevel;
            // A repick is logged only when the choice differs from the one recorded as the dialog
            // opened.
            if (selection.choiceBeforeRepick != -1 &&
                services.profile->GetItemChoice(level) != selection.choiceBeforeRepick)
                LogAnalyticsEvent("", "Progress", "Repick", LevelLabel("Repick Level %d", level + 1), 0);
            PlaySelectedLevel();
        }
        services.app->CloseDialog(DIALOG_ITEM_CHOICE);
    }
}

bool MapScreen::OpenItemChoice(bool force) {
    const int level = services.profile->selectedLevel;
    // No choice for level 0, for any campaign other than the story, or for a level other than the
    // current one unless forced.
    if (level == 0 || services.profile->activeCampaign > 0 || (level != services.profile->GetCurrentLevel() && !force))
        return false;
    if (MakeItemChoiceDialog == nullptr)
        return false;
    Lumo::SimpleDialog* dialog = MakeItemChoiceDialog();
    if (dialog == nullptr)
        return false;
    dialog->listener = this;
    if (Lumo::DialogSkin* skin = Lumo::CurrentDialogSkin().Get())
        skin->FitDialog(dialog);
    const int w = dialog->width;
    const int h = dialog->GetPreferredHeight(w);
    // The dialog is centred horizontally with its vertical centre at y 300.
    dialog->Resize((Lumo::gApp->mWidth - w) / 2, 300 - h / 2, w, h);
    dialog->slideStep = 40;
    dialog->SlideInFromTop();
    Lumo::gApp->ResetUpdateTimer(false);
    Lumo::gApp->AddDialog(DIALOG_ITEM_CHOICE, dialog);
    Lumo::gApp->mWidgetManager->SetFocus(dialog);
    // The choice before the dialog opened, compared when it closes to detect a repick.
    selection.choiceBeforeRepick = services.profile->GetItemChoice(level);
    return true;
}

void MapScreen::PlaySelectedLevel() {
    // Level 0 opens the story; every other level opens the board.
    if (services.profile->selectedLevel == 0)
        services.app->GoToStory(0);
    else
        services.app->GoToBoard();
}

void MapScreen::ResetProgress() {
    const int before = services.profile->GetCurrentLevel();
    services.profile->RewindToSelectedLevel();
    const int after = services.profile->GetCurrentLevel();
    // Only the story campaign logs a reset, and only when the current level actually changed,
    // counting levels from 1.
    if (services.profile->activeCampaign == 0 && after != before)
        LogAnalyticsEvent("", "Progress", "Reset", LevelLabel("Reset Level %d -> %d", before + 1, after + 1), 0);
}

bool MapScreen::IsAnimated() const {
    if (!Lumo::gApp->mHasFocus)
        return false;
    const auto& dialogs = Lumo::gApp->mDialogList;
    // Any dialog other than the map's level dialog on top freezes the animations.
    return dialogs.empty() || dialogs.back()->id == DIALOG_MAP_LEVEL;
}

void MapScreen::Update() {
    Widget::Update();
    if (LocalizationReloaded) {
        RemoveWidget(controls.backButton);
        RemoveWidget(controls.playButton);
        RemoveWidget(controls.replayButton);
        delete controls.backButton;
        delete controls.playButton;
        delete controls.replayButton;
        BuildButtons();
        // Reselecting the same marker gives the new buttons their visibility and refreshes the
        // dialog.
        SelectLevel(selection.selected);
    }
    if (!IsAnimated())
        return;
    bool changed = false;
    ++scenery.blinkCounter;
    // The blink turns on for 30 updates, then off for 30: counts 30-59 are on.
    const bool blink = (scenery.blinkCounter / 30) % 2 == 1;
    if (blink != scenery.blinkOn) {
        scenery.blinkOn = blink;
        changed = true;
    }
    for (FlickerTimer& flicker : scenery.signFlicker)
        changed |= flicker.Update(true);
    UpdateAnimations();
    if (changed)
        MarkDirty();
}

} // namespace Mervale
