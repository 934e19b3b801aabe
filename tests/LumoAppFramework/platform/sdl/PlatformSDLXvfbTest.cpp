// The SDL platform on a private X server (Xvfb), where alerts, cursors and screens are real: the alert buttons by
// style (pressed through the test's recorder, never shown), the system cursors and the desktop size.
#include "SDLTestSupport.h"
#include <gtest/gtest.h>
#include <memory>

using namespace Lumo;
using SDLTest::SDLApp;
using SDLTest::XvfbServer;

namespace {

// Starts the X server before SDL; every test here needs one.
class XvfbTest : public ::testing::Test {
protected:
    // mServer is a member, so the X server starts before SetUp creates SDL. Subclasses pass other
    // screen sizes.
    explicit XvfbTest(int width = 1024, int height = 768) : mServer(width, height) {}
    // The order matters: SDL's video must find a running X server, so the check on mServer comes
    // before the SDLApp is made. DisplayAvailable must then be true, or the failure prints the
    // driver SDL chose.
    void SetUp() override {
        ASSERT_TRUE(mServer.Running()) << "Xvfb could not be started";
        mApp = std::make_unique<SDLApp>();
        ASSERT_TRUE(DisplayAvailable()) << SDL_GetCurrentVideoDriver();
    }
    // Destroying the app here shuts SDL down while the X server still runs. mServer itself is
    // destroyed later with the fixture.
    void TearDown() override { mApp.reset(); }
    SDLApp& S() { return *mApp; }

    XvfbServer mServer;
    std::unique_ptr<SDLApp> mApp;
};

// One expected alert. press is the button label the recorder clicks; by the case names, "" closes
// the alert and "!fail" makes it fail. The buttons are listed in order, and returnButton and
// escapeButton name the key bindings, with "" meaning none.
struct AlertCase {
    const char* name;
    int style;
    const char* press;
    int answer;
    std::vector<std::string> buttons;
    const char* returnButton;
    const char* escapeButton;
};

// Styles 5 and 3 both give Ok/Cancel with Cancel on both keys. Style 2 has no escape button.
// Styles 0 and 16 give a single OK that still answers cancel. A failed alert answers cancel.
const AlertCase kAlertCases[] = {
    {"Style5Ok", 5, "Ok", MB_RESULT_OK, {"Ok", "Cancel"}, "Cancel", "Cancel"},
    {"Style5Cancel", 5, "Cancel", MB_RESULT_CANCEL, {"Ok", "Cancel"}, "Cancel", "Cancel"},
    {"Style5Closed", 5, "", MB_RESULT_CANCEL, {"Ok", "Cancel"}, "Cancel", "Cancel"},
    {"Style3IsOkCancel", 3, "Ok", MB_RESULT_OK, {"Ok", "Cancel"}, "Cancel", "Cancel"},
    {"Style2Ignore", 2, "Ignore", MB_RESULT_IGNORE, {"Retry", "Abort", "Ignore"}, "Ignore", ""},
    {"Style2Abort", 2, "Abort", MB_RESULT_ABORT, {"Retry", "Abort", "Ignore"}, "Ignore", ""},
    {"Style2Retry", 2, "Retry", MB_RESULT_RETRY, {"Retry", "Abort", "Ignore"}, "Ignore", ""},
    {"Style36No", 36, "No", MB_RESULT_NO, {"Yes", "No"}, "No", ""},
    {"Style36Yes", 36, "Yes", MB_RESULT_YES, {"Yes", "No"}, "No", ""},
    {"Style0", 0, "OK", MB_RESULT_CANCEL, {"OK"}, "OK", ""},
    {"Style16IsOneButton", 16, "OK", MB_RESULT_CANCEL, {"OK"}, "OK", ""},
    {"FailedAlert", 36, "!fail", MB_RESULT_CANCEL, {"Yes", "No"}, "No", ""},
};

TEST_F(XvfbTest, AlertButtonsAndAnswersByStyle) {
    for (const AlertCase& c : kAlertCases) {
        SCOPED_TRACE(c.name);
        // The recorder is cleared so that each case must add exactly one alert. Standard error is
        // captured only so failure output is discarded.
        S().mAlerts.mAlerts.clear();
        S().mAlerts.mPress = c.press;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(S().Platform().MessageBox(UniString("Caf\xE9 ferm\xE9"), UniString("\xC0 table"), c.style, 1),
                  c.answer);
        ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(S().mAlerts.mAlerts.size(), 1u);
        const SDLTest::RecordedAlert& alert = S().mAlerts.mAlerts[0];
        EXPECT_EQ(alert.buttons, c.buttons);
        EXPECT_EQ(alert.returnButton, c.returnButton);
        EXPECT_EQ(alert.escapeButton, c.escapeButton);
        // \xC0 becomes the two bytes \xC3\x80.
        EXPECT_EQ(alert.title, "\xC3\x80 table") << "Latin-1 reaches SDL as UTF-8";
        EXPECT_EQ(alert.message, "Caf\xC3\xA9 ferm\xC3\xA9");
    }
}

TEST_F(XvfbTest, AFailedAlertIsReportedOnStandardError) {
    S().mAlerts.mPress = "!fail";
    ::testing::internal::CaptureStderr();
    // When the alert fails, the answer is cancel and the text goes to standard error as "title:
    // text", the same form the no-display path uses.
    EXPECT_EQ(S().Platform().MessageBox(UniString("text"), UniString("title"), 4, 1), MB_RESULT_CANCEL);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("title: text"), std::string::npos) << err;
}

