/*
 * Chooses which Platform object the application gets and supplies the base behaviour.
 * SetPlatformFactory installs a factory that CreatePlatform calls, and without one CreatePlatform
 * builds a plain Platform. The base answers most queries with a fixed neutral value and does
 * nothing on events. It creates no display, no sound, music, images, fonts or threads, and reports
 * no second instance.
 */
#include "platform/Platform.h"
#include "platform/NativeDisplay.h"

namespace Lumo {

namespace {

Platform* MakeBasePlatform(LumoAppBase* app) {
    return new Platform(app);
}

// Null until SetPlatformFactory is called, and null means the base Platform.
PlatformFactory gPlatformFactory = nullptr;

} // namespace

// Returning the previous factory lets a caller restore it later. Passing null falls back to the
// base Platform.
PlatformFactory SetPlatformFactory(PlatformFactory factory) {
    PlatformFactory previous = gPlatformFactory;
    gPlatformFactory = factory;
    return previous;
}

Platform* CreatePlatform(LumoAppBase* app) {
    // Each call builds a new object rather than returning a shared one.
    return gPlatformFactory ? gPlatformFactory(app) : MakeBasePlatform(app);
}

Platform::Platform(LumoAppBase* app) : mApp(app) {}

Platform::~Platform() = default;

void Platform::Init() {}
void Platform::Cleanup() {}
bool Platform::OtherInstanceRunning() {
    return false;
}
void Platform::ActivateOtherInstance() {}
bool Platform::UseSystemTextInput() {
    return false;
}
void Platform::SetupFolders() {}
void Platform::AfterSave() {}
void Platform::OnMemoryLimitExceeded() {}
int Platform::GetExtraMemoryUsage() {
    return 0;
}
bool Platform::DeferShutdown() {
    return false;
}
// The base cannot make a display and always reports RESULT_DD_CREATE_FAIL, which ResultCodeName
// turns into "RESULT_DD_CREATE_FAIL".
int Platform::CreateDisplay(bool) {
    return RESULT_DD_CREATE_FAIL;
}
void Platform::DestroyDisplay() {}
void Platform::OnShutdown() {}
void Platform::QuitSystem() {}
bool Platform::OnAppDestroy3D() {
    return false;
}
bool Platform::Needs3DModeReset() {
    return false;
}
// Reports a successful present although nothing is shown.
bool Platform::Present(int) {
    return true;
}
void Platform::OnSecondTick(uint32_t) {}
void Platform::SetCursor(unsigned int) {}
void Platform::ShowCursor(bool) {}
bool Platform::DrawCustomCursor(Image*) {
    return false;
}
void Platform::WarpMouse(int, int) {}
void Platform::ShowKeyboard(bool, void*) {}
bool Platform::HasHighDensityScreen() {
    return false;
}
void Platform::SetActiveState(int) {}
int Platform::MessageBox(const UniString&, const UniString&, int, int) {
    return 0;
}
void Platform::PrepareForPopup() {}
void Platform::PopupClosed() {}
bool Platform::IsMinimizedToDock() {
    return false;
}
void Platform::OnMouseDown() {}
void Platform::OnAllButtonsUp() {}
void Platform::AfterModeSwitch() {}
void Platform::OnActivateEvent() {}
// The base always claims mouse focus, whatever the argument.
bool Platform::HasMouseFocus(bool) {
    return true;
}
// A fixed 10000 x 10000, not a measured desktop size.
Point Platform::GetDesktopSize(bool) {
    return Point(10000, 10000);
}
Point Platform::GetMousePosition() {
    return Point(0, 0);
}
// In the base, the drawing position is the mouse position, which is always (0, 0).
Point Platform::GetDrawMousePosition() {
    return GetMousePosition();
}
void Platform::OnOverlayDraw() {}
void Platform::SetWindowTitle(const UniString&) {}
void Platform::WindowCreated() {}
void Platform::ScreenModeChanged() {}
void Platform::PumpEvents() {}
void Platform::ApplyDeferredResize() {}
MusicInterface* Platform::NewMusicInterface() {
    return nullptr;
}
SoundManager* Platform::NewSoundManager() {
    return nullptr;
}
void Platform::SetClipboard(const UniString&) {}
UniString Platform::GetClipboard() {
    return UniString();
}
NativeImage* Platform::NewNativeImage() {
    return nullptr;
}
Font* Platform::NewSysFont(const std::string&, int, bool, bool, bool, bool) {
    return nullptr;
}
void Platform::DebugKeyHook1() {}
void Platform::DebugKeyHook2() {}
void Platform::DebugKeyHook3() {}
void Platform::DebugKeyHook4(int) {}
// Returns a reference to mProgramPath, valid only while this Platform lives, so the base's data
// path is the program path.
const std::string& Platform::GetAppDataPath() {
    return mProgramPath;
}
std::string Platform::GetVersionString(const std::string&) {
    return std::string();
}
std::string Platform::GetCommandLine() {
    return std::string();
}
uint64_t Platform::GetCurrentThreadId() {
    return 0;
}
// No thread is started and the handle is null. WaitThread has nothing to wait for.
ThreadHandle Platform::CreateThread(ThreadProc, void*) {
    return nullptr;
}
void Platform::WaitThread(ThreadHandle) {}
void Platform::SetThreadMode(int, int) {}
bool Platform::SocialSessionFlag() {
    return false;
}
void Platform::FacebookLogin() {}
void Platform::FacebookLogout() {}
void Platform::FacebookPost(const FacebookPostInfo&) {}
void Platform::LogAnalytics(int, const std::string&, const std::string&, const std::string&, const std::string&, int) {}
void Platform::SetPlatformValue(double) {}
// The base accepts the clock's year without checking it.
bool Platform::CheckClockYear() {
    return true;
}

} // namespace Lumo
