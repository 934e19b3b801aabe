// EndLevelDialog: the results by mode, the layout, the counting of the lines and stars, the celebration's clock and
// the cheat keys.
#include "game/screens/EndLevelDialog.h"

#include "app/LumoAppBase.h"
#include "audio/MusicInterface.h"
#include "base/SystemServices.h"
#include "game/data/GameApp.h"
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "widget/Dialog.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace Mervale {

// Shared by every sheet. The constructor resets the money to -1; the table is set on the first
// cheat key.
int EndLevelDebugMoney = -1;
int EndLevelDebugTitleTable = -1;

namespace {

// The celebration runs until the counter passes this many ticks; then the music resumes.
constexpr int kCelebrationTicks = 140;
const Lumo::Color kCaptionColour(0x52, 0x73, 0xB5);

// Output longer than 47 characters is cut. b defaults to 0 for formats with one number.
Lumo::UniString Format(const char* format, int a, int b = 0) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b);
    return Lumo::UniString(text);
}

Lumo::UniString Money(int amount) {
    return FormatMoney(amount, true);
}

// The tones of the lines: won levels count on one pitch, failed ones fall.
struct LineStep {
    int nextCountDown;
    float wonPitch;
    float failedPitch;
};
// Indexed by Line. After base, tips and bonus the next line waits 12 ticks; after total and goal
// it waits 50. Won pitches stay at -16 until the goal's 12, while failed ones fall -16, -17, -18,
// -19 and end at 0.
constexpr LineStep kLineSteps[EndLevelDialog::LINE_COUNT] = {
    {12, -16, -16}, {12, -16, -17}, {12, -16, -18}, {50, -16, -19}, {50, 12, 0}};
// The pitches rise; star n uses entry n - 1.
constexpr float kStarPitches[5] = {-11, -7, -4, 1, 5};

} // namespace

EndLevelDialog::EndLevelDialog(const LevelResults& levelResults, bool levelWon, LevelEndHost* levelHost)
    : Lumo::SimpleDialog(kDialogId, true, Lumo::UniString(), Lumo::UniString(), Lumo::UniString(),
                         Lumo::DIALOG_BUTTONS_FOOTER),
      results(levelResults), host(levelHost), won(levelWon) {
    // The host receives the button's clicks.
    listener = host;
    y = 40;
    clip = false;
    if (GameApp* app = GetGameApp())
        profile = app->GetCurrentProfile();
    EndLevelDebugMoney = -1;
    BuildResults(true);
}

EndLevelDialog::~EndLevelDialog() = default;

EndLevelDialog* EndLevelDialog::Open(const LevelResults& levelResults, bool levelWon, LevelEndHost* levelHost) {
    auto* dialog = new EndLevelDialog(levelResults, levelWon, levelHost);
    dialog->Resize((Lumo::gApp->mWidth - dialog->width) / 2, 40, dialog->width, dialog->height);
    dialog->SlideInFromTop();
    Lumo::gApp->AddDialog(kDialogId, dialog);
    Lumo::gApp->mWidgetManager->SetFocus(dialog);
    return dialog;
}

