// What the board's tests stand on: a game application that answers with the test's level catalogue and player,
// the sound ids and pictures the board plays and draws (bound by the test, as the game's resource binding would),
// and a board on the fixture levels inside the application harness, played by ticks of the application's update
// and by pointer events through its widget manager.
#pragma once

#include "../GameTestSupport.h"
#include "BoardDump.h"
#include "RecordingApp.h"
#include "RecordingSound.h"
#include "game/board/Board.h"
#include "game/data/GameApp.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {
class FixedWidthFont;
}

namespace GameTest {

// The application as the board reaches it: the catalogue and the player are the test's; the calls the board makes
// are written down.
class FakeGameApp : public Mervale::GameApp {
public:
    Mervale::MervaleProfile* GetCurrentProfile() override { return profile; }
    Mervale::LevelParser* GetLevelParser() override { return parser; }
    void GoToMapOrStory(bool checkStory) override {
        calls.push_back(checkStory ? "GoToMapOrStory 1" : "GoToMapOrStory 0");
        if (onScreenSwitch)
            onScreenSwitch();
    }
    void GoToModeScreen(bool challenge) override {
        calls.push_back(challenge ? "GoToModeScreen 1" : "GoToModeScreen 0");
        if (onScreenSwitch)
            onScreenSwitch();
    }
    void CloseDialog(int id) override;
    void OpenOptionsDialog(bool slideIn) override {
        calls.push_back(slideIn ? "OpenOptionsDialog 1" : "OpenOptionsDialog 0");
    }
    bool SetLevelMusic(int track) override {
        calls.push_back("SetLevelMusic " + std::to_string(track));
        return true;
    }
    void PlayLevelMusic() override { calls.push_back("PlayLevelMusic"); }
    void CountPlay() override { calls.push_back("CountPlay"); }
    void SetDefaultCursor() override { ++defaultCursors; }
    Mervale::HighScoreMgr* GetHighScoreMgr() override { return scores; }
    Mervale::TrophyMgr* GetTrophyMgr() override { return trophies; }
    void UpdateMaxLevel(Mervale::MervaleProfile* player, bool report) override;
    // With makeDialogs, each dialog a plain one-button dialog of its id ("NewEndLevelDialog 1" noted).
    Lumo::SimpleDialog* NewEndLevelDialog(Mervale::Board* board, bool won) override;
    Lumo::SimpleDialog* NewTrophyDialog(int campaign, int titleMoney, Mervale::TrophyMgr* trophyMgr) override;
    Lumo::SimpleDialog* NewCustomerIntroDialog(int customerType) override;
    Lumo::SimpleDialog* NewModeIntroDialog(Mervale::LevelRecord* record, int slot) override;

    Mervale::MervaleProfile* profile = nullptr;
    Mervale::LevelParser* parser = nullptr;
    Mervale::HighScoreMgr* scores = nullptr;
    Mervale::TrophyMgr* trophies = nullptr;
    bool makeDialogs = false;
    // Run by GoToMapOrStory and GoToModeScreen after they are noted (a new screen opening its own dialog).
    std::function<void()> onScreenSwitch;
    std::vector<std::string> calls;
    int defaultCursors = 0;
};

// Every sound id global of the game bound to its resource number while the object exists, so that a played
// sound can be told by its id's number (SOUND_ERROR_ID ...).
class ScopedSoundIds {
public:
    ScopedSoundIds();
    ~ScopedSoundIds();
    ScopedSoundIds(const ScopedSoundIds&) = delete;
    ScopedSoundIds& operator=(const ScopedSoundIds&) = delete;

private:
    std::vector<std::pair<int32_t*, int32_t>> mSaved;
};

// Plain pictures for everything the board draws (items, customers, bubbles, meter, head-up display, robot, belt,
// recycler, plate, overlays), each a solid colour of its own, and test fonts for the board's fonts.
class ScopedBoardArt {
public:
    ScopedBoardArt();
    ~ScopedBoardArt();
    ScopedBoardArt(const ScopedBoardArt&) = delete;
    ScopedBoardArt& operator=(const ScopedBoardArt&) = delete;

    // The solid colour of a resource id's picture.
    static uint32_t ColourOf(int id);

private:
    std::vector<std::unique_ptr<ScopedPicture>> mPictures;
    std::vector<std::unique_ptr<TestSupport::FixedWidthFont>> mFonts;
    std::vector<std::pair<Lumo::Font**, Lumo::Font*>> mSavedFonts;
};

// The flags of the nine tutorial lessons.
constexpr int kAllTutorialFlags = 511;

// The fixture levels (tests/fixtures/levels) on a board in the application harness, with a player who has had
// every tutorial lesson.
class BoardFixture {
public:
    BoardFixture();
    ~BoardFixture();
    BoardFixture(const BoardFixture&) = delete;
    BoardFixture& operator=(const BoardFixture&) = delete;

    // Selects the catalogue's level (0 "Burger", 1 "Busy") and starts it.
    void Start(int levelIndex);
    // Application updates, each one board tick.
    void Ticks(int count);
    // A press and release at a board point, left or right.
    void Click(int x, int y, bool right = false);
    void MoveTo(int x, int y);
    // The ids played since the last call, as their resource numbers.
    std::vector<int> TakeSounds();
    bool Played(int soundId);

    // The fixture's working folder is the current one while the fixture exists.
    std::string oldDir;
    TestSupport::AppHarness harness;
    TestSupport::RecordingSoundManager* sounds = nullptr;
    ScopedSoundIds soundIds;
    ScopedBoardArt art;
    Mervale::LevelParser parser;
    FakeGameApp game;
    Lumo::RefCountPtr<Mervale::MervaleProfile> profile;
    std::unique_ptr<Mervale::Board> board;

private:
    size_t mSoundsTaken = 0;
};

} // namespace GameTest
