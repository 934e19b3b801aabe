// An application for tests that writes down the hooks the framework calls on it (button reports, application
// events, focus, debug and raw keys, modal dialogs, links, alerts in screen-saver mode) and can be told to
// consume keys; and a harness that builds it on the recording platform with a manual clock, initialises it and
// puts a full-screen recording widget with the focus on top.
#pragma once

#include "RecordingPlatform.h"
#include "RecordingWidget.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace TestSupport {

class RecordingApp : public Lumo::LumoAppBase {
public:
    void OnPress(int id) override;
    void OnClick(int id) override;
    void HandleAppEvent(int type, Lumo::AppEventData& data) override;
    bool DebugKeyDown(int key) override;
    bool OnRawKeyDown(int key, bool ctrlDown, bool altDown) override;
    void GotFocus() override;
    void LostFocus() override;
    void OnCloseEvent() override;
    void ModalOpen() override;
    void ModalClose() override;
    void URLOpenFailed(const std::string& url) override;
    void URLOpenSucceeded(const std::string& url) override;
    void ScreenSaverMessage(const Lumo::UniString& text) override;
    void WindowResized() override;
    bool PauseDuringAds() override { return mPauseDuringAds; }

    std::vector<std::string> mHooks;
    // Keys the two key hooks consume.
    std::set<int> mDebugKeysConsumed;
    std::set<int> mRawKeysConsumed;
    bool mPauseDuringAds = false;
    // Run after a click has been written down (null: nothing).
    std::function<void(int id)> mOnClick;
};

// An application named as the game is (company, product, settings key) with the game's 800 x 600 size: the
// stored settings and user files of tests go where the game's would, under the test's own home folder.
class NamedApp : public Lumo::LumoAppBase {
public:
    NamedApp() {
        mFullCompanyName = "Wexal";
        mCompanyName = "Wexal";
        mProductName = "Mervale";
        mRegKey = "Wexal\\Mervale";
        mWidth = 800;
        mHeight = 600;
    }
};

// Whether the list of recorded calls holds the call.
bool Contains(const std::vector<std::string>& calls, const std::string& call);

class AppHarness {
public:
    // The logical size is set before Init, as a game's constructor does.
    explicit AppHarness(int width = 800, int height = 600);
    ~AppHarness();

    RecordingApp& App() { return *mApp; }
    RecordingPlatform& Platform() { return *ScopedRecordingPlatform::Of(*mApp); }
    RecordingWidget& Screen() { return *mScreen; }
    ManualClock& Clock() { return mClock; }

    // SubmitEvent with no handled out-value, then every queued event dispatched.
    bool Submit(int type, int value = 0, int x = 0, int y = 0);
    void Dispatch();

private:
    TestEnvironment mEnv;
    ManualClock mClock;
    ScopedRecordingPlatform mPlatformScope;
    std::unique_ptr<RecordingApp> mApp;
    std::unique_ptr<RecordingWidget> mScreen;
};

} // namespace TestSupport
