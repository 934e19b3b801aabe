// Alerts as a player sees them: on a private X server without the desktop's dialog program, SDL's own X11 box
// shows each button style with its text (it needs the X core fonts the set-up script installs), and a click on
// any of its buttons, Return or Escape gives the answer the style's table gives. The test plays the player from a
// second process: it finds the box among the screen's windows, reads its pixels, and clicks or types into it.
#include "SDLTestSupport.h"
#include "TestUtil.h"
#include "imagelib/ImageLibImage.h"
#include "imagelib/ImagePNG.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Last: the X headers define macros (None, Bool, Status) that other headers use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace Lumo;

namespace {

// The colours of SDL's X11 box.
constexpr uint32_t kBoxText = 0xD1CFCD;
constexpr uint32_t kButtonBackground = 0x696663;

// One screenful of the box: its pixels (0xRRGGBB, rows top down) and the buttons found in it, left to right.
struct BoxPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::vector<XRectangle> buttons;
    bool hasText = false;
};

// The top-level window of that title, or 0.
Window FindWindow(Display* display, const std::string& title) {
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        // The box names itself in UTF-8 (a plain ASCII title reads the same).
        Atom type = 0;
        int format = 0;
        unsigned long length = 0;
        unsigned long after = 0;
        unsigned char* name = nullptr;
        XWindowAttributes attributes;
        if (XGetWindowProperty(display, children[i], XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format,
                               &length, &after, &name) == Success &&
            name) {
            if (format == 8 && std::string(reinterpret_cast<char*>(name), length) == title &&
                XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The box's pixels, its text above the buttons and the buttons: runs of the button colour along the row through
// their middle, found in the lower third of the box.
bool ReadBox(Display* display, Window window, BoxPicture& box) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    XImage* image =
        XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    box.width = attributes.width;
    box.height = attributes.height;
    box.pixels.resize(size_t(box.width) * size_t(box.height));
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            box.pixels[size_t(y) * size_t(box.width) + size_t(x)] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);

    box.buttons.clear();
    int buttonRow = -1;
    for (int y = box.height - 1; y >= box.height * 2 / 3 && buttonRow < 0; --y)
        for (int x = 0; x < box.width; ++x)
            if (box.pixels[size_t(y) * size_t(box.width) + size_t(x)] == kButtonBackground) {
                buttonRow = y;
                break;
            }
    box.hasText = false;
    if (buttonRow < 0)
        return true;
    // The row a few pixels above the lowest one of the button colour runs through the buttons' backgrounds.
    const int row = std::max(0, buttonRow - 3);
    int runStart = -1;
    for (int x = 0; x <= box.width; ++x) {
        const bool inButton =
            x < box.width && (box.pixels[size_t(row) * size_t(box.width) + size_t(x)] == kButtonBackground ||
                              box.pixels[size_t(row) * size_t(box.width) + size_t(x)] == kBoxText);
        if (inButton && runStart < 0)
            runStart = x;
        if (!inButton && runStart >= 0) {
            if (x - runStart >= 8)
                box.buttons.push_back({short(runStart), short(row), (unsigned short)(x - runStart), 1});
            runStart = -1;
        }
    }
    // The message: text-coloured pixels above the buttons, whose tops are found from their middles upwards.
    auto inButton = [&box](int x, int y) {
        const uint32_t p = box.pixels[size_t(y) * size_t(box.width) + size_t(x)];
        return p == kButtonBackground || p == kBoxText;
    };
    int top = box.height;
    for (const XRectangle& b : box.buttons) {
        int y = b.y;
        while (y > 0 && inButton(b.x + b.width / 2, y - 1))
            --y;
        top = std::min(top, y - 2);
    }
    for (int y = 0; y < top && !box.hasText; ++y)
        for (int x = 0; x < box.width && !box.hasText; ++x)
            box.hasText = box.pixels[size_t(y) * size_t(box.width) + size_t(x)] == kBoxText;
    return true;
}

void SendKey(Display* display, Window window, KeySym key) {
    for (int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.keycode = XKeysymToKeycode(display, key);
        event.xkey.same_screen = True;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
}

void Click(Display* display, Window window, int x, int y) {
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.button = Button1;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.same_screen = True;
        XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XFlush(display);
}

// Saves the box where MERVALE_ALERT_SCREENSHOTS names a folder.
void KeepPicture(const BoxPicture& box, const std::string& name) {
    const char* folder = std::getenv("MERVALE_ALERT_SCREENSHOTS");
    if (!folder || !*folder || box.pixels.empty())
        return;
    std::vector<uint32_t> argb(box.pixels.size() + 1);
    for (size_t i = 0; i < box.pixels.size(); ++i)
        argb[i] = 0xFF000000u | box.pixels[i];
    ImageLib::Image image(argb.data(), box.width, box.height, false);
    ImageLib::WritePNG(std::string(folder) + "/" + name + ".png", &image);
}

// What the player does: a click on the button at that place from the left, or a key.
struct AlertCase {
    const char* name;
    int style;
    std::vector<std::string> buttons;
    int click;
    KeySym key;
    int answer;
};

const AlertCase kCases[] = {
    {"Style5ClickOk", 5, {"Ok", "Cancel"}, 0, 0, MB_RESULT_OK},
    {"Style5ClickCancel", 5, {"Ok", "Cancel"}, 1, 0, MB_RESULT_CANCEL},
    {"Style5Return", 5, {"Ok", "Cancel"}, -1, XK_Return, MB_RESULT_CANCEL},
    {"Style3ClickOk", 3, {"Ok", "Cancel"}, 0, 0, MB_RESULT_OK},
    {"Style2ClickRetry", 2, {"Retry", "Abort", "Ignore"}, 0, 0, MB_RESULT_RETRY},
    {"Style2ClickAbort", 2, {"Retry", "Abort", "Ignore"}, 1, 0, MB_RESULT_ABORT},
    {"Style2Return", 2, {"Retry", "Abort", "Ignore"}, -1, XK_Return, MB_RESULT_IGNORE},
    {"Style36ClickYes", 36, {"Yes", "No"}, 0, 0, MB_RESULT_YES},
    {"Style36Return", 36, {"Yes", "No"}, -1, XK_Return, MB_RESULT_NO},
    {"Style0ClickOk", 0, {"OK"}, 0, 0, MB_RESULT_CANCEL},
    {"Style16Return", 16, {"OK"}, -1, XK_Return, MB_RESULT_CANCEL},
    {"Style5Escape", 5, {"Ok", "Cancel"}, -1, XK_Escape, MB_RESULT_CANCEL},
};

class AlertBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mServer.Running()) << "Xvfb could not be started";
        mApp = std::make_unique<SDLTest::SDLApp>();
        ASSERT_TRUE(DisplayAvailable()) << SDL_GetCurrentVideoDriver();
        // The real box: SDL's own message box in place of the test's recorder.
        mRecorder = SetShowMessageBoxFunction(nullptr);
    }
    void TearDown() override {
        SetShowMessageBoxFunction(mRecorder);
        mApp.reset();
    }

    SDLTest::XvfbServer mServer{1024, 768};
    std::unique_ptr<SDLTest::SDLApp> mApp;
    ShowMessageBoxFunction mRecorder = nullptr;
};

