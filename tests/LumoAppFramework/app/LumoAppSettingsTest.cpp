// The application's settings in the registry across two lifetimes, an unreadable settings file kept aside, the
// typed reads and their path rule, the "InProgress" marker, and the application's file operations.
#include "FileSizeLimit.h"
#include "RecordingApp.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/FileUtils.h"
#include "base/Registry.h"
#include "widget/Profile.h"
#include "widget/ProfileMgr.h"
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Lumo;
using namespace TestSupport;

namespace {

// The key where NamedApp's settings are stored.
const char* const kSettingsKey = "SOFTWARE\\Wexal\\Mervale";

using SettingsApp = TestSupport::NamedApp;

class SettingsTest : public ::testing::Test {
protected:
    // Each case reads the settings file of its own home, not the one a case before it left loaded.
    SettingsTest() { RegistryResetForTesting(); }
    // The settings file in the app data folder.
    std::string RegistryFile() const { return env.AppDataFolder("Wexal", "Mervale") + "registry.bin"; }
    // The settings file as the next run reads it.
    void LoadSavedRegistry() {
        RegistryResetForTesting();
        RegistryLoad(RegistryFile());
    }
    // Returns the stored integer, or missing when there is none; the default -12345 tells absence
    // apart from any value these tests store.
    static int32_t Stored(const std::string& name, int32_t missing = -12345) {
        int32_t value = missing;
        RegistryReadInt(kSettingsKey, name, value);
        return value;
    }

    TestEnvironment env;
    ManualClock clock;
};

TEST_F(SettingsTest, SettingsPersistAcrossTwoLifetimes) {
    {
        SettingsApp app;
        app.Init();
        EXPECT_EQ(Stored("InProgress"), 1) << "the marker is set while the program runs";
        // Volumes go to the registry as whole percentages, 0.42 as 42.
        app.SetMusicVolume(0.42);
        app.SetSfxVolume(0.29);
        // Not windowed reads back below as ScreenMode 1.
        app.mWindowed = false;
        app.mWSStretch = true;
        app.mPreferredX = 120;
        app.mPreferredY = 80;
        app.mPreferredWidth = 1000;
        app.mPreferredHeight = 750;
        app.mCustomCursors = true;
        app.mWaitForVSync = true;
        app.Shutdown();
        EXPECT_EQ(Stored("InProgress"), 0) << "an orderly save clears the marker";
    }

    // Reads back the file, as the next run would, rather than the registry the first app left in
    // memory.
    LoadSavedRegistry();
    EXPECT_EQ(Stored("MusicVolume"), 42);
    EXPECT_EQ(Stored("SfxVolume"), 29) << "a percentage read back is saved unchanged";
    EXPECT_EQ(Stored("ScreenMode"), 1);
    EXPECT_EQ(Stored("InProgress"), 0);
    // Cleared so that the second app's Init loads from the file.
    RegistryResetForTesting();

    SettingsApp app;
    app.Init();
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.42);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.29);
    EXPECT_FALSE(app.mWindowed);
    EXPECT_TRUE(app.mWSStretch);
    EXPECT_EQ(app.mPreferredX, 120);
    EXPECT_EQ(app.mPreferredY, 80);
    EXPECT_EQ(app.mPreferredWidth, 1000);
    EXPECT_EQ(app.mPreferredHeight, 750);
    EXPECT_TRUE(app.mCustomCursors);
    EXPECT_TRUE(app.mWaitForVSync);
    // The second run sets the marker again.
    EXPECT_EQ(Stored("InProgress"), 1);
}

