// What the screens' tests share: an application on the recording platform (the framework's side), a game
// application that writes down what the screens ask of it, stand-in fonts that write down their texts, the
// string table with edits, and the click sounds played.
#pragma once

#include "../GameTestSupport.h"
#include "FixedWidthFont.h"
#include "RecordingApp.h"
#include "RecordingSound.h"
#include "TestUtil.h"
#include "game/data/GameApp.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "widget/DialogSkin.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ScreenTest {

class FakeGameApp : public Mervale::GameApp {
public:
    Mervale::MervaleProfile* GetCurrentProfile() override { return profile; }
    Lumo::ProfileMgr* GetProfileMgr() override { return profileMgr; }
    Mervale::HighScoreMgr* GetHighScoreMgr() override { return highScores; }
    Mervale::TrophyMgr* GetTrophyMgr() override { return trophies; }
    Mervale::LevelParser* GetLevelParser() override { return levels; }
    void QuitToMainMenu() override { calls.push_back("menu"); }
    void OpenAudioConfigDialog() override { calls.push_back("open audio"); }
    void SetCheatMode(bool on) override { calls.push_back(on ? "cheat on" : "cheat off"); }
    void EndAfterResourceError() override { calls.push_back("resource error"); }
    bool LoadResourceGroup(const char* group) override {
        calls.push_back(std::string("load ") + group);
        return loadSucceeds;
    }

    Mervale::MervaleProfile* profile = nullptr;
    Lumo::ProfileMgr* profileMgr = nullptr;
    Mervale::HighScoreMgr* highScores = nullptr;
    Mervale::TrophyMgr* trophies = nullptr;
    Mervale::LevelParser* levels = nullptr;
    bool loadSucceeds = true;
    std::vector<std::string> calls;
};

// The game's string table from data/ with each (old text, new text) edit applied to the file first.
inline void LoadStringsWith(const std::vector<std::pair<std::string, std::string>>& edits) {
    std::ifstream in(GameTest::DataPath("strings/strings.xml"));
    std::stringstream text;
    text << in.rdbuf();
    std::string strings = text.str();
    for (const auto& edit : edits) {
        const size_t at = strings.find(edit.first);
        ASSERT_NE(at, std::string::npos) << edit.first;
        strings.replace(at, edit.first.size(), edit.second);
    }
    static TestUtil::TempDir dir;
    TestUtil::WriteFileText(dir / "strings.xml", strings);
    Mervale::LoadGameStrings(dir / "strings.xml");
}

// The recording application with the default dialog skin, the game's strings, stand-in fonts and the fake
// game application installed; click sounds go to a recording sound manager.
class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LoadStringsWith({});
        Lumo::InstallDefaultDialogSkin();
        Lumo::CurrentDialogSkin()->clickSound = -1;
        Mervale::FONT_LABEL = &label;
        Mervale::FONT_LABEL_SMALL = &label;
        Mervale::FONT_SMALL = &small;
        Mervale::FONT_SMALL_PLUS = &smallPlus;
        Mervale::FONT_MEDIUM = &medium;
        Mervale::FONT_TINY = &tiny;
        Mervale::FONT_TITLE_MEDIUM = &title;
        Mervale::SOUND_BUTTON_CLICK = 7;
        previousSounds = App().mSoundManager;
        App().mSoundManager = &sounds;
        Mervale::SetGameApp(&game);
    }
    void TearDown() override {
        Mervale::SetGameApp(nullptr);
        App().mSoundManager = previousSounds;
        Mervale::FONT_LABEL = Mervale::FONT_LABEL_SMALL = Mervale::FONT_SMALL = Mervale::FONT_SMALL_PLUS = nullptr;
        Mervale::FONT_MEDIUM = Mervale::FONT_TINY = Mervale::FONT_TITLE_MEDIUM = nullptr;
        Mervale::SOUND_BUTTON_CLICK = 0;
        Mervale::LocalizeSwitch = false;
        Mervale::LocalizationReloaded = false;
        Mervale::CheatSwitch = false;
        Lumo::ReleaseDialogSkin();
    }

    TestSupport::RecordingApp& App() { return harness.App(); }
    void SetCheatMode(bool on) {
        Mervale::CheatSwitch = on;
        App().mDebugKeysEnabled = on;
    }
    int Clicks() const {
        int count = 0;
        for (int id : sounds.mPlayed)
            count += id == Mervale::SOUND_BUTTON_CLICK ? 1 : 0;
        return count;
    }

    TestSupport::AppHarness harness;
    FakeGameApp game;
    TestSupport::RecordingSoundManager sounds;
    Lumo::SoundManager* previousSounds = nullptr;
    TestSupport::FixedWidthFont label{8, 12, 16};
    TestSupport::FixedWidthFont small{6, 10, 14};
    TestSupport::FixedWidthFont smallPlus{7, 11, 15};
    TestSupport::FixedWidthFont medium{9, 13, 17};
    TestSupport::FixedWidthFont tiny{5, 8, 12};
    TestSupport::FixedWidthFont title{10, 15, 20};
};

} // namespace ScreenTest
