/*
 * Test doubles for the application layer. Each RecordingApp hook appends a text such as
 * "OnRawKeyDown(65,1,0)" to mHooks, and some then forward to LumoAppBase. AppHarness builds the
 * app and initialises it, puts a focused full-screen RecordingWidget on it, then clears every
 * record so that a test sees only its own calls.
 */
#include "RecordingApp.h"
#include "widget/WidgetManager.h"
#include <algorithm>

namespace TestSupport {

using namespace Lumo;

void RecordingApp::OnPress(int id) {
    mHooks.push_back("OnPress(" + std::to_string(id) + ")");
}

void RecordingApp::OnClick(int id) {
    mHooks.push_back("OnClick(" + std::to_string(id) + ")");
    // The click is recorded before the callback runs, so the callback already finds it in mHooks.
    if (mOnClick)
        mOnClick(id);
}

void RecordingApp::HandleAppEvent(int type, AppEventData& data) {
    mHooks.push_back("AppEvent(" + std::to_string(type) + ")");
    LumoAppBase::HandleAppEvent(type, data);
}

bool RecordingApp::DebugKeyDown(int key) {
    mHooks.push_back("DebugKeyDown(" + std::to_string(key) + ")");
    // Consumed only for keys the test listed; every call is recorded either way.
    return mDebugKeysConsumed.count(key) != 0;
}

bool RecordingApp::OnRawKeyDown(int key, bool ctrlDown, bool altDown) {
    mHooks.push_back("OnRawKeyDown(" + std::to_string(key) + "," + std::to_string(int(ctrlDown)) + "," +
                     std::to_string(int(altDown)) + ")");
    return mRawKeysConsumed.count(key) != 0;
}

void RecordingApp::GotFocus() {
    mHooks.push_back("GotFocus");
    LumoAppBase::GotFocus();
}

void RecordingApp::LostFocus() {
    mHooks.push_back("LostFocus");
}

void RecordingApp::OnCloseEvent() {
    mHooks.push_back("OnCloseEvent");
}

void RecordingApp::ModalOpen() {
    mHooks.push_back("ModalOpen");
}

void RecordingApp::ModalClose() {
    mHooks.push_back("ModalClose");
}

void RecordingApp::URLOpenFailed(const std::string& url) {
    mHooks.push_back("URLOpenFailed(" + url + ")");
    LumoAppBase::URLOpenFailed(url);
}

void RecordingApp::URLOpenSucceeded(const std::string& url) {
    mHooks.push_back("URLOpenSucceeded(" + url + ")");
    LumoAppBase::URLOpenSucceeded(url);
}

void RecordingApp::ScreenSaverMessage(const UniString& text) {
    mHooks.push_back("ScreenSaverMessage(" + text.ToStdString() + ")");
}

void RecordingApp::WindowResized() {
    mHooks.push_back("WindowResized");
}

bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

AppHarness::AppHarness(int width, int height) {
    mApp = std::make_unique<RecordingApp>();
    mApp->mWidth = width;
    mApp->mHeight = height;
    mApp->Init();
    // The loop is not run; events are dispatched by hand as if it were.
    mApp->mMainLoopActive = true;
    mScreen = std::make_unique<RecordingWidget>(0, 0, width, height);
    mApp->mWidgetManager->AddWidget(mScreen.get());
    mApp->mWidgetManager->SetFocus(mScreen.get());
    // Adding the widget and focusing it may be recorded by the screen, the app and the platform;
    // these three clears drop those records.
    mScreen->Clear();
    mApp->mHooks.clear();
    Platform().ClearCalls();
}

AppHarness::~AppHarness() {
    // The widget belongs to the harness, not to the manager, so it is taken off before the app is
    // destroyed and while the manager still exists.
    if (mApp->mWidgetManager)
        mApp->mWidgetManager->RemoveWidget(mScreen.get());
    mApp.reset();
}

bool AppHarness::Submit(int type, int value, int x, int y) {
    // No out-value is asked for; the returned bool is SubmitEvent's own result.
    return mApp->SubmitEvent(unsigned(type), value, x, y, nullptr);
}

void AppHarness::Dispatch() {
    mApp->ProcessEvents(false);
}

} // namespace TestSupport
