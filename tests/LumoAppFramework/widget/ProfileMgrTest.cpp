// The players file and the current player: the first start, ids, both formats, the remembered choice, damaged
// and newer files kept aside, failed writes, choosing the current player again, and a damaged player file told.
#include "widget/ProfileMgr.h"
#include "ProfileTestSupport.h"
#include "TestUtil.h"
#include "app/DemoRecordStream.h"
#include "base/Buffer.h"
#include "base/KivException.h"
#include "base/Localizer.h"
#include "base/Registry.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace Lumo;
using namespace ProfileTesting;
using TestUtil::ReadFileBytes;
using TestUtil::WriteFileBytes;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Fixture(const std::string& name) {
    // Reads a stored players file from the test fixtures' "profiles" folder.
    return ReadFileBytes(TestUtil::FixturePath("profiles/" + name));
}

// A players file of format 1 to 3 (3 signed) with this last id and these players.
Bytes UserList(int32_t format, int32_t lastId, const std::vector<std::pair<int32_t, std::string>>& players) {
    // Every 32-bit value is written low byte first; for example, add32(3) gives 3, 0, 0, 0. Each
    // player is its id, then a two-byte name length of which only the low byte is set, so names
    // must be under 256 bytes, then the name bytes. Formats 2 and above end with a 32-bit 1.
    Bytes bytes;
    auto add32 = [&bytes](int32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(uint32_t(value) >> shift));
    };
    add32(format);
    add32(lastId);
    add32(int32_t(players.size()));
    for (const auto& player : players) {
        add32(player.first);
        bytes.push_back(static_cast<unsigned char>(player.second.size()));
        bytes.push_back(0);
        bytes.insert(bytes.end(), player.second.begin(), player.second.end());
    }
    if (format >= 2)
        add32(1);
    return format >= 3 ? TestUtil::WithDataSignature(bytes) : bytes;
}

Profile* CreateSignedTestProfile() {
    auto* profile = new TestProfile();
    // With signFile set, the test player signs its file, so a changed byte is caught when the file
    // is read again.
    profile->signFile = true;
    return profile;
}

std::vector<std::string> Names(const ProfileMgr& manager) {
    std::vector<std::string> names;
    // Names and ids are collected in the manager's list order, which is the order the assertions
    // compare.
    for (const RefCountPtr<Profile>& profile : manager.profiles)
        names.push_back(profile->name.ToUtf8());
    return names;
}

std::vector<int32_t> Ids(const ProfileMgr& manager) {
    std::vector<int32_t> ids;
    for (const RefCountPtr<Profile>& profile : manager.profiles)
        ids.push_back(profile->id);
    return ids;
}

class ProfileMgrTest : public ProfileFilesTest {
protected:
    TestProfile* Current(ProfileMgr& manager) { return static_cast<TestProfile*>(manager.GetCurrentProfile()); }
    // The message boxes that the test platform recorded. Tests clear this list before the step
    // whose messages they check.
    std::vector<TestSupport::MessageBoxCall>& Boxes() {
        return TestSupport::TestEnvironment::PlatformOf(app)->mMessageBoxes;
    }
    // Three players with scores of their own, saved with the list; Bert is the current one.
    void SavePlayers(ProfileFactory factory = CreateTestProfile) {
        // Anna becomes id 1 through the first start, and Bert and Cleo become 2 and 3. Their
        // scores are 100, 200 and 300, each saved to its own file. Save then writes the list and
        // remembers Bert.
        RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, factory);
        ASSERT_TRUE(manager->LoadAndSelect(UniString("Anna")));
        for (const char* name : {"Bert", "Cleo"})
            manager->AddProfile(UniString(name), true);
        for (int id = 1; id <= 3; ++id) {
            auto* player = static_cast<TestProfile*>(manager->FindProfileById(id, false));
            player->score = 100 * id;
            player->Save();
        }
        manager->SetCurrentProfile(manager->FindProfileById(2, false));
        manager->Save();
    }
};

} // namespace

TEST_F(ProfileMgrTest, FirstStartCreatesTheDefaultPlayerAndWritesTheList) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
    ASSERT_NE(manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(manager->GetCurrentProfile()->id, 1);
    // loadFailures counts load attempts that failed, so 0 here only shows no file was read for the
    // new player.
    EXPECT_EQ(Current(*manager)->loadFailures, 0) << "the new player is not loaded";
    // Format 3, last id 1, one player (1, "Player"), data version 1, the signature.
    const Bytes expected = TestUtil::WithDataSignature(
        {3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 6, 0, 'P', 'l', 'a', 'y', 'e', 'r', 1, 0, 0, 0});
    EXPECT_EQ(ReadFileBytes(InUsers("users.dat")), expected);
    EXPECT_TRUE(FilesStartingWith("users.dat.").empty());
    EXPECT_TRUE(PathExists(InUsers("user1.dat"))) << "the player's file is written with the list";
    EXPECT_TRUE(Boxes().empty()) << "a first start has nothing to tell";

    // Without a players file, player files and a default name there is nothing to choose.
    RefCountPtr<ProfileMgr> other = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_EQ(remove(InUsers("users.dat").c_str()), 0);
    ASSERT_EQ(remove(InUsers("user1.dat").c_str()), 0);
    EXPECT_FALSE(other->LoadAndSelect(UniString()));
}