// A settings file that cannot be read loses every setting and the remembered player: it is moved aside under a
// name with the time, as an unreadable players file is, and logged; the defaults apply and the next save writes a
// whole file.
TEST_F(SettingsTest, AnUnreadableSettingsFileIsKeptAsideAndLogged) {
    using Bytes = std::vector<unsigned char>;
    {
        SettingsApp app;
        app.Init();
        app.SetMusicVolume(0.42);
        app.RegistryWriteString("UserProfile", "Anna");
        app.Shutdown();
    }
    // The bytes of a valid file written with a volume and a remembered player.
    const Bytes good = TestUtil::ReadFileBytes(RegistryFile());
    const std::string root = "SOFTWARE";
    // The first occurrence of the root key's name locates a key record to damage.
    const auto name = std::search(good.begin(), good.end(), root.begin(), root.end());
    ASSERT_NE(name, good.end());
    // The key name's 16-bit length comes before it, the header of its record (-1: a new key) after it.
    const size_t nameAt = size_t(name - good.begin());
    // One damage: cut bytes are dropped from the end, then the byte at offset at is XORed with
    // flip.
    struct Case {
        const char* what;
        size_t at;
        unsigned char flip;
        size_t cut;
    };
    // The first flips the high bit of the byte just before the name, which belongs to its length;
    // the second flips one in the header after the name; the third leaves byte 0 as it is, since
    // flip is 0, and only drops the last 4 bytes.
    const Case cases[] = {
        {"a key name's length", nameAt - 1, 0x80, 0},
        {"a key record's header", nameAt + root.size() + 3, 0x80, 0},
        {"cut short", 0, 0, 4},
    };
    const std::string folder = env.AppDataFolder("Wexal", "Mervale");
    // The calendar time moves on by one second per case; the set-aside file's name starts with the
    // prefix checked below, which follows from this time.
    int64_t second = 1781440000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.SetCalendarSeconds(second++);
        Bytes damaged(good.begin(), good.end() - long(c.cut));
        damaged[c.at] ^= c.flip;
        TestUtil::WriteFileBytes(RegistryFile(), damaged);

        SettingsApp app;
        // Init's log goes to stderr, captured here to check its message.
        testing::internal::CaptureStderr();
        app.Init();
        const std::string log = testing::internal::GetCapturedStderr();
        // 0.85 is the volume used when the file gives none.
        EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.85) << "the default";
        std::string remembered;
        // The remembered player is gone as well.
        EXPECT_FALSE(app.RegistryReadString("UserProfile", remembered));
        std::vector<std::string> files;
        ListFolder(folder, files, false);
        std::vector<std::string> asides;
        for (const std::string& file : files)
            if (file.rfind("registry.bin.unreadable-20260614-", 0) == 0)
                asides.push_back(file);
        // Exactly one set-aside file, holding the damaged bytes unchanged.
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(TestUtil::ReadFileBytes(folder + asides[0]), damaged);
        EXPECT_NE(log.find("The settings file " + RegistryFile() + " was not taken"), std::string::npos) << log;
        // The log names the set-aside file too.
        EXPECT_NE(log.find(asides[0]), std::string::npos) << log;

        app.Shutdown();
        LoadSavedRegistry();
        // Shutdown writes a whole new file, with 85 for the default volume.
        EXPECT_EQ(Stored("MusicVolume"), 85) << "a whole file with the defaults";
        // Removing the set-aside file lets the next case again find exactly one.
        ASSERT_EQ(std::remove((folder + asides[0]).c_str()), 0);
        RegistryResetForTesting();
    }
}

TEST_F(SettingsTest, AShutDownLeavesTheFileMarkedOrderlyEvenWhenTheProcessEndsRightAfter) {
    std::vector<unsigned char> fileAtShutdown;
    {
        SettingsApp app;
        app.Init();
        // A save during the run (a player's, say) stores the file marked as running.
        ASSERT_TRUE(app.SaveSettings());
        app.Shutdown();
        // A fatal error ends the process here, before the main loop's end and before the platform goes away.
        fileAtShutdown = TestUtil::ReadFileBytes(RegistryFile());
    }
    // The bytes as they stood right after Shutdown are written back, so nothing the app's
    // destruction wrote later counts.
    TestUtil::WriteFileBytes(RegistryFile(), fileAtShutdown);
    LoadSavedRegistry();
    EXPECT_EQ(Stored("InProgress"), 0);
}

