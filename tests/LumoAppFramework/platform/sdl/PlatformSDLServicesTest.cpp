// The SDL platform's services without a display server: alerts (answered through the test's recorder, or on
// standard error when no display can show them), the clipboard, threads, screen sizes, version and factories.
#include "SDLTestSupport.h"
#include "graphics/SysFont.h"
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Lumo;
using SDLTest::SDLApp;

namespace {

// Under SDL's dummy driver no display can show an alert, so MessageBox answers on its own for each
// style: 5 and 0 answer cancel, 2 answers ignore and 36 answers no. The message goes in as Latin-1
// (\xE9) and must appear on standard error as UTF-8 (\xC3\xA9), after the title and a colon.
TEST(PlatformSDLAlerts, WithoutADisplayTheDefaultButtonAnswersAndTheTextGoesToStandardError) {
    SDLApp s;
    ASSERT_FALSE(DisplayAvailable()) << "the tests run on SDL's dummy driver";
    struct Case {
        int style;
        int answer;
    };
    for (const Case c :
         {Case{5, MB_RESULT_CANCEL}, Case{2, MB_RESULT_IGNORE}, Case{36, MB_RESULT_NO}, Case{0, MB_RESULT_CANCEL}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(s.Platform().MessageBox(UniString("Caf\xE9 closed"), UniString("Title"), c.style, 1), c.answer)
            << "style " << c.style;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Title: Caf\xC3\xA9 closed"), std::string::npos) << err;
    }
    // The recorder is checked once after every case, so no style may send an alert through SDL.
    EXPECT_TRUE(s.mAlerts.mAlerts.empty()) << "nothing was shown";
}

TEST(PlatformSDLAlerts, OffTheMainThreadNothingIsShownAndTheAnswerIs2) {
    SDLApp s;
    // Making the test's own thread the main thread means the call from the std::thread below runs
    // off the main thread.
    s.App().mMainThreadId = s.Platform().GetCurrentThreadId();
    s.App().mMainThreadKnown = true;
    int answer = 0;
    ::testing::internal::CaptureStderr();
    // join() returns only after the lambda has written answer, which it captures by reference, so
    // answer is read only after it is set.
    std::thread([&] { answer = s.Platform().MessageBox(UniString("text"), UniString("title"), 4, 1); }).join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(answer, MB_RESULT_CANCEL);
    EXPECT_TRUE(s.mAlerts.mAlerts.empty());
}

TEST(PlatformSDLClipboard, TextsAtTheLimits) {
    SDLApp s;
    struct Case {
        const char* name;
        std::string utf8In;
        std::string expected;
    };
    const std::string a600(600, 'a');
    // Each UTF-8 input must come back narrow. Code points above U+00FF become '?', and a surrogate
    // pair counts as a single '?'. Only 512 units are kept, so 511 'b' plus U+1F600 keep just the
    // high surrogate, which becomes '?'. A malformed byte becomes '?' and the byte after it
    // survives.
    const Case cases[] = {
        {"Latin1", "caf\xC3\xA9", "caf\xE9"},
        {"EuroSign", "1 \xE2\x82\xAC", "1 ?"},
        {"SurrogatePairIsOneMark", "x\xF0\x9F\x98\x80y", "x?y"},
        {"First512Units", a600, std::string(512, 'a')},
        {"AUnitCutOffAfter511", std::string(511, 'b') + "\xF0\x9F\x98\x80", std::string(511, 'b') + "?"},
        {"MalformedUtf8", "a\xC3(", "a?("},
    };
    for (const Case& c : cases) {
        // SDL_SetClipboardText returns 0 on success; otherwise the loop stops and prints SDL's
        // error.
        ASSERT_EQ(SDL_SetClipboardText(c.utf8In.c_str()), 0) << SDL_GetError();
        const UniString text = s.Platform().GetClipboard();
        EXPECT_FALSE(text.IsWide()) << c.name;
        EXPECT_EQ(text.ToStdString(), c.expected) << c.name;
    }
}

TEST(PlatformSDLClipboard, RoundTripAndWideText) {
    SDLApp s;
    s.Platform().SetClipboard(UniString("\xE9t\xE9"));
    EXPECT_EQ(s.Platform().GetClipboard().ToStdString(), "\xE9t\xE9");

    UniString wide;
    // 0xD83D 0xDE00 form a valid pair, which is written as the four bytes of U+1F600; the 0xDC00
    // after it has no high surrogate before it.
    for (const uint32_t unit : {0x41u, 0x20ACu, 0xD83Du, 0xDE00u, 0xDC00u})
        wide.PushBack(unit);
    s.Platform().SetClipboard(wide);
    // SDL_GetClipboardText returns a copy that the caller owns, so it is released with SDL_free.
    char* utf8 = SDL_GetClipboardText();
    EXPECT_STREQ(utf8, "A\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD") << "a lone surrogate becomes U+FFFD";
    SDL_free(utf8);
}

// Runs on the new thread. It writes that thread's id into the pair's second slot through the
// platform in the first slot. The return value 7 is not checked by the test.
int RecordThread(void* argument) {
    auto* ids = static_cast<std::pair<PlatformSDL*, uint64_t>*>(argument);
    ids->second = ids->first->GetCurrentThreadId();
    return 7;
}

TEST(PlatformSDLThreads, RunTheProcedureOnAThreadOfTheirOwn) {
    SDLApp s;
    std::pair<PlatformSDL*, uint64_t> ids{&s.Platform(), 0};
    ThreadHandle thread = s.Platform().CreateThread(&RecordThread, &ids);
    ASSERT_NE(thread, nullptr);
    // WaitThread blocks until RecordThread ends, so ids.second is read only after it is written. A
    // nonzero id that differs from the caller's shows the procedure ran elsewhere. The final
    // WaitThread(nullptr) must simply return.
    s.Platform().WaitThread(thread);
    EXPECT_NE(ids.second, 0u);
    EXPECT_NE(ids.second, s.Platform().GetCurrentThreadId());
    s.Platform().WaitThread(nullptr);
}

TEST(PlatformSDLScreens, DesktopSizeIsTheLargestDisplayMode) {
    SDLApp s;
    SDL_DisplayMode mode;
    // Mode 0 of display 0; SDL sorts each display's modes from largest to smallest.
    ASSERT_EQ(SDL_GetDisplayMode(0, 0, &mode), 0);
    const Point size = s.Platform().GetDesktopSize(false);
    EXPECT_EQ(size.x, mode.w);
    EXPECT_EQ(size.y, mode.h);
}

TEST(PlatformSDLServices, VersionCommandLineAndSystemFont) {
    SDLApp s;
    // The argument is ignored; the result is always the build's LUMO_VERSION.
    EXPECT_EQ(s.Platform().GetVersionString("ignored"), LUMO_VERSION);
    EXPECT_EQ(s.Platform().GetCommandLine(), "");
    // The caller owns the returned Font. dynamic_cast confirms its type, and only the face, size,
    // bold and underline fields are checked.
    std::unique_ptr<Font> font(s.Platform().NewSysFont("Tahoma", 8, true, false, true, true));
    auto* sysFont = dynamic_cast<SysFont*>(font.get());
    ASSERT_NE(sysFont, nullptr);
    EXPECT_EQ(sysFont->mFace, "Tahoma");
    EXPECT_EQ(sysFont->mPointSize, 8);
    EXPECT_TRUE(sysFont->mBold);
    EXPECT_TRUE(sysFont->mUnderline);
}

TEST(PlatformSDLServices, SDLsClockIsInstalledUnlessAnotherClockIs) {
    {
        SDLApp s;
        // While an SDLApp exists, the free GetTicksMs follows the test's clock.
        EXPECT_EQ(GetTicksMs(), s.Clock().GetTicksMs()) << "the test's clock stays";
    }
    {
        struct FixedCounter {
            static uint32_t Ticks() { return 123457; }
        };
        // The returned value is the counter being replaced. The test expects SDL_GetTicks here
        // once the first block's SDLApp is gone.
        const TickCounterFunction previous = SetTickCounterFunction(FixedCounter::Ticks);
        EXPECT_EQ(previous, &SDL_GetTicks);
        {
            // A PlatformSDL built while FixedCounter is installed must leave that counter in
            // place, so ticks stay at 123457.
            std::unique_ptr<Platform> platform(new PlatformSDL(nullptr));
            EXPECT_EQ(GetTicksMs(), 123457u) << "SDL's counter runs the clock";
        }
        // Getting FixedCounter::Ticks back shows that constructing and destroying the platform
        // never replaced it.
        EXPECT_EQ(SetTickCounterFunction(nullptr), &FixedCounter::Ticks);
    }
}

} // namespace
