// The user-data store: files by bare name in the application-data folder, written, read and erased through the
// application's file operations, with no list file of its own.
#include "app/UserDataMgr.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/Buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Lumo;
using namespace TestSupport;

namespace {

// True when stat succeeds, for files and folders alike.
bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class UserDataMgrTest : public ::testing::Test {
protected:
    // The company and product names must be set before SetupFolders, since the expected
    // application-data folder is derived from them.
    void SetUp() override {
        app.mFullCompanyName = "Wexal";
        app.mProductName = "Mervale";
        TestEnvironment::PlatformOf(app)->SetupFolders();
        folder = env.AppDataFolder("Wexal", "Mervale");
    }

    // Members are built in this order, so env and clock exist before app is constructed and
    // outlive it.
    TestEnvironment env;
    ManualClock clock;
    LumoAppBase app;
    std::string folder;
};

// Holds a zero byte, high bytes and a newline, so the round trip fails if anything treats the data
// as text or as null-terminated.
const std::vector<unsigned char> kBytes = {'M', 'e', 'r', 0, 0xFF, 0x80, '\n', 7};

} // namespace

TEST_F(UserDataMgrTest, WrittenFileReadsBackFromTheApplicationDataFolder) {
    UserDataMgr& store = *app.mUserDataMgr;
    EXPECT_EQ(store.GetDataFolder(), folder);
    ASSERT_TRUE(store.WriteFile("users.dat", kBytes.data(), static_cast<int32_t>(kBytes.size())));
    EXPECT_EQ(TestUtil::ReadFileBytes(folder + "users.dat"), kBytes);

    // The flag is an in/out argument that a successful read leaves as it was passed, for both
    // values.
    for (bool copiedLater : {false, true}) {
        Buffer buffer;
        bool flag = copiedLater;
        ASSERT_TRUE(store.ReadFile("users.dat", buffer, &flag));
        EXPECT_EQ(std::vector<unsigned char>(buffer.Data(), buffer.Data() + buffer.ByteLength()), kBytes);
        EXPECT_EQ(flag, copiedLater);
    }
    // Load, Save and CopyToSecondaryIfMissing must not create a list file of the store's own.
    store.Load();
    store.Save();
    store.CopyToSecondaryIfMissing("users.dat");
    EXPECT_FALSE(Exists(folder + "userdatamgr.dat"));

    Buffer missing;
    // Reading a file that does not exist fails instead of returning an empty buffer.
    EXPECT_FALSE(store.ReadFile("user99.dat", missing));
}

TEST_F(UserDataMgrTest, NameWithSubFoldersCreatesThem) {
    UserDataMgr& store = *app.mUserDataMgr;
    // Intermediate folders, including one whose name contains a space, are created on write.
    ASSERT_TRUE(store.WriteFile("players/slot 2/user1.dat", kBytes.data(), static_cast<int32_t>(kBytes.size())));
    EXPECT_EQ(TestUtil::ReadFileBytes(folder + "players/slot 2/user1.dat"), kBytes);
    Buffer buffer;
    EXPECT_TRUE(store.ReadFile("players/slot 2/user1.dat", buffer));
    EXPECT_EQ(buffer.ByteLength(), static_cast<int32_t>(kBytes.size()));
}

TEST_F(UserDataMgrTest, EraseReportsWhetherAFileWasDeleted) {
    UserDataMgr& store = *app.mUserDataMgr;
    // Erasing a missing file returns false, both before the file exists and after it has been
    // erased.
    EXPECT_FALSE(store.EraseFile("user5.dat"));
    ASSERT_TRUE(store.WriteFile("user5.dat", kBytes.data(), static_cast<int32_t>(kBytes.size())));
    EXPECT_TRUE(store.EraseFile("user5.dat"));
    EXPECT_FALSE(Exists(folder + "user5.dat"));
    EXPECT_FALSE(store.EraseFile("user5.dat"));
}

TEST_F(UserDataMgrTest, ApplicationUserFilesGoThroughTheStore) {
    // The application's user-data calls land in the same folder as the store's own writes.
    ASSERT_TRUE(app.WriteUserDataFile("highscores.dat", kBytes.data(), static_cast<int>(kBytes.size()), true));
    EXPECT_EQ(TestUtil::ReadFileBytes(folder + "highscores.dat"), kBytes);
    Buffer buffer;
    ASSERT_TRUE(app.ReadUserDataFile("highscores.dat", buffer, true));
    EXPECT_EQ(buffer.ByteLength(), static_cast<int32_t>(kBytes.size()));
    EXPECT_FALSE(app.ReadUserDataFile("nothing.dat", buffer, false));
}