TEST_F(ProfileMgrTest, IdsAreNeverReused) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    // An empty default name on a first start creates no player, so Anna, Bert and Cleo take ids 1
    // to 3.
    manager->LoadAndSelect(UniString());
    for (const char* name : {"Anna", "Bert", "Cleo"})
        manager->AddProfile(UniString(name), true);
    manager->RemoveProfile(manager->FindProfile(UniString("cleo"), false));
    // Dora takes 4 rather than Cleo's freed 3.
    EXPECT_EQ(manager->AddProfile(UniString("Dora"), true)->id, 4);
    manager->Save();

    RefCountPtr<ProfileMgr> reloaded = new ProfileMgr(&app, CreateTestProfile);
    // The last id is kept in the file: after reloading, the freed 4 is skipped too and Emil gets
    // 5.
    ASSERT_TRUE(reloaded->LoadUserList());
    EXPECT_EQ(Ids(*reloaded), (std::vector<int32_t>{1, 2, 4}));
    reloaded->RemoveProfile(reloaded->FindProfileById(4, false));
    EXPECT_EQ(reloaded->AddProfile(UniString("Emil"), true)->id, 5);
}

TEST_F(ProfileMgrTest, NamesCompareWithoutRegardToCase) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    manager->LoadAndSelect(UniString());
    Profile* anna = manager->AddProfile(UniString("Anna"), true);
    // With true, a name equal in any letter case is refused with null. With false, the existing
    // player is returned instead, and no second player is added.
    EXPECT_EQ(manager->AddProfile(UniString("ANNA"), true), nullptr);
    EXPECT_EQ(manager->AddProfile(UniString("aNNa"), false), anna);
    EXPECT_EQ(manager->GetProfileCount(), 1);
}

TEST_F(ProfileMgrTest, FormatOneIsReadAndWrittenBackAsFormatThree) {
    WriteFileBytes(InUsers("users.dat"), Fixture("users-format1.dat"));
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_TRUE(manager->LoadUserList());
    EXPECT_EQ(Names(*manager), (std::vector<std::string>{"Anna", "Bert"}));
    // The format 1 fixture holds Anna with id 1 and Bert with id 3, and its last id is 3. Loading
    // alone does not mark the list changed.
    EXPECT_EQ(Ids(*manager), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(manager->lastId, 3);
    EXPECT_FALSE(manager->changed);

    // Written back, the same bytes carry format 3 in the first byte, the data version 1 appended
    // and a signature.
    manager->changed = true;
    manager->Save();
    Bytes expected = Fixture("users-format1.dat");
    expected[0] = 3;
    expected.insert(expected.end(), {1, 0, 0, 0});
    EXPECT_EQ(ReadFileBytes(InUsers("users.dat")), TestUtil::WithDataSignature(expected));
}

TEST_F(ProfileMgrTest, RememberedNameWinsOverRememberedId) {
    WriteFileBytes(InUsers("users.dat"), Fixture("users-format2.dat"));
    struct Case {
        const char* name;
        int id;
        const char* chosen;
    };
    // As the cases show, the fixture lists Anna with id 1, Bert with id 4 and Dora with id 5. The
    // name is matched without regard to case.
    const Case cases[] = {
        {"bert", 5, "Bert"},  // the name wins
        {"Gone", 5, "Dora"},  // an unknown name falls back to the id
        {"Gone", 1, "Anna"},  // ...
        {"", 4, "Bert"},      // no name: the id
        {"Gone", 99, "Dora"}, // neither: the last player
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.id));
        app.RegistryWriteUniString("UserProfile", UniString(c.name));
        app.RegistryWriteInteger("UserProfileInt", c.id);
        RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
        ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
        ASSERT_NE(manager->GetCurrentProfile(), nullptr);
        EXPECT_EQ(manager->GetCurrentProfile()->name.ToUtf8(), c.chosen);
        EXPECT_EQ(manager->GetProfileCount(), 3) << "no default player is added";
    }
}

TEST_F(ProfileMgrTest, SaveRemembersTheCurrentPlayer) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    manager->LoadAndSelect(UniString("Player"));
    // A name with a non-ASCII letter survives the settings round trip. It gets id 2 because the
    // default Player holds 1.
    manager->SetCurrentProfile(manager->AddProfile(UniString("Zoë"), true));
    manager->Save();
    UniString name;
    int id = 0;
    app.RegistryReadUniString("UserProfile", name);
    ASSERT_TRUE(app.RegistryReadInteger("UserProfileInt", id));
    EXPECT_EQ(name, UniString("Zoë"));
    EXPECT_EQ(id, 2);
}

