// The test platform with the window-side services a test can watch and script as well: cursors, popups,
// button and activation notices, screen-mode notices, pointer focus and position, and a hook run on each event
// pump, which is where a test plays the part of the user while the loop runs.
#pragma once

#include "TestPlatform.h"
#include <functional>

namespace TestSupport {

// One display creation: the mode asked for and the code the script gave.
struct DisplayCreation {
    bool windowed;
    bool is3D;
    int windowWidth;
    int windowHeight;
    int code;
};

class RecordingPlatform : public TestPlatform {
public:
    explicit RecordingPlatform(Lumo::LumoAppBase* app);

    int CreateDisplay(bool makingWindow) override;
    void PrepareForPopup() override;
    void PopupClosed() override;
    void OnMouseDown() override;
    void OnAllButtonsUp() override;
    void OnActivateEvent() override;
    void ScreenModeChanged() override;
    void AfterModeSwitch() override;
    void SetCursor(unsigned int cursor) override;
    bool DrawCustomCursor(Lumo::Image* image) override;
    bool HasMouseFocus(bool unusedFlag) override;
    Lumo::Point GetMousePosition() override;
    bool Needs3DModeReset() override;
    void PumpEvents() override;
    int MessageBox(const Lumo::UniString& text, const Lumo::UniString& title, int style, int flag) override;
    void FacebookLogin() override;
    void FacebookLogout() override;
    void FacebookPost(const Lumo::FacebookPostInfo& post) override;
    void LogAnalytics(int kind, const std::string& category, const std::string& subcategory, const std::string& action,
                      const std::string& label, int value) override;

    // The calls recorded since the last ClearCalls (by name, as Calls() gives them).
    std::vector<std::string> CallsSinceClear() const;
    void ClearCalls();
    void ForgetCalls();

    std::vector<DisplayCreation> mCreations;
    // Error text a failed creation leaves in the display.
    std::string mErrorText = "no display here";
    bool mMouseFocus = true;
    Lumo::Point mMousePosition{0, 0};
    bool mDrawsCustomCursor = false;
    bool mNeeds3DReset = false;
    // Run on every event pump and while a message box is up (null: nothing).
    std::function<void()> mOnPump;
    std::function<void()> mOnMessageBox;
    // The analytics records: "screen Story", "event Story|Story 1-1|Win|Perfect|0".
    std::vector<std::string> mAnalytics;

private:
    size_t mCallsCleared = 0;
};

// Installs the recording platform as the one applications make, for as long as it exists (inside a
// TestEnvironment, which it must not outlive).
class ScopedRecordingPlatform {
public:
    ScopedRecordingPlatform();
    ~ScopedRecordingPlatform();
    static RecordingPlatform* Of(Lumo::LumoAppBase& app);

private:
    Lumo::PlatformFactory mPrevious;
};

} // namespace TestSupport
