// The game's application object: one per process, kept on main's stack. It gives the framework the game's names,
// size and switches, owns the long-lived managers, runs the game's side of start-up and the loading thread, shows
// one full-screen screen at a time and opens the application-wide dialogs. One class in files by concern:
//   MyApp.cpp            construction, settings given to the framework, managers, save hooks, shut-down
//   MyAppStartup.cpp     archive, parameters file, string table, game data, music tracks, first resource groups,
//                        the loading thread, fonts and dialog skin, the end of loading
//   MyAppScreens.cpp     launchers and screen builders, the screen switch, operations on all screens
//   MyAppDialogs.cpp     message-dialog sizing, the options, help and audio dialogs, closing by id, dialog results
//   MyAppMusic.cpp       the menu and stage tracks, one at a time, and what follows when one ends
//   MyAppSettings.cpp    progress values in the settings, progress events, the first-play time, focus and
//                        background, the per-update hook, the cheat switch, the game's debug keys
// Every operation runs on the main thread except LoadingThreadProc and what it calls.
#pragma once

#include "app/LumoAppBase.h"
#include "game/data/GameApp.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/MainMenu.h"
#include "game/screens/ModeScreen.h"
#include "game/screens/StoryScreen.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Lumo {
class ProfileMgr;
class ProfileUserDialog;
} // namespace Lumo

namespace Mervale {

class Board;
class CoordParser;
class HighScoreMgr;
class LevelParser;
class TrophyMgr;
class LoadingScreen;
class TransitionScreen;

class MyApp : public Lumo::LumoAppBase, public GameApp {
public:
    // A screen builder: an operation of MyApp without arguments that a switch runs (at once, or at a transition's
    // switch point).
    using ScreenBuilder = void (MyApp::*)();

    MyApp();
    ~MyApp() override;

    // Framework hooks and operations the game extends (the base's behaviour first where it has one).
    void UpdateFrames() override;
    int InitHook() override;
    void ShutdownSaveHook() override;
    void LoadingThreadProc() override;
    void PlatformHook() override;
    void EnterBackground() override;
    void SaveHook() override;
    void WriteToRegistry() override;
    void ReadFromRegistry() override;
    Lumo::Dialog* NewDialog(int id, bool modal, const Lumo::UniString& header, const Lumo::UniString& lines,
                            const Lumo::UniString& footer, int buttonMode) override;
    void HandleCmdLineParam(const std::string& name, const std::string& value) override;
    void OnDialogClick(int dialogId, int buttonId) override;
    void GotFocus() override;
    void LostFocus() override;
    bool DebugKeyDown(int key) override;
    void PreCmdLineHook() override;
    void PreRegistryHook() override;

    // The application as the board, screens and progress code reach it.
    MervaleProfile* GetCurrentProfile() override;
    Lumo::ProfileMgr* GetProfileMgr() override { return mProfileMgr; }
    HighScoreMgr* GetHighScoreMgr() override { return mHighScoreMgr; }
    TrophyMgr* GetTrophyMgr() override { return mTrophyMgr; }
    LevelParser* GetLevelParser() override { return mLevelParser; }
    void GoToBoard() override;
    void GoToCredits(bool fromOptions) override;
    void GoToFame() override;
    void GoToMapOrStory(bool checkStory) override;
    void GoToStory(int chapter) override;
    void GoToModeScreen(bool challenge) override;
    void QuitToMainMenu() override;
    void SetScreensVisible(bool visible) override;
    void CloseDialog(int id) override;
    void OpenOptionsDialog(bool slideIn) override;
    void OpenHelpDialog() override;
    void OpenAudioConfigDialog() override;
    void OpenEndLevelDialog(const LevelResults& results, bool won, LevelEndHost* host) override;
    Lumo::SimpleDialog* NewEndLevelDialog(Board* board, bool won) override;
    Lumo::SimpleDialog* NewTrophyDialog(int campaign, int titleMoney, TrophyMgr* trophies) override;
    Lumo::ProfileUserDialog* CreateProfileUserDialog(Lumo::ProfileMgr* manager) override;
    bool SetLevelMusic(int track) override;
    void PlayLevelMusic() override;
    void PlayMusicTrack(int track) override;
    void CountPlay() override;
    void NoteFirstPlay() override;
    void UpdateMaxLevel(MervaleProfile* profile, bool report) override;
    void SetDefaultCursor() override;
    void SetCheatMode(bool on) override;
    void CheckCheatProfile() override;
    void OnMenuDebugKey() override;
    void EndAfterResourceError() override;
    bool LoadResourceGroup(const char* group) override;
    int GetMaxLevelReached() override { return mMaxLevelReached; }
    Lumo::SimpleDialog* NewCustomerIntroDialog(int customerType) override;
    Lumo::SimpleDialog* NewModeIntroDialog(LevelRecord* record, int slot) override;
    Lumo::SimpleDialog* NewItemChooseDialog(bool history) override;

    // Construction steps (MyApp.cpp).
    void InitAppSettings();
    void InitTitle();
    // The "sounds" folder substitution of the resource manager and the window's enlargement to the desktop.
    void InitSoundFolderAndWindowScale();