TEST_F(ProfileMgrTest, DamagedOrNewerListIsMovedAsideAndNewIdsStartAboveThePlayerFiles) {
    struct Case {
        const char* fixture;
        bool loads;
    };
    // The huge count, negative count and long name fixtures make LoadUserList report false. The
    // newer format reports true yet yields no players. In every case the file is moved aside and
    // nothing is listed.
    const Case cases[] = {{"users-hugecount.dat", false},
                          {"users-negativecount.dat", false},
                          {"users-longname.dat", false},
                          {"users-format4.dat", true}};
    int64_t second = 1781440000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // A new clock second for each case gives each aside a distinct time stamp, so the asides
        // of earlier cases remain and number four at the end.
        clock.SetCalendarSeconds(second++);
        const Bytes original = Fixture(c.fixture);
        WriteFileBytes(InUsers("users.dat"), original);
        // Only user7.dat counts as a player file. The aside-style name and the non-numeric
        // userX.dat do not, so the next id is 8.
        WriteFileBytes(InUsers("user7.dat"), {1, 0, 0, 0});
        WriteFileBytes(InUsers("user12.dat.unreadable-20200101-000000"), {1});
        WriteFileBytes(InUsers("userX.dat"), {1});
        RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
        EXPECT_EQ(manager->LoadUserList(), c.loads);
        EXPECT_EQ(manager->GetProfileCount(), 0);
        EXPECT_FALSE(PathExists(InUsers("users.dat"))) << "the unreadable list is never written over";
        std::vector<std::string> asides = FilesStartingWith("users.dat.unreadable-");
        ASSERT_FALSE(asides.empty());
        // The stamps sort by time: the newest aside comes last.
        std::sort(asides.begin(), asides.end());
        EXPECT_EQ(ReadFileBytes(InUsers(asides.back())), original);

        // LoadAndSelect writes a new list, which is removed so the next case starts from its
        // fixture alone.
        ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
        EXPECT_EQ(manager->GetCurrentProfile()->id, 8) << "user7.dat still exists";
        EXPECT_TRUE(PathExists(InUsers("users.dat")));
        ASSERT_EQ(remove(InUsers("users.dat").c_str()), 0);
    }
    EXPECT_EQ(FilesStartingWith("users.dat.unreadable-").size(), 4u);
}

TEST_F(ProfileMgrTest, AFirstSelectionAfterADamagedOrNewerListGivesAnIdAboveThePlayerFiles) {
    // The selection is the first read of the list: the ids must rise above the files right there.
    int64_t second = 1781450000;
    for (const char* fixture :
         {"users-hugecount.dat", "users-negativecount.dat", "users-longname.dat", "users-format4.dat"}) {
        SCOPED_TRACE(fixture);
        clock.SetCalendarSeconds(second++);
        WriteFileBytes(InUsers("users.dat"), Fixture(fixture));
        WriteFileBytes(InUsers("user7.dat"), {1, 0, 0, 0});
        RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
        // Without the earlier LoadUserList, the first read and the default player's id happen
        // inside LoadAndSelect, which still gives id 8.
        ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
        ASSERT_NE(manager->GetCurrentProfile(), nullptr);
        EXPECT_EQ(manager->GetCurrentProfile()->id, 8) << "user7.dat exists";
        ASSERT_EQ(remove(InUsers("users.dat").c_str()), 0);
    }
}

TEST_F(ProfileMgrTest, EveryPrefixOfTheListStartsWithAUsableList) {
    const Bytes good = Fixture("users-format2.dat");
    int64_t second = 1781440000;
    // Every truncation is tried, from 0 bytes up to one byte short. No player files exist to
    // rebuild from, so each start lists only the default Player with id 1, and each prefix leaves
    // its own aside.
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        clock.SetCalendarSeconds(second++);
        WriteFileBytes(InUsers("users.dat"), Bytes(good.begin(), good.begin() + long(n)));
        RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
        ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
        ASSERT_NE(manager->GetCurrentProfile(), nullptr);
        EXPECT_EQ(Names(*manager), std::vector<std::string>{"Player"});
        EXPECT_EQ(manager->GetCurrentProfile()->id, 1);
        ASSERT_EQ(remove(InUsers("users.dat").c_str()), 0);
    }
    // The empty file is unreadable as much as every other prefix.
    EXPECT_EQ(FilesStartingWith("users.dat.unreadable-").size(), good.size());
}

TEST_F(ProfileMgrTest, MissingListMakesNoAside) {
    // A missing list is not damage: LoadUserList reports false and moves nothing aside. The next
    // id still rises above user3.dat to 4.
    WriteFileBytes(InUsers("user3.dat"), {1, 0, 0, 0});
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    EXPECT_FALSE(manager->LoadUserList());
    EXPECT_TRUE(FilesStartingWith("users.dat.").empty());
    EXPECT_EQ(manager->AddProfile(UniString("Anna"), true)->id, 4);
}

