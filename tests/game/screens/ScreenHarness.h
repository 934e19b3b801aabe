// What the screens' tests stand on: a game application that answers with the test's catalogue and player and
// writes down the launchers and dialog closes the screens ask for, plain pictures and test fonts for what the
// map and the end-of-level sheet draw, and the framework application harness with a manual clock.
#pragma once

#include "../GameTestSupport.h"
#include "FixedWidthFont.h"
#include "RecordingApp.h"
#include "RecordingSound.h"
#include "game/data/GameApp.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"

#include <memory>
#include <string>
#include <vector>

namespace GameTest {

class ScreenGameApp : public Mervale::GameApp {
public:
    Mervale::MervaleProfile* GetCurrentProfile() override { return profile; }
    Mervale::LevelParser* GetLevelParser() override { return parser; }
    void GoToBoard() override { calls.push_back("GoToBoard"); }
    void GoToStory(int chapter) override { calls.push_back("GoToStory " + std::to_string(chapter)); }
    void GoToMapOrStory(bool checkStory) override {
        calls.push_back(checkStory ? "GoToMapOrStory 1" : "GoToMapOrStory 0");
    }
    void GoToModeScreen(bool challenge) override {
        calls.push_back(challenge ? "GoToModeScreen 1" : "GoToModeScreen 0");
    }
    void QuitToMainMenu() override { calls.push_back("QuitToMainMenu"); }
    // Closes the dialog as the application does.
    void CloseDialog(int id) override;
    bool SetLevelMusic(int track) override {
        music = track;
        return true;
    }

    Mervale::MervaleProfile* profile = nullptr;
    Mervale::LevelParser* parser = nullptr;
    std::vector<std::string> calls;
    int music = -1;
};

// Plain pictures (each a colour of its own) for every picture the map and the end-of-level sheet draw, test fonts
// for their fonts, every sound id bound to its resource number, and the game's string table.
class ScopedScreenArt {
public:
    ScopedScreenArt();
    ~ScopedScreenArt();
    ScopedScreenArt(const ScopedScreenArt&) = delete;
    ScopedScreenArt& operator=(const ScopedScreenArt&) = delete;

    // The test font bound to a font id.
    TestSupport::FixedWidthFont& Font(int fontId);
    ScopedPicture& Picture(int imageId);

private:
    std::vector<std::unique_ptr<ScopedPicture>> mPictures;
    std::vector<int> mPictureIds;
    std::vector<std::unique_ptr<TestSupport::FixedWidthFont>> mFonts;
    std::vector<int> mFontIds;
    std::vector<std::pair<Lumo::Font**, Lumo::Font*>> mSavedFonts;
    std::vector<std::pair<int32_t*, int32_t>> mSavedSounds;
};

// The built data set's pictures (the map's, the results sheet's and the medal stars) and fonts bound to their ids
// while the object exists, as the game draws them; made inside a running application harness. Empty when the build
// has no data set.
class ScopedRealArt {
public:
    ScopedRealArt();
    ~ScopedRealArt();
    ScopedRealArt(const ScopedRealArt&) = delete;
    ScopedRealArt& operator=(const ScopedRealArt&) = delete;

private:
    std::vector<std::pair<void**, void*>> mSaved;
    std::vector<std::unique_ptr<Lumo::Image>> mImages;
    std::vector<std::unique_ptr<Lumo::Font>> mFonts;
};

// A catalogue with the story campaign (stages 1-8) and, when asked, the expert campaign (21-28), 10 levels each,
// and the challenge and relax stages 10 and 11 with 8 each.
void FillCatalogue(Mervale::LevelParser& parser, bool expert, bool modes);

// The application harness with the test's game application installed, a player and a catalogue.
class ScreenFixture {
public:
    explicit ScreenFixture(bool expert = true, bool modes = true);
    ~ScreenFixture();
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;

    // Application updates.
    void Ticks(int count);
    void Click(int x, int y, bool right = false);
    void MoveTo(int x, int y);
    // The sounds played since the last call, as their resource numbers.
    std::vector<int> TakeSounds();

    TestSupport::AppHarness harness;
    TestSupport::RecordingSoundManager* sounds = nullptr;
    ScopedScreenArt art;
    Mervale::LevelParser parser;
    ScreenGameApp game;
    Lumo::RefCountPtr<Mervale::MervaleProfile> profile;

private:
    size_t mSoundsTaken = 0;
};

} // namespace GameTest
