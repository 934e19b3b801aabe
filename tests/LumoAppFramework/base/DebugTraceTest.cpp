/*
 * Tests the debug trace files and the log output. Trace lines go to trace1.txt or trace2.txt in
 * the folder given to SetAppStorageFolder. Once the open file has passed a size limit, the next
 * line goes to the other file, which is emptied first. The limit lies above 99998 bytes and at or
 * below 100002. The fixture points the folder at a fresh temporary folder and closes the trace
 * file after each test. StderrCapture redirects descriptor 2 to a file, so DebugLog and
 * LogToConsole output can be compared. A sink set with SetLogSink takes messages until it is
 * cleared.
 */
#include "base/DebugTrace.h"

#include "TestUtil.h"
#include "base/Paths.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Lumo;

namespace {

std::string ReadTrace(const std::string& path) {
    std::vector<unsigned char> bytes = TestUtil::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

class TraceTest : public ::testing::Test {
protected:
    // Each test gets its own folder, so trace files from other tests never count toward the size
    // limit.
    void SetUp() override { SetAppStorageFolder(dir.Path()); }
    // The next test's first write then opens trace1.txt afresh.
    void TearDown() override { CloseTraceFile(); }
    std::string TracePath(int number) { return dir / ("trace" + std::to_string(number) + ".txt"); }
    TestUtil::TempDir dir;
};

TEST_F(TraceTest, SwitchesFilesPastTheSizeLimit) {
    // The stale trace2.txt stays untouched until the switch, and is then emptied rather than
    // appended to.
    TestUtil::WriteFileText(TracePath(2), "stale contents of an earlier run");
    const std::string big(60000, 'x');
    TraceLine(big);
    // The first line leaves 60001 bytes, still under the limit, so this line also goes to
    // trace1.txt, which then holds 120002 bytes.
    TraceLine(big);
    EXPECT_EQ(ReadTrace(TracePath(1)), big + "\n" + big + "\n");
    EXPECT_EQ(ReadTrace(TracePath(2)), "stale contents of an earlier run");
    // This is the first write after the limit was passed, so it goes to trace2.txt; trace1.txt
    // keeps its 120002 bytes.
    TraceLine("third");
    EXPECT_EQ(ReadTrace(TracePath(2)), "third\n");
    EXPECT_EQ(ReadTrace(TracePath(1)).size(), 120002u);
}

TEST_F(TraceTest, WritesAfterASwitchAlternateBetweenTheTwoFiles) {
    const std::string big(100001, 'y');
    TraceLine(big);
    // The big line plus its line feed make 100002 bytes, past the limit, so "a" opens trace2.txt;
    // the next big line passes it there too, so "b" goes back to an emptied trace1.txt.
    TraceLine("a");
    TraceLine(big);
    TraceLine("b");
    EXPECT_EQ(ReadTrace(TracePath(2)), "a\n" + big + "\n");
    EXPECT_EQ(ReadTrace(TracePath(1)), "b\n");
}

TEST_F(TraceTest, CloseMakesTheNextWriteReuseTheSameFile) {
    TraceLine("first");
    CloseTraceFile();
    TraceLine("second");
    EXPECT_EQ(ReadTrace(TracePath(1)), "second\n");
    EXPECT_FALSE(Exists(TracePath(2)));
    // The reopened file counts its bytes from zero.
    TraceLine(std::string(99990, 'z'));
    TraceLine("same file");
    EXPECT_FALSE(Exists(TracePath(2)));
}

TEST_F(TraceTest, PrintfAddsNoLineFeed) {
    TracePrintf("%d-%s", 7, "x");
    // "%%" prints one '%', and neither call appends a line feed.
    TracePrintf("|%%s");
    EXPECT_EQ(ReadTrace(TracePath(1)), "7-x|%s");
}

TEST_F(TraceTest, UnwritableFolderWritesNothing) {
    // The folder does not exist, so opening fails and "lost" is dropped; once the folder is valid
    // again the next line opens trace1.txt.
    SetAppStorageFolder(dir / "missing/");
    EXPECT_FALSE(OpenTraceFile());
    TraceLine("lost");
    SetAppStorageFolder(dir.Path());
    TraceLine("kept");
    EXPECT_EQ(ReadTrace(TracePath(1)), "kept\n");
}

// Captures what is written to standard error while it lives.
class StderrCapture {
public:
    // Flushing first keeps earlier buffered text out of the capture. mSaved holds a copy of the
    // old descriptor 2, and fd can be closed once dup2 has taken it over.
    StderrCapture() : mPath(mDir / "stderr") {
        std::fflush(stderr);
        mSaved = dup(2);
        int fd = open(mPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    // Restores standard error and closes mSaved, so it must run exactly once before the capture
    // goes away, or descriptor 2 stays redirected.
    std::string Finish() {
        std::fflush(stderr);
        dup2(mSaved, 2);
        close(mSaved);
        return ReadTrace(mPath);
    }

private:
    TestUtil::TempDir mDir;
    std::string mPath;
    int mSaved;
};

TEST(DebugLogTest, OneFormattedMessagePerCall) {
    StderrCapture capture;
    DebugLog("Using %s.", "mp3s");
    // DebugLog adds no second line feed when the message already ends with one, and a '%' inside
    // an argument is printed as is.
    DebugLog("*** ImageFont Missing SubPixelCharBounds: %s\n", "fonts/a%s.txt");
    // LogToConsole prints its text literally, not as a format.
    LogToConsole("100%d literal");
    EXPECT_EQ(capture.Finish(),
              "Using mp3s.\n*** ImageFont Missing SubPixelCharBounds: fonts/a%s.txt\n100%d literal\n");
}

// Outlives each test, so the test clears it before installing the sink.
std::vector<std::string> gSunk;

TEST(DebugLogTest, ASinkTakesTheMessagesUntilItIsRemoved) {
    StderrCapture capture;
    gSunk.clear();
    SetLogSink([](const std::string& text) { gSunk.push_back(text); });
    DebugLog("damaged %d", 7);
    LogToConsole("kept aside");
    SetLogSink(nullptr);
    LogToConsole("back on standard error");
    // The sink receives the text without the line feed that standard error gets.
    EXPECT_EQ(gSunk, (std::vector<std::string>{"damaged 7", "kept aside"}));
    EXPECT_EQ(capture.Finish(), "back on standard error\n");
}

} // namespace
