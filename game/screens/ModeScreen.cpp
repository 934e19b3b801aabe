/*
 * Builds and draws the screen for picking a challenge or relax level. The constructor finds the
 * mode's stage in the level catalogue, fills the eight slots with that stage's records and works
 * out from the player's progress how many panels are open. BuildButtons then makes a play button
 * over each open panel that has a level. Draw paints the neon header and every panel from the
 * profile's results. Update drives the sign's flicker and rebuilds the buttons after a language
 * reload. A click on a panel stores the chosen catalogue index in the profile and switches to the
 * board.
 */
#include "game/screens/ModeScreen.h"

#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "game/data/GameApp.h"
#include "game/data/LevelParser.h"
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "game/ui/WidgetBuilders.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widget/Dialog.h"
#include "widget/SimpleLabelButton.h"

#include <algorithm>

namespace Mervale {

namespace {

constexpr uint32_t kTextColour = 0xAA4A0D;

// Where each slot's restaurant picture stands without the localised captions.
constexpr int kPictureX[ModeScreen::kSlots] = {80, 262, 454, 588, 55, 231, 432, 597};
constexpr int kPictureY[ModeScreen::kSlots] = {165, 164, 163, 166, 356, 354, 354, 355};

// The money needed for the bronze medal where the level has no record.
constexpr int kDefaultGoal = 500;

// Centres the text on centreX by subtracting half its width in the current font; with no font set,
// nothing is drawn.
void DrawCentredString(Lumo::Graphics* g, const Lumo::UniString& text, int centreX, int baseline) {
    Lumo::Font* font = g->GetFont();
    if (font != nullptr)
        g->DrawString(text, centreX - font->StringWidth(text) / 2, baseline);
}

} // namespace

// Four panels per row, 177 pixels apart: slot 5 is the second panel of the lower row, at 49 + 177
// = 226.
int ModeScreen::PanelX(int slot) {
    return 49 + 177 * (slot % 4);
}

// Slots 0-3 form the upper row at 158, and slots 4-7 the lower row at 347.
int ModeScreen::PanelY(int slot) {
    return slot < 4 ? 158 : 347;
}

ModeScreen::ModeScreen(GameApp* gameApp, bool isChallenge) : app(gameApp), challenge(isChallenge) {
    profile = app != nullptr ? app->GetCurrentProfile() : nullptr;
    // Entering this screen sets the profile's active campaign to 0, which the story dialog reads
    // to choose its expert set.
    if (profile != nullptr)
        profile->activeCampaign = 0;
    sounds = new SoundMgr();
    chosenLevel = 0;
    // A failed load of the group does not return early; the constructor carries on and leaves
    // ending the game to the application.
    if (app != nullptr && !app->LoadResourceGroup("Mode"))
        app->EndAfterResourceError();
    signTimers[0].SetSound(sounds, -0.8f);
    signTimers[1].SetSound(sounds, 0.8f);

    // The levels first: a slot whose level the catalogue lacks gets neither a panel nor a button, and a missing
    // stage never lends the panels a neighbouring stage's levels.
    LevelParser* catalogue = app != nullptr ? app->GetLevelParser() : nullptr;
    // -1 when there is no catalogue, which leaves every slot null below.
    const int first = catalogue != nullptr ? catalogue->GetFirstLevelOfStage(ModeStage()) : -1;
    for (int s = 0; s < kSlots; ++s) {
        LevelRecord* record = nullptr;
        // The index check keeps a stage near the end of the catalogue from reading past its last
        // level.
        if (first >= 0 && first + s < catalogue->GetLevelCount())
            record = catalogue->GetLevel(first + s);
        levels[s] = record != nullptr && record->Stage == ModeStage() ? record : nullptr;
    }
    if (profile != nullptr && catalogue != nullptr)
        highestUnlockedSlot = std::min(catalogue->GetStageOfLevel(profile->GetHighestLevel()) - 2, kSlots - 1);
    // A story still in stage 0 or 1 gives -2 or -1 above, and both end at -1, meaning no panel is
    // open; a missing profile or catalogue also leaves -1.
    highestUnlockedSlot = std::max(highestUnlockedSlot, -1);
    // Must follow the level and unlock setup, since buttons are made only for open slots that have
    // a level.
    BuildButtons();
}

ModeScreen::~ModeScreen() {
    RemoveAllWidgets(true, false);
    delete sounds;
}

void ModeScreen::DetachFromManager(Lumo::WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    UnloadGroupHook("Mode");
}

void ModeScreen::BuildButtons() {
    Lumo::ButtonWidget* back;
    if (LocalizeSwitch) {
        back = CreateSmallButton(kBackButton, this, 745, 558);
    } else {
        back = CreateImageButton(kBackButton, this, IMAGE_MAP_MENU_BUTTON);
        back->Move(704, 558);
    }
    WidgetPaddingHook(back, 20);
    AddWidget(back);

    // Cleared first so that a rebuild after a language reload keeps no pointer to a removed
    // button; SetDebugScore relies on null for slots without a button.
    std::fill(std::begin(levelButtons), std::end(levelButtons), nullptr);
    // Buttons stop at the highest open slot, so locked panels and slots without a level take no
    // clicks.
    for (int s = 0; s <= highestUnlockedSlot; ++s) {
        if (levels[s] == nullptr)
            continue;
        Lumo::ButtonWidget* button;
        if (LocalizeSwitch) {
            Lumo::SimpleLabelButton* label =
                CreateLabel(FONT_MAINMENU_BUTTON_2, BUTTON_MODE_FIRST_LEVEL + s, this, GetGameString(STR_MODE_PLAY), 0);
            label->Resize(PanelX(s), PanelY(s), kPanelWidth, kPanelHeight);
            // The caption sits on the panel's bottom edge.
            label->textOffsetY = kPanelHeight - label->textHeight + 2;
            button = label;
        } else {
            auto* play = new Lumo::DialogButton(IMAGE_MODE_PLAY_BUTTON, BUTTON_MODE_FIRST_LEVEL + s, this);
            play->pressSound = SOUND_BUTTON_CLICK;
            if (Lumo::Image* picture = IMAGE_MODE_PLAY_BUTTON) {
                play->normalRect = picture->GetCelRect(0);
                play->overRect = picture->GetCelRect(1);
                play->destRect = Lumo::Rect(47, 139, picture->GetWidth(), picture->GetCelHeight());
            }
            play->Resize(PanelX(s), PanelY(s), kPanelWidth, kPanelHeight);
            button = play;
        }
        levelButtons[s] = button;
        AddWidget(button);
    }
}

void ModeScreen::OnClick(int id) {
    if (id == kBackButton) {
        if (app != nullptr)
            app->QuitToMainMenu();
    } else if (id >= BUTTON_MODE_FIRST_LEVEL && id < BUTTON_MODE_FIRST_LEVEL + kSlots) {
        // The range test above keeps the slot within 0-7 before ChooseLevel adds it to the stage's
        // first index.
        ChooseLevel(id - BUTTON_MODE_FIRST_LEVEL);
    }
}

void ModeScreen::ChooseLevel(int slot) {
    LevelParser* catalogue = app != nullptr ? app->GetLevelParser() : nullptr;
    const int first = catalogue != nullptr ? catalogue->GetFirstLevelOfStage(ModeStage()) : -1;
    // Without a catalogue, a start for the stage or a player, nothing is selected and the screen
    // stays.
    if (first < 0 || profile == nullptr)
        return;
    // The catalogue index is the stage's first level plus the slot: a stage starting at 40 with
    // slot 3 selects level 43.
    chosenLevel = first + slot;
    profile->selectedLevel = chosenLevel;
    app->GoToBoard();
}

void ModeScreen::OnDialogClick(int dialogId, int) {
    // Only the large-screen layout opens a dialog of its own here; close whatever reports to the screen.
    if (Lumo::gApp != nullptr)
        Lumo::gApp->KillDialog(dialogId);
}

void ModeScreen::Update() {
    Widget::Update();
    // After a language reload the buttons are made again, since their captions and layout come
    // from the localised strings.
    if (LocalizationReloaded) {
        RemoveAllWidgets(true, false);
        BuildButtons();
        MarkDirty();
    }
    if (LocalizeSwitch)
        return;
    bool changed = false;
    for (FlickerTimer& timer : signTimers) {
        // While any dialog is open the loop stops before touching a timer, which freezes the
        // flicker; changed collects whether any timer asked for a redraw.
        if (Lumo::gApp != nullptr && Lumo::gApp->GetDialogCount() > 0)
            break;
        changed |= timer.Update(true);
    }
    if (changed)
        MarkDirty();
}

void ModeScreen::Draw(Lumo::Graphics* g) {
    if (IMAGE_MODE_BACKGROUND != nullptr)
        g->DrawImage(IMAGE_MODE_BACKGROUND, 0, 0);
    // The challenge header's position comes from the localised string's x and y, defaulting to 0;
    // the off images at fixed spots are drawn while a timer's flicker is on.
    if (challenge) {
        if (IMAGE_MODE_CHALLENGE != nullptr)
            g->DrawImage(IMAGE_MODE_CHALLENGE, GetGameStringInt(STR_MODE_CHALLENGE_NEON, "x", 0),
                         GetGameStringInt(STR_MODE_CHALLENGE_NEON, "y", 0));
        if (signTimers[0].flickerOn && IMAGE_MODE_CHALLENGE_OFF != nullptr)
            g->DrawImage(IMAGE_MODE_CHALLENGE_OFF, 146, 0);
        if (signTimers[1].flickerOn && IMAGE_MODE_CHALLENGEMODE_OFF != nullptr)
            g->DrawImage(IMAGE_MODE_CHALLENGEMODE_OFF, 455, 4);
    } else {
        DrawRelaxHeader(g);
    }
    for (int s = 0; s < kSlots; ++s)
        DrawLevelPanel(g, s);
}

void ModeScreen::DrawRelaxHeader(Lumo::Graphics* g) {
    if (IMAGE_MODE_RELAX != nullptr)
        g->DrawImage(IMAGE_MODE_RELAX, GetGameStringInt(STR_MODE_RELAX_NEON, "x", 0),
                     GetGameStringInt(STR_MODE_RELAX_NEON, "y", 0));
    if (signTimers[0].flickerOn && IMAGE_MODE_RELAX_OFF != nullptr)
        g->DrawImage(IMAGE_MODE_RELAX_OFF, 204, 2);
    if (signTimers[1].flickerOn && IMAGE_MODE_RELAXMODE_OFF != nullptr)
        g->DrawImage(IMAGE_MODE_RELAXMODE_OFF, 400, 2);
    // The totals need the medium font and a player; without them only the sign is drawn.
    if (FONT_MEDIUM == nullptr || profile == nullptr)
        return;
    g->SetFont(FONT_MEDIUM);
    g->SetColor(Lumo::Color(kTextColour));
    DrawCentredString(g, FormatGameString(STR_MODE_TOTAL_EARNED, FormatMoney(profile->GetTotalRelaxMoney(), true)), 400,
                      126);
    const Lumo::UniString served = Lumo::GroupThousands(profile->GetTotalRelaxCustomers());
    // Icon and number are centred together on 400, with 24 pixels for the icon: a number 60 wide
    // puts the icon at 400 - 42 = 358 and the number at 382.
    const int ix = 400 - (FONT_MEDIUM->StringWidth(served) + 24) / 2;
    if (IMAGE_MODE_SERVED_ICON_BIG != nullptr)
        g->DrawImage(IMAGE_MODE_SERVED_ICON_BIG, ix, 130);
    g->DrawString(served, ix + 24, 146);
}

void ModeScreen::DrawLevelPanel(Lumo::Graphics* g, int slot) {
    const LevelRecord* record = levels[slot];
    // Locked slots, slots without a level and a missing player leave the panel area as the
    // background shows it.
    if (slot > highestUnlockedSlot || record == nullptr || profile == nullptr)
        return;
    const int px = PanelX(slot);
    const int py = PanelY(slot);
    const int centre = px + kPanelWidth / 2;
    Lumo::Image* restaurant = FetchImageById(static_cast<ResourceId>(IMAGE_MODE_DINER_ID + slot));
    if (LocalizeSwitch) {
        if (IMAGE_MODE_MENU_UNLOCKED_BLANK != nullptr)
            g->DrawImage(IMAGE_MODE_MENU_UNLOCKED_BLANK, px, py);
        if (restaurant != nullptr)
            g->DrawImage(restaurant, GetGameStringInt(STR_MODE_SIGN_PLACES + slot, "x", 0) - restaurant->GetWidth() / 2,
                         GetGameStringInt(STR_MODE_SIGN_PLACES + slot, "y", 0));
    } else {
        if (IMAGE_MODE_MENU_UNLOCKED != nullptr)
            g->DrawImage(IMAGE_MODE_MENU_UNLOCKED, px, py);
        if (restaurant != nullptr)
            g->DrawImage(restaurant, kPictureX[slot], kPictureY[slot]);
    }
    if (FONT_MEDIUM == nullptr || FONT_SMALL == nullptr)
        return;
    g->SetColor(Lumo::Color(kTextColour));
    g->SetFont(FONT_MEDIUM);
    int score;
    if (challenge) {
        score = profile->challengeBest[slot];
        if (LocalizeSwitch) {
            g->SetFont(FONT_SMALL);
            DrawCentredString(g, GetGameString(STR_MODE_BEST_SCORE), centre, py + FONT_SMALL->GetAscent() + 45);
            g->SetFont(FONT_MEDIUM);
        } else if (IMAGE_MODE_BESTSCORE != nullptr) {
            g->DrawImage(IMAGE_MODE_BESTSCORE, centre - IMAGE_MODE_BESTSCORE->GetWidth() / 2, py + 48);
        }
        DrawCentredString(g, FormatMoney(score, true), centre, py + 74);
    } else {
        // The profile's relax getters are called with slot + 1, so slot 0 asks for 1.
        score = profile->GetRelaxMoney(slot + 1);
        g->SetFont(FONT_SMALL);
        DrawCentredString(g, FormatMoney(score, true), centre, py + 60);
        const Lumo::UniString served = Lumo::GroupThousands(profile->GetRelaxCustomersServed(slot + 1));
        // The 16-pixel icon and the count are centred together in the panel: a count 40 wide puts
        // the icon at px + 56 and the count at px + 72.
        const int ix = px + (kPanelWidth - FONT_SMALL->StringWidth(served) - 16) / 2;
        if (IMAGE_MODE_SERVED_ICON != nullptr)
            g->DrawImage(IMAGE_MODE_SERVED_ICON, ix, py + 62);
        g->DrawString(served, ix + 16, py + 77);
    }

    // A result that earns a medal shows that medal's star and nothing else; without a medal, the
    // bronze goal is written below.
    if (Lumo::Image* star = record->GetMedalImage(score)) {
        const int medal = record->GetMedal(score);
        // The star's top depends on the medal: medal 2 sits at py + 76, medal 1 at py + 80 and any
        // other at py + 82.
        const int starY = py + (medal == 2 ? 76 : medal == 1 ? 80 : 82);
        g->DrawImage(star, centre - star->GetWidth() / 2, starY);
        return;
    }
    const int goal = record != nullptr ? record->Medal_Bronze : kDefaultGoal;
    g->SetFont(FONT_MEDIUM);
    // The goal is word-wrapped into a 148-pixel-wide rectangle below the result, 17 pixels per
    // line.
    g->WriteWordWrapped(Lumo::Rect(px + 10, py + 90, 148, 184),
                        FormatGameString(STR_MODE_BRONZE_AT, FormatMoney(goal, true)), 17, 0);
}

void ModeScreen::KeyDown(int) {
    // Only configurations with a hardware back key act on keys here; the base is never called.
}

} // namespace Mervale
