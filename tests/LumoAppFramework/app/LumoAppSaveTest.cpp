// What the application writes into the emulated registry and what reaches "registry.bin": registry value
// paths and types, the save hooks of the shut-down, and the 3-D confirmation of the destructor.
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "base/Registry.h"
#include "platform/NativeDisplay.h"
#include <fstream>
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;

namespace {

// The key the app's values land in: SOFTWARE followed by the mRegKey that SavingApp sets, without
// its trailing backslash.
const char* const kSaveKey = "SOFTWARE\\Wexal\\Mervale";

// Each hook writes one value of its own, an integer at the top key and a string in a sub-key, so a
// test can see that both reached the file.
class SavingApp : public LumoAppBase {
public:
    SavingApp() {
        mFullCompanyName = "Wexal";
        mCompanyName = "Wexal";
        mProductName = "Mervale";
        mRegKey = "Wexal\\Mervale\\";
    }
    void SaveHook() override { RegistryWriteInteger("ProgressMaxLevel", 12); }
    void ShutdownSaveHook() override { RegistryWriteString("Players\\Current", "Ann"); }
};

// Reads "registry.bin" back as the next run would.
class SavedRegistry {
public:
    // Clears the in-memory registry before loading, so only what the file holds is seen; the
    // destructor clears it again for whatever runs next.
    explicit SavedRegistry(const std::string& path) {
        RegistryResetForTesting();
        RegistryLoad(path);
    }
    ~SavedRegistry() { RegistryResetForTesting(); }
    bool Int(const std::string& key, const std::string& name, int32_t& value) {
        return RegistryReadInt(key, name, value);
    }
};

class SaveTest : public ::testing::Test {
protected:
    // The settings file in the app data folder named by the company and product that SavingApp
    // sets.
    std::string RegistryFile() const { return env.AppDataFolder("Wexal", "Mervale") + "registry.bin"; }
    TestEnvironment env;
    ManualClock clock;
};

TEST_F(SaveTest, SettingsFileHoldsWhatTheSaveHooksWrote) {
    {
        SavingApp app;
        app.Init();
        // The app is destroyed at the end of this scope, before the file is read.
        app.Shutdown();
    }
    SavedRegistry saved(RegistryFile());
    int32_t level = 0;
    EXPECT_TRUE(saved.Int(kSaveKey, "ProgressMaxLevel", level));
    EXPECT_EQ(level, 12);
    std::string player;
    EXPECT_TRUE(RegistryReadString(std::string(kSaveKey) + "\\Players", "Current", player))
        << "a value name with a backslash names a value of a sub-key";
    EXPECT_EQ(player, "Ann");
}

TEST_F(SaveTest, ARecordedDemoIsWrittenWhenTheApplicationGoes) {
    const std::string path = env.Home() + "/demos/run.dmo";
    {
        SavingApp app;
        // Recording is set before Init, and the 30 steps below give the demo something to hold.
        app.mRecording = true;
        app.mDemoFileName = path;
        app.Init();
        for (int i = 0; i < 30; ++i)
            app.UpdateAppStep(nullptr);
        app.Shutdown();
        EXPECT_FALSE(std::ifstream(path).good()) << "written by the destructor, not before";
    }
    const std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(path);
    // At least 8 bytes, of which the first four must equal a fixed header.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4),
              (std::vector<unsigned char>{0x78, 0xEF, 0xBE, 0x42}));
}

TEST_F(SaveTest, NothingIsWrittenWithoutARegistryKey) {
    SavingApp app;
    // With mRegKey cleared the write fails, and the check below shows that no key was created
    // under SOFTWARE.
    app.mRegKey.clear();
    app.Init();
    EXPECT_FALSE(app.RegistryWriteInteger("X", 1));
    std::vector<std::string> keys;
    EXPECT_FALSE(RegistryGetSubKeys("SOFTWARE", keys));
}

struct UniCase {
    const char* name;
    UniString value;
    int32_t type;
    std::string bytes;
};