// mCursors holds an SDL cursor at every index below CURSOR_CUSTOM, and that index itself is empty.
TEST_F(XvfbTest, CursorsTwelveAndThirteen) {
    PlatformSDL& platform = S().Platform();
    for (int n = 0; n < CURSOR_CUSTOM; ++n)
        EXPECT_NE(platform.mCursors[n], nullptr) << "cursor " << n;
    EXPECT_EQ(platform.mCursors[CURSOR_CUSTOM], nullptr);
    EXPECT_EQ(SDL_GetCursor(), platform.mCursors[CURSOR_POINTER]) << "the arrow from the start";

    platform.SetCursor(CURSOR_CUSTOM);
    EXPECT_EQ(SDL_GetCursor(), platform.mCursors[CURSOR_NONE]) << "12 has no system cursor: the blank one";
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // 13 has no slot and falls back to the pointer.
    platform.SetCursor(13);
    EXPECT_EQ(SDL_GetCursor(), platform.mCursors[CURSOR_POINTER]);
    platform.SetCursor(CURSOR_HAND);
    EXPECT_EQ(SDL_GetCursor(), platform.mCursors[CURSOR_HAND]);

    // Without a blank cursor, 12 applies none and hides the system cursor until a cursor is applied again.
    SDL_FreeCursor(platform.mCursors[CURSOR_NONE]);
    // The slot is cleared after freeing, so SetCursor has no blank cursor to apply and must not
    // use the freed one.
    platform.mCursors[CURSOR_NONE] = nullptr;
    platform.SetCursor(CURSOR_CUSTOM);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Applying a real cursor shows the system cursor again.
    platform.SetCursor(CURSOR_WAIT);
    EXPECT_EQ(SDL_GetCursor(), platform.mCursors[CURSOR_WAIT]);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    platform.ShowCursor(false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    platform.SetCursor(CURSOR_TEXT);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "a hidden cursor stays hidden";
    // Only ShowCursor(true) undoes the hiding.
    platform.ShowCursor(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

class FullHdTest : public XvfbTest {
protected:
    // The same fixture on a 1920x1080 X server.
    FullHdTest() : XvfbTest(1920, 1080) {}
};

TEST_F(FullHdTest, DesktopSizesOfTheScreen) {
    // false asks for the size of the screen's display modes.
    const Point modes = S().Platform().GetDesktopSize(false);
    EXPECT_EQ(modes.x, 1920);
    EXPECT_EQ(modes.y, 1080);
    // No window manager: no frame and no panels.
    const Point work = S().Platform().GetDesktopSize(true);
    EXPECT_EQ(work.x, 1920);
    EXPECT_EQ(work.y, 1080);
}

} // namespace
