// Helpers of the SDL platform's tests: an application on a PlatformSDL whose pointer focus the test sets, with a
// manual clock and a temporary home; alerts answered by the test instead of the screen; and a private X server
// (Xvfb, tests/support) for the cases that need a real window.
#pragma once

#include "TestPlatform.h"
#include "XvfbServer.h"
#include "app/LumoAppBase.h"
#include "platform/sdl/DesktopServices.h"
#include "platform/sdl/PlatformSDL.h"
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace SDLTest {

// The SDL platform with the pointer focus under the test's control and its internal steps reachable.
class FocusPlatform : public Lumo::PlatformSDL {
public:
    using PlatformSDL::PlatformSDL;
    bool HasMouseFocus(bool) override { return mMouseFocus; }
    bool mMouseFocus = true;
};

// One alert as SDL would have shown it: texts in UTF-8 and the button labels from left to right.
struct RecordedAlert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    // Labels of the buttons that answer Return and Escape ("" for none).
    std::string returnButton;
    std::string escapeButton;
};

// While it exists, alerts go to it: each is recorded and answered by pressing the button with the label given
// (none: closed without a button; "!fail": the alert fails).
class AlertRecorder {
public:
    AlertRecorder();
    ~AlertRecorder();
    std::vector<RecordedAlert> mAlerts;
    std::string mPress;

private:
    static int Show(const SDL_MessageBoxData* data, int* buttonId);
    static AlertRecorder* sCurrent;
    Lumo::ShowMessageBoxFunction mPrevious;
};

// A temporary home, a manual clock, alerts recorded, and an application on the focus platform.
class SDLApp {
public:
    SDLApp(const std::string& company = "Wexal", const std::string& product = "Mervale");
    ~SDLApp();

    Lumo::LumoAppBase& App() { return *mApp; }
    FocusPlatform& Platform() { return *static_cast<FocusPlatform*>(mApp->mPlatform); }
    TestSupport::ManualClock& Clock() { return mClock; }
    const std::string& Home() const { return mEnv.Home(); }
    // The queued application events as (type, value), taken off the queue.
    std::vector<std::pair<int, int>> TakeEvents();
    // Destroys the application (its platform writes the settings file) so that a new one can be made.
    void Destroy();
    void Recreate();

    AlertRecorder mAlerts;

private:
    TestSupport::TestEnvironment mEnv;
    TestSupport::ManualClock mClock;
    Lumo::PlatformFactory mPreviousFactory;
    std::string mCompany;
    std::string mProduct;
    std::unique_ptr<Lumo::LumoAppBase> mApp;
};

} // namespace SDLTest