TEST_F(SaveTest, UniStringsAreStoredAsTextOrAsTheirWideUnits) {
    // A wide string of two units; an empty wide string is also made, to see which type it is
    // stored as.
    UniString wide(std::string("A\0B\0", 4), 0, 4, 1);
    UniString emptyWide(std::string(), 0, 0, 1);
    // Narrow text and an empty wide string are both stored as type 1 text; a wide string with
    // units is stored as type 3 with its raw bytes.
    const UniCase cases[] = {
        {"Narrow", UniString("Ann"), 1, "Ann"},
        {"EmptyWide", emptyWide, 1, ""},
        {"Wide", wide, 3, std::string("A\0B\0", 4)},
    };
    SavingApp app;
    app.Init();
    for (const UniCase& c : cases) {
        ASSERT_TRUE(app.RegistryWriteUniString(c.name, c.value)) << c.name;
        int32_t type = 0;
        char buffer[16] = {};
        uint32_t length = sizeof(buffer);
        ASSERT_TRUE(RegistryRead(kSaveKey, c.name, &type, buffer, length)) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        // For type 1 the reported length counts one byte more than the text, so that byte is
        // dropped before comparing.
        EXPECT_EQ(std::string(buffer, c.type == 1 ? length - 1 : length), c.bytes) << c.name;
    }
    bool flag = false;
    // A boolean is stored as the integer 1.
    ASSERT_TRUE(app.RegistryWriteBoolean("Muted", true));
    int32_t number = 0;
    EXPECT_TRUE(RegistryReadInt(kSaveKey, "Muted", number));
    EXPECT_EQ(number, 1);
    (void)flag;
}

// One case of the destructor's check of a switch to 3-D: the state going in, whether the user is
// asked, the value left in the file and whether the platform's 3-D teardown runs.
struct AccelCase {
    const char* name;
    bool switched;    // the 3-D mode was switched during the run
    bool stored;      // "Is3D" is in the registry (as 0)
    bool recommended; // the display recommends 3-D
    bool is3D;        // the display is in 3-D at the end
    int answer;       // the user's answer if asked
    bool asks;
    int storedAfter; // -1: no value
    bool destroy3D;  // Platform::OnAppDestroy3D is called
};

class AccelTest : public SaveTest, public ::testing::WithParamInterface<AccelCase> {};

TEST_P(AccelTest, DestructorConfirmsASwitchTo3D) {
    const AccelCase& c = GetParam();
    int messageBoxes = 0;
    std::string title;
    {
        SavingApp app;
        TestPlatform& platform = *TestEnvironment::PlatformOf(app);
        platform.m3DRecommended = c.recommended;
        // The platform's message box returns this answer if the destructor asks.
        platform.mMessageBoxAnswers.push_back(c.answer);
        app.Init();
        if (c.stored)
            app.RegistryWriteInteger("Is3D", 0);
        ASSERT_NE(app.mDisplay, nullptr);
        app.mDisplay->mIs3D = c.is3D;
        app.m3DChangedThisRun = c.switched;
        app.Shutdown();
        // The settings save is over; only the destructor writes from here on.
        if (c.stored)
            RegistryWriteInt(kSaveKey, "Is3D", 0);
        else
            RegistryEraseValue(kSaveKey, "Is3D");
        // Shutdown showed no message box; any question comes only from the destructor.
        messageBoxes = 0;
        for (const std::string& call : platform.Calls())
            messageBoxes += call == "MessageBox";
        EXPECT_EQ(messageBoxes, 0);
    }
    // The calls as captured when the test platform was destroyed, after the app's destructor had
    // run.
    const std::vector<std::string>& calls = TestPlatform::sCallsAtDestruction;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "MessageBox") == 1, c.asks);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnAppDestroy3D") == 1, c.destroy3D);
    SavedRegistry saved(RegistryFile());
    int32_t value = -1;
    const bool has = saved.Int(kSaveKey, "Is3D", value);
    // -1 stands for no Is3D value in the saved file.
    EXPECT_EQ(has ? value : -1, c.storedAfter);
}

// For example, AskedNo is switched, nothing stored, not recommended, display in 3-D: the question
// is shown, no value is left and no 3-D teardown runs, while AskedYes stores 1; StoredValueOff
// keeps the stored 0 without asking.
INSTANTIATE_TEST_SUITE_P(
    Save, AccelTest,
    ::testing::Values(AccelCase{"NotSwitched", false, false, false, true, 6, false, -1, true},
                      AccelCase{"StoredValueFollowsTheDisplay", true, true, false, true, 6, false, 1, true},
                      AccelCase{"StoredValueOff", true, true, false, false, 6, false, 0, false},
                      AccelCase{"RecommendedWritesWithoutAsking", true, false, true, true, 6, false, 1, true},
                      AccelCase{"SwitchedOffNothingToAsk", true, false, false, false, 6, false, -1, false},
                      AccelCase{"AskedYes", true, false, false, true, 6, true, 1, false},
                      AccelCase{"AskedNo", true, false, false, true, 7, true, -1, false}),
    [](const ::testing::TestParamInfo<AccelCase>& test) { return std::string(test.param.name); });

} // namespace
