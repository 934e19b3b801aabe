/*
 * Implements the widget test helpers. PopupApp answers each popup-closing event with a value the
 * test sets, counts those events and then passes every event to the base application.
 * ManagerFixture installs a clipboard platform factory before its application is built and puts
 * the old factory back at the end. Its destructor also clears the manager's pointers to the tests'
 * widgets. LogWidget appends "name:Call(args)" entries to a log it shares with other widgets, and
 * ButtonLog stores listener callbacks as strings that Count can tally.
 */
#include "WidgetTestSupport.h"
#include "platform/Platform.h"
#include <algorithm>

using namespace Lumo;

namespace WidgetTest {

// The preset answer is written before the base handler runs, so the base sees it; other event
// types pass through unchanged.
void PopupApp::HandleAppEvent(int type, AppEventData& data) {
    if (type == WidgetManager::kPopupClosingEvent) {
        ++popupEvents;
        data.value = popupAnswer;
    }
    LumoAppBase::HandleAppEvent(type, data);
}

namespace {

Platform* MakeClipboardPlatform(LumoAppBase* application) {
    return new ClipboardPlatform(application);
}

} // namespace

// previousFactory is declared before app, so the clipboard factory is in place before the
// application is built and makes its platform. The old factory is kept so it can be put back.
ManagerFixture::ManagerFixture()
    : previousFactory(SetPlatformFactory(&MakeClipboardPlatform)), wm(*app.mWidgetManager) {
    wm.appHasFocus = true;
}

// The cast holds only for the application built while the clipboard factory was installed.
ClipboardPlatform& ManagerFixture::Platform() {
    return *static_cast<ClipboardPlatform*>(app.mPlatform);
}

ManagerFixture::~ManagerFixture() {
    // Putting the factory back first means applications made after this fixture get the earlier
    // platform again.
    SetPlatformFactory(previousFactory);
    // The tests' widgets are gone by now: forget them without calling them.
    wm.children.clear();
    wm.focusWidget = wm.captureWidget = wm.hoverWidget = wm.baseModalWidget = wm.popupWidget = nullptr;
    wm.modalStack.clear();
    for (TouchInfo& touch : wm.touches)
        touch.widget = nullptr;
}

LogWidget::LogWidget(Log& target, const std::string& widgetName, int px, int py, int w, int h)
    : log(target), name(widgetName) {
    x = px;
    y = py;
    width = w;
    height = h;
}

LogWidget::~LogWidget() = default;

void LogWidget::Write(const std::string& call) {
    log.push_back(name + ":" + call);
}

void LogWidget::MouseEnter() {
    Write("Enter()");
}
void LogWidget::MouseLeave() {
    Write("Leave()");
}
void LogWidget::MouseMove(int lx, int ly) {
    if (logMoves)
        Write(Call("Move", {lx, ly}));
}
void LogWidget::MouseDown(int lx, int ly, int code) {
    Write(Call("Down", {lx, ly, code}));
}
void LogWidget::MouseUpCode(int lx, int ly, int code) {
    Write(Call("Up", {lx, ly, code}));
}
void LogWidget::MouseDrag(int lx, int ly) {
    Write(Call("Drag", {lx, ly}));
}
void LogWidget::MouseWheel(int delta) {
    Write(Call("Wheel", {delta}));
}
// Logs before handing the key to Widget's own handling, whereas the focus hooks below run Widget's
// handling first and log after.
void LogWidget::KeyDown(int key) {
    Write(Call("KeyDown", {key}));
    Widget::KeyDown(key);
}
void LogWidget::KeyUp(int key) {
    Write(Call("KeyUp", {key}));
}
void LogWidget::KeyChar(int character) {
    Write(Call("KeyChar", {character}));
}
void LogWidget::GotFocus() {
    Widget::GotFocus();
    Write("GotFocus()");
}
void LogWidget::LostFocus() {
    Widget::LostFocus();
    Write("LostFocus()");
}
void LogWidget::TouchEvent(int phase, int touchId, int px, int py) {
    Write(Call("Touch", {phase, touchId, px, py}));
}
// The log entry depends on logUpdates, but onUpdate runs on every update after Widget's own, so a
// test can act from inside an update.
void LogWidget::Update() {
    Widget::Update();
    if (logUpdates)
        Write("Update()");
    if (onUpdate)
        onUpdate();
}
// A priority of 0 or more queues an overlay at that priority from inside Draw.
void LogWidget::Draw(Graphics*) {
    Write("Draw()");
    if (deferPriority >= 0)
        DeferOverlay(deferPriority);
}
void LogWidget::DrawOverlayPriority(Graphics*, int priority) {
    Write(Call("Overlay", {priority}));
}

void ButtonLog::OnPressCount(int id, int clickCount) {
    calls.push_back(Call("Press", {id, clickCount}));
}
void ButtonLog::OnClick(int id) {
    calls.push_back(Call("Click", {id}));
}
void ButtonLog::OnHeldTick(int id) {
    calls.push_back(Call("Held", {id}));
}
void ButtonLog::OnHoverEnter(int id) {
    calls.push_back(Call("HoverEnter", {id}));
}
void ButtonLog::OnHoverLeave(int id) {
    calls.push_back(Call("HoverLeave", {id}));
}
// Counts the entries equal to the whole text, so a caller must give the full call with its
// arguments.
int ButtonLog::Count(const std::string& call) const {
    return int(std::count(calls.begin(), calls.end(), call));
}

} // namespace WidgetTest
