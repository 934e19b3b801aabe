// Saves into folders that cannot be written (a read-only home): every failed save is logged with its path and the
// reason, the player is told once per run in a message box that names the folder, the game goes on with what it
// holds and saves it once the folder can be written again, and no file that was there changes meanwhile.
#include "RecordingApp.h"
#include "TestPlatform.h"
#include "TestUtil.h"
#include "base/FileUtils.h"
#include "game/data/HighScoreMgr.h"
#include "game/data/MervaleProfile.h"
#include "game/data/MyProfileMgr.h"
#include "widget/Profile.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

using namespace Mervale;

namespace {

using Bytes = std::vector<unsigned char>;

// Takes the write permission of the folders away while it exists. A process with root's powers is not stopped by
// permissions: the calling thread (the one that saves) gives up the capabilities that pass over them meanwhile.
class UnwritableFolders {
public:
    explicit UnwritableFolders(std::vector<std::string> folders) : mFolders(std::move(folders)) {
        for (const std::string& folder : mFolders)
            EXPECT_EQ(chmod(folder.c_str(), 0555), 0) << folder;
        EXPECT_EQ(syscall(SYS_capget, &mHeader, mSaved), 0);
        __user_cap_data_struct reduced[2] = {mSaved[0], mSaved[1]};
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[0].effective &= ~(1u << capability);
        EXPECT_EQ(syscall(SYS_capset, &mHeader, reduced), 0);
    }
    ~UnwritableFolders() {
        syscall(SYS_capset, &mHeader, mSaved);
        for (const std::string& folder : mFolders)
            chmod(folder.c_str(), 0755);
    }
    UnwritableFolders(const UnwritableFolders&) = delete;
    UnwritableFolders& operator=(const UnwritableFolders&) = delete;

private:
    std::vector<std::string> mFolders;
    __user_cap_header_struct mHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mSaved[2] = {};
};

} // namespace

TEST(SaveFailureTest, AnUnwritableFolderIsLoggedToldOnceAndChangesNoFile) {
    TestSupport::TestEnvironment env;
    TestSupport::ManualClock clock{1000, 1781440000};
    TestSupport::NamedApp app;
    app.mPlatform->Init();
    const std::string folder = env.AppDataFolder("Wexal", "Mervale");
    Lumo::SetProfileDirectory("users");
    app.ReadFromRegistry();
    Lumo::RefCountPtr<MyProfileMgr> manager = new MyProfileMgr(&app);
    ASSERT_TRUE(manager->LoadAndSelect(Lumo::UniString("Ada")));
    Lumo::RefCountPtr<MervaleProfile> ada = static_cast<MervaleProfile*>(manager->GetCurrentProfile());
    ada->SetLevelBestScore(3, 900);
    ada->Save();
    HighScoreMgr scores(&app);
    scores.Load();
    scores.SubmitChallenge(ada.Get(), 1, 950, 3, 40);
    ASSERT_TRUE(scores.Save());
    ASSERT_TRUE(app.SaveSettings());

    // Every file of the store and the profile folder with its bytes.
    auto files = [&folder] {
        std::map<std::string, Bytes> found;
        for (const std::string& sub : {std::string(), std::string("users/")}) {
            std::vector<std::string> names;
            Lumo::ListFolder(folder + sub, names, false);
            for (const std::string& name : names)
                found[sub + name] = TestUtil::ReadFileBytes(folder + sub + name);
        }
        return found;
    };
    const std::map<std::string, Bytes> before = files();
    ASSERT_EQ(before.count("registry.bin"), 1u);
    ASSERT_EQ(before.count("users/users.dat"), 1u);
    auto& boxes = TestSupport::TestEnvironment::PlatformOf(app)->mMessageBoxes;
    boxes.clear();

    std::string log;
    {
        UnwritableFolders readOnly({folder, folder + "users"});
        testing::internal::CaptureStderr();
        // A won level, a new best challenge, a new player, a changed setting.
        ada->SetLevelBestScore(3, 1500);
        ada->Save();
        EXPECT_TRUE(ada->saveFailed);
        scores.SubmitChallenge(ada.Get(), 1, 990, 3, 44);
        EXPECT_FALSE(scores.Save());
        EXPECT_NE(manager->AddProfile(Lumo::UniString("Bea"), true), nullptr);
        app.mMusicVolume = 0.2;
        EXPECT_FALSE(app.SaveSettings());
        log = testing::internal::GetCapturedStderr();
    }

    for (const char* path :
         {"users/user1.dat", "users/highscores.dat", "users/user2.dat", "users/users.dat", "registry.bin"})
        EXPECT_NE(log.find("Could not save " + folder + path + ": Permission denied"), std::string::npos)
            << path << " in\n"
            << log;
    ASSERT_EQ(boxes.size(), 1u) << "told once per run";
    EXPECT_NE(boxes[0].text.find("the folder " + folder + "users cannot be written"), std::string::npos)
        << boxes[0].text;

    EXPECT_TRUE(files() == before) << "a file changed, or one was left or added";

    // The game went on with what it holds: once the folder can be written, the next saves write all of it.
    manager->Save();
    EXPECT_TRUE(scores.Save());
    EXPECT_TRUE(app.SaveSettings());
    EXPECT_FALSE(ada->saveFailed);
    Lumo::RefCountPtr<MyProfileMgr> reloaded = new MyProfileMgr(&app);
    ASSERT_TRUE(reloaded->LoadUserList());
    EXPECT_NE(reloaded->FindProfile(Lumo::UniString("Bea"), false), nullptr);
    Lumo::RefCountPtr<MervaleProfile> again = new MervaleProfile();
    again->id = 1;
    again->Load();
    EXPECT_EQ(again->GetLevelBestScore(3), 1500);
    EXPECT_EQ(boxes.size(), 1u);
}
