// The players file and the current player: the first start, ids, both formats, the remembered choice, damaged
// and newer files kept aside, failed writes, and choosing the current player again.
#include "widget/ProfileMgr.h"
#include "ProfileTestSupport.h"
#include "app/DemoRecordStream.h"
#include "base/Buffer.h"
#include "base/KivException.h"
#include "base/Localizer.h"
#include "base/Registry.h"

#include <algorithm>
#include <sys/stat.h>

using namespace Lumo;
using namespace ProfileTesting;
using TestUtil::ReadFileBytes;
using TestUtil::WriteFileBytes;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Fixture(const std::string& name) {
    return ReadFileBytes(TestUtil::FixturePath("profiles/" + name));
}

std::vector<std::string> Names(const ProfileMgr& manager) {
    std::vector<std::string> names;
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
};

} // namespace

TEST_F(ProfileMgrTest, FirstStartCreatesTheDefaultPlayerAndWritesTheList) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
    ASSERT_NE(manager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(manager->GetCurrentProfile()->id, 1);
    EXPECT_EQ(Current(*manager)->loadFailures, 0) << "the new player is not loaded";
    // Format 2, last id 1, one player (1, "Player"), data version 1.
    const Bytes expected = {2, 0, 0, 0, 1,   0,   0,   0,   1,   0,   0, 0, 1, 0,
                            0, 0, 6, 0, 'P', 'l', 'a', 'y', 'e', 'r', 1, 0, 0, 0};
    EXPECT_EQ(ReadFileBytes(InUsers("users.dat")), expected);
    EXPECT_TRUE(FilesStartingWith("users.dat.").empty());

    // Without a players file and without a default name there is nothing to choose.
    RefCountPtr<ProfileMgr> other = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_EQ(remove(InUsers("users.dat").c_str()), 0);
    EXPECT_FALSE(other->LoadAndSelect(UniString()));
}

TEST_F(ProfileMgrTest, IdsAreNeverReused) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    manager->LoadAndSelect(UniString());
    for (const char* name : {"Anna", "Bert", "Cleo"})
        manager->AddProfile(UniString(name), true);
    manager->RemoveProfile(manager->FindProfile(UniString("cleo"), false));
    EXPECT_EQ(manager->AddProfile(UniString("Dora"), true)->id, 4);
    manager->Save();

    RefCountPtr<ProfileMgr> reloaded = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_TRUE(reloaded->LoadUserList());
    EXPECT_EQ(Ids(*reloaded), (std::vector<int32_t>{1, 2, 4}));
    reloaded->RemoveProfile(reloaded->FindProfileById(4, false));
    EXPECT_EQ(reloaded->AddProfile(UniString("Emil"), true)->id, 5);
}

TEST_F(ProfileMgrTest, NamesCompareWithoutRegardToCase) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    manager->LoadAndSelect(UniString());
    Profile* anna = manager->AddProfile(UniString("Anna"), true);
    EXPECT_EQ(manager->AddProfile(UniString("ANNA"), true), nullptr);
    EXPECT_EQ(manager->AddProfile(UniString("aNNa"), false), anna);
    EXPECT_EQ(manager->GetProfileCount(), 1);
}

TEST_F(ProfileMgrTest, FormatOneIsReadAndWrittenBackAsFormatTwo) {
    WriteFileBytes(InUsers("users.dat"), Fixture("users-format1.dat"));
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    ASSERT_TRUE(manager->LoadUserList());
    EXPECT_EQ(Names(*manager), (std::vector<std::string>{"Anna", "Bert"}));
    EXPECT_EQ(Ids(*manager), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(manager->lastId, 3);
    EXPECT_FALSE(manager->changed);

    manager->changed = true;
    manager->Save();
    Bytes expected = Fixture("users-format1.dat");
    expected[0] = 2;
    expected.insert(expected.end(), {1, 0, 0, 0});
    EXPECT_EQ(ReadFileBytes(InUsers("users.dat")), expected);
}

TEST_F(ProfileMgrTest, RememberedNameWinsOverRememberedId) {
    WriteFileBytes(InUsers("users.dat"), Fixture("users-format2.dat"));
    struct Case {
        const char* name;
        int id;
        const char* chosen;
    };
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
    const Case cases[] = {{"users-hugecount.dat", false},
                          {"users-negativecount.dat", false},
                          {"users-longname.dat", false},
                          {"users-format3.dat", true}};
    int64_t second = 1781440000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        clock.SetCalendarSeconds(second++);
        const Bytes original = Fixture(c.fixture);
        WriteFileBytes(InUsers("users.dat"), original);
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
         {"users-hugecount.dat", "users-negativecount.dat", "users-longname.dat", "users-format3.dat"}) {
        SCOPED_TRACE(fixture);
        clock.SetCalendarSeconds(second++);
        WriteFileBytes(InUsers("users.dat"), Fixture(fixture));
        WriteFileBytes(InUsers("user7.dat"), {1, 0, 0, 0});
        RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
        ASSERT_TRUE(manager->LoadAndSelect(UniString("Player")));
        ASSERT_NE(manager->GetCurrentProfile(), nullptr);
        EXPECT_EQ(manager->GetCurrentProfile()->id, 8) << "user7.dat exists";
        ASSERT_EQ(remove(InUsers("users.dat").c_str()), 0);
    }
}

