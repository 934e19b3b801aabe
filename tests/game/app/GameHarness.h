// The game's application under test: MyApp on a recording platform that also writes down analytics records and
// can report any version text, a music interface that writes down what it is asked, a manual clock and a
// temporary home; and a game started on the built data, driven step by step.
#pragma once

#include "GameDataFolder.h"
#include "RecordingPlatform.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "audio/MusicInterface.h"
#include "game/app/MyApp.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GameTest {

class RecordingMusic : public Lumo::MusicInterface {
public:
    bool LoadMusic(int index, const std::string& path) override;
    void PlayMusic(int index, int offset, bool noLoop) override;
    void StopAllMusic() override;
    void SeekFromEnd(int index, int bytes) override;
    bool IsPlaying(int index) override { return playing.count(index) != 0; }
    bool HasSong(int index) override { return songs.count(index) != 0; }
    bool TakeSongEnded() override;

    // "load 0 music/music.ogg", "play 5 noloop", "stopall", "seek 3 1000000".
    std::vector<std::string> calls;
    std::map<int, std::string> songs;
    std::set<int> playing;
    // The end report the audio back end would set.
    bool songEnded = false;
};

class GamePlatform : public TestSupport::RecordingPlatform {
public:
    explicit GamePlatform(Lumo::LumoAppBase* app);
    void LogAnalytics(int kind, const std::string& category, const std::string& subcategory, const std::string& action,
                      const std::string& label, int value) override;

    // "screen MainMenu", "event |Progress|NumPlays|NumPlays 0003|0".
    std::vector<std::string> analytics;
    // What the next platforms made report as the program's version.
    static std::string sVersion;
};

// Reads the game's string table from data/ with each (old text, new text) edit applied to the file first.
void LoadStringsWith(const std::vector<std::pair<std::string, std::string>>& edits);

// Installs GamePlatform as the platform applications make (inside a TestEnvironment, which it must not outlive).
class ScopedGamePlatform {
public:
    ScopedGamePlatform();
    ~ScopedGamePlatform();
    static GamePlatform& Of(Lumo::LumoAppBase& app);

private:
    Lumo::PlatformFactory mPrevious;
};

// The board's test levels (tests/fixtures/levels) in the application's catalogue, with the game's item
// coordinates; the fixtures folder is the working folder, and a fresh temporary folder the user-data folder (the
// players, high scores and saved challenge), while the object exists. The first level is story level 1-1 "Burger".
class FixtureLevels {
public:
    explicit FixtureLevels(Mervale::MyApp& app);
    ~FixtureLevels();
    FixtureLevels(const FixtureLevels&) = delete;
    FixtureLevels& operator=(const FixtureLevels&) = delete;

    std::string oldDir;
    std::string oldStorage;
    TestUtil::TempDir storage;
};

// Player "Ada" (id 3) made the application's current player, the application active with the focus, and cheat
// mode on (its debug keys and the cheat switch).
Mervale::MervaleProfile* AddCheatPlayer(Mervale::MyApp& app);

// The player's level on the application's board; a challenge or relax level's introduction is closed as the player
// closes it. Null (with a failure) when no board came.
Mervale::Board* PlayLevel(Mervale::MyApp& app, Mervale::MervaleProfile& player, int level);

// A MyApp that is constructed but not started, with the recording music interface already in place.
class AppFixture {
public:
    AppFixture();
    ~AppFixture();
    Mervale::MyApp& App() { return *mApp; }
    GamePlatform& Platform() { return ScopedGamePlatform::Of(*mApp); }
    RecordingMusic& Music() { return *mMusic; }

    TestSupport::TestEnvironment mEnv;
    TestSupport::ManualClock mClock;
    ScopedGamePlatform mPlatformScope;
    std::unique_ptr<Mervale::MyApp> mApp;
    RecordingMusic* mMusic = nullptr;
};

// Ends an application the test drives step by step as the program's end would (shut-down, then what the loop's
// end does, the settings written) and destroys it; an exit through the framework leaves its status in exitCode.
void EndDrivenApp(std::unique_ptr<Mervale::MyApp>& app, int& exitCode);

// The game started on the built data in a scratch working folder, as main starts it, with the loop driven by the
// test one step (10 ms of the manual clock) at a time. A process exit through the framework is caught and kept.
class GameRun {
public:
    explicit GameRun(GameDataFolder::Contents contents = GameDataFolder::kArchiveOnly);
    ~GameRun();

    // Builds the application (the data folder can be changed before).
    Mervale::MyApp& Make();
    // Init, then the loading thread started with the loop in the test's hands; false when the process ended.
    bool Start();
    // Runs loop steps until the condition holds or the process ends; false (with a failure) after a minute of
    // real time, or when the process ended first.
    bool RunUntil(const std::string& what, const std::function<bool()>& condition);
    // Shuts down in order as a window close does, then destroys the application (its platform writes the
    // settings file); the process exit, if any, is kept.
    void Finish();
    // One loop step; false once the process has ended.
    bool Step();

    Mervale::MyApp& App() { return *mApp; }
    GamePlatform& Platform() { return ScopedGamePlatform::Of(*mApp); }
    GameDataFolder& Data() { return mData; }

    TestSupport::TestEnvironment mEnv;
    TestSupport::ManualClock mClock;
    TestSupport::ScopedTestExit mExitGuard;
    GameDataFolder mData;
    ScopedGamePlatform mPlatformScope;
    std::unique_ptr<Mervale::MyApp> mApp;
    // The status the process ended with; -1 while it runs.
    int mExitCode = -1;
};

} // namespace GameTest