TEST_F(ProfileMgrTest, FailedListWriteKeepsTheChangedFlagAndIsLogged) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    manager->LoadAndSelect(UniString());
    // A directory where the list file belongs makes every write of it fail.
    ASSERT_EQ(mkdir(InUsers("users.dat").c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    // AddProfile writes the list at once; that write fails, is logged with the list's path on
    // stderr, and leaves changed set.
    manager->AddProfile(UniString("Anna"), true);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(manager->changed);
    EXPECT_NE(log.find("users/users.dat"), std::string::npos) << log;

    rmdir(InUsers("users.dat").c_str());
    // Once the path is free, Save writes the list and clears changed, and a fresh manager reads
    // Anna back.
    manager->Save();
    EXPECT_FALSE(manager->changed);
    RefCountPtr<ProfileMgr> reloaded = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_TRUE(reloaded->LoadUserList());
    EXPECT_EQ(Names(*reloaded), std::vector<std::string>{"Anna"});
}

TEST_F(ProfileMgrTest, ChoosingTheCurrentPlayerKeepsItsUnsavedChanges) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    manager->LoadAndSelect(UniString("Anna"));
    TestProfile* anna = Current(*manager);
    // Each player is saved with a score and then changed in memory, so the tests can tell a file
    // read from the in-memory state: 10 and 11 for Anna, 20 and 0 for Bert.
    anna->score = 10;
    anna->Save();
    auto* bert = static_cast<TestProfile*>(manager->AddProfile(UniString("Bert"), true));
    bert->score = 20;
    bert->Save();
    bert->score = 0;

    anna->score = 11; // not saved yet
    // Choosing the current player by a name in other letters keeps the same object, without
    // reading its file.
    manager->ChooseProfile(UniString("anna"));
    EXPECT_EQ(Current(*manager), anna);
    EXPECT_EQ(anna->score, 11) << "the current player is not read again from its file";

    manager->ChooseProfile(UniString("Bert"));
    EXPECT_EQ(Current(*manager), bert);
    EXPECT_EQ(bert->score, 20) << "another player is loaded";
    // An unknown name leaves no current player.
    manager->ChooseProfile(UniString("Nobody"));
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
}

TEST_F(ProfileMgrTest, FailedPlayerSaveIsRetriedBeforeTheCurrentPlayerChanges) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    manager->LoadAndSelect(UniString("Anna"));
    Profile* anna = manager->GetCurrentProfile();
    // Replacing user1.dat with a directory makes Anna's save fail and set saveFailed.
    ASSERT_EQ(remove(InUsers("user1.dat").c_str()), 0);
    ASSERT_EQ(mkdir(InUsers("user1.dat").c_str(), 0755), 0);
    anna->Save();
    ASSERT_TRUE(anna->saveFailed);
    rmdir(InUsers("user1.dat").c_str());
    // Switching the current player retries the outgoing player's failed save first. With the
    // directory gone, the retry writes user1.dat and clears saveFailed.
    manager->SetCurrentProfile(manager->AddProfile(UniString("Bert"), true));
    EXPECT_FALSE(anna->saveFailed);
    EXPECT_TRUE(PathExists(InUsers("user1.dat")));
}

TEST_F(ProfileMgrTest, NothingIsSavedBeforeTheFolderIsSet) {
    // With no players folder, Save writes neither the remembered name nor the list, and changed
    // stays set.
    SetProfileDirectory("");
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    manager->currentProfile = new TestProfile();
    manager->currentProfile->name = UniString("Anna");
    manager->Save();
    UniString name;
    app.RegistryReadUniString("UserProfile", name);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_FALSE(PathExists(folder + "users.dat"));
    EXPECT_TRUE(manager->changed);
}

TEST_F(ProfileMgrTest, DebugPlayersComeAndGo) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    manager->LoadAndSelect(UniString("Anna"));
    // DebugProfile03 exists already with id 2, so it is skipped. The 19 added players take 3 to 21
    // in name order, which gives DebugProfile19 id 21.
    manager->AddProfile(UniString("DebugProfile03"), true);
    manager->MakeDebugProfiles(true);
    EXPECT_EQ(manager->GetProfileCount(), 21);
    EXPECT_EQ(manager->FindProfile(UniString("DebugProfile19"), false)->id, 21);
    // This name takes id 22. MakeDebugProfiles(false) removes every name that starts with the
    // debug name in any letter case, including this one and the older DebugProfile03.
    manager->AddProfile(UniString("debugprofileXYZ"), true);
    manager->MakeDebugProfiles(false);
    EXPECT_EQ(Names(*manager), std::vector<std::string>{"Anna"});
    // Bert gets 23, above the 22 ids given before.
    EXPECT_EQ(manager->AddProfile(UniString("Bert"), true)->id, 23);
}