// Aside names are the original name plus ".unreadable-" and a timestamp from the clock. Collisions
// within the same second add "-2", "-3" and so on.
TEST_F(UserDataMgrTest, AsideCopiesKeepEveryEarlierAside) {
    UserDataMgr& store = *app.mUserDataMgr;
    clock.SetCalendarSeconds(1781440000); // 2026-06-14 12:26:40 UTC
    ASSERT_TRUE(store.WriteFile("users/users.dat", kBytes.data(), static_cast<int32_t>(kBytes.size())));

    // Copies leave the original; a second and third in the same second get their own names.
    EXPECT_EQ(store.PutAside("users/users.dat", false), "users/users.dat.unreadable-20260614-122640");
    EXPECT_EQ(store.PutAside("users/users.dat", false), "users/users.dat.unreadable-20260614-122640-2");
    const std::vector<unsigned char> second = {1, 2, 3};
    ASSERT_TRUE(store.WriteFile("users/users.dat", second.data(), 3));
    // A move takes the original away.
    EXPECT_EQ(store.PutAside("users/users.dat", true), "users/users.dat.unreadable-20260614-122640-3");
    EXPECT_FALSE(Exists(folder + "users/users.dat"));
    EXPECT_EQ(TestUtil::ReadFileBytes(folder + "users/users.dat.unreadable-20260614-122640"), kBytes);
    EXPECT_EQ(TestUtil::ReadFileBytes(folder + "users/users.dat.unreadable-20260614-122640-2"), kBytes);
    EXPECT_EQ(TestUtil::ReadFileBytes(folder + "users/users.dat.unreadable-20260614-122640-3"), second);

    // Nothing to keep aside: no file, no aside.
    EXPECT_EQ(store.PutAside("users/users.dat", false), "");
    // After the move, the folder holds only the three asides and not the original.
    std::vector<std::string> names;
    store.ListFiles("users", names);
    EXPECT_EQ(names.size(), 3u);
}

// While mPlaying is set, listing returns nothing and rename, copy and PutAside all fail without
// touching any file.
TEST_F(UserDataMgrTest, ListRenameAndCopyTouchNoFileDuringPlayback) {
    UserDataMgr& store = *app.mUserDataMgr;
    ASSERT_TRUE(store.WriteFile("users/user1.dat", kBytes.data(), static_cast<int32_t>(kBytes.size())));
    ASSERT_TRUE(store.WriteFile("users/user2.dat", kBytes.data(), static_cast<int32_t>(kBytes.size())));
    std::vector<std::string> names;
    // The folder name is accepted both with and without a trailing slash.
    store.ListFiles("users/", names);
    EXPECT_EQ(names.size(), 2u);

    app.mPlaying = true;
    names.clear();
    store.ListFiles("users", names);
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(store.RenameFile("users/user1.dat", "users/user7.dat"));
    EXPECT_FALSE(store.CopyFile("users/user1.dat", "users/user8.dat"));
    EXPECT_EQ(store.PutAside("users/user2.dat", true), "");
    EXPECT_TRUE(Exists(folder + "users/user1.dat"));
    EXPECT_TRUE(Exists(folder + "users/user2.dat"));
    EXPECT_FALSE(Exists(folder + "users/user7.dat"));
    EXPECT_FALSE(Exists(folder + "users/user8.dat"));
    // Clearing mPlaying lets the same operations act on disk again.
    app.mPlaying = false;

    EXPECT_TRUE(store.RenameFile("users/user1.dat", "users/user7.dat"));
    EXPECT_TRUE(store.CopyFile("users/user2.dat", "users/user8.dat"));
    // The rename moved user1.dat away, so copying from it fails.
    EXPECT_FALSE(store.CopyFile("users/user1.dat", "users/user9.dat")) << "the source is gone";
    EXPECT_EQ(TestUtil::ReadFileBytes(folder + "users/user8.dat"), kBytes);
    EXPECT_FALSE(Exists(folder + "users/user1.dat"));
}