    // Start-up and loading (MyAppStartup.cpp).
    // Reads "properties/params.xml" into the properties; false after the loader showed why.
    bool ReadParamsFile();
    // Rebuilds everything made from the string table; false when the table could not be read after start-up
    // (the game then shows why, saves and ends).
    bool LoadLocalization();
    bool LoadStringTable();
    // Reads a game data file until problem() gives no text, showing each text in a retry box of that title; a
    // cancel ends the program with status 1.
    void ReadUntilAccepted(const char* title, const std::function<Lumo::UniString()>& problem);
    // Read "levels/Game.xml" / "levels/Coords.xml": "" when the game can play on it, else what is wrong (the
    // reader's error with file and line, or the file and what it lacks).
    Lumo::UniString GameFileProblem();
    Lumo::UniString CoordFileProblem();
    // The nine music tracks, "music" and "stage1" to "stage8", as mp3 or ogg files.
    void RegisterMusicTracks();
    // The groups the loading thread loads and binds, in order.
    std::vector<std::string> LoadingThreadGroups();
    void ShowLoadingScreen();
    // Called by the loading screen once loading has finished: music, the overlay font, the main menu.
    void FinishLoading();
    void OnMakerLogoShown();

    // Screen switching (MyAppScreens.cpp).
    void SwitchScreen(ScreenBuilder builder, bool playSound);
    void RemoveScreens();
    void EndTransition();
    void SetScreensFrozen();
    void ShowBoard();
    void ShowCredits();
    void ShowFame();
    void ShowMainMenu();
    void ShowMap();
    void ShowModeScreen();
    void ShowStory();
    void ApplyBoardMargins(Board* board);
    // The screen a builder made: removed from nothing, sized to the whole screen, added and (with focus) focused.
    void AddScreen(Lumo::Widget* screen, bool focus);

    // Dialogs (MyAppDialogs.cpp).
    // Gives a message dialog its size (at least 500 wide, its preferred height) and place: centred, top at 100 up
    // to a height of 400, centred vertically up to 607, bottom at 607 beyond.
    void PlaceMessageDialog(Lumo::Dialog* dialog);
    // The options dialog stands at y 20 when that leaves it on the screen, else centred vertically.
    int OptionsDialogTop(int height) const;
    // Opens the quit-to-menu confirmation (DIALOG_QUIT_LEVEL); false, opening nothing, when STR_QUIT_LEVEL_TITLE is
    // empty.
    bool ConfirmQuitGame();
    bool CloseDialogById(int id);

    // Music (MyAppMusic.cpp).
    void CheckMusicFinished();
    void PlayNextMusicTrack();

    // Ends the game after start-up as a fatal error does, but in order: the message is shown, the saves run, the
    // status is 1.
    void EndAfterSaves(const std::string& message);

    // The screens by their types; null while not shown.
    Board* GetBoard() const;
    LoadingScreen* GetLoadingScreen() const;
    MainMenu* GetMainMenu() const;
    CreditsScreen* GetCreditsScreen() const;
    StoryScreen* GetStoryScreen() const;

    // Fields, in the order of the game's design. The screen fields point at screens the widget manager shows;
    // the application deletes them through its deferred widget delete.
    Lumo::Widget* mBoard = nullptr;
    CoordParser* mCoordParser = nullptr;
    Lumo::Widget* mCreditsScreen = nullptr;
    // The track that belongs to the level being played; -1 for none.
    int mLevelMusicTrack = -1;
    // The track started last; -1 before any.
    int mCurrentMusicTrack = -1;
    Lumo::Widget* mFameScreen = nullptr;
    // Board drawing margins from the screen's edges; nothing in this edition sets it.
    bool mBoardMargins = false;
    HighScoreMgr* mHighScoreMgr = nullptr;
    // The screen field RemoveScreens cleared last.
    Lumo::Widget** mLastEmptiedSlot = nullptr;
    LevelParser* mLevelParser = nullptr;
    Lumo::Widget* mLoadingScreen = nullptr;
    Lumo::Widget* mMainMenu = nullptr;
    Lumo::Widget* mMapScreen = nullptr;
    Lumo::Widget* mModeScreen = nullptr;
    // The player list (a MyProfileMgr).
    Lumo::ProfileMgr* mProfileMgr = nullptr;
    // The highest overall level any player reached, and the plays counted: "ProgressMaxLevel", "ProgressNumPlays".
    int mMaxLevelReached = 0;
    int mNumPlays = 0;
    // GetTicksMs at the first tick of play in this run, for the analytics; kept once set.
    std::optional<uint32_t> mFirstPlayTime;
    // The eight screen fields in the order board, credits, fame, loading, main menu, map, mode, story.
    std::vector<Lumo::Widget**> mScreenSlots;
    Lumo::Widget* mStoryScreen = nullptr;
    // What a launcher leaves for the next builder: the from-options flag, the challenge flag or the chapter.
    int mScreenArgument = 0;
    TransitionScreen* mTransition = nullptr;
    TrophyMgr* mTrophyMgr = nullptr;
};

// The application, or null while none exists.
MyApp* GetMyApp();

// End of the loading thread's work, and the resource-rebinding debug key: the font offsets, the board's small
// font, the font fall-backs and a new game dialog skin.
void SetUpFontsAndDialogSkin();
// Moves the three medium fonts 6 pixels up, once per loaded font data, unless STR_KEEP_FONT_OFFSETS says otherwise.
void ApplyFontOffsets();

} // namespace Mervale