TEST_F(ProfileMgrTest, StringsAreLocalisedFromTheTable) {
    // The table holds 13 entries, 0 to 12. Indexes outside that range, above or below, give an
    // empty string, with a null manager as much as with a real one.
    EXPECT_EQ(GetProfileString(nullptr, 0), UniString("Delete Player?"));
    EXPECT_EQ(GetProfileString(nullptr, 12), UniString("Create New Player"));
    EXPECT_TRUE(GetProfileString(nullptr, 13).IsEmpty());
    EXPECT_TRUE(GetProfileString(nullptr, -1).IsEmpty());
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app);
    EXPECT_EQ(GetProfileString(manager.Get(), 7), UniString("The name you entered is already being used."));
}

TEST_F(ProfileMgrTest, LocalisingReplacesTheTableFromTheFirstIndexUpToTheLast) {
    std::string xml;
    for (int i = 0; i < 20; ++i)
        xml += "<String id=\"" + std::to_string(i) + "\">T" + std::to_string(i) + "</String>\n";
    // Ids 100-112 (lines 20-32 of the table) hold the default texts, to put the process-wide table back at the end.
    for (int i = 0; i < kProfileStringCount; ++i)
        xml +=
            "<String id=\"" + std::to_string(100 + i) + "\">" + GetProfileString(nullptr, i).ToUtf8() + "</String>\n";
    TestUtil::TempDir dir;
    const std::string path = dir / "strings.xml";
    TestUtil::WriteFileText(path, xml);
    Localizer table;
    ASSERT_TRUE(table.ParseFile(path, false));

    // LocalizeProfileStrings reads table lines first to last into entries 0 onward, by position in
    // the file, not by the id attribute.
    LocalizeProfileStrings(table, 5, 4);
    EXPECT_EQ(GetProfileString(nullptr, 0), UniString("Delete Player?")) << "last below first changes nothing";
    LocalizeProfileStrings(table, 5, 7);
    EXPECT_EQ(GetProfileString(nullptr, 0), UniString("T5"));
    EXPECT_EQ(GetProfileString(nullptr, 2), UniString("T7"));
    EXPECT_EQ(GetProfileString(nullptr, 3), UniString("Rename"));
    LocalizeProfileStrings(table, 2, 100);
    EXPECT_EQ(GetProfileString(nullptr, 12), UniString("T14")) << "at most 13 texts";
    LocalizeProfileStrings(table, 20, 32);
    EXPECT_EQ(GetProfileString(nullptr, 0), UniString("Delete Player?"));
}

TEST_F(ProfileMgrTest, DamagedDemoRecordingIsNotADamagedPlayerFile) {
    // Plays back a recorded file read whose length cannot fit in the rest of the recording.
    auto playDamagedFileRead = [this] {
        app.mDemoBuffer = Buffer();
        app.mRecording = true;
        app.mPlaying = false;
        app.mUpdateCount = 0;
        DemoRecordStream stream(app);
        stream.Begin(false, DEMO_FILE_READ);
        stream.WriteBit(true);
        stream.WriteLong(0x7FFFFFF0);
        stream.WriteLong(0);
        Buffer recorded;
        recorded.Assign(app.mDemoBuffer.Data(), app.mDemoBuffer.ByteLength());
        app.mDemoBuffer = recorded;
        app.mDemoBuffer.ResetReadPos();
        app.mRecording = false;
        app.mPlaying = true;
        app.mDemoNextUpdate = 0;
        app.mDemoNeedsHeader = true;
    };
    WriteFileBytes(InUsers("users.dat"), Fixture("users-format2.dat"));
    WriteFileBytes(InUsers("user1.dat"), {9, 9});

    playDamagedFileRead();
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    // During playback, the damaged recording throws KivException from the list read and from the
    // player load. It is not treated as a damaged file: nothing is moved aside, and loadFailures
    // stays 0.
    EXPECT_THROW(manager->LoadUserList(), KivException);
    playDamagedFileRead();
    TestProfile profile;
    profile.id = 1;
    EXPECT_THROW(profile.Load(), KivException);
    EXPECT_EQ(profile.loadFailures, 0);
    // Playback is switched off before the files on disk are checked.
    app.mPlaying = false;
    EXPECT_TRUE(FilesStartingWith("users.dat.").empty());
    EXPECT_TRUE(FilesStartingWith("user1.dat.").empty());
}