void EndLevelDialog::BuildResults(bool initial) {
    // With no level the results count as story.
    mode = results.level != nullptr ? results.level->Mode : MODE_STORY;
    textLayout = LocalizeSwitch || IsTouchInterface();
    baseText = tipsText = bonusText = goalText = totalText = servedText = playTimeText = Lumo::UniString();
    buttonImage = IMAGE_LD_CONTINUE_BUTTON;
    background = IMAGE_LD_CHALLENGE_BACKGROUND;

    if (mode == MODE_STORY) {
        const int index = results.level != nullptr ? results.level->Index : 0;
        // The level's index plus the campaign's offset, counted from one and padded: index 2 with
        // offset 10 gives "0013".
        roundText = Format("%04d", index + results.campaignLevelOffset + 1);
        stars = static_cast<int>(ComputeStarRating(results.ratingPoints, results.levelCustomers));
        if (initial) {
            // A won level counts its stars up from 0. -1 leaves RevealNextStar doing nothing. The
            // first line appears after 10 ticks.
            starsShown = won ? 0 : -1;
            countDown = 10;
        }
        baseText = Money(results.baseEarnings);
        tipsText = Money(results.tipsTotal);
        bonusText = Money(results.bonusMoney + results.perfectBonus);
        goalText = Money(results.earningGoal);
        totalText = Money(results.levelMoney);
        servedText = Format("%d/%d", results.customersServed, results.levelCustomers);
        background = IMAGE_LD_STORY_BACKGROUND;
        buttonImage = won ? IMAGE_LD_CONTINUE_BUTTON : IMAGE_LD_REPLAY_BUTTON;
        // Only the first build starts the celebration: the music pauses, the perfect sound plays
        // and Update advances the counter from 1.
        if (initial && results.perfectBonus > 0) {
            if (Lumo::gApp->mMusicInterface != nullptr)
                Lumo::gApp->mMusicInterface->PauseAllMusic();
            PlaySound(SOUND_PERFECT);
            celebration = 1;
        }
    } else if (mode == MODE_CHALLENGE) {
        roundText = Format("%04d", results.roundCounter + 1);
        // A challenge round is won only when no customer was lost.
        won = results.customersLost == 0;
        // A round lost before anyone was served earns no stars (the rating of nobody would be perfect).
        stars = results.customersServed > 0
                    ? static_cast<int>(ComputeStarRating(results.ratingPoints, results.customersServed))
                    : 0;
        // -1 keeps the star counting from running in challenge and relax.
        starsShown = -1;
    } else if (mode == MODE_RELAX) {
        roundText = Format("%04d", results.roundCounter + 1);
        won = true;
        stars = 0;
        starsShown = -1;
        if (profile)
            playTimeText = FormatPlayTime(profile->GetRelaxPlayTime(results.relaxSlot));
    }

    nameText = Lumo::UniString();
    titleText = Lumo::UniString();
    if (profile) {
        nameText = profile->name;
        if (FONT_SCRIPT != nullptr)
            nameText = FONT_SCRIPT->WithMissingCharsReplaced(nameText, '?');
        titleText = FormatGameString(
            STR_RESULTS_MONEY_TITLE,
            GetMoneyTitle(profile->activeCampaign, profile->GetCampaignScore(), nullptr, nullptr, nullptr, nullptr));
    }
    dateText = Lumo::UniString();
    const std::time_t now = static_cast<std::time_t>(Lumo::GetTimeSeconds());
    std::tm local{};
    // The date shows month and day as plain numbers. If localtime_r fails, the date stays empty.
    if (localtime_r(&now, &local) != nullptr) {
        dateText = FormatGameString(STR_DAY_AND_MONTH, Lumo::UniString(std::to_string(local.tm_mon + 1)),
                                    Lumo::UniString(std::to_string(local.tm_mday)));
    }

    Lumo::DialogButton* button = firstButton;
    if (textLayout) {
        // Read before buttonImage is replaced, so the text button keeps the continue-or-try-again
        // choice.
        const bool continues = buttonImage == IMAGE_LD_CONTINUE_BUTTON;
        background = IMAGE_LD_BLANK_BACKGROUND;
        buttonImage = IMAGE_LD_BUTTON;
        if (button != nullptr) {
            button->label = GetGameString(continues ? STR_RESULTS_CONTINUE : STR_RESULTS_TRY_AGAIN);
            button->SetFont(FONT_TIMES_MEDIUM);
            button->labelOffsetY = -1;
            // Puts the caption colour in three of the button's colour slots.
            for (int index : {0, 1, 6})
                button->SetColor(index, kCaptionColour);
            // The width is at least 122, otherwise the label plus 30: a 150-pixel label gives 180.
            buttonWidth = std::max(122, button->GetLabelWidth() + 30);
        }
    } else {
        // The pictured layout uses the image's cel width, or 100 without an image.
        buttonWidth = buttonImage != nullptr ? buttonImage->GetCelWidth() : 100;
        if (button != nullptr)
            button->label = Lumo::UniString();
    }
    if (button != nullptr) {
        button->buttonImage = buttonImage;
        if (buttonImage != nullptr) {
            // A dialog button draws its faces from its component image (the skin's button until now).
            button->componentImage = buttonImage;
            button->normalRect = buttonImage->GetCelRect(0);
            button->overRect = buttonImage->GetCelRect(1);
            button->downRect = buttonImage->GetCelRect(2);
        }
    }
    // The sheet takes its background's size; without one the size is left unchanged.
    if (background != nullptr) {
        width = background->GetWidth();
        height = background->GetHeight();
    }
}

int EndLevelDialog::GetPreferredHeight(int) {
    return height;
}

void EndLevelDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleDialog::Resize(newX, newY, newWidth, newHeight);
    if (firstButton == nullptr)
        return;
    // The face height comes from the button image's cel, or 40 without one.
    const int faceHeight = buttonImage != nullptr ? buttonImage->GetCelHeight() : 40;
    firstButton->Resize(x + (width - buttonWidth) / 2, y + 403, buttonWidth, faceHeight);
}

void EndLevelDialog::Update() {
    if (LocalizationReloaded) {
        if (firstButton != nullptr)
            firstButton->label = Lumo::UniString();
        // initial false keeps the revealed lines, the stars shown and the celebration. The sheet
        // is then re-centred for its new width.
        BuildResults(false);
        MarkDirty();
        Resize((Lumo::gApp->mWidth - width) / 2, y, width, height);
    }
    // The host's money display is not updated during the first 40 celebration ticks.
    if ((celebration == 0 || celebration > 40) && host != nullptr)
        host->UpdateDisplayedMoney();
    // While the celebration runs, SimpleDialog::Update and the counting are skipped, so the lines
    // wait until it ends.
    if (celebration == 0) {
        SimpleDialog::Update();
        StepCounting();
        return;
    }
    ++celebration;
    if (host != nullptr)
        host->MarkBoardDirty();
    MarkDirty();
    if (celebration > kCelebrationTicks) {
        if (Lumo::gApp->mMusicInterface != nullptr)
            Lumo::gApp->mMusicInterface->ResumeAllMusic();
        celebration = 0;
    }
}

