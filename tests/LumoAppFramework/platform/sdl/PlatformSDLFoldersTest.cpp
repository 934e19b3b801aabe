// The SDL platform's folders: settings and caches in SDL's per-user folder, the data folder as the working folder,
// and a run without any per-user folder.
#include "SDLTestSupport.h"
#include "TestUtil.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Lumo;
using SDLTest::SDLApp;

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// SDL_GetPrefPath returns a string the caller frees with SDL_free, or null on failure, which
// becomes the empty string; the path ends with a separator, so folder + "cached/" needs no slash.
std::string PrefPath(const char* company, const char* product) {
    char* path = SDL_GetPrefPath(company, product);
    std::string result = path ? path : "";
    SDL_free(path);
    return result;
}

TEST(PlatformSDLFolders, SettingsAndCachesLieInSDLsFolderAndSurviveARestart) {
    SDLApp s("Wexal", "Mervale");
    s.Platform().Init();
    const std::string folder = PrefPath("Wexal", "Mervale");
    ASSERT_FALSE(folder.empty());
    // rfind at position 0 is a starts-with test: the folder must lie under XDG_DATA_HOME.
    EXPECT_EQ(folder.rfind(std::getenv("XDG_DATA_HOME"), 0), 0u) << folder;
    EXPECT_EQ(GetAppStorageFolder(), folder);
    EXPECT_EQ(GetCacheFolder(), folder + "cached/");
    EXPECT_TRUE(s.Platform().CanSave());

    s.App().mRegKey = "Wexal\\Mervale";
    ASSERT_TRUE(s.App().RegistryWriteInteger("Volume", 42));
    // The settings reach registry.bin only on destruction; resetting the registry then drops the
    // values held in memory, so the read at 687 must come from the file.
    s.Destroy();
    EXPECT_TRUE(Exists(folder + "registry.bin"));

    RegistryResetForTesting();
    s.Recreate();
    s.Platform().Init();
    s.App().mRegKey = "Wexal\\Mervale";
    int volume = 0;
    EXPECT_TRUE(s.App().RegistryReadInteger("Volume", volume));
    EXPECT_EQ(volume, 42);
}

TEST(PlatformSDLFolders, InitMarksTheApplicationFocused) {
    SDLApp s;
    s.App().mHasFocus = false;
    s.App().mActive = false;
    s.Platform().Init();
    EXPECT_TRUE(s.App().mHasFocus);
    EXPECT_TRUE(s.App().mActive);
}

TEST(PlatformSDLFolders, WithoutHomeOrXdgDataHomeNothingIsSaved) {
    SDLApp s;
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    ::testing::internal::CaptureStderr();
    s.Platform().Init();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Running without saving"), std::string::npos) << err;
    EXPECT_FALSE(s.Platform().CanSave());
    EXPECT_EQ(GetAppStorageFolder(), "");

    // The settings still work for this run.
    s.App().mRegKey = "Wexal\\Mervale";
    EXPECT_TRUE(s.App().RegistryWriteInteger("Volume", 3));
    // Taken before Destroy, so the check covers the working folder as well as the relative name.
    const std::string cwd = GetCurrentFolder();
    s.Destroy();
    EXPECT_FALSE(Exists("registry.bin"));
    EXPECT_FALSE(Exists(cwd + "/registry.bin"));
}

TEST(PlatformSDLFolders, TheDataFolderFromTheEnvironmentBecomesTheWorkingFolder) {
    TestUtil::TempDir data;
    setenv("MERVALE_DATA_DIR", data.Path().c_str(), 1);
    SDLApp s;
    s.Platform().Init();
    EXPECT_EQ(s.App().mChangeDirTo, data.Path());
    // Unset again so later tests in this process do not start from this folder.
    unsetenv("MERVALE_DATA_DIR");
}

TEST(PlatformSDLFolders, ADataFolderThatIsNotThereIsReportedAndPassedOver) {
    setenv("MERVALE_DATA_DIR", "/nonexistent/mervale-data", 1);
    SDLApp s;
    s.App().mChangeDirTo = "previous";
    ::testing::internal::CaptureStderr();
    s.Platform().Init();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent/mervale-data"), std::string::npos) << err;
    // Only that the missing path was not taken is checked, not whether the earlier value survived.
    EXPECT_NE(s.App().mChangeDirTo, "/nonexistent/mervale-data");
    unsetenv("MERVALE_DATA_DIR");
}

} // namespace
