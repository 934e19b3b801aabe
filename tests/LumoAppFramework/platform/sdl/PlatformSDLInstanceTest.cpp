// One copy of the program per per-user folder: the SDL platform's single-instance check holds a lock in the folder
// for the life of the process. Copies run as child processes of the test, each through the start-up of an
// application on the SDL platform up to the step after the check: a second copy on the folder takes the
// single-instance exit (status 0, with its log line) while the first lives, and starts once the first was killed.
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "platform/sdl/PlatformSDL.h"
#include "platform/sdl/PlatformSDLFactory.h"
#include "platform/sdl/ProcessLock.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Lumo;

namespace {

// How a copy that got past the single-instance check ends (the check's own exit is status 0).
constexpr int kStarted = 3;

// An application whose start-up ends at the step after the single-instance check, through the action.
class CheckedStartApp : public LumoAppBase {
public:
    explicit CheckedStartApp(void (*afterCheck)(int), int argument) : mAfterCheck(afterCheck), mArgument(argument) {
        mCompanyName = mFullCompanyName = "Wexal";
        mProductName = "Mervale";
        // Neither the test program's command line nor a change of the working folder is part of the check.
        mCmdLineParsed = true;
        mChangedDir = true;
    }
    void PreRegistryHook() override { mAfterCheck(mArgument); }

private:
    void (*mAfterCheck)(int);
    int mArgument;
};

// Past the check: tells the test through the pipe, then lives until it is killed.
[[noreturn]] void ReportAndLive(int pipeEnd) {
    const char started = 1;
    if (write(pipeEnd, &started, 1) != 1)
        _exit(10);
    for (;;)
        pause();
}

[[noreturn]] void EndAsStarted(int) {
    _exit(kStarted);
}

// A copy of the program in a child process with its standard error in the file; its start-up runs on the SDL
// platform in the current home.
pid_t StartCopy(void (*afterCheck)(int), int argument, const std::string& errorFile) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(11);
        SetPlatformFactory(&NewPlatformSDL);
        CheckedStartApp app(afterCheck, argument);
        app.Init();
        _exit(12);
    }
    return pid;
}

int ExitStatus(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

std::string TextOf(const std::string& path) {
    const std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Kills and reaps the first copy when the test stops early.
struct ChildGuard {
    ~ChildGuard() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
};

TEST(PlatformSDLInstance, ASecondCopyOnTheFolderEndsWhileTheFirstLivesAndStartsOnceItWasKilled) {
    TestSupport::TestEnvironment env;
    TestUtil::TempDir logs;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);

    ChildGuard first;
    first.pid = StartCopy(&ReportAndLive, pipeEnds[1], logs / "first");
    ASSERT_GT(first.pid, 0);
    close(pipeEnds[1]);
    char started = 0;
    ASSERT_EQ(read(pipeEnds[0], &started, 1), 1) << "the first copy ended: " << TextOf(logs / "first");
    close(pipeEnds[0]);

    const pid_t second = StartCopy(&EndAsStarted, 0, logs / "second");
    ASSERT_GT(second, 0);
    EXPECT_EQ(ExitStatus(second), 0) << "the single-instance exit";
    const std::string folder = env.AppDataFolder("Wexal", "Mervale");
    const std::string told = TextOf(logs / "second");
    EXPECT_NE(told.find("Another copy of the program (process " + std::to_string(first.pid) + ") is using the folder " +
                        folder + " and holds its lock " + folder + "instance.lock"),
              std::string::npos)
        << told;

    ASSERT_EQ(kill(first.pid, SIGKILL), 0);
    EXPECT_EQ(ExitStatus(first.pid), 100 + SIGKILL);
    first.pid = -1;

    const pid_t third = StartCopy(&EndAsStarted, 0, logs / "third");
    ASSERT_GT(third, 0);
    EXPECT_EQ(ExitStatus(third), kStarted) << TextOf(logs / "third");
    EXPECT_EQ(TextOf(logs / "third").find("Another copy"), std::string::npos);
}

TEST(PlatformSDLInstance, TheProcessThatHoldsTheFolderMayAskAgainAndOtherFoldersAreFree) {
    // Tests that make several applications in one process, and the one program asking twice, are one copy; a
    // second process meets the lock of the first copy's folder only.
    TestSupport::TestEnvironment env;
    SetPlatformFactory(&NewPlatformSDL);
    for (const char* product : {"Mervale", "Mervale", "Other"}) {
        SCOPED_TRACE(product);
        LumoAppBase app;
        app.mCompanyName = app.mFullCompanyName = "Wexal";
        app.mProductName = product;
        app.mPlatform->Init();
        ASSERT_EQ(GetAppStorageFolder(), env.AppDataFolder("Wexal", product));
        EXPECT_FALSE(app.mPlatform->OtherInstanceRunning());
        EXPECT_FALSE(app.mPlatform->OtherInstanceRunning());
    }
    struct Case {
        const char* product;
        ProcessLock::State state;
    };
    for (const Case c : {Case{"Mervale", ProcessLock::kHeldByOther}, Case{"Elsewhere", ProcessLock::kHeld}}) {
        SCOPED_TRACE(c.product);
        const std::string path = env.AppDataFolder("Wexal", c.product) + "instance.lock";
        CreateFolders(env.AppDataFolder("Wexal", c.product));
        const pid_t child = fork();
        if (child == 0) {
            const ProcessLock lock = LockFileForProcess(path);
            _exit(lock.state == c.state && (c.state != ProcessLock::kHeldByOther || lock.holder == getppid()) ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        EXPECT_EQ(ExitStatus(child), 0);
    }
}

} // namespace
