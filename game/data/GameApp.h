// The application as the game's lower layers see it: the board, the screens and the progress code reach the
// game's application object (MyApp, in game/app/) through this interface, which the application implements and
// installs with SetGameApp. Each operation does nothing (or answers null, false or -1) until it is overridden, so a
// test may override only what it watches.
#pragma once

#include <string>

namespace Lumo {
class ProfileMgr;
class ProfileUserDialog;
class SimpleDialog;
} // namespace Lumo

namespace Mervale {

class Board;
class MervaleProfile;
class HighScoreMgr;
class TrophyMgr;
class LevelParser;
class LevelEndHost;
struct LevelResults;
struct LevelRecord;

class GameApp {
public:
    virtual ~GameApp();

    // The long-lived managers the application owns; null while absent.
    // The current player's profile as the game's profile type; null when no player exists.
    virtual MervaleProfile* GetCurrentProfile() { return nullptr; }
    // The player list with the current player.
    virtual Lumo::ProfileMgr* GetProfileMgr() { return nullptr; }
    // The ten high-score tables.
    virtual HighScoreMgr* GetHighScoreMgr() { return nullptr; }
    // The trophy definitions and the queue of new awards.
    virtual TrophyMgr* GetTrophyMgr() { return nullptr; }
    // The level catalogue ("levels/Game.xml").
    virtual LevelParser* GetLevelParser() { return nullptr; }

    // Screen launchers, called from a screen's or dialog's click, key or update handler: the current screens are
    // detached at once and deleted later, so the caller keeps running until its handler returns.
    // The board with the level the current profile has selected.
    virtual void GoToBoard() {}
    // The credits; fromOptions also closes the options dialog (DIALOG_OPTIONS).
    virtual void GoToCredits(bool fromOptions) { (void)fromOptions; }
    // The hall of fame.
    virtual void GoToFame() {}
    // The map, or with checkStory the story chapter the player's last win opened.
    virtual void GoToMapOrStory(bool checkStory) { (void)checkStory; }
    // Story chapter 0-7, or 8 for the ending.
    virtual void GoToStory(int chapter) { (void)chapter; }
    // The challenge (true) or relax (false) level choice; the player's active campaign becomes the story campaign.
    virtual void GoToModeScreen(bool challenge) { (void)challenge; }
    // The main menu; from the board it reports the level event "Quit" and forgets the level's music.
    virtual void QuitToMainMenu() {}
    // Shows or hides every screen that exists (the help dialog hides them while it is open).
    virtual void SetScreensVisible(bool visible) { (void)visible; }

    // Application dialogs, by the game's dialog ids.
    // Closes the open dialog with this id; nothing when none is open (or id is -1).
    virtual void CloseDialog(int id) { (void)id; }
    // The options dialog (DIALOG_OPTIONS), the pause menu during a level; slideIn starts it above the screen.
    virtual void OpenOptionsDialog(bool slideIn) { (void)slideIn; }
    // The help dialog (DIALOG_HELP).
    virtual void OpenHelpDialog() {}
    // The audio output dialog (DIALOG_AUDIO_OUTPUT).
    virtual void OpenAudioConfigDialog() {}
    // The results sheet (DIALOG_END_OF_LEVEL) over the board when a level, challenge round or relax session ends:
    // placed, sliding in from the top, registered and focused; host answers its button.
    virtual void OpenEndLevelDialog(const LevelResults& results, bool won, LevelEndHost* host) {
        (void)results;
        (void)won;
        (void)host;
    }
    // The dialogs that follow the end of a level (built by the screens layer), neither placed nor added; null when
    // the application has none: the results of the level the board has just finished (DIALOG_END_OF_LEVEL), and the
    // trophies the end earned (DIALOG_TROPHIES: the trophy manager's new awards, with the campaign's new money title
    // amount or 0).
    virtual Lumo::SimpleDialog* NewEndLevelDialog(Board* board, bool won) {
        (void)board;
        (void)won;
        return nullptr;
    }
    virtual Lumo::SimpleDialog* NewTrophyDialog(int campaign, int titleMoney, TrophyMgr* trophies) {
        (void)campaign;
        (void)titleMoney;
        (void)trophies;
        return nullptr;
    }
    // The game's player list for the manager (MyProfileMgr asks each time the list opens); null: the framework's.
    virtual Lumo::ProfileUserDialog* CreateProfileUserDialog(Lumo::ProfileMgr* manager) {
        (void)manager;
        return nullptr;
    }

    // The introduction dialogs the board shows before a level (built by the screens layer): the new customer type
    // (DIALOG_CUSTOMER_INTRO) and a challenge or relax level (DIALOG_MODE_INTRO), neither placed nor added; null when
    // the application has none.
    virtual Lumo::SimpleDialog* NewCustomerIntroDialog(int customerType) {
        (void)customerType;
        return nullptr;
    }
    virtual Lumo::SimpleDialog* NewModeIntroDialog(LevelRecord* record, int slot) {
        (void)record;
        (void)slot;
        return nullptr;
    }
    // The item choice (DIALOG_ITEM_CHOICE) for the current player: the offers for the coming level, or with history the
    // player's earlier choices; neither placed nor added, null when there is nothing to show.
    virtual Lumo::SimpleDialog* NewItemChooseDialog(bool history) {
        (void)history;
        return nullptr;
    }

    // Music: track 0 is the menu music, 1-8 the stages' music.
    // Remembers the level's track when the music interface has it (else -1); answers whether it has it.
    virtual bool SetLevelMusic(int track) {
        (void)track;
        return false;
    }
    // Starts the remembered level track when it is above 0.
    virtual void PlayLevelMusic() {}
    // Stops all music and starts the track without looping.
    virtual void PlayMusicTrack(int track) { (void)track; }

    // Progress counters and small services.
    // One more play (the board calls it when a level's fifth customer has paid).
    virtual void CountPlay() {}
    // Every tick of play on the board: the application notes the time of the first one in the run, for its
    // analytics.
    virtual void NoteFirstPlay() {}
    // Raises the remembered highest level reached from the profile; report sends the analytics event.
    virtual void UpdateMaxLevel(MervaleProfile* profile, bool report) {
        (void)profile;
        (void)report;
    }
    // The highest overall level any player reached ("ProgressMaxLevel").
    virtual int GetMaxLevelReached() { return 0; }
    // The standard arrow cursor.
    virtual void SetDefaultCursor() {}
    // The cheat switch; on also turns the application's debug keys on.
    virtual void SetCheatMode(bool on) { (void)on; }
    // The cheat profile check of touch configurations: nothing in this edition.
    virtual void CheckCheatProfile() {}
    // A main-menu debug key: nothing in this edition.
    virtual void OnMenuDebugKey() {}
    // Loads a resource group a screen needs and binds its ids; false when either fails (the caller then ends the
    // game through EndAfterResourceError).
    virtual bool LoadResourceGroup(const char* group) {
        (void)group;
        return false;
    }
    // A resource group a screen needed failed to load or bind after start-up: the resource manager's error is
    // shown, the game saves and ends with status 1.
    virtual void EndAfterResourceError() {}
};

// The application installs itself when it is built and removes itself when it goes; null otherwise.
void SetGameApp(GameApp* app);
GameApp* GetGameApp();

} // namespace Mervale