// A game saves its players in the save hook, and every player save stores the settings marked as running. The
// shut-down stores the settings after them: the file it leaves is marked orderly and names the player.
TEST_F(SettingsTest, AShutDownStoresTheSettingsAfterThePlayers) {
    // The save hook saves the players through the profile manager, and each player save stores the
    // settings marked as running.
    class PlayersApp : public SettingsApp {
    public:
        void SaveHook() override { players->Save(); }
        RefCountPtr<ProfileMgr> players;
    };
    const std::string oldProfiles = GetProfileDirectory();
    // Profiles go to a folder of their own for this test, and the previous folder is put back
    // afterwards.
    SetProfileDirectory("users");
    std::vector<unsigned char> fileAtShutdown;
    {
        PlayersApp app;
        app.Init();
        // The manager is created after Init and released before the app goes, since it is given a
        // pointer to the app.
        app.players = new ProfileMgr(&app);
        ASSERT_TRUE(app.players->LoadAndSelect(UniString("Ada")));
        app.Shutdown();
        fileAtShutdown = TestUtil::ReadFileBytes(RegistryFile());
        app.players = nullptr;
    }
    SetProfileDirectory(oldProfiles);
    TestUtil::WriteFileBytes(RegistryFile(), fileAtShutdown);
    LoadSavedRegistry();
    EXPECT_EQ(Stored("InProgress"), 0);
    // The selected player is named in the file as UserProfileInt 1.
    EXPECT_EQ(Stored("UserProfileInt"), 1);
}

// One stored value and what ReadFromRegistry should make of it; field reads the member as a
// double, so booleans, integers and volumes share one table.
struct StoredSetting {
    const char* name;
    const char* value; // stored as a number, or as text when it starts with '"'
    double (*field)(LumoAppBase&);
    double expected;
};

// Each accessor reads one member, widened to double for the comparison.
double MusicVolume(LumoAppBase& app) {
    return app.mMusicVolume;
}
double Windowed(LumoAppBase& app) {
    return app.mWindowed;
}
double Stretch(LumoAppBase& app) {
    return app.mWSStretch;
}
double PreferredX(LumoAppBase& app) {
    return app.mPreferredX;
}
double CustomCursors(LumoAppBase& app) {
    return app.mCustomCursors;
}
double WaitForVSync(LumoAppBase& app) {
    return app.mWaitForVSync;
}

class StoredSettingTest : public SettingsTest, public ::testing::WithParamInterface<StoredSetting> {};

TEST_P(StoredSettingTest, ReadFromRegistryTakesTheStoredNumber) {
    const StoredSetting& c = GetParam();
    SettingsApp app;
    // Only the platform is initialised, so the value written next is the one the read finds for
    // that name.
    app.mPlatform->Init();
    // A value starting with a quote is stored as the text after the quote.
    if (c.value[0] == '"')
        RegistryWriteString(kSettingsKey, c.name, c.value + 1);
    else
        RegistryWriteInt(kSettingsKey, c.name, std::atoi(c.value));
    app.ReadFromRegistry();
    EXPECT_DOUBLE_EQ(c.field(app), c.expected);
}