// A damaged players file is found by its signature, kept aside, and the players come back from their own files,
// which carry their names; a file without a name cannot say whose it is and stays where it is. The player is told.
TEST_F(ProfileMgrTest, DamagedListIsRebuiltFromThePlayerFilesAndTold) {
    struct Case {
        const char* what;
        std::function<Bytes(Bytes)> damage;
    };
    const Case cases[] = {
        // Id 1 of the first player becomes 16711681.
        {"one id byte changed",
         [](Bytes b) {
             // Bytes 0 to 11 are the format, last id and count, so bytes 12 to 15 are the first
             // player's id. Byte 14 is its third byte.
             b[14] = 0xFF;
             return b;
         }},
        {"truncated", [](Bytes b) { return Bytes(b.begin(), b.end() - 5); }},
        {"empty", [](Bytes) { return Bytes(); }},
        {"newer format",
         [](Bytes b) {
             b[0] = 4;
             return b;
         }},
        // Format 0, last id 0, no players: read as a list, its default player would take id 1 and Anna's file.
        {"zero-filled", [](Bytes b) { return Bytes(b.size(), 0); }},
    };
    int64_t second = 1781460000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.SetCalendarSeconds(second++);
        // Every case starts from the three players saved fresh, each with a name and a score in
        // its own file.
        SavePlayers();
        // A player file with id 4 and no name cannot be matched to a player. It must be left in
        // place, and it is named in the message.
        TestProfile nameless;
        nameless.id = 4;
        nameless.Save();
        const Bytes damaged = c.damage(ReadFileBytes(InUsers("users.dat")));
        WriteFileBytes(InUsers("users.dat"), damaged);
        Boxes().clear();

        RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
        ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
        // The list is rebuilt from the files that carry names: Anna, Bert and Cleo with their own
        // ids. Bert is current through the remembered setting, and his score of 200 is read from
        // his file.
        EXPECT_EQ(Names(*manager), (std::vector<std::string>{"Anna", "Bert", "Cleo"}));
        EXPECT_EQ(Ids(*manager), (std::vector<int32_t>{1, 2, 3}));
        ASSERT_NE(Current(*manager), nullptr);
        EXPECT_EQ(Current(*manager)->name.ToUtf8(), "Bert") << "the remembered player";
        EXPECT_EQ(Current(*manager)->score, 200);
        // The nameless user4.dat still counts for ids, so Dora gets 5.
        EXPECT_EQ(manager->AddProfile(UniString("Dora"), true)->id, 5) << "above every player file";

        // One box names the rebuilt players, the nameless file and the aside, which holds the
        // damaged bytes unchanged.
        ASSERT_EQ(Boxes().size(), 1u);
        const std::string told = Boxes()[0].text;
        EXPECT_NE(told.find("Anna, Bert, Cleo"), std::string::npos) << told;
        EXPECT_NE(told.find("user4.dat"), std::string::npos) << told;
        const std::vector<std::string> asides = FilesStartingWith("users.dat.unreadable-");
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(ReadFileBytes(InUsers(asides[0])), damaged);
        EXPECT_NE(told.find(asides[0]), std::string::npos) << told;
        EXPECT_TRUE(PathExists(InUsers("user4.dat")));

        // The rebuilt list is whole: the next start reads it and has nothing to tell.
        Boxes().clear();
        RefCountPtr<ProfileMgr> next = new ProfileMgr(&app, CreateTestProfile);
        ASSERT_TRUE(next->LoadAndSelect(UniString("Player")));
        EXPECT_EQ(Names(*next), (std::vector<std::string>{"Anna", "Bert", "Cleo", "Dora"}));
        EXPECT_TRUE(Boxes().empty());
        // Every file starting with "user" is removed, the list and its aside included, so the next
        // case starts from nothing.
        for (const std::string& name : FilesStartingWith("user"))
            ASSERT_EQ(remove(InUsers(name).c_str()), 0);
    }
}

TEST_F(ProfileMgrTest, AListedPlayerWhoseFileIsMissingIsTold) {
    SavePlayers();
    // Cleo stays listed though her file is gone, and the single box names her with the file's
    // path.
    ASSERT_EQ(remove(InUsers("user3.dat").c_str()), 0);
    Boxes().clear();
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
    EXPECT_EQ(Names(*manager), (std::vector<std::string>{"Anna", "Bert", "Cleo"}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find("Cleo (users/user3.dat)"), std::string::npos) << Boxes()[0].text;
}

// The list goes first and the file after it; a list that cannot be written keeps the player's file.
TEST_F(ProfileMgrTest, DeletingWritesTheListBeforeTheFileGoes) {
    SavePlayers();
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
    // Deleting Cleo writes the list without her before her file is removed, so a reload lists only
    // Anna and Bert.
    manager->RemoveProfile(manager->FindProfileById(3, false));
    EXPECT_FALSE(PathExists(InUsers("user3.dat")));
    RefCountPtr<ProfileMgr> reloaded = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_TRUE(reloaded->LoadUserList());
    EXPECT_EQ(Names(*reloaded), (std::vector<std::string>{"Anna", "Bert"}));

    ASSERT_EQ(remove(InUsers("users.dat").c_str()), 0);
    // With the list's path blocked by a directory, the list cannot be written. Anna's file is
    // kept, and changed stays set. The directory is removed at the end so that later tests can
    // write the list.
    ASSERT_EQ(mkdir(InUsers("users.dat").c_str(), 0755), 0);
    manager->RemoveProfile(manager->FindProfileById(1, false));
    EXPECT_TRUE(PathExists(InUsers("user1.dat"))) << "still listed in the file on disk";
    EXPECT_TRUE(manager->changed);
    rmdir(InUsers("users.dat").c_str());
}

// The current player is remembered in the settings file as soon as it changes, not only at the end.
TEST_F(ProfileMgrTest, ChangingTheCurrentPlayerWritesTheSettingsFile) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_TRUE(manager->LoadAndSelect(UniString("Anna")));
    manager->SetCurrentProfile(manager->AddProfile(UniString("Bert"), true));
    // Dropping the in-memory settings and loading registry.bin again shows the value reached the
    // file when the current player changed. The same check follows ChooseProfile.
    RegistryResetForTesting();
    RegistryLoad(folder + "registry.bin");
    int id = 0;
    ASSERT_TRUE(app.RegistryReadInteger("UserProfileInt", id));
    EXPECT_EQ(id, 2);
    manager->ChooseProfile(UniString("anna"));
    RegistryResetForTesting();
    RegistryLoad(folder + "registry.bin");
    UniString name;
    ASSERT_TRUE(app.RegistryReadUniString("UserProfile", name));
    // The remembered name is the stored spelling "Anna", not the "anna" that was passed to
    // ChooseProfile.
    EXPECT_EQ(name, UniString("Anna"));
}

