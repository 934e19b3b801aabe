/*
 * Checks the system services: URL opening through a replaceable spawn function, the installable
 * clock, the platform hooks and the process-wide random generator. The OpenUrlTest fixture
 * installs RecordSpawn, which logs each argument list into gSpawned and answers with gSpawnResult,
 * and puts the previous spawn function back in TearDown. One test runs the real spawn path against
 * a script placed first on PATH. The clock tests install a FakeClock with SetClock and hand the
 * previous clock back before returning.
 */
#include "base/SystemServices.h"

#include "TestUtil.h"
#include "base/MersenneTwister.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Lumo;

namespace {

// Argument lists seen by RecordSpawn, shared by the OpenUrlTest cases and cleared before each URL.
std::vector<std::vector<std::string>> gSpawned;
// What RecordSpawn reports, which lets a test make the start fail.
bool gSpawnResult = true;

bool RecordSpawn(const std::vector<std::string>& argv) {
    gSpawned.push_back(argv);
    return gSpawnResult;
}

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSpawned.clear();
        gSpawnResult = true;
        previous = SetSpawnFunction(RecordSpawn);
    }
    void TearDown() override { SetSpawnFunction(previous); }
    SpawnFunction previous = nullptr;
};

TEST_F(OpenUrlTest, OnlyWebAndMailUrlsReachTheHandlerAsOneArgument) {
    // Only http, https and mailto pass, in any case. Quotes, spaces, semicolons and substitutions
    // are allowed because the URL reaches the handler as one argument. A leading '-', an
    // incomplete "http:/", an empty text and a newline or zero byte are rejected. The last row's
    // length 21 keeps the zero inside the std::string.
    struct Case {
        std::string url;
        bool opened;
    } cases[] = {
        {"http://example.com/", true},
        {"HTTPS://example.com/a b?x=1&y=\"2\";rm -rf ~", true},
        {"mailto:someone@example.com", true},
        {"https://example.com/$(touch /tmp/x)`id`", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-http://example.com", false},
        {"--version", false},
        {"/usr/bin/xterm", false},
        {"http:/", false},
        {"", false},
        {"https://example.com/\nsecond line", false},
        {std::string("https://example.com/\0x", 21), false},
    };
    for (const Case& c : cases) {
        gSpawned.clear();
        EXPECT_EQ(OpenUrlWithSystem(c.url), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(gSpawned.size(), 1u) << c.url;
            // The spawned list is exactly the handler name followed by the unchanged URL.
            EXPECT_EQ(gSpawned[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(gSpawned.empty()) << c.url;
        }
    }
}

TEST_F(OpenUrlTest, AFailedStartIsReported) {
    // The URL passes the checks, so one spawn is attempted and its failure becomes the return
    // value.
    gSpawnResult = false;
    EXPECT_FALSE(OpenUrlWithSystem("https://example.com/"));
    EXPECT_EQ(gSpawned.size(), 1u);
}

// The real start of the desktop's handler: an "xdg-open" first on PATH writes down its arguments, one a line,
// and then says it is done. A URL with blanks, a separator and a shell's word splitter stays one argument, and
// no shell runs the command after the separator.
TEST(OpenUrlSpawnTest, TheHandlerGetsTheUrlAsItsOneArgumentWithoutAShell) {
    TestUtil::TempDir dir;
    const std::string script = dir / "xdg-open";
    TestUtil::WriteFileText(script, "#!/bin/sh\n"
                                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                                    "touch \"$0.done\"\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    // Putting the temporary folder first makes this script the "xdg-open" that is found.
    setenv("PATH", (dir.Path() + ":" + savedPath).c_str(), 1);
    char oldFolder[4096];
    ASSERT_NE(getcwd(oldFolder, sizeof oldFolder), nullptr);
    // Working inside the temporary folder means a stray "touch MARK" would create the file checked
    // at the end.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);

    const std::string url = "https://example.com/a b;touch${IFS}MARK";
    const bool opened = OpenUrlWithSystem(url);
    // The .done file is written after the .args file is complete, so waiting for it keeps the
    // arguments from being read half-written.
    const bool done = opened && TestUtil::WaitUntil("the handler to finish",
                                                    [&] { return access((script + ".done").c_str(), F_OK) == 0; });
    // PATH and the working folder are restored before the ASSERTs, because a failing ASSERT
    // returns at once and would leave them changed for later tests.
    EXPECT_EQ(chdir(oldFolder), 0);
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(done);
    const std::vector<unsigned char> args = TestUtil::ReadFileBytes(script + ".args");
    EXPECT_EQ(std::string(args.begin(), args.end()), url + "\n");
    EXPECT_NE(access((dir / "MARK").c_str(), F_OK), 0) << "a shell ran the text after the separator";
}

// Each hook returns false for these inputs, reporting that it handled nothing.
TEST(PlatformHooksTest, DoNothingHere) {
    EXPECT_FALSE(OpenUrlInternal("https://example.com/"));
    EXPECT_FALSE(PathWriteHook("registry.bin"));
    EXPECT_FALSE(FolderCreatedHook("users/"));
}

class FakeClock : public Clock {
public:
    uint32_t GetTicksMs() override { return ticks; }
    // Sleeping advances the fake ticks by the same amount and records each request, so a test can
    // check both.
    void SleepMs(uint32_t milliseconds) override {
        slept.push_back(milliseconds);
        ticks += milliseconds;
    }
    int64_t GetTimeSeconds() override { return seconds; }
    uint32_t ticks = 0;
    int64_t seconds = 0;
    std::vector<uint32_t> slept;
};

TEST(ClockTest, InstalledClockDrivesEveryTimeFunction) {
    FakeClock fake;
    // Starting 16 below the top of the 32-bit counter makes SleepMs(32) wrap the ticks to 16.
    fake.ticks = 0xFFFFFFF0u;
    fake.seconds = 1700000000;
    Clock* previous = SetClock(&fake);
    EXPECT_EQ(GetTicksMs(), 0xFFFFFFF0u);
    EXPECT_EQ(GetTimerMs(), 0xFFFFFFF0u);
    SleepMs(32);
    EXPECT_EQ(fake.slept, std::vector<uint32_t>{32});
    EXPECT_EQ(GetTicksMs(), 16u);
    EXPECT_EQ(GetTimeSeconds(), 1700000000);
    // SetClock returns the clock it replaces, which confirms the fake was the one in use.
    EXPECT_EQ(SetClock(previous), &fake);
}

TEST(ClockTest, NullRestoresTheDefaultClock) {
    FakeClock fake;
    Clock* original = SetClock(&fake);
    ASSERT_NE(original, nullptr);
    // Installing null puts the default clock back. The second null call returns that default,
    // which must be the clock found at the start.
    SetClock(nullptr);
    EXPECT_EQ(SetClock(nullptr), original);
}

TEST(GlobalRandomTest, DefaultSeedAndReseeding) {
    // The process-wide generator starts with seed 4357.
    EXPECT_EQ(RandomNext(), 2146374468);
    EXPECT_EQ(RandomNext(), 699692587);
    // Seed 0 yields the same sequence as seed 4357, as the reference generator shows.
    SeedRandom(0);
    MersenneTwister reference(4357);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(RandomNext(), reference.Next());
    SeedRandom(5489);
    EXPECT_EQ(RandomNext(), 1351727964);
    EXPECT_EQ(&GetGlobalRandom(), &GetGlobalRandom());
}

TEST(GlobalRandomTest, Ranges) {
    SeedRandom(1);
    for (int i = 0; i < 200; ++i) {
        // A bound of 0 or 1 gives 0, and RandomFloat stays between 0 and its argument inclusive.
        EXPECT_EQ(RandomBelow(1), 0u);
        EXPECT_EQ(RandomBelow(0), 0u);
        EXPECT_LT(RandomBelow(7), 7u);
        float f = RandomFloat(2.5f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 2.5f);
    }
}

} // namespace