TEST_F(ProfileMgrTest, EveryPrefixOfTheListStartsWithAUsableList) {
    const Bytes good = Fixture("users-format2.dat");
    int64_t second = 1781440000;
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
    WriteFileBytes(InUsers("user3.dat"), {1, 0, 0, 0});
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    EXPECT_FALSE(manager->LoadUserList());
    EXPECT_TRUE(FilesStartingWith("users.dat.").empty());
    EXPECT_EQ(manager->AddProfile(UniString("Anna"), true)->id, 4);
}

TEST_F(ProfileMgrTest, FailedListWriteKeepsTheChangedFlagAndIsLogged) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    manager->LoadAndSelect(UniString());
    ASSERT_EQ(mkdir(InUsers("users.dat").c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    manager->AddProfile(UniString("Anna"), true);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(manager->changed);
    EXPECT_NE(log.find("users/users.dat"), std::string::npos) << log;

    rmdir(InUsers("users.dat").c_str());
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
    anna->score = 10;
    anna->Save();
    auto* bert = static_cast<TestProfile*>(manager->AddProfile(UniString("Bert"), true));
    bert->score = 20;
    bert->Save();
    bert->score = 0;

    anna->score = 11; // not saved yet
    manager->ChooseProfile(UniString("anna"));
    EXPECT_EQ(Current(*manager), anna);
    EXPECT_EQ(anna->score, 11) << "the current player is not read again from its file";

    manager->ChooseProfile(UniString("Bert"));
    EXPECT_EQ(Current(*manager), bert);
    EXPECT_EQ(bert->score, 20) << "another player is loaded";
    manager->ChooseProfile(UniString("Nobody"));
    EXPECT_EQ(manager->GetCurrentProfile(), nullptr);
}

TEST_F(ProfileMgrTest, FailedPlayerSaveIsRetriedBeforeTheCurrentPlayerChanges) {
    RefCountPtr<ProfileMgr> manager = new ProfileMgr(&app, CreateTestProfile);
    manager->LoadAndSelect(UniString("Anna"));
    Profile* anna = manager->GetCurrentProfile();
    ASSERT_EQ(mkdir(InUsers("user1.dat").c_str(), 0755), 0);
    anna->Save();
    ASSERT_TRUE(anna->saveFailed);
    rmdir(InUsers("user1.dat").c_str());
    manager->SetCurrentProfile(manager->AddProfile(UniString("Bert"), true));
    EXPECT_FALSE(anna->saveFailed);
    EXPECT_TRUE(PathExists(InUsers("user1.dat")));
}

TEST_F(ProfileMgrTest, NothingIsSavedBeforeTheFolderIsSet) {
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
    manager->AddProfile(UniString("DebugProfile03"), true);
    manager->MakeDebugProfiles(true);
    EXPECT_EQ(manager->GetProfileCount(), 21);
    EXPECT_EQ(manager->FindProfile(UniString("DebugProfile19"), false)->id, 21);
    manager->AddProfile(UniString("debugprofileXYZ"), true);
    manager->MakeDebugProfiles(false);
    EXPECT_EQ(Names(*manager), std::vector<std::string>{"Anna"});
    EXPECT_EQ(manager->AddProfile(UniString("Bert"), true)->id, 23);
}

TEST_F(ProfileMgrTest, StringsAreLocalisedFromTheTable) {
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
    EXPECT_THROW(manager->LoadUserList(), KivException);
    playDamagedFileRead();
    TestProfile profile;
    profile.id = 1;
    EXPECT_THROW(profile.Load(), KivException);
    EXPECT_EQ(profile.loadFailures, 0);
    app.mPlaying = false;
    EXPECT_TRUE(FilesStartingWith("users.dat.").empty());
    EXPECT_TRUE(FilesStartingWith("user1.dat.").empty());
}