// Worked rows: 42 gives 0.42 and 250 gives 2.5, with no upper bound; the text "42" is not taken
// and the default 0.85 stays; ScreenMode 0 means windowed, 1 or 7 not; WSStretch 3 counts as true;
// PreferredX keeps -20, while the text "5" leaves -1.
INSTANTIATE_TEST_SUITE_P(Settings, StoredSettingTest,
                         ::testing::Values(StoredSetting{"MusicVolume", "42", MusicVolume, 0.42},
                                           StoredSetting{"MusicVolume", "250", MusicVolume, 2.5},
                                           StoredSetting{"MusicVolume", "\"42", MusicVolume, 0.85},
                                           StoredSetting{"ScreenMode", "0", Windowed, 1},
                                           StoredSetting{"ScreenMode", "1", Windowed, 0},
                                           StoredSetting{"ScreenMode", "7", Windowed, 0},
                                           StoredSetting{"WSStretch", "3", Stretch, 1},
                                           StoredSetting{"PreferredX", "-20", PreferredX, -20},
                                           StoredSetting{"PreferredX", "\"5", PreferredX, -1},
                                           StoredSetting{"CustomCursors", "1", CustomCursors, 1},
                                           StoredSetting{"WaitForVSync", "1", WaitForVSync, 1}),
                         [](const ::testing::TestParamInfo<StoredSetting>& test) {
                             // Names repeat (MusicVolume three times), so the row index keeps each
                             // test name unique.
                             return std::string(test.param.name) + "_" + std::to_string(test.index);
                         });

TEST_F(SettingsTest, VolumesAreStoredAsTruncatedPercentages) {
    const struct {
        double volume;
        int32_t stored;
    } cases[] = {{0.85, 85}, {0.29, 29}, {0.57, 57}, {0.58, 58}, {0.427, 42}, {0.0, 0}, {1.0, 100}};
    SettingsApp app;
    app.mPlatform->Init();
    for (const auto& c : cases) {
        app.mMusicVolume = c.volume;
        // WriteToRegistry alone, without Init, writes the volume on each pass.
        app.WriteToRegistry();
        EXPECT_EQ(Stored("MusicVolume"), c.stored) << c.volume;
    }
}

TEST_F(SettingsTest, InProgressMarker) {
    const struct {
        bool screenSaver;
        int32_t before;
        int32_t whileRunning;
    } cases[] = {{false, 0, 1}, {true, 0, 0}, {true, 1, 1}};
    for (const auto& c : cases) {
        SettingsApp app;
        app.mPlatform->Init();
        RegistryWriteInt(kSettingsKey, "InProgress", c.before);
        app.mScreenSaver = c.screenSaver;
        app.ReadFromRegistry();
        EXPECT_EQ(Stored("InProgress"), c.whileRunning) << c.screenSaver << c.before;
    }
}

TEST_F(SettingsTest, RegistryKeyPropertyMovesTheSettings) {
    SettingsApp app;
    app.mPlatform->Init();
    RegistryWriteInt("SOFTWARE\\Elsewhere", "MusicVolume", 10);
    // The RegistryKey property moves the key: the volume 10 is read from SOFTWARE\Elsewhere as
    // 0.1, the marker is written there, and the usual key gets no marker.
    app.SetString("RegistryKey", UniString("Elsewhere"));
    app.ReadFromRegistry();
    EXPECT_EQ(app.mRegKey, "Elsewhere");
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.1);
    int32_t marker = 0;
    EXPECT_TRUE(RegistryReadInt("SOFTWARE\\Elsewhere", "InProgress", marker));
    EXPECT_EQ(Stored("InProgress"), -12345);
}

class RegistryReadTest : public SettingsTest {
protected:
    // The platform is initialised but no settings are read, so each test fills the key itself.
    RegistryReadTest() { app.mPlatform->Init(); }
    SettingsApp app;
};

TEST_F(RegistryReadTest, TextReadsStopAtTheirCapacity) {
    const struct {
        size_t length;
        bool ok;
    } cases[] = {{0, true}, {1022, true}, {1023, false}};
    for (const auto& c : cases) {
        const std::string text(c.length, 'x');
        RegistryWriteString(kSettingsKey, "Text", text);
        std::string read = "unchanged";
        EXPECT_EQ(app.RegistryReadString("Text", read), c.ok) << c.length;
        EXPECT_EQ(read, c.ok ? text : std::string("unchanged")) << c.length;
    }
}