// The list's last id may lie below a listed player's (a list of an older format is not signed), and a player file
// may be there that the list does not name: the next new player takes neither id, nor the file.
TEST_F(ProfileMgrTest, ANewPlayerTakesNoListedIdAndNoPlayerFile) {
    struct Case {
        const char* what;
        Bytes list;
        std::vector<int32_t> files;
        std::vector<int32_t> idsAfterStart;
        int32_t newId;
    };
    const Case cases[] = {
        {"format 2, last id 0 below Anna's 1", UserList(2, 0, {{1, "Anna"}}), {1}, {1}, 2},
        {"format 1, last id 1 below Bert's 3", UserList(1, 1, {{1, "Anna"}, {3, "Bert"}}), {1, 3}, {1, 3}, 4},
        {"signed, last id 0 below Anna's 2", UserList(3, 0, {{2, "Anna"}}), {2}, {2}, 3},
        {"an unlisted player file above the last id", UserList(2, 1, {{1, "Anna"}}), {1, 2}, {1}, 3},
        {"a negative last id, no players", UserList(2, -7, {}), {}, {1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(InUsers("users.dat"), c.list);
        std::vector<Bytes> kept;
        // Each file gets score 1000 + id, and its bytes are kept, to show that no start, add or
        // save writes over a file the new player might have taken.
        for (int32_t id : c.files) {
            TestProfile player;
            player.id = id;
            player.score = 1000 + id;
            player.Save();
            kept.push_back(ReadFileBytes(InUsers("user" + std::to_string(id) + ".dat")));
        }

        RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
        ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
        EXPECT_EQ(Ids(*manager), c.idsAfterStart);
        // The new id is above both the last id and every listed id or player file. With the
        // negative last id and no players, the default Player takes 1 and the newcomer 2.
        Profile* added = manager->AddProfile(UniString("Newcomer"), true);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->id, c.newId);
        manager->SetCurrentProfile(added);
        manager->Save();
        for (size_t i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(ReadFileBytes(InUsers("user" + std::to_string(c.files[i]) + ".dat")), kept[i])
                << "user" << c.files[i] << ".dat is written over";

        std::vector<int32_t> ids = c.idsAfterStart;
        ids.push_back(c.newId);
        RefCountPtr<ProfileMgr> reloaded = new ProfileMgr(&app, CreateTestProfile);
        ASSERT_TRUE(reloaded->LoadUserList());
        // The saved list reads back with the newcomer, and its last id is the newcomer's.
        EXPECT_EQ(Ids(*reloaded), ids);
        EXPECT_EQ(reloaded->lastId, c.newId);
        for (const std::string& name : FilesStartingWith("user"))
            ASSERT_EQ(remove(InUsers(name).c_str()), 0);
    }
}

// A last id at the top of the range leaves no id for a new player: the list is rebuilt from the player files, and
// the default player and the next ones get ids no file holds. Past the highest id a new player takes the lowest
// free one.
TEST_F(ProfileMgrTest, ALastIdThatCannotGrowStillGivesFreshIds) {
    struct Case {
        const char* what;
        Bytes list;
        bool annasFile;
        bool rebuilt;
        std::vector<int32_t> idsAfterStart;
        std::vector<int32_t> newIds;
    };
    const Case cases[] = {
        // The default player is made.
        {"last id 2147483647, no players", UserList(2, INT32_MAX, {}), false, true, {1}, {2, 3}},
        // Anna is found again from her own file.
        {"a listed id 2147483647", UserList(1, 4, {{1, "Anna"}, {INT32_MAX, "Zed"}}), true, true, {1}, {2, 3}},
        {"the highest id given", UserList(2, INT32_MAX - 1, {{1, "Anna"}, {3, "Cleo"}}), true, false, {1, 3}, {2, 4}},
    };
    int64_t second = 1781470000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.SetCalendarSeconds(second++);
        WriteFileBytes(InUsers("users.dat"), c.list);
        // Anna's file carries her name, which is what lets a rebuild find her.
        if (c.annasFile) {
            TestProfile anna;
            anna.id = 1;
            anna.name = UniString("Anna");
            anna.Save();
        }
        Boxes().clear();

        RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
        ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
        EXPECT_EQ(Ids(*manager), c.idsAfterStart);
        if (c.rebuilt) {
            EXPECT_EQ(FilesStartingWith("users.dat.unreadable-").size(), 1u);
            EXPECT_EQ(Boxes().size(), 1u) << "the rebuilt list is told";
        }
        for (int32_t expected : c.newIds) {
            Profile* added = manager->AddProfile(UniString("New" + std::to_string(expected)), true);
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(added->id, expected);
        }
        // Each AddProfile writes the list, so a fresh manager reads the same ids in the same
        // order.
        RefCountPtr<ProfileMgr> reloaded = new ProfileMgr(&app, CreateTestProfile);
        ASSERT_TRUE(reloaded->LoadUserList());
        EXPECT_EQ(Ids(*reloaded), Ids(*manager)) << "the saved list reads back whole";
        for (const std::string& name : FilesStartingWith("user"))
            ASSERT_EQ(remove(InUsers(name).c_str()), 0);
    }
}

// A player file that cannot be read is kept aside and the player starts from the beginning: the player is told,
// at the start in the same message box as what the list's check found, and only once for the same file.
TEST_F(ProfileMgrTest, ADamagedPlayerFileIsToldOnce) {
    struct Case {
        const char* what;
        std::function<Bytes(Bytes)> damage;
    };
    const Case cases[] = {
        {"signature does not match",
         [](Bytes b) {
             // Flipping one bit of byte 5 breaks the signature. A cut to 9 bytes leaves too little
             // to read.
             b[5] ^= 0x01;
             return b;
         }},
        {"cut short", [](Bytes b) { return Bytes(b.begin(), b.begin() + 9); }},
    };
    const std::string starts = "; that player starts from the beginning.";
    int64_t second = 1781480000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.SetCalendarSeconds(second++);
        SavePlayers(CreateSignedTestProfile);
        const Bytes damagedBert = c.damage(ReadFileBytes(InUsers("user2.dat")));
        WriteFileBytes(InUsers("user2.dat"), damagedBert);
        // Cleo's file is removed as well, so the start has both a damaged file and a missing one
        // to report.
        ASSERT_EQ(remove(InUsers("user3.dat").c_str()), 0);
        Boxes().clear();

        RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateSignedTestProfile);
        ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
        ASSERT_EQ(Current(*manager)->name.ToUtf8(), "Bert");
        // Bert keeps his place as the remembered current player, but with his score at 0. His
        // damaged bytes are kept unchanged in one aside.
        EXPECT_EQ(Current(*manager)->score, 0) << "Bert starts from the beginning";
        std::vector<std::string> asides = FilesStartingWith("user2.dat.unreadable-");
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(ReadFileBytes(InUsers(asides[0])), damagedBert);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_NE(Boxes()[0].text.find("The saved progress of Bert could not be read and was kept as users/" +
                                       asides[0] + starts),
                  std::string::npos)
            << Boxes()[0].text;
        // The damaged-file text and the missing Cleo are reported together in a single box.
        EXPECT_NE(Boxes()[0].text.find("Cleo (users/user3.dat)"), std::string::npos)
            << "one box for both: " << Boxes()[0].text;

        // Bert chosen again before anything is saved over his file: no second copy, nothing told again.
        manager->ChooseProfile(UniString("Anna"));
        manager->ChooseProfile(UniString("Bert"));
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(FilesStartingWith("user2.dat.unreadable-").size(), 1u);

        // Once saved, his file reads again and only Cleo's missing file is told.
        Current(*manager)->Save();
        Boxes().clear();
        RefCountPtr<ProfileMgr> next = new ProfileMgr(&app, CreateSignedTestProfile);
        ASSERT_TRUE(next->LoadAndSelect(UniString("Player")));
        EXPECT_EQ(next->GetCurrentProfile()->name.ToUtf8(), "Bert");
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text.find("Bert"), std::string::npos) << Boxes()[0].text;

        // A damaged file found while the game runs is told when it is found.
        const Bytes damagedAnna = c.damage(ReadFileBytes(InUsers("user1.dat")));
        WriteFileBytes(InUsers("user1.dat"), damagedAnna);
        // Anna's file is damaged while the game runs. Choosing her adds a second box, which holds
        // only her sentence with the path of her new aside.
        next->ChooseProfile(UniString("Anna"));
        ASSERT_EQ(Boxes().size(), 2u);
        asides = FilesStartingWith("user1.dat.unreadable-");
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(Boxes()[1].text,
                  "The saved progress of Anna could not be read and was kept as users/" + asides[0] + starts);
        for (const std::string& name : FilesStartingWith("user"))
            ASSERT_EQ(remove(InUsers(name).c_str()), 0);
    }
}