void EndLevelDialog::StepCounting() {
    // A countDown of 0 means the counting is idle, and nothing counts while the sheet is still
    // sliding.
    if (countDown <= 0 || IsSliding())
        return;
    if (--countDown > 0)
        return;
    // Each reveal sets a new countDown, so lines then stars follow one another. When nothing is
    // left, countDown stays 0.
    if (!RevealNextLine())
        RevealNextStar();
}

namespace {

// Plays nothing when there is no host or it has no sound manager.
void PlayTone(LevelEndHost* host, int soundId, float pitch) {
    SoundMgr* sounds = host != nullptr ? host->GetSoundMgr() : nullptr;
    if (sounds == nullptr)
        return;
    SoundRequest request;
    request.soundId = soundId;
    request.pitch = pitch;
    sounds->Play(request);
}

} // namespace

bool EndLevelDialog::RevealNextLine() {
    // Reveals the first hidden line in enum order. The goal line sounds success or error by the
    // outcome.
    for (int line = 0; line < LINE_COUNT; ++line) {
        if (revealed[line])
            continue;
        revealed[line] = true;
        const LineStep& step = kLineSteps[line];
        int sound = SOUND_NEW_MACHINE;
        if (line == LINE_GOAL)
            sound = won ? SOUND_GOAL : SOUND_ERROR;
        PlayTone(host, sound, won ? step.wonPitch : step.failedPitch);
        countDown = step.nextCountDown;
        MarkDirty();
        return true;
    }
    return false;
}

void EndLevelDialog::RevealNextStar() {
    // Sets no countDown here, so the counting stops after the last star.
    if (starsShown == -1 || starsShown >= stars)
        return;
    ++starsShown;
    // The gap before the next star shrinks as the rating grows: up to 3 stars wait 15 ticks, 4
    // wait 10, and more wait 7.
    if (starsShown < stars)
        countDown = stars <= 3 ? 15 : stars == 4 ? 10 : 7;
    // The first star plays kStarPitches[0], -11. The index is capped at the fifth entry.
    PlayTone(host, SOUND_NEW_MACHINE, kStarPitches[std::min(starsShown, 5) - 1]);
    MarkDirty();
}

void EndLevelDialog::RebuildDebugTitle() {
    // The first browse starts from 0 money.
    if (EndLevelDebugMoney < 0)
        EndLevelDebugMoney = 0;
    titleText = FormatGameString(STR_RESULTS_MONEY_TITLE, GetMoneyTitle(EndLevelDebugTitleTable, EndLevelDebugMoney,
                                                                        nullptr, nullptr, nullptr, nullptr));
    MarkDirty();
}

void EndLevelDialog::KeyChar(int character) {
    if (!IsCheatMode())
        return;
    if (EndLevelDebugTitleTable < 0)
        EndLevelDebugTitleTable = profile && profile->activeCampaign == 1 ? 1 : 0;
    const int key = character >= 0 && character < 256 ? std::tolower(character) : character;
    bool replay = false;
    bool toggleTable = false;
    // '1'-'5' set the stars and 'l' flips the outcome, each replaying the count. 'd' replays, 'e'
    // switches tables, ',' and '.' browse titles, and 'r' restarts.
    if (key >= '1' && key <= '5') {
        stars = key - '0';
        replay = true;
    } else if (key == 'l') {
        won = !won;
        replay = true;
    } else if (key == 'd') {
        replay = true;
    } else if (key == 'e') {
        toggleTable = true;
    } else if (key == ',' || key == '.') {
        // Only moves once an amount is set. Otherwise RebuildDebugTitle starts it at 0.
        if (EndLevelDebugMoney >= 0) {
            int previous = -1;
            int next = -1;
            // Asks the title table for the next and previous thresholds around the amount. ','
            // goes back, stopping at 0, and '.' goes forward only when a next threshold exists.
            GetMoneyTitle(EndLevelDebugTitleTable, EndLevelDebugMoney, &next, nullptr, &previous, nullptr);
            if (key == ',')
                EndLevelDebugMoney = std::max(previous, 0);
            else if (next >= 0)
                EndLevelDebugMoney = next;
        }
        RebuildDebugTitle();
        return;
    } else if (key == 'r') {
        // For a won level the profile's selected level is stepped back by one before the host
        // restarts.
        if (won && profile && profile->selectedLevel > 0)
            --profile->selectedLevel;
        // The host is kept in a local so it is not read through this after KillDialog.
        LevelEndHost* restartHost = host;
        Lumo::gApp->KillDialog(this);
        if (restartHost != nullptr)
            restartHost->RestartLevel();
        return;
    } else {
        return;
    }
    if (replay) {
        // Hides every line and restarts the counting on the next tick, with stars from 0 when won.
        std::fill(std::begin(revealed), std::end(revealed), false);
        countDown = 1;
        starsShown = won ? 0 : -1;
        Lumo::gApp->ShowKeyboard(false, nullptr);
    }
    if (toggleTable)
        EndLevelDebugTitleTable = EndLevelDebugTitleTable == 0 ? 1 : 0;
    RebuildDebugTitle();
}

} // namespace Mervale