TEST_F(RegistryReadTest, TypedReadsTakeOnlyTheirTypes) {
    // Three 16-bit units, low byte first: 'A', 0x2013 and 'z'.
    const uint8_t units[6] = {'A', 0, 0x13, 0x20, 'z', 0};
    RegistryWrite(kSettingsKey, "Wide", kRegBinary, units, 6);
    RegistryWriteString(kSettingsKey, "Name", "Ann");
    RegistryWriteInt(kSettingsKey, "Number", -7);

    UniString text;
    // Binary data reads as a wide string of 3 units, text as a narrow one, and an integer not at
    // all.
    ASSERT_TRUE(app.RegistryReadUniString("Wide", text));
    EXPECT_TRUE(text.IsWide());
    EXPECT_EQ(text.Length(), 3);
    EXPECT_EQ(text.CharAt(1), 0x2013);
    ASSERT_TRUE(app.RegistryReadUniString("Name", text));
    EXPECT_FALSE(text.IsWide());
    EXPECT_EQ(text, "Ann");
    EXPECT_FALSE(app.RegistryReadUniString("Number", text));

    int number = 99;
    // A failed integer read leaves the variable unchanged; the boolean read takes the integer -7
    // as true.
    EXPECT_FALSE(app.RegistryReadInteger("Name", number));
    EXPECT_EQ(number, 99);
    EXPECT_TRUE(app.RegistryReadInteger("Number", number));
    EXPECT_EQ(number, -7);
    bool flag = false;
    EXPECT_TRUE(app.RegistryReadBoolean("Number", flag));
    EXPECT_TRUE(flag);

    uint8_t bytes[8] = {};
    // length goes in as the capacity and comes back as the size read, so it is reset before the
    // second read.
    uint32_t length = sizeof bytes;
    EXPECT_FALSE(app.RegistryReadBinary("Name", bytes, &length));
    length = sizeof bytes;
    EXPECT_TRUE(app.RegistryReadBinary("Wide", bytes, &length));
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(bytes[2], 0x13);
    std::string narrow;
    // Binary data is not taken as narrow text.
    EXPECT_FALSE(app.RegistryReadString("Wide", narrow));
}

TEST_F(RegistryReadTest, ValuePathsNameValuesOfSubKeys) {
    RegistryWriteInt(std::string(kSettingsKey) + "\\Players\\Ann", "Level", 4);
    RegistryWriteInt(std::string(kSettingsKey) + "\\Players\\Bo", "Level", 2);
    int level = 0;
    // The last part of a value path names the value and the parts before it name sub-keys.
    EXPECT_TRUE(app.RegistryReadInteger("Players\\Ann\\Level", level));
    EXPECT_EQ(level, 4);

    std::vector<std::string> names = {"stale"};
    // A trailing backslash is accepted, and the stale entry is dropped from the list.
    EXPECT_TRUE(app.RegistryGetSubKeys("Players\\", names));
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bo"}));
    // A missing key fails and leaves the list empty.
    EXPECT_FALSE(app.RegistryGetSubKeys("Nobody", names));
    EXPECT_TRUE(names.empty());

    app.RegistryEraseValue(UniString("Players\\Bo\\Level"));
    EXPECT_FALSE(app.RegistryReadInteger("Players\\Bo\\Level", level));
    EXPECT_TRUE(app.RegistryEraseKey(UniString("Players\\Ann")));
    EXPECT_FALSE(app.RegistryReadInteger("Players\\Ann\\Level", level));
    // Erasing a key that no longer exists fails.
    EXPECT_FALSE(app.RegistryEraseKey(UniString("Players\\Ann")));
}