// What the player saw, sent back through a pipe.
struct Seen {
    bool found = false;
    bool hasText = false;
    int buttons = 0;
};

// The player, in a process of its own: SDL shows its box from a forked child, and a thread of this process that
// held a lock while it forked could leave that child waiting for ever. The player waits for the box to be drawn,
// looks at it, reports what it saw and answers.
pid_t StartPlayer(const std::string& displayName, const std::string& title, const AlertCase& c, int reportFd) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    Seen seen;
    if (Display* display = XOpenDisplay(displayName.c_str())) {
        Window box = 0;
        BoxPicture picture;
        TestUtil::WaitUntil("the alert box with its text and buttons", [&] {
            box = FindWindow(display, title);
            return box && ReadBox(display, box, picture) && picture.hasText &&
                   picture.buttons.size() == c.buttons.size();
        });
        seen.found = box != 0;
        seen.hasText = picture.hasText;
        seen.buttons = int(picture.buttons.size());
        KeepPicture(picture, c.name);
        if (write(reportFd, &seen, sizeof seen) != sizeof seen)
            _exit(1);
        if (seen.found && picture.buttons.size() == c.buttons.size()) {
            if (c.click >= 0) {
                const XRectangle& b = picture.buttons[size_t(c.click)];
                Click(display, box, b.x + b.width / 2, b.y);
            } else {
                SendKey(display, box, c.key);
            }
        }
        XCloseDisplay(display);
    }
    _exit(0);
}

} // namespace

TEST_F(AlertBoxTest, EachStyleShowsItsTextAndAnswersAsItsButtonsSay) {
    for (const AlertCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string title = std::string("Alert ") + c.name;
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t player = StartPlayer(mServer.Display(), title, c, report[1]);
        close(report[1]);
        ASSERT_GT(player, 0);
        ::testing::internal::CaptureStderr();
        const int answer = mApp->Platform().MessageBox(UniString("Caf\xE9 ferm\xE9: the text of the alert"),
                                                       UniString(title), c.style, 1);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        // A box that could not be shown leaves the player waiting: it is stopped, and what it saw read.
        kill(player, SIGKILL);
        int status = 0;
        waitpid(player, &status, 0);
        Seen seen;
        const bool reported = read(report[0], &seen, sizeof seen) == sizeof seen;
        close(report[0]);
        ASSERT_TRUE(reported && seen.found) << errors;
        EXPECT_TRUE(seen.hasText);
        EXPECT_EQ(seen.buttons, int(c.buttons.size()));
        EXPECT_EQ(answer, c.answer) << errors;
        EXPECT_EQ(errors.find("could not be shown"), std::string::npos) << errors;
    }
}
