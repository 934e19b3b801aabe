// MyApp: the progress values kept in the settings, the progress events, the first-play time, focus and
// background, the per-update hook, the cheat switch and the game's debug keys.
#include "game/app/MyApp.h"

#include "audio/MusicInterface.h"
#include "base/SystemServices.h"
#include "game/app/ResourceRebind.h"
#include "game/board/Board.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameAnalytics.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameLanguage.h"
#include "platform/Platform.h"

#include <cstdio>

namespace Mervale {

namespace {

// Compared with the key code DebugKeyDown receives to recognise F1.
constexpr int kKeyF1 = 112;

// With Ctrl, F1 takes the next language code (the previous with Shift); with Alt, "en" and back. The choice is
// kept as the string "LocalizeLang" only: nothing in this edition switches the language.
void CycleLanguage(Lumo::LumoAppBase& app, bool alt, bool backwards) {
    static std::string remembered;
    const std::string& code = CurrentLanguageCode();
    std::string chosen;
    if (alt) {
        if (code != "en") {
            remembered = code;
            chosen = "en";
        } else {
            chosen = remembered;
        }
    } else {
        // A code not found in LanguageCodes leaves chosen empty, so nothing is stored.
        for (int i = 0; i < kLanguageCodeCount; ++i) {
            if (code == LanguageCodes[i]) {
                // Adding count-1 steps back without a negative operand: with 5 codes, index 0
                // backwards gives (0+4)%5 = 4, the last code, and index 4 forwards gives 0.
                chosen = LanguageCodes[(i + (backwards ? kLanguageCodeCount - 1 : 1)) % kLanguageCodeCount];
                break;
            }
        }
    }
    if (!chosen.empty())
        app.SetString("LocalizeLang", Lumo::UniString(chosen));
}

std::string Formatted(const char* format, int value) {
    // snprintf cuts the text at 31 characters, which is enough for the short formats used here;
    // Formatted("MaxLevel %03d", 7) gives "MaxLevel 007".
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

} // namespace

void MyApp::ReadFromRegistry() {
    LumoAppBase::ReadFromRegistry();
    RegistryReadInteger("ProgressMaxLevel", mMaxLevelReached);
    RegistryReadInteger("ProgressNumPlays", mNumPlays);
}

void MyApp::WriteToRegistry() {
    LumoAppBase::WriteToRegistry();
    RegistryWriteInteger("ProgressMaxLevel", mMaxLevelReached);
    RegistryWriteInteger("ProgressNumPlays", mNumPlays);
}

// Only ever raises mMaxLevelReached: with 5 stored, a profile at 7 stores 7 and, if report is set,
// logs "MaxLevel 007"; a profile at 4 changes nothing.
void MyApp::UpdateMaxLevel(MervaleProfile* profile, bool report) {
    if (profile == nullptr)
        return;
    const int level = profile->GetOverallMaxLevel();
    if (level <= mMaxLevelReached)
        return;
    mMaxLevelReached = level;
    if (report)
        LogAnalyticsEvent("", "Progress", "MaxLevel", Formatted("MaxLevel %03d", level), 0);
}

void MyApp::CountPlay() {
    // The increment comes before the event, so the first play logs "NumPlays 0001".
    ++mNumPlays;
    LogAnalyticsEvent("", "Progress", "NumPlays", Formatted("NumPlays %04d", mNumPlays), 0);
}

void MyApp::NoteFirstPlay() {
    // Zero means not yet set, so only the first call records a time.
    if (!mFirstPlayTime)
        mFirstPlayTime = Lumo::GetTicksMs();
}

void MyApp::UpdateFrames() {
    LumoAppBase::UpdateFrames();
    CheckMusicFinished();
    // DebugKeyDown sets this flag; clearing it after the base update lets it stay true only until
    // the end of the next frame update.
    LocalizationReloaded = false;
}

void MyApp::GotFocus() {
    LumoAppBase::GotFocus();
    if (mBoard != nullptr)
        mBoard->MarkDirty();
}

void MyApp::LostFocus() {
    LumoAppBase::LostFocus();
    if (mBoard != nullptr)
        mBoard->MarkDirty();
}

void MyApp::EnterBackground() {
    LumoAppBase::EnterBackground();
    // The board is told of deactivation only when no dialog is open, a board exists and no
    // transition is running.
    if (mDialogList.empty() && mBoard != nullptr && mTransition == nullptr)
        GetBoard()->OnAppDeactivated();
}

void MyApp::PlatformHook() {
    mPlatform->SetPlatformValue(0.5);
}

void MyApp::SetCheatMode(bool on) {
    CheatSwitch = on;
    // Turning cheats off leaves mDebugKeysEnabled as it was.
    if (on)
        mDebugKeysEnabled = true;
}

void MyApp::CheckCheatProfile() {
    // Only touch editions know the special player name.
}

void MyApp::SetDefaultCursor() {
    SetCursor(0);
}

void MyApp::OnMenuDebugKey() {}

bool MyApp::DebugKeyDown(int key) {
    // Cheat-only keys come first: Ctrl+J moves the current music track through SeekFromEnd. F1
    // reloads resources or strings, and a failed reload returns true without setting
    // LocalizationReloaded.
    if (IsCheatMode()) {
        if (key == 'J' && mCtrlDown) {
            if (mMusicInterface != nullptr)
                mMusicInterface->SeekFromEnd(mCurrentMusicTrack, 1000000);
            return true;
        }
        if (key == kKeyF1) {
            if (mShiftDown && !mCtrlDown && !mAltDown) {
                // The resources again, without the string table.
                if (!RebindAllResources(mResourceManager, false))
                    return true;
                SetUpFontsAndDialogSkin();
            } else {
                // Ctrl or Alt also changes the stored language before the strings reload; F1 with
                // no modifier only reloads.
                if (mCtrlDown || mAltDown)
                    CycleLanguage(*this, mAltDown, mShiftDown);
                if (!LoadLocalization())
                    return true;
            }
            LocalizationReloaded = true;
            return true;
        }
        // Consumed here, so in cheat mode the base class never sees Ctrl with a digit.
        if (key >= '0' && key <= '9' && mCtrlDown)
            return true;
    }
    // Alt+R works without cheat mode: the base handles the reload, then the visible screen
    // refreshes, with the board first, else the credits, else the story screen.
    if (key == 'R' && mAltDown) {
        const bool handled = LumoAppBase::DebugKeyDown(key);
        if (Board* board = GetBoard())
            board->RefreshAfterReload();
        else if (CreditsScreen* credits = GetCreditsScreen())
            credits->Reload();
        else if (StoryScreen* story = GetStoryScreen())
            story->ReloadPage();
        return handled;
    }
    return LumoAppBase::DebugKeyDown(key);
}

} // namespace Mervale