// With mRegKey cleared no read, listing or erase reaches SOFTWARE: the values written there stay,
// and ReadFromRegistry writes no marker.
TEST_F(RegistryReadTest, WithoutARegistryKeyEveryAccessFails) {
    RegistryWriteInt("SOFTWARE", "Level", 3);
    RegistryWriteInt("SOFTWARE\\Sub", "Level", 3);
    app.mRegKey.clear();
    int level = 0;
    std::vector<std::string> names;
    std::string text;
    EXPECT_FALSE(app.RegistryReadInteger("Level", level));
    EXPECT_FALSE(app.RegistryReadString("Level", text));
    EXPECT_FALSE(app.RegistryGetSubKeys("", names));
    EXPECT_FALSE(app.RegistryEraseKey(UniString("Sub")));
    app.RegistryEraseValue(UniString("Level"));
    EXPECT_TRUE(RegistryReadInt("SOFTWARE", "Level", level));
    app.ReadFromRegistry();
    EXPECT_FALSE(RegistryReadInt("SOFTWARE", "InProgress", level));
}

class FileOpsTest : public SettingsTest {
protected:
    FileOpsTest() { app.mPlatform->Init(); }
    SettingsApp app;
    TestUtil::TempDir dir;
};

// The write creates the missing folders a/b; the second write replaces the whole file, so no bytes
// of the longer first version remain.
TEST_F(FileOpsTest, WritesCreateFoldersAndReplaceWholeFiles) {
    const std::string path = dir / "a/b/c.dat";
    ASSERT_TRUE(app.WriteBytesToFile(path, "first version", 13, true));
    ASSERT_TRUE(app.WriteBytesToFile(path, "second", 6, false));
    EXPECT_EQ(TestUtil::ReadFileBytes(path), std::vector<unsigned char>({'s', 'e', 'c', 'o', 'n', 'd'}));
    // Nothing of the temporary files the atomic writes went through is left behind.
    std::vector<std::string> names;
    ListFolder(dir / "a/b", names, true);
    EXPECT_EQ(names, std::vector<std::string>{"c.dat"});

    Buffer buffer;
    EXPECT_TRUE(app.ReadBufferFromFile(path, buffer, false));
    EXPECT_EQ(buffer.ByteLength(), 6);
    EXPECT_TRUE(app.FileExists(path, true));
    // After EraseFile both the existence check and the read fail.
    EXPECT_TRUE(app.EraseFile(path));
    EXPECT_FALSE(app.FileExists(path, true));
    EXPECT_FALSE(app.ReadBufferFromFile(path, buffer, false));
}

TEST_F(FileOpsTest, WriteCutShortKeepsTheOldFile) {
    const std::string path = dir / "save.dat";
    ASSERT_TRUE(app.WriteBytesToFile(path, "old", 3, true));
    const std::string longer(4096, 'n');
    {
        // While the limit lives files are capped at 1024 bytes, so the 4096-byte write fails part
        // way.
        FileSizeLimit limit(1024);
        EXPECT_FALSE(app.WriteBytesToFile(path, longer.data(), int(longer.size()), true));
    }
    // The old contents stay, and no partial or temporary file is left beside it.
    EXPECT_EQ(TestUtil::ReadFileBytes(path), std::vector<unsigned char>({'o', 'l', 'd'}));
    std::vector<std::string> names;
    ListFolder(dir.Path(), names, true);
    EXPECT_EQ(names, std::vector<std::string>{"save.dat"});
}

TEST_F(FileOpsTest, FailedWritesReportFailureAndKeepWhatWasThere) {
    TestUtil::WriteFileText(dir / "plain", "keep");
    CreateFolders(dir / "folder/");
    // Three writes that must fail: the target is a folder, a folder on the path is a file, and the
    // length is negative.
    const struct {
        const char* name;
        std::string path;
        int length;
    } cases[] = {
        {"TargetIsAFolder", dir / "folder", 4},
        {"FolderIsAFile", dir / "plain/inside.dat", 4},
        {"NegativeLength", dir / "plain", -1},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(app.WriteBytesToFile(c.path, "data", c.length, true)) << c.name;
    }
    // None of them changed the existing file or removed the folder.
    EXPECT_EQ(TestUtil::ReadFileBytes(dir / "plain"), std::vector<unsigned char>({'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(PathExists(dir / "folder"));
}

} // namespace
