/*
 * Implements the recording platform. Most window-side notices only add their name through Record
 * to the call list that Calls() returns. Pointer focus, pointer position, the custom-cursor answer
 * and the 3-D reset answer come from public fields that a test sets. Display creation is handed to
 * TestPlatform and then logged in mCreations. ScopedRecordingPlatform swaps the platform factory,
 * so that each application made while it lives gets one of these.
 */
#include "RecordingPlatform.h"
#include "platform/NativeDisplay.h"

namespace TestSupport {

using namespace Lumo;

namespace {

Platform* MakeRecordingPlatform(LumoAppBase* app) {
    return new RecordingPlatform(app);
}

} // namespace

RecordingPlatform::RecordingPlatform(LumoAppBase* app) : TestPlatform(app) {}

int RecordingPlatform::CreateDisplay(bool makingWindow) {
    // Read before the base call, which fills mApp->mDisplay. Only the first creation copies the
    // default 3-D choice, so a later re-creation keeps the display's existing mode.
    const bool first = mApp->mDisplay == nullptr;
    const int code = TestPlatform::CreateDisplay(makingWindow);
    NativeDisplay* display = mApp->mDisplay;
    // As the real platform: a new display takes the default 3-D choice.
    if (first)
        display->mIs3D = mApp->mDefault3D;
    // A failed code leaves mErrorText in the display; a success clears it, so text from an earlier
    // failure does not linger.
    display->mErrorText = code != RESULT_OK ? mErrorText : std::string();
    mCreations.push_back({mApp->mWindowed, display->mIs3D, mApp->mWindowWidth, mApp->mWindowHeight, code});
    return code;
}

void RecordingPlatform::PrepareForPopup() {
    Record("PrepareForPopup");
}

void RecordingPlatform::PopupClosed() {
    Record("PopupClosed");
}

void RecordingPlatform::OnMouseDown() {
    Record("OnMouseDown");
}

void RecordingPlatform::OnAllButtonsUp() {
    Record("OnAllButtonsUp");
}

void RecordingPlatform::OnActivateEvent() {
    Record("OnActivateEvent");
}

void RecordingPlatform::ScreenModeChanged() {
    Record("ScreenModeChanged");
}

void RecordingPlatform::AfterModeSwitch() {
    Record("AfterModeSwitch");
}

void RecordingPlatform::SetCursor(unsigned int cursor) {
    // The cursor number becomes part of the name: cursor 3 is recorded as "SetCursor(3)".
    Record("SetCursor(" + std::to_string(int(cursor)) + ")");
}

bool RecordingPlatform::DrawCustomCursor(Image* image) {
    Record(image ? "DrawCustomCursor(image)" : "DrawCustomCursor(null)");
    return mDrawsCustomCursor;
}

bool RecordingPlatform::HasMouseFocus(bool) {
    return mMouseFocus;
}

Point RecordingPlatform::GetMousePosition() {
    return mMousePosition;
}

bool RecordingPlatform::Needs3DModeReset() {
    return mNeeds3DReset;
}

void RecordingPlatform::PumpEvents() {
    if (mOnPump)
        mOnPump();
}

int RecordingPlatform::MessageBox(const UniString& text, const UniString& title, int style, int flag) {
    if (mOnMessageBox)
        mOnMessageBox();
    return TestPlatform::MessageBox(text, title, style, flag);
}

void RecordingPlatform::FacebookLogin() {
    Record("FacebookLogin");
}

void RecordingPlatform::FacebookLogout() {
    Record("FacebookLogout");
}

void RecordingPlatform::LogAnalytics(int kind, const std::string& category, const std::string& subcategory,
                                     const std::string& action, const std::string& label, int value) {
    // Kind 0 keeps only the category. Any other kind joins all five fields, so kind 1 with Menu,
    // Main, Tap, Play, 2 gives "event Menu|Main|Tap|Play|2".
    if (kind == 0)
        mAnalytics.push_back("screen " + category);
    else
        mAnalytics.push_back("event " + category + "|" + subcategory + "|" + action + "|" + label + "|" +
                             std::to_string(value));
}

void RecordingPlatform::FacebookPost(const FacebookPostInfo&) {
    Record("FacebookPost");
}

std::vector<std::string> RecordingPlatform::CallsSinceClear() const {
    const std::vector<std::string> all = Calls();
    // ClearCalls only marks a position and never trims the base list. With 5 calls cleared and 2
    // made since, this returns the last 2. If the list is no longer than the mark, the result is
    // empty.
    if (mCallsCleared >= all.size())
        return {};
    return std::vector<std::string>(all.begin() + long(mCallsCleared), all.end());
}

void RecordingPlatform::ClearCalls() {
    mCallsCleared = Calls().size();
}

void RecordingPlatform::ForgetCalls() {
    TestPlatform::ForgetCalls();
    mCallsCleared = 0;
}

// The previous factory is saved as the member is built and restored by the destructor, so scopes
// nest.
ScopedRecordingPlatform::ScopedRecordingPlatform() : mPrevious(SetPlatformFactory(&MakeRecordingPlatform)) {}

ScopedRecordingPlatform::~ScopedRecordingPlatform() {
    SetPlatformFactory(mPrevious);
}

RecordingPlatform* ScopedRecordingPlatform::Of(LumoAppBase& app) {
    // The cast assumes that app was created while a ScopedRecordingPlatform was in place.
    return static_cast<RecordingPlatform*>(app.mPlatform);
}

} // namespace TestSupport
